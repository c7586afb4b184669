// PDG (Monte Carlo numbering scheme) code of each hadron-table entry.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mxmcin = 410; // last hadron-table entry with a PDG code

struct Hamcin {
  // -6..0 hold 9999; entries without a PDG code 99999; the blank entries 26, 29, 30 hold 0.
  rt::FArray<int, rt::Dim{-6, mxmcin}> khmcin;

  Hamcin(); // build-time codes
};
inline Hamcin hamcin;

} // namespace voran
