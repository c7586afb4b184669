// Working record of the initial-state radiation of one call: chain scales, momentum fractions,
// splitting variables and codes per side, and the accepted branchings.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Point6 {
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 50}> q2sh{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 50}> pt2sh{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 50}> xpsh{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 50}> zpsh{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 50}> thsh{};
  rt::Vec<double, 100> shat{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 50}> ifl1{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 50}> ifl2{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 100}> ibra{};
  rt::Vec<int, 2> ifano{};
  rt::Vec<int, 2> ish{};
  int nacc = 0;
};
inline Point6 point6;

} // namespace voran
