// Switches and parameters of the string-fragmentation package: MSTU/PARU of the utility
// routines (record size, error handling, listing, couplings), MSTJ/PARJ of fragmentation,
// decays, shower and matrix elements.  Indices 1..200; the start values are set by the
// constructor (src/stringfrag/pydat1_defaults.cpp).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pydat1 {
  static constexpr rt::Dim idx{1, 200};
  rt::FArray<int, idx> mstu{};
  rt::FArray<double, idx> paru{};
  rt::FArray<int, idx> mstj{};
  rt::FArray<double, idx> parj{};
  Pydat1();
};
inline Pydat1 pydat1;

} // namespace voran
