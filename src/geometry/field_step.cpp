#include "geometry/field_step.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/external_hooks.hpp"
#include "geometry/geometry_area.hpp"
#include "geometry/geometry_step.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/recovery.hpp"
#include "geometry/region_tracer.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/comlat.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/qvzstk.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// One region-tracer call on the current ray; the length goes to geomtr_state.s.
void trace(double x, double y, double z, double ustep) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  GeomtrState& st = geomtr_state;
  if (global.lflgeo) {
    st.ifpd = gomloc.kfpd / 2 + 1;
    qvzag1(st.s);
  } else {
    g1wr(x, y, z, pm.wb.data(), pm.ir, cl.irlttc, ustep, pm.nasc, st.s, pm.irnext, cmnear.dsnear,
         cl.irltnw, cl.nrltgg, cl.sltchn.data(), cl.jrltgg.data());
  }
}

// A short chord from the particle's position along (a, b, c), in the caller's region and cell.
bool retry_along(double x, double y, double z, double u, double v, double w, int nnreg, double a,
                 double b, double c) {
  Parem& pm = parem;
  const GeomtrState& st = geomtr_state;
  pm.ir = nnreg;
  comlat.irlttc = ltclcm.mlattc;
  pm.wb(1) = a;
  pm.wb(2) = b;
  pm.wb(3) = c;
  pm.dist = 0;
  orgi.dist0 = st.diseps;
  pm.nasc = -1;
  trace(x, y, z, st.diseps);
  pm.wb(1) = u;
  pm.wb(2) = v;
  pm.wb(3) = w;
  return pm.irnext >= -2;
}

[[gnu::cold]] void report_direction(double t, double u, double v, double w, int nfrom, int nnreg,
                                    double x, double y, double z) {
  rt::write_l(iounit::lunerr, " GEOMTR, TXYZ:", std::sqrt(t + 1), u, v, w);
  rt::write_l(iounit::lunerr, "    Nfrom, Nreg, X, Y, Z", nfrom, nnreg, x, y, z);
}

[[gnu::cold]] void debug_exit(double x, double y, double z, double u, double v, double w, int nnreg,
                              double ustep, int idisc, int newreg, int nsurf) {
  const int lu = iounit::lunout;
  const double s = geomtr_state.s;
  rt::write(lu, "(1X,I5,I10,F18.7,2I5,I10,I5,A,L3)", nnreg, ltclcm.mlatld, ustep, idisc, newreg,
            ltclcm.newlat, nsurf, " Lmgnor: ", mulbou.lmgnor);
  rt::write(lu, "(' S:',F18.8,'  DIST:',F18.8)", s, parem.dist);
  rt::write(lu, "(' Final pos.:',1P,3E20.12/)", x + s * u, y + s * v, z + s * w);
  rt::write(lu, "(A)", "");
}

[[gnu::cold]] void trouble_report(double x, double y, double z, double u, double v, double w,
                                  int nnreg, double ustep, int nfrom) {
  const int lu = iounit::lunerr;
  const Mulbou& mb = mulbou;
  rt::write(lu, "(1X,A,1X,A,I5,A,I5,A,1P,3E17.9)", "Geomtr:", "Particle in region ", nnreg,
            " (cell #", ltclcm.mlattc, ") in position", x, y, z);
  rt::write(lu, "(A,1P,E17.9,A)", " is now causing trouble, requesting a step of", ustep, " cm");
  rt::write(lu, "(A,1P,3E17.9,A,I2)", " to direction", u, v, w,
            ", error count: ", geomtr_state.ierrcn);
  rt::write(lu, "(A,1P,E17.9,A,E17.9,A)", " R2:", std::sqrt(x * x + y * y),
            " R3:", std::sqrt(x * x + y * y + z * z), " cm");
  rt::write(lu, "(A,1P,E17.9,A,E17.9,A)", " X*U   (2D):", x * u + y * v,
            " X*U   (3D):", x * u + y * v + z * w, " cm");
  rt::write(lu, "(A,1P,E17.9,A,E17.9,A)", " X*UOLD(2D):", x * mb.uold + y * mb.vold,
            " X*UOLD(3D):", x * mb.uold + y * mb.vold + z * mb.wold, " cm");
  rt::write(lu, "(A,I10,A,I3,A,I5,A,I5)", " Kloop: ", parem.kloop, ", error code: ", parem.irnext,
            " Nfrom: ", nfrom, " Ntrack: ", trackr.ntrack);
  rt::write(lu, "(A,1P,3E17.9,A,3L3)", " old direction", mb.uold, mb.vold, mb.wold,
            ", lagain, lstnew, lsense", mb.lagain, mb.lstnew, mb.lsense);
  rt::write(lu, "(A,I5,A,1P,E17.9,A)", " Particle index", trackr.jtrack, " total energy ",
            trackr.etrack, " GeV");
}

[[gnu::cold]] void report_saved() {
  rt::write(iounit::lunerr, "(1X,A,A,I5,A,I5,A)",
            "We succeeded in saving the particle: ", " current region is n. ", orgi.nmedg,
            " (cell #", comlat.irltnw, ")");
}

// The answer of a tracer call that succeeded (the chord or one of its retries).
void finish_step(double x, double y, double z, double u, double v, double w, int nnreg,
                 double& ustep, int& newreg) {
  const Parem& pm = parem;
  const Comlat& cl = comlat;
  Ltclcm& lt = ltclcm;
  Mulbou& mb = mulbou;
  const double s = geomtr_state.s;
  newreg = pm.irnext;
  lt.newlat = lt.mlattc = cl.irltnw;
  if (pm.irnext == nnreg) {
    lt.mlatm1 = cl.irltnw;
  } else {
    // A boundary is crossed: the chord ends on it.
    ustep = s;
    const int n = cl.nrltgg;
    lt.mlatm1 = n > 0 && 1.000000000000001 * cl.sltchn(n) >= s ? cl.jrltgg(n - 1) : cl.irltnw;
    if (pm.irnext > 0 && geofar_material(pm.irnext) == 1) newreg = -1;
    mb.xnorml = x + s * u;
    mb.ynorml = y + s * v;
    mb.znorml = z + s * w;
  }
  // Cell list of the transport step.
  const int m = mb.nulttc;
  const double tslpre = mb.tslttc(m);
  mb.tslttc(m) = tslpre + cl.sltchn(0);
  if (cl.nrltgg > 0) {
    if (m + cl.nrltgg > Mulbou::mxlttc)
      flabrt("GEOMTR", "TOO MANY LATTICE CELLS IN ONE STEP: MULTTC/TSLTTC FULL");
    for (int j = 1; j <= cl.nrltgg; ++j) {
      mb.multtc(m + j) = cl.jrltgg(j);
      mb.tslttc(m + j) = tslpre + cl.sltchn(j);
    }
    mb.nulttc = m + cl.nrltgg;
  }
  cmmdnr.ddnear = global.kfldnr < -1 ? 0 : cmnear.dsnear;
}

// The point search when no chord could be tracked: where the particle stands (skipping the region
// it claims), then after a small push along its direction.
void point_search(double x, double y, double z, double u, double v, double w, int nnreg,
                  double& ustep, int& idisc, int& newreg, int& nsurf, int nfrom) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  Ltclcm& lt = ltclcm;
  GeomtrState& st = geomtr_state;
  if (geodeb.ljomes) trouble_report(x, y, z, u, v, w, nnreg, ustep, nfrom);
  ++st.ierrcn;
  ++st.istop;
  const double searches = std::fabs(static_cast<double>(pm.kloop)) + 2e9 * pm.kmloop;
  const double limit = searches < 10000 ? 100 : searches / 100;
  if (st.istop > limit) flabrt("GEOMTR", " TOO MANY ERRORS IN GEOMETRY: STOP");
  nsurf = 0;
  if (st.ierrcn <= 5) {
    pm.ir = nnreg;
    orgi.nmedg = -1;
    geofar_search_point(x, y, z);
    if (orgi.nmedg != -1 && orgi.nmedg != nnreg) {
      if (geodeb.ljomes) report_saved();
      newreg = orgi.nmedg;
      lt.newlat = lt.mlattc = cl.irltnw;
      ustep = 0;
      if (pm.nasc < 0) {
        pm.nasc = st.nasave;
        pm.lsurf = st.lsusav;
      }
      pm.dist = 0;
      cmmdnr.ddnear = 0;
      if (geofar_material(orgi.nmedg) == 1) idisc = -1;
      return;
    }
  }
  // Push the particle a little along its direction and search there.
  st.diseps = std::max(0.01 * comeps.dsmamx,
                       8e-12 * (std::fabs(pm.xb(1)) + std::fabs(pm.xb(2)) + std::fabs(pm.xb(3))));
  ustep = std::min(st.diseps, 0.2 * ustep);
  if (geodeb.ljomes)
    rt::write(iounit::lunerr, "(1X,A,A,1P,E17.9,A)", "Try again to establish the current region ",
              " moving the particle of a", ustep, " long step");
  pm.ir = -1;
  orgi.nmedg = -1;
  st.xdum = x + ustep * u;
  st.ydum = y + ustep * v;
  st.zdum = z + ustep * w;
  geofar_search_point(st.xdum, st.ydum, st.zdum);
  if (orgi.nmedg == -1) {
    idisc = 1;
    if (geodeb.ljomes) {
      rt::write(iounit::lunout, "(1X,A)", "Particle discarded because inside no known region.");
      rt::write(iounit::lunerr, "(1X,A)", "Particle discarded because inside no known region.");
    }
    return;
  }
  mulbou.lnorml = false;
  if (geodeb.ljomes) report_saved();
  newreg = orgi.nmedg;
  lt.newlat = lt.mlattc = cl.irltnw;
  cmmdnr.ddnear = 0;
  if (geofar_material(orgi.nmedg) == 1) idisc = -1;
  if (pm.nasc <= 0) {
    pm.nasc = st.nasave;
    pm.lsurf = st.lsusav;
  }
  pm.dist = 0;
}

} // namespace

void geomtr(double x, double y, double z, double& u, double& v, double& w, int nnreg, double& ustep,
            int& idisc, int& newreg, int& nsurf, int nfrom, int& iflag) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  Ltclcm& lt = ltclcm;
  Mulbou& mb = mulbou;
  GeomtrState& st = geomtr_state;

  mb.lmgnmv = false;
  trackr.ihspnt = -1;
  if (!global.lflgeo && trackr.ntrack == 0) cl.nrltgg = -1;

  // A position, direction or step that is not a number cannot be tracked (nor compared).
  const double t = u * u + v * v + w * w - 1;
  if (std::isnan(t) || std::isnan(x) || std::isnan(y) || std::isnan(z) || std::isnan(ustep))
      [[unlikely]] {
    newreg = nnreg;
    lt.newlat = lt.mlattc;
    idisc = 1;
    iflag = -1;
    if (geodeb.ljomes) report_step_not_a_number("Geomtr", x, y, z, u, v, w, ustep, nnreg, nfrom);
    return;
  }
  if (std::fabs(t) > 2e-15) [[unlikely]] {
    if (std::fabs(t) > 1e-13) report_direction(t, u, v, w, nfrom, nnreg, x, y, z);
    const double f = 1 - 0.5 * t + 0.375 * t * t;
    u *= f;
    v *= f;
    w *= f;
  }
  if (geodeb.igprfl > 0) [[unlikely]]
    geometry_step_debug_entry("Geomtr", x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf,
                              nfrom);

  newreg = nnreg;
  lt.newlat = lt.mlattc;
  if (geofar_material(nnreg) == 1) {
    idisc = 1;
  } else {
    idisc = 0;
    geodeb.nfromm = nfrom;
    pm.ir = nnreg;
    cl.irlttc = lt.mlattc;
    // A chord always starts a new ray.
    st.nasave = pm.nasc;
    pm.nasc = -1;
    pm.dist = 0;
    pm.xb(1) = x;
    pm.xb(2) = y;
    pm.xb(3) = z;
    pm.wb(1) = u;
    pm.wb(2) = v;
    pm.wb(3) = w;
    orgi.dist0 = ustep;
    trace(x, y, z, ustep);

    if (pm.irnext >= -2) [[likely]] {
      iflag = 0;
      st.ierrcn = 0;
      nsurf = pm.nasc;
      finish_step(x, y, z, u, v, w, nnreg, ustep, newreg);
    } else {
      if (pm.nasc > 0) st.nasave = pm.nasc;
      st.lsusav = pm.lsurf;
      st.disave = pm.dist;
      int answered = 0;
      if (iflag == 0 && st.ierrcn <= 5 && pm.irnext >= -32) {
        // A short chord along the direction of the whole field step, then along the direction
        // before the last deflection.
        st.diseps = std::min(
            std::max(0.01 * comeps.dsmamx,
                     8e-12 * (std::fabs(pm.xb(1)) + std::fabs(pm.xb(2)) + std::fabs(pm.xb(3)))),
            0.2 * ustep);
        if (retry_along(x, y, z, u, v, w, nnreg, mb.umag, mb.vmag, mb.wmag)) {
          answered = 1;
        } else if (mb.llda && retry_along(x, y, z, u, v, w, nnreg, mb.uold, mb.vold, mb.wold)) {
          mb.lartef = true;
          answered = 2;
        } else {
          st.s = 0;
        }
      }
      if (answered != 0) {
        // Half of the short chord, in the region it found.
        iflag = answered;
        st.s *= 0.5;
        pm.nasc = st.nasave;
        pm.lsurf = -st.lsusav;
        pm.dist = st.disave;
        ustep = st.s;
        cmnear.dsnear = 0;
        nsurf = 0;
        finish_step(x, y, z, u, v, w, nnreg, ustep, newreg);
      } else {
        iflag = -1;
        point_search(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom);
      }
    }
  }

  if (geodeb.igprfl > 0 && geodeb.igprfl < geodeb.linegm) [[unlikely]]
    debug_exit(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf);
}

} // namespace voran
