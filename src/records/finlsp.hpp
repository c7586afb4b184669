// Final state of one resonance-model hadron-nucleon event: hadron-table index, total energy,
// momentum and direction of each particle. GeV, GeV/c.
#pragma once
#include "runtime/array.hpp"
namespace voran {
struct Finlsp {
  static constexpr rt::Dim fin{1, 300};
  rt::FArray<double, fin> cxh{}, cyh{}, czh{}, elh{}, plh{};
  rt::FArray<int, fin> ith{};
  int ih = 0;
};
inline Finlsp finlsp;
} // namespace voran
