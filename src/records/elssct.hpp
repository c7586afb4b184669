// Tables of the tabulated nucleon-nucleus elastic model, read from "elasct.bin": two functions
// on three grids of the angular variable, 64 parameters by particle code and three scalars.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int n0elsc = 152, n1elsc = 153, n2elsc = 152;
inline constexpr double elsi0m = 0.0, elsi0x = 0.75, d0elsc = 0.005;
inline constexpr double elsi1m = 0.7485, elsi1x = 0.975, d1elsc = 0.0015;
inline constexpr double elsi2m = 0.974834, elsi2x = 0.9999, d2elsc = 0.000166;
inline constexpr double r0elpi = 1.3, r0elne = 1.4, elsimx = 0.990001;

struct Elssct {
  rt::FArray<double, rt::Dim{1, 64}> r0elsc{};
  rt::FArray<double, rt::Dim{1, n0elsc}> xelj00{}, xelj10{};
  rt::FArray<double, rt::Dim{1, n1elsc}> xelj01{}, xelj11{};
  rt::FArray<double, rt::Dim{1, n2elsc}> xelj02{}, xelj12{};
  double anrmj0 = 0, aj0dmp = 0, xj0max = 0;
};
inline Elssct elssct;

} // namespace voran
