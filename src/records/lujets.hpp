// Event record of the older string-fragmentation package: 2000 lines of partons and particles
// in 4-byte reals.  k(i,1) status digit times 10000 plus the mother line (0 existing, 1 parton
// whose colour system continues on the next line, 2 and 3 decayed or fragmented, 4 kept for
// documentation, 6 extra flavour line of the line before, 7 colour-flow line); k(i,2) the old
// Lund code; plund(i,1..5) px, py, pz, E, m in GeV.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Lujets {
  static constexpr int mxlund = 2000;
  static constexpr rt::Dim rows{1, mxlund};
  int nlund = 0;                                  // lines in use
  rt::FArray<int, rows, rt::Dim{1, 2}> k{};       // status and mother, code
  rt::FArray<float, rows, rt::Dim{1, 5}> plund{}; // momentum, energy, mass (GeV)
};
inline Lujets lujets;

} // namespace voran
