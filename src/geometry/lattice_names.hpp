// Names of lattice cells.
//
// Every lattice cell has an eight-character name, kept per region in the lattice-cell name table
// of the geometry area (the names directly after the region names): the region that is lattice
// cell n holds the name of cell n.  A cell that the LATTICE card does not name is called after
// its number (Cell0001, Cell0042, Cel12345, ...).  The name "DefaCell" stands for lattice
// number 0, the position outside every lattice cell.  The conversions report success with the
// error code 0 and failure with 1.
#pragma once
#include "geometry/geometry_area.hpp"
#include "records/gltloc.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// Default name of lattice cell `lt` (at most 9999999; larger numbers stop the run).
rt::FixedString<8> wrltnm(int lt);

// Stores `latnam` as the lattice-cell name of region `irreg` and returns the stored name.
rt::FixedString<8> lttcni(int irreg, const rt::FixedString<8>& latnam);
// Lattice-cell name stored for region `irreg`; blank outside 1..irtru.
rt::FixedString<8> lttcnm(int irreg);

// Name and transformation of lattice cell `irltgg`, from the lattice-cell table `irlt`
// (element 1 is cell gltloc.kltcl0) and the cell-name table `ltnm` (element i is region i).
// Cell 0 (and below) is "DefaCell" without transformation; a number that no region carries
// gives a blank name and no transformation.
void lat2nm(int irltgg, rt::FixedString<8>& latnam, int& irtlat, const PoolInts& irlt,
            const PoolNames& ltnm);
// The lattice-cell table and the cell-name table of the current geometry, as lat2nm takes them.
inline PoolInts ltcell_view() { return PoolInts(gltloc.klat, gltloc.nltcll); }
PoolNames ltcnam_view();

// Lattice number to name (and transformation of the cell); ierr = 1 for a number outside the
// cells in use, leaving irtlat unchanged.
void geol2n(int nlatt, rt::FixedString<8>& latnam, int& irtlat, int& ierr);
// Name to lattice number: "DefaCell" gives 0; otherwise the lowest cell of that name and its
// transformation.  No match: nlatt = -1, irtlat = 0, ierr = 1.
void geon2l(const rt::FixedString<8>& latnam, int& nlatt, int& irtlat, int& ierr);

// Name of lattice cell `il` of an external geometry (user routine; the default is the number,
// left-aligned).
void lt2nwr(int il, rt::FixedString<8>& latnam);

} // namespace voran
