// Interacting nucleon pairs of one Glauber configuration of the dual-parton-model generator:
// collisions per projectile and per target nucleon and the two nucleons of every collision.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int glf_maxncl = 260;  // nucleons per nucleus
inline constexpr int glf_maxint = 5460; // collisions per configuration

struct Dtglif {
  rt::Vec<int, glf_maxncl> jssh{};   // collisions of projectile nucleon n (0: spectator)
  rt::Vec<int, glf_maxncl> jtsh{};   // collisions of target nucleon n
  rt::Vec<int, glf_maxint> inter1{}; // projectile nucleon of collision k
  rt::Vec<int, glf_maxint> inter2{}; // target nucleon of collision k
};
inline Dtglif dtglif;

} // namespace voran
