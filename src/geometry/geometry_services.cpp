#include "geometry/geometry_services.hpp"

#include "geometry/external_hooks.hpp"
#include "geometry/geometry_area.hpp"
#include "geometry/region_tracer.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/mulbou.hpp"

namespace voran {

void geohsm(int& ihpntr, const int& ihincr, const int& iflag, int& ilttc) {
  if (global.lflgeo || global.kflgeo != 3) return;
  switch (iflag) {
  case 1:
    inihwr(ihpntr);
    ilttc = ihpntr;
    conhwr(ihpntr, ihincr);
    break;
  case -1:
    ihpntr = isvhwr(0, 0);
    if (ihincr > 0) conhwr(ihpntr, ihincr);
    break;
  case -11:
    ihpntr = isvhwr(-1, ilttc);
    if (ihincr > 0) conhwr(ihpntr, ihincr);
    break;
  default: conhwr(ihpntr, ihincr);
  }
}

void georst() {
  mulbou.lnwghs = true;
  if (global.lflgeo)
    g1rst();
  else
    g1rtwr();
}

int idnear(int nreg, int mlat) {
  if (global.kfldnr != 0) return global.kfldnr > 0 ? 1 : 0;
  return global.lflgeo ? idnror(nreg, mlat) : idnrwr(nreg, mlat);
}

int idnror(int irreg, int /*irlat*/) {
  // A region outside the table (the black hole's -1, a lost particle's 0) has no flag.
  if (irreg < 1 || irreg > gomloc.irtru) return 0;
  return mrdn_view().get(irreg);
}

} // namespace voran
