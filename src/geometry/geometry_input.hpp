// The geometry block of the input deck (GEOBEGIN .. GEOEND) and the geometry plot card.
//
// GEOBEGIN: WHAT(2) the accuracy parameter (cm, 0 or less: the suggested one), WHAT(3) the
// unit of a separate geometry input file named on the next line (the deck's own unit, or 0 or
// less: the geometry follows in the deck), WHAT(4) the unit of a separate geometry printout
// named on the next line (0, less or 11: the listing), WHAT(5) the zone-optimisation option word,
// WHAT(6) the geometry printout flag; SDUM "COMBNAME" for the name-based dialect, "COMBINAT" or
// blank for numbered bodies and regions in fixed columns.
// GEOEND: SDUM "DEBUG" asks for a geometry debugging scan of the box from WHAT(4..6) (lower
// corner) to WHAT(1..3) (upper corner); a second GEOEND card with "&" in SDUM may give the steps
// along x, y, z (WHAT(1..3), default 20) and the largest number of errors reported (WHAT(4),
// default 500).
#pragma once
#include <string_view>

#include "geometry/voxel_input.hpp" // vxlcrr: the input cards stored in the voxel file
#include "runtime/fstring.hpp"

namespace voran {

// Reads the geometry block that GEOBEGIN opens on unit luinpt up to and including its GEOEND
// card (and the debug continuation card), sets up the geometry area and the per-region arrays
// of the storage pool, and returns the number of regions in nregs and nregcg.  On return
// luinpt is the unit it was on entry.
void geoinp(const double* what, std::string_view sdum, int& luinpt, int& nregs, int& nregcg);
// Passes over the same lines as geoinp on the input passes that do not read the geometry,
// changing nothing but the input position.
void geoskp(const double* what, std::string_view sdum, int& luinpt);

// Initialisation of an external geometry (user routine): kind of geometry, input and output
// units; returns the number of regions in irtrue.  The default does nothing.
void jomiwr(int& ngeom, int& lingeo, int& lougeo, int& irtrue);

} // namespace voran
