// State of the uniform random-number generator: a lagged-Fibonacci table of 97 double
// precision fractions combined at lags 97 and 33, corrected by a subtracted arithmetic
// sequence, with the seeds it was started from and the count of numbers drawn since then.
// One instance per process; what a seed file saves and restores is its current state.
//
// Numbers are generated ahead in blocks: buf[ibuf..nbuf-1] are the next draws, and while a
// block is in use u, c, irn64 and jrn64 hold the state after its last number.  rm64::settle
// steps the state back over the numbers not yet taken and empties the block, so that the
// four fields are the current state; code that reads or sets them settles first.
#pragma once
#include <cstdint>

#include "runtime/array.hpp"

namespace voran {

struct Rm64cm {
  static constexpr int nlag = 97;  // length of the table (long lag)
  static constexpr int nlag2 = 33; // short lag: start value of the second pointer

  rt::FArray<double, rt::Dim{1, nlag}> u{}; // table of fractions in [0, 1), multiples of 2^-53
  double c = 0.0;                           // correction term, in [0, 1)
  std::int32_t irn64 = 0;                   // first lag pointer, 1..97
  std::int32_t jrn64 = 0;                   // second lag pointer, 1..97
  std::int32_t ntot = -1;                   // numbers drawn below 1e9; -1: never initialised
  std::int32_t ntot2 = 0;                   // thousand millions of numbers drawn
  std::int32_t iseed1 = 0;                  // first seed of the initialisation
  std::int32_t iseed2 = 0;                  // second seed of the initialisation
  std::int32_t isck = 0;                    // check word iseed2 * 100000 + iseed1
  bool linit = false;                       // initialised explicitly (not by a first draw)

  static constexpr int nbufmx = 64; // numbers of a block generated ahead
  double buf[nbufmx]{};             // the block
  std::int32_t ibuf = 0;            // next number of the block
  std::int32_t nbuf = 0;            // numbers in the block (0: none, the fields are current)
};

inline Rm64cm rm64cm;

} // namespace voran
