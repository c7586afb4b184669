// Decay-path table of the chain being evaluated: one entry per sequence of decays from the
// chain's parent (entry 0) to one descendant, in the order the expansion appends them.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Cmdaug {
  static constexpr int mxisav = 7000; // path entries
  static constexpr int mxdaug = 30;   // decays along one path
  static constexpr rt::Dim dep{0, mxdaug};
  static constexpr rt::Dim ent{0, mxisav};
  static constexpr rt::Dim ent1{1, mxisav};
  // Decay constant (1/s) of the member at depth i of path s; row 0 the parent's.
  rt::FArray<double, dep, ent> alisav{};
  rt::FArray<double, ent1> t12sav{}; // half-life (s) of the path's last member
  // Branching of the decay from the member at depth i to the one at depth i + 1.
  rt::FArray<double, dep, ent> bbrsav{};
  rt::FArray<double, ent1> brdsav{}; // product of the branchings along the path
  // Entry of the path that ends in the member at depth i (0 for the parent).
  rt::FArray<int, dep, ent> iprsav{};
  rt::FArray<int, ent1> ismsav{}; // isomeric state of the last member
  rt::FArray<int, ent> idasav{};  // depth: decays from the parent to the last member
  rt::FArray<int, ent1> kasav{};  // mass number of the last member
  rt::FArray<int, ent1> kzsav{};  // charge of the last member
};
inline Cmdaug cmdaug;

} // namespace voran
