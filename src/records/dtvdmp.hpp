// Photon set-up of the dual-parton-model generator; so far its photon-component switches.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtvdmp {
  rt::Vec<int, 3> ishad{};
};
inline Dtvdmp dtvdmp;

} // namespace voran
