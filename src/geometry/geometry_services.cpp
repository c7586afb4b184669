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

} // namespace voran
