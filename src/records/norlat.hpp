// Where the last geometry search stood, in the frame it used (the prototype frame inside a
// lattice cell), for the boundary normal.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Norlat {
  rt::FArray<double, rt::Dim{1, 3}> xn{}; // start point of the ray, cm
  rt::FArray<double, rt::Dim{1, 3}> wn{}; // its direction cosines
  double distn = 0;                       // distance along the ray of the crossing, cm
  int irltno = 0;                         // lattice cell (0: none)
  int irrnor = 0;                         // zone whose body gave the crossing (0: not recorded)
};
inline Norlat norlat;

} // namespace voran
