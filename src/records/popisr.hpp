// Outgoing partons of the hard systems of the current interaction per side (150 entries, 50 hard
// scatterings).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Popisr {
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 150}> iflisr{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 4}, rt::Dim{1, 150}> phisr{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}, rt::Dim{1, 50}> ipoisr{};
  rt::Vec<int, 2> imxisr{};
};
inline Popisr popisr;

} // namespace voran
