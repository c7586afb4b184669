#include "geometry/geometry_area.hpp"

#include "geometry/body_tracer.hpp"
#include "geometry/zone_index.hpp"
#include "records/gltloc.hpp"
#include "records/gomloc.hpp"

namespace voran {

long geoarea_layout(int nzone, int nreg) {
  zone_index_invalidate(); // new zone tables
  qvzagg_sweep_new_geometry();
  const int z = nzone, r = nreg;
  gomloc.klcr = gomloc.kma + gomloc.ltma;
  gomloc.knbd = gomloc.klcr + z;
  gomloc.kior = gomloc.knbd + z;
  gomloc.kriz = gomloc.kior + z;
  gomloc.krcz = gomloc.kriz + r;
  gomloc.kmiz = gomloc.krcz + z;
  gomloc.kmcz = gomloc.kmiz + r;
  gomloc.kkr1 = gomloc.kmcz + z;
  gomloc.kkr2 = gomloc.kkr1 + r;
  gomloc.krdn = gomloc.kkr2 + r;
  gomloc.knsr = gomloc.krdn + r;
  gomloc.kvol = gomloc.knsr + z;
  if (gomloc.kvol % 2 == 0) ++gomloc.kvol;
  gomloc.krnm = gomloc.kvol + 2 * r;
  if (gomloc.krnm % 2 != 0) ++gomloc.krnm;
  gltloc.klat = gomloc.krnm + 4 * r + 2;
  return gltloc.klat;
}

} // namespace voran
