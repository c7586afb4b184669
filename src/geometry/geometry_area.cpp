#include "geometry/geometry_area.hpp"

#include "records/gltloc.hpp"
#include "records/gomloc.hpp"

namespace voran {

PoolInts ma_view() { return PoolInts(gomloc.kma, gomloc.ltma > 0 ? gomloc.ltma : -1); }
PoolDoubles fpd_view() {
  return PoolDoubles::at_word(gomloc.kfpd, gomloc.lfpd > 0 ? gomloc.lfpd : -1);
}
PoolNames chfpd_view() {
  return PoolNames((gomloc.kfpd - 1) / 2, gomloc.lfpd > 0 ? gomloc.lfpd : -1);
}
PoolInts locreg_view() { return PoolInts(gomloc.klcr, gomloc.numr); }
PoolInts numbod_view() { return PoolInts(gomloc.knbd, gomloc.numr); }
PoolInts iror_view() { return PoolInts(gomloc.kior, gomloc.numr); }
PoolInts mriz_view() { return PoolInts(gomloc.kriz, gomloc.irtru); }
PoolInts mrcz_view() { return PoolInts(gomloc.krcz, gomloc.numr); }
PoolInts mmiz_view() { return PoolInts(gomloc.kmiz, gomloc.irtru); }
PoolInts mmcz_view() { return PoolInts(gomloc.kmcz, gomloc.numr); }
PoolInts ir1_view() { return PoolInts(gomloc.kkr1, gomloc.irtru); }
PoolInts ir2_view() { return PoolInts(gomloc.kkr2, gomloc.irtru); }
PoolInts mrdn_view() { return PoolInts(gomloc.krdn, gomloc.irtru); }
PoolInts nsor_view() { return PoolInts(gomloc.knsr, gomloc.numr); }
PoolDoubles vol_view() { return PoolDoubles::at_word(gomloc.kvol, gomloc.irtru); }
PoolNames rgnm_view() { return PoolNames(gomloc.krnm / 2, gomloc.irtru); }
PoolNames latnam_view() { return PoolNames(gomloc.krnm / 2 + gomloc.irtru, gomloc.irtru); }

long geoarea_layout(int nzone, int nreg) {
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
