// Work list of the hadron decays (and of the resonance model): up to 800 particles with
// direction, energy, momentum, mass, hadron-table code and three history words.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Metlsp {
  static constexpr int mxmetl = 800;
  static constexpr rt::Dim ent{1, mxmetl};

  rt::FArray<double, ent> cxs{}, cys{}, czs{}; // direction cosines of the momentum
  rt::FArray<double, ent> els{};               // total energy, GeV
  rt::FArray<double, ent> pls{};               // momentum, GeV/c
  rt::FArray<double, ent> ams{};               // mass, GeV
  rt::FArray<int, ent> its{};                  // hadron-table code
  rt::FArray<int, rt::Dim{1, 3}, ent> ichns{}; // history words
  int is = 0;                                  // entries in use (resonance model)
};
inline Metlsp metlsp;

} // namespace voran
