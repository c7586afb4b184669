// Soft partons of the current interaction (at most 50 per side): momentum fractions, four-momenta
// and flavours.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Posoft {
  static constexpr int maxsof = 50;
  rt::Vec<double, 50> xs1{};
  rt::Vec<double, 50> xs2{};
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 50}> psoft1{};
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 50}> psoft2{};
  rt::Vec<int, 50> ijsi1{};
  rt::Vec<int, 50> ijsi2{};
};
inline Posoft posoft;

} // namespace voran
