// Recovery of particles that rounding has lost from the geometry.
//
// Two zone searches of the built-in geometry serve where the ordinary point location or the
// region tracer cannot be trusted:
// - qvzlfx finds the region a particle is about to enter: it tests the point a tolerance dsmall
//   ahead of the particle, skips the region (and cell) the particle is believed to be in, and
//   names the body surface of the zone found that lies nearest to the point;
// - qvzlmg locates the end point of a curved step starting from where the particle was: the old
//   zone, the other zones of the old region, the old lattice cell, the zones learned as
//   neighbours across the old zones' bodies, and only then all zones.
// Both return the region in irnext of parem and nmedg of orgi (-3 and -1 when no zone holds the
// point) and the lattice cell in irltnw of comlat.
//
// geofar_recover is the part of the geometry step that runs when its tracer failed: probes
// along the direction before the last deflection and from the regions where the particle was
// last seen, a search of the point, and a search after a small push, under a run-wide error
// limit.
#pragma once
#include "geometry/geometry_area.hpp"

namespace voran {

// Before the call: wb of parem (direction), ir (region to skip, -1 none), irlttc of comlat (its
// cell, -1 none), nmedg of orgi = -1.  Results: irnext = ir = nmedg (region), irp (zone),
// irltnw = irlttc (cell), xb = the point, dist = 0, nasc and lsurf (nearest body surface of the
// zone), irrnor of norlat, dsnear and ldnear.
void qvzlfx(double x, double y, double z, const PoolInts& ma, const PoolDoubles& fpd,
            const PoolInts& locreg, const PoolInts& numbod, const PoolInts& iror,
            const PoolInts& nsor, const PoolInts& irlt);

// Before the call: ir and irp of parem (region and zone where the particle was), irlttc of
// comlat (its cell), wb (direction).  Results as for qvzlfx except nasc, lsurf and irrnor.
void qvzlmg(double x, double y, double z, const PoolInts& ma, const PoolDoubles& fpd,
            const PoolInts& locreg, const PoolInts& numbod, const PoolInts& iror,
            const PoolInts& ir1, const PoolInts& ir2, const PoolInts& irlt);

// How the geometry step goes on after its recovery.
enum class GeofarResume {
  kRegionKnown, // the tracer's irnext, irltnw hold the answer: finish as after a tracer success
  kInsideStep,  // a probe along the old direction: finish as a step that ends inside the region
  kDone,        // everything is set: only the end check remains
};

// Recovery of a geometry step whose first tracer call failed (irnext < -2).  Arguments as for
// geofar.
GeofarResume geofar_recover(double x, double y, double z, double u, double v, double w, int nnreg,
                            double& ustep, int& idisc, int& newreg, int& nsurf, int nfrom);

} // namespace voran
