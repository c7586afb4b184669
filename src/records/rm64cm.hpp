// State of the uniform random-number generator: a lagged-Fibonacci table of 97 double
// precision fractions combined at lags 97 and 33, corrected by a subtracted arithmetic
// sequence, with the seeds it was started from and the count of numbers drawn since then.
// One instance per process; what a seed file saves and restores is its current state.
//
// Numbers are generated ahead in blocks: buf[ibuf..nbuf-1] are the next draws.  While a block
// is in use, u, c, irn64 and jrn64 hold the state at the block's first number and ua, ca, ia,
// ja the state after its last; rm64::settle makes u, c, irn64 and jrn64 the current state and
// empties the block.  Code that reads or sets those four fields settles first.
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

  static constexpr int nbufmx = 64;  // numbers of a block generated ahead
  double buf[nbufmx]{};              // the block
  std::int32_t ibuf = 0;             // next number of the block
  std::int32_t nbuf = 0;             // numbers in the block (0: none, the fields are current)
  double ua[nlag]{};                 // table after the block, ua[k - 1] for u(k)
  double ca = 0.0;                   // correction term after the block
  std::int32_t ia = 0;               // first lag pointer after the block
  std::int32_t ja = 0;               // second lag pointer after the block
};

inline Rm64cm rm64cm;

} // namespace voran
