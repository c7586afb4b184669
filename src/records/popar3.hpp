// Decay table of the photon/hadron generator: channel weights, per row the decay level and its
// first and last channel, per channel up to three products (signed internal codes).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Popar3 {
  rt::Vec<double, 500> wg_sec_list{};
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 300}> idec_list{};
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 500}> isec_list{};
};
inline Popar3 popar3;

} // namespace voran
