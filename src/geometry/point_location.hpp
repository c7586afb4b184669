// Point location in the built-in geometry: which zone, region and lattice cell hold a point.
//
// A region is a union of zones, a zone the intersection of bodies taken inside or outside.  The
// zone search traces every body of a candidate zone along the ray (xb, wb of parem) from the
// point and decides from the entry and exit distances whether the point lies inside: a body
// taken inside must have rin <= 0 < rout, a body taken outside must not.  A point on a body
// surface therefore belongs to the side the direction points into.  Zones are tried first in the
// order in which earlier searches found them (nsor), then all of them; the body results are
// cached per body under the generation stamp kloop, so a body shared by several zones is traced
// once per point.  A point in a region that hosts a lattice cell is mapped into the cell's
// prototype (user routine lattic) and located again among the prototype's zones.
//
// Usage: geocrs (direction), then georeg (point).  The relocation after a field step calls
// qvzlkz directly.
#pragma once
#include <algorithm>

#include "geometry/geometry_area.hpp"
#include "records/gltloc.hpp"
#include "records/parem.hpp"

namespace voran {

// The wrap of kloop_advance (rare, out of line): kloop above 2e9 starts again from -2e9, the
// wraps counted in kmloop.
[[gnu::cold]] void kloop_wrap();

// Advances the search generation counter kloop of parem by kljump of gltloc (at least 1),
// wrapping above 2e9 to -2e9 and counting the wraps in kmloop, and sets kljump back to 1.
// In line: every new step of the tracer advances it.
inline void kloop_advance() {
  Parem& pm = parem;
  if (pm.kloop > 2000000000) [[unlikely]] {
    kloop_wrap();
  } else {
    pm.kloop += std::max(gltloc.kljump, 1);
  }
  gltloc.kljump = 1;
}

// Direction of the next point location, whatever geometry is in use.
void geocrs(double txx, double tyy, double tzz);
// Direction of the next point location of the built-in geometry (wb of parem).
void lzcrst(double txx, double tyy, double tzz);

// Locates (x, y, z): the region in nreg, idisc = 1 when the particle cannot be placed and must be
// discarded (0 otherwise), the lattice cell in mlattc and newlat of ltclcm.  A point that no
// region holds is tried once more from a point displaced by a tiny isotropic step; two
// consecutive failures discard without a retry.  A point with a coordinate that is not a number
// is discarded at once.
void georeg(double x, double y, double z, int& nreg, int& idisc);

// Zone search of the built-in geometry at (x, y, z) along wb of parem.  Results: irnext (region,
// -3 when none), ir and irp of parem; nmedg of orgi (region, -1 when none); irltgg, irlttc,
// irltnw of comlat (lattice cell, 0 for none); norlat; dsnear and ldnear of cmnear.  The same
// point asked again at dist 0 returns at once with the previous answer.
void qvzlkz(double x, double y, double z, const PoolInts& ma, const PoolDoubles& fpd,
            const PoolInts& locreg, const PoolInts& numbod, const PoolInts& iror,
            const PoolInts& nsor, const PoolInts& irlt);

// Geometry error reports: the body records and zone lists (ma up to the end of the learned
// lists), seven integers to a line, and the body parameters (fpd), five numbers to a line, on
// unit `lu`, each line between the indices of its first and last word.
// Does zone z hold the point at the start of the ray (sb, ub) of comlat?  A body taken inside
// must have rin <= 0 < rout, a body taken outside must not.  With lower_dsnear, the bodies that
// do not exclude the zone lower dsnear to their nearest-surface distance.
bool zone_holds_start(int z, const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
                      const PoolInts& numbod, bool lower_dsnear);

void dump_ma_words(int lu, const PoolInts& ma);
void dump_fpd_words(int lu, const PoolDoubles& fpd);

// Error count of georeg: consecutive calls whose first attempt failed (kept between calls).
struct GeoregState {
  int nerr = 0;
};
inline GeoregState georeg_state;

} // namespace voran
