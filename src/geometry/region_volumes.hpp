// Region volumes of the built-in geometry.
//
// Every region has a volume in cm**3, kept in the geometry area as one double word per region
// (gomloc.kvol); the end-of-run region table divides the per-region sums by it to print
// densities.  The volumes are 1 unless the geometry title card asks for them to be read from
// the cards that follow the regions (volume flag 3).
#pragma once
#include "geometry/geometry_area.hpp"

namespace voran {

// Sets the volumes of regions 1..nregs in `vlregs`: all 1 for ivlflg = 0, read from volume
// cards on unit `lingeo` for ivlflg = 3 (seven fields "D10.0" per card, each number taken as
// written, comment lines echoed on the listing); any other flag stops the run.  Prints the table on
// `lougeo`.  `lingeo` follows the preprocessor when an included file ends.
void flgvli(int nregs, int ivlflg, const PoolDoubles& vlregs, int& lingeo, int lougeo);

// Volume of region `ireg` (not checked against the number of regions).
double regvol(int ireg);

} // namespace voran
