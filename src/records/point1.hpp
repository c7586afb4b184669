// Born cross sections (mb) per mass combination 1..4 of the two-channel model, entry 0 the
// channel-weighted sum: soft pomeron, reggeon, hard resolved and direct, triple-pomeron graphs
// of either side (second index the state of the other side), loop, double-pomeron graphs.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Point1 {
  static constexpr rt::Dim k4{0, 4};
  rt::FArray<double, k4> sbopom{};
  rt::FArray<double, k4> sboreg{};
  rt::FArray<double, k4> sbohar{};
  rt::FArray<double, k4> sbohad{};
  rt::FArray<double, k4, rt::Dim{1, 2}> sbotr1{};
  rt::FArray<double, k4, rt::Dim{1, 2}> sbotr2{};
  rt::FArray<double, k4> sbolpo{};
  rt::FArray<double, k4, rt::Dim{1, 4}> sbodpo{};
};
inline Point1 point1;

} // namespace voran
