// Kinematic limits seen for the hard processes 1..15: rapidities of the outgoing partons and
// momentum fractions of the incoming ones.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pohlim {
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 15}> etami{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 15}> etama{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 15}> xxmi{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 15}> xxma{};
  Pohlim() {
    etami.fill(1e10);
    etama.fill(-1e10);
    xxmi.fill(1.0);
  }
};
inline Pohlim pohlim;

} // namespace voran
