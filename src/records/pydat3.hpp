// Decay tables of the string-fragmentation package: MDCY(KC,1..3) decay switch, first channel
// row and number of channels per compressed code; per channel row IDC = 1..4000 the switch
// MDME(IDC,1), the decay type MDME(IDC,2), the branching ratio BRAT and up to five product
// codes KFDP.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pydat3 {
  static constexpr rt::Dim kc{1, 500};
  static constexpr rt::Dim idc{1, 4000};
  rt::FArray<int, kc, rt::Dim{1, 3}> mdcy{};
  rt::FArray<int, idc, rt::Dim{1, 2}> mdme{};
  rt::FArray<double, idc> brat{};
  rt::FArray<int, idc, rt::Dim{1, 5}> kfdp{};
  Pydat3(); // start values (src/stringfrag/pydat_data.cpp)
};
inline Pydat3 pydat3;

} // namespace voran
