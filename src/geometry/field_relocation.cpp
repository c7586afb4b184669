#include "geometry/field_relocation.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/external_hooks.hpp"
#include "geometry/geometry_area.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/point_location.hpp"
#include "geometry/recovery.hpp"
#include "numerics/random.hpp"
#include "records/comeps.hpp"
#include "records/comlat.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

[[gnu::cold]] void debug_entry(double x, double y, double z, double tx, double ty, double tz,
                               int nrold, int idisc, int nreg) {
  Geodeb& gd = geodeb;
  GeomagState& st = geomag_state;
  st.mltsav = ltclcm.mlattc;
  gd.linegm = gd.linegm < 1 ? 6 : gd.linegm + 6;
  st.r3 = std::sqrt(x * x + y * y + z * z);
  st.r2 = std::sqrt(x * x + y * y);
  if (gd.igprfl >= gd.linegm) return;
  const int lu = iounit::lunout;
  rt::write_l(lu, "  Geomag printout - line:", gd.linegm);
  rt::write(lu, "(1X,A)", "Called from Magnew ");
  rt::write(lu, "(1X,1P,3E20.10)", x, y, z);
  rt::write(lu, "(1X,1P,5E18.8)", tx, ty, tz, st.r3, st.r2);
  rt::write(lu, "(1X,5I5)", nrold, ltclcm.mlattc, idisc, nreg, ltclcm.newlat);
}

[[gnu::cold]] void report_retry(double x, double y, double z) {
  const GeomagState& st = geomag_state;
  const int lu = iounit::lunerr;
  rt::write(lu, "(1X,A,3E17.9)", "Region of particle in position", x, y, z);
  rt::write(lu, "(1X,A,I2)", "cannot be determined, error count: ", st.ierrcn);
  rt::write(lu, "(1X,A,A,E17.9,A)", "try again to establish the current region ",
            " moving the particle of a", st.diseps, " long step");
}

[[gnu::cold]] void report_discard() {
  const GeomagState& st = geomag_state;
  for (const int lu : {iounit::lunout, iounit::lunerr}) {
    rt::write(lu, "(1X,A,E15.8,A,E15.8,A,E15.8)", "**** Particle in position X = ", st.xdum,
              ", Y = ", st.ydum, ", Z = ", st.zdum);
    rt::write(lu, "(1X,A,F13.6,A)", "**** with energy ", trackr.etrack, " GeV, discarded ****");
  }
}

} // namespace

void geomag(double x, double y, double z, double tx, double ty, double tz, int& nreg, int nrold,
            int& idisc) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  Ltclcm& lt = ltclcm;
  GeomagState& st = geomag_state;

  if (geodeb.igprfl > 0) [[unlikely]]
    debug_entry(x, y, z, tx, ty, tz, nrold, idisc, nreg);
  idisc = 0;
  st.xdum = x;
  st.ydum = y;
  st.zdum = z;
  nreg = nrold;

  // A point or direction that is not a number lies in no region, and the zone searches must not
  // compare it: discard without searching.
  if (std::isnan(x) || std::isnan(y) || std::isnan(z) || std::isnan(tx) || std::isnan(ty) ||
      std::isnan(tz)) [[unlikely]] {
    ++st.ierrcn;
    idisc = 1;
    if (geodeb.ljomes) report_discard();
    return;
  }

  // Save the straight tracer's ray.
  st.irold = pm.ir;
  st.xxold = pm.xb(1);
  st.yyold = pm.xb(2);
  st.zzold = pm.xb(3);
  st.ubold = pm.wb(1);
  st.vbold = pm.wb(2);
  st.wbold = pm.wb(3);
  st.distld = pm.dist;

  pm.wb(1) = tx;
  pm.wb(2) = ty;
  pm.wb(3) = tz;
  pm.ir = nrold;
  cl.irlttc = lt.mlattc;
  lt.newlat = lt.mlattc;
  trackr.ihspnt = -1;

  // Search outward from where the particle was.
  if (global.lflgeo) {
    st.ifpd = gomloc.kfpd / 2 + 1;
    qvzlmg(st.xdum, st.ydum, st.zdum, ma_view(), fpd_view(), locreg_view(), numbod_view(),
           iror_view(), ir1_view(), ir2_view(), ltcell_view());
  } else {
    lkmgwr(st.xdum, st.ydum, st.zdum, pm.wb.data(), pm.ir, cl.irlttc, pm.irnext, orgi.nmedg,
           cl.irltnw);
  }

  if (pm.irnext != -3) {
    // Placed: put the straight tracer's ray back; the bodies' cached results belong to the
    // search just done, so the next straight search needs a new generation stamp.
    pm.ir = st.irold;
    pm.xb(1) = st.xxold;
    pm.xb(2) = st.yyold;
    pm.xb(3) = st.zzold;
    pm.wb(1) = st.ubold;
    pm.wb(2) = st.vbold;
    pm.wb(3) = st.wbold;
    pm.dist = st.distld;
    ++pm.kloop;
    st.ierrcn = 0;
    nreg = orgi.nmedg;
    lt.newlat = lt.mlattc = cl.irltnw;
    if (geodeb.igprfl > 0 && geodeb.igprfl < geodeb.linegm) [[unlikely]] {
      rt::write(iounit::lunout, "(5I5,//)", nrold, st.mltsav, idisc, nreg, lt.newlat);
    }
    return;
  }

  ++st.ierrcn;
  if (st.ierrcn <= 1) {
    // One more try, from scratch, at a point displaced by a tiny isotropic step.
    st.diseps =
        std::max(0.01 * comeps.dsmamx, 8e-12 * (std::fabs(x) + std::fabs(y) + std::fabs(z)));
    if (geodeb.ljomes) report_retry(x, y, z);
    raco(st.cxx, st.cyy, st.czz);
    st.xdum = x + st.diseps * st.cxx;
    st.ydum = y + st.diseps * st.cyy;
    st.zdum = z + st.diseps * st.czz;
    if (global.lflgeo) {
      qvzlkz(st.xdum, st.ydum, st.zdum, ma_view(), fpd_view(), locreg_view(), numbod_view(),
             iror_view(), nsor_view(), ltcell_view());
    } else {
      lkwr(st.xdum, st.ydum, st.zdum, pm.wb.data(), pm.ir, cl.irlttc, pm.irnext, orgi.nmedg,
           cl.irltnw);
    }
    if (pm.irnext >= -2) {
      if (geodeb.ljomes)
        rt::write(iounit::lunerr, "(1X,A,A,I5)",
                  "We succeeded in saving the particle: ", " current region is n. ", orgi.nmedg);
      nreg = orgi.nmedg;
      lt.mlattc = lt.newlat = cl.irltnw;
      pm.wb(1) = st.ubold;
      pm.wb(2) = st.vbold;
      pm.wb(3) = st.wbold;
      return;
    }
  }

  // Discard: the tracer's ray is left as the searches set it.
  idisc = 1;
  if (geodeb.ljomes) report_discard();
}

} // namespace voran
