// Fission-product yields: the index of the yield blocks of the fissioning nuclei in the pool's
// fission-yield area, and the head of the ENDF-6 record last read from a yield tape.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// izapnt(izp, iap, k) of the fissioning nucleus of charge Z and mass number A, izp = Z - 85
// (Z = 86..105), iap = A - 2 Z (1..60): k = 1 the offset o of its block (the block starts at word
// o + 1 of the area after kfybgn), k = 2 the number of incident energies, k = 3 the number of
// product rows; all three 0 for a nucleus without data.
struct Xcfisb {
  static constexpr int maxizp = 20, maxiap = 60, maxfyi = 3;
  rt::FArray<int, rt::Dim{1, maxizp}, rt::Dim{1, maxiap}, rt::Dim{1, maxfyi}> izapnt{};
};
inline Xcfisb xcfisb;

// The control fields of the current ENDF-6 record: c1, c2, l1, l2, n1, n2 (also np), MAT, MF, MT,
// and the interpolation table of a TAB1 record.
struct Xctab1 {
  float c1 = 0, c2 = 0;
  int l1 = 0, l2 = 0, n1 = 0, n2 = 0;
  int math = 0, mfh = 0, mth = 0;
  rt::FArray<int, rt::Dim{1, 10}> nbt{}, int_{};
};
inline Xctab1 xctab1;

} // namespace voran
