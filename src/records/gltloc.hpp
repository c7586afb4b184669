// Lattice-cell table of the built-in geometry.
#pragma once

namespace voran {

struct Gltloc {
  int klat = 0;   // start word of the lattice-cell table (region of each cell)
  int nltcll = 0; // number of lattice cells: span from the lowest to the highest number in use
  int kltcl0 = 0; // number of the first lattice cell
  int kljump = 0; // increment the zone search adds to its call counter at its next call
};
inline Gltloc gltloc;

} // namespace voran
