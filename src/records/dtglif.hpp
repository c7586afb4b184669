// Interacting pairs of one dual-parton-model event: collisions per projectile and per target
// nucleon, and the projectile and target nucleon of every collision.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtglif {
  rt::FArray<int, rt::Dim{1, 260}> jssh{}, jtsh{};      // collisions of each nucleon (0 spectator)
  rt::FArray<int, rt::Dim{1, 5460}> inter1{}, inter2{}; // nucleons of collision k
};
inline Dtglif dtglif;

} // namespace voran
