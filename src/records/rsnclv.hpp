// The discrete level scheme of the last nuclide loaded from the storage pool (a one-entry cache
// keyed by A and Z).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Rsnclv {
  static constexpr int mxrnlv = 200;
  static constexpr rt::Dim lv{1, mxrnlv};
  rt::FArray<double, lv> ernclv{};             // level energies; ernclv(1) = 0
  rt::FArray<double, lv> wrnclv{};             // level widths
  rt::FArray<int, rt::Dim{1, 2}, lv> jsrnlv{}; // spin codes
  rt::FArray<int, lv> iprnlv{};                // parity codes
  int iarnlv = 0, izrnlv = 0;                  // the nuclide loaded
  int nrnclv = 0;                              // levels loaded
  int mxgrnl = 0, mxsrnl = 0;                  // level counts of the complete schemes
  bool lrnclv = false;                         // a load has completed
};
inline Rsnclv rsnclv;

} // namespace voran
