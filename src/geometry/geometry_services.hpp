// Geometry services that the transport loops, the sources and the step limiters call without
// knowing which geometry is in use: the tracking-history hook, the tracer reset after a particle
// was moved outside the geometry step, and whether the distance to the nearest boundary (dsnear
// of cmnear) may be trusted in a region.  Each serves the built-in geometry (global.lflgeo) or
// hands over to the external-geometry hooks.
#pragma once

#include "geometry/external_hooks.hpp"
#include "geometry/geometry_area.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"

namespace voran {

// History hook, called wherever a particle is put on or taken from a stack: ihpntr is the
// particle's history handle, ihincr a count, ilttc a lattice cell.  Acts only for the external
// package selected by "VRUGG" (lflgeo false, kflgeo 3): iflag 1 starts a history (its pointer
// also goes to ilttc), -1 and -11 fetch the pointer to store, any other value passes the count.
void geohsm(int& ihpntr, const int& ihincr, const int& iflag, int& ilttc);

// The particle was displaced or turned outside the tracker: the next geometry step starts a new
// history and the tracer forgets its ray.
void georst();

// The built-in answer: the flag stored for region irreg at geometry set-up (irlat not used).
inline int idnror(int irreg, int /*irlat*/) {
  // A region outside the table (the black hole's -1, a lost particle's 0) has no flag.
  if (irreg < 1 || irreg > gomloc.irtru) return 0;
  return mrdn_view().get(irreg);
}
// 1 when the distance to the nearest boundary may be used in region nreg (lattice cell mlat),
// 0 when not.  The GLOBAL card's forcing (kfldnr) takes precedence.  In line: every electron
// step asks it.
inline int idnear(int nreg, int mlat) {
  if (global.kfldnr != 0) return global.kfldnr > 0 ? 1 : 0;
  return global.lflgeo ? idnror(nreg, mlat) : idnrwr(nreg, mlat);
}

} // namespace voran
