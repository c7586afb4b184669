// Lattice state of a geometry search: the ray the body tracer actually traces (mapped into the
// prototype cell inside a lattice cell) and the chain of cell segments covered by one call.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Comlat {
  static constexpr int mxchn = 2000;      // last link of the segment chain
  rt::FArray<double, rt::Dim{1, 3}> sb{}; // start point of the traced ray, cm
  rt::FArray<double, rt::Dim{1, 3}> ub{}; // its direction cosines
  // Per link: distance from the call's starting point to the end of the segment so far, cm.
  rt::FArray<double, rt::Dim{0, mxchn}> sltchn{};
  rt::FArray<int, rt::Dim{0, mxchn}> jrltgg{}; // lattice cell of each link (0: none)
  int nrltgg = 0;                              // last link in use
  int irltgg = 0;                              // cell the search is in (0: none)
  int irlttc = 0;                              // cell of the particle when the search was called
  int irltnw = 0;                              // cell after the search (0: none, -1: lost)
};
inline Comlat comlat;

} // namespace voran
