// Event record of the string-fragmentation package: one event of partons and particles, a row
// per entry.  K(I,1) status, K(I,2) particle code, K(I,3) mother row, K(I,4..5) daughter rows
// or colour-flow words; P(I,1..5) px, py, pz, E, m in GeV; V(I,1..5) production point and time
// and the proper lifetime drawn, in mm (speed of light 1).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pyjets {
  static constexpr int mxrows = 4000;
  static constexpr rt::Dim rows{1, mxrows};
  static constexpr rt::Dim cols{1, 5};

  int n = 0;                          // rows in use
  rt::FArray<int, rows, cols> k{};    // status, code, mother, daughters / colour words
  rt::FArray<double, rows, cols> p{}; // momentum, energy, mass (GeV)
  rt::FArray<double, rows, cols> v{}; // production vertex, time, proper lifetime (mm)
};
inline Pyjets pyjets;

} // namespace voran
