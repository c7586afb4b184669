// Lattice cells of the built-in geometry.
//
// A region declared a lattice cell keeps its bodies as its outer shape; its contents are those
// of a prototype, reached through the coordinate transformation attached to the cell.  Lattice
// cells are numbered independently of the regions.  Per region the geometry area holds
//   mmiz(i): i, or -(9000 + n) when region i is lattice cell n;
//   mriz(i): i, or -(9000 + t) when the cell in region i carries transformation t (t < 0: the
//            inverse of slot -t);
// and, from gltloc.klat, the lattice-cell table: word k is the region that is lattice cell
// gltloc.kltcl0 + k - 1, or 0 when no region has that number.
#pragma once
#include <algorithm>
#include <string_view>

#include "records/blnkcm.hpp"
#include "records/gomloc.hpp"

namespace voran {

// Region codes of the per-region tables: -(kLatticeCodeBase + n) for lattice cell n or
// transformation n.
inline constexpr int kLatticeCodeBase = 9000;

// Reads the LATTICE cards that follow the region volumes on unit `lingeo`, echoing them on
// `lougeo`, and records the lattice number, transformation and cell name of every region they
// name.  Returns at the first card that is not a LATTICE card, leaving it to be read again.
// `lingeo` follows the preprocessor when an included file ends.
void latinp(int& lingeo, int lougeo);
// Builds the lattice-cell table at gltloc.klat and sets gltloc.nltcll and gltloc.kltcl0.  The
// table is checked against the usable top of the storage pool before it is written.
void latset();

// Lattice number of region `irreg`; 0 when it is not a lattice cell.
inline int iltcll(int irreg) {
  if (irreg < 1 || irreg > gomloc.irtru || gomloc.kmiz <= 0) return 0;
  return std::max(0, -kLatticeCodeBase - blnkcm.iget(gomloc.kmiz + irreg - 1));
}
// Makes region `irreg` lattice cell `icell` (icell < 1: no lattice cell).
void iltcli(int irreg, int icell);
// Gives the cell in region `irreg` the transformation `irotn` (0: none).
void iltrti(int irreg, int irotn);
// Transformation of the cell in region `irreg`: the slot, negative for its inverse, 0 when the
// cell carries none.
int iltrtn(int irreg);

// True when the first character of `ch` can start a number: a sign, a comma, a point, a slash
// or a digit.
bool lalnum(std::string_view ch);

} // namespace voran
