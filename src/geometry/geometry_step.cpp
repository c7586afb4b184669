#include "geometry/geometry_step.hpp"

#include <cmath>
#include <string>

#include "geometry/external_hooks.hpp"
#include "geometry/geometry_area.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/recovery.hpp"
#include "geometry/region_tracer.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmnear.hpp"
#include "records/comlat.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"

namespace voran {

int geofar_material(int nreg) { return qvzmat.medqvz(nreg, trackr.iprodc == 2 ? 2 : 1); }

namespace {

// The column of qvzmat's material table for the current radiation kind (geofar_material).
int material_kind() { return trackr.iprodc == 2 ? 2 : 1; }

} // namespace

namespace {

// The external geometry's tracer call, kept out of line: its arguments are passed through memory,
// which would otherwise cost the built-in geometry's steps the spilling of the position.
[[gnu::noinline]] void external_trace(double x, double y, double z, double ustep) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  g1wr(x, y, z, pm.wb.data(), pm.ir, cl.irlttc, ustep, pm.nasc, geofar_state.s, pm.irnext,
       cmnear.dsnear, cl.irltnw, cl.nrltgg, cl.sltchn.data(), cl.jrltgg.data());
}

} // namespace

void geofar_trace(double x, double y, double z, double ustep, bool ray_numbers) {
  if (global.lflgeo) {
    qvzag1(geofar_state.s, ray_numbers);
  } else {
    external_trace(x, y, z, ustep);
  }
}

namespace {

// The lattice cell of the sense point along the chain of the last tracer call.
int sense_cell() {
  const Comlat& cl = comlat;
  const double ts = mulbou.tsense;
  for (int k = cl.nrltgg - 1; k >= 0; --k)
    if (ts > cl.sltchn(k)) return cl.jrltgg(k + 1);
  return cl.jrltgg(0);
}

[[gnu::cold]] void report_direction(double t, double u, double v, double w, int nfrom, int nnreg,
                                    double x, double y, double z) {
  const int lu = iounit::lunerr;
  rt::write(lu, "(A,1P,G22.15,/,1X,3G22.15)", " GEOFAR, TXYZ:", std::sqrt(t + 1), u, v, w);
  rt::write(lu, "(A,2I8,/,1X,1P,3G22.15)", "    Nfrom, Nreg, X, Y, Z", nfrom, nnreg, x, y, z);
  rt::write(lu, "(A,I6,1P,G22.15)", " Jtrack, Etrack", trackr.jtrack, trackr.etrack);
}

[[gnu::cold]] void debug_exit(double x, double y, double z, double u, double v, double w, int nnreg,
                              double ustep, int idisc, int newreg, int nsurf) {
  const int lu = iounit::lunout;
  const double s = geofar_state.s;
  const double d = mulbou.lsense ? std::fmin(s, mulbou.tsense) : s;
  rt::write(lu, "(1X,I5,I10,F18.7,2I5,I10,I5)", nnreg, ltclcm.mlatld, ustep, idisc, newreg,
            ltclcm.newlat, nsurf);
  rt::write(lu, "(' S:',F18.8,'  Dist:',F18.8)", s, parem.dist);
  rt::write(lu, "(' Final pos.:',1P,3E20.12/)", x + d * u, y + d * v, z + d * w);
  rt::write(lu, "(A)", "");
}

// Step 12 onwards of a step the tracer (or a probe of the recovery) has answered; kind is the
// material column of the radiation kind (material_kind()).
void finish_step(int nnreg, double& ustep, int& newreg, bool inside_only, int kind) {
  const Parem& pm = parem;
  const Comlat& cl = comlat;
  Ltclcm& lt = ltclcm;
  Mulbou& mb = mulbou;
  const double s = geofar_state.s;
  if (!inside_only) {
    newreg = pm.irnext;
    lt.newlat = lt.mlattc = cl.irltnw;
  }
  if (inside_only || pm.irnext == nnreg) {
    // The step ends inside the region.
    if (mb.lsense) {
      lt.mltsen = lt.mltsm1 = sense_cell();
    } else {
      lt.mlatm1 = cl.irltnw;
    }
  } else {
    // A boundary is crossed.
    ustep = s;
    const int n = cl.nrltgg;
    if (n <= 0) {
      lt.mlatm1 = cl.jrltgg(0);
    } else if (1.000000000000001 * cl.sltchn(n) < s) {
      lt.mlatm1 = cl.irltnw;
    } else {
      lt.mlatm1 = cl.jrltgg(n - 1);
    }
    if (mb.lsense && mb.tsense <= s) {
      lt.mltsen = lt.mltsm1 = sense_cell();
    } else {
      if (pm.irnext > 0 && qvzmat.medqvz(pm.irnext, kind) == 1) newreg = -1;
      if (mb.lsense) {
        lt.mltsen = cl.irltnw;
        lt.mltsm1 = lt.mlatm1;
      }
    }
    mb.lnorml = false;
  }
  // Cell list of the transport step.
  const int m = mb.nulttc;
  const double tslpre = mb.tslttc(m);
  mb.tslttc(m) = tslpre + cl.sltchn(0);
  if (cl.nrltgg > 0) {
    if (m + cl.nrltgg > Mulbou::mxlttc)
      flabrt("GEOFAR", "TOO MANY LATTICE CELLS IN ONE STEP: MULTTC/TSLTTC FULL");
    for (int j = 1; j <= cl.nrltgg; ++j) {
      mb.multtc(m + j) = cl.jrltgg(j);
      mb.tslttc(m + j) = tslpre + cl.sltchn(j);
    }
    mb.nulttc = m + cl.nrltgg;
  }
  cmmdnr.ddnear = global.kfldnr < -1 ? 0 : cmnear.dsnear;
}

} // namespace

void report_step_not_a_number(std::string_view who, double x, double y, double z, double u,
                              double v, double w, double ustep, int nnreg, int nfrom) {
  for (const int lu : {iounit::lunout, iounit::lunerr}) {
    rt::write(lu, "(1X,A,A,I5,A,I8)", who, ": particle in region ", nnreg, " from call ", nfrom);
    rt::write(lu, "(1X,A,1P,7E17.9)", "position, direction or step is not a number:", x, y, z, u, v,
              w, ustep);
    rt::write(lu, "(1X,A)", "Particle discarded.");
  }
}

void geofar(double x, double y, double z, double& u, double& v, double& w, int nnreg, double& ustep,
            int& idisc, int& newreg, int& nsurf, int nfrom) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  Ltclcm& lt = ltclcm;
  Mulbou& mb = mulbou;
  GeofarState& st = geofar_state;

  mb.lmgnmv = false;
  trackr.ihspnt = -1;
  if (!global.lflgeo && trackr.ntrack == 0) cl.nrltgg = -1;
  st.nsurf0 = nsurf;

  // A position, direction or step that is not a number cannot be tracked (nor compared).
  const double t = u * u + v * v + w * w - 1;
  // (isunordered(a, b): a or b is not a number, in one comparison.)
  if (std::isunordered(t, x) || std::isunordered(y, z) || std::isnan(ustep)) [[unlikely]] {
    newreg = nnreg;
    lt.newlat = lt.mlattc;
    idisc = 1;
    if (geodeb.ljomes) report_step_not_a_number("Geofar", x, y, z, u, v, w, ustep, nnreg, nfrom);
    return;
  }
  if (std::fabs(t) > 2e-15) [[unlikely]] {
    if (std::fabs(t) > 1e-12) report_direction(t, u, v, w, nfrom, nnreg, x, y, z);
    const double f = 1 - 0.5 * t + 0.375 * t * t;
    u *= f;
    v *= f;
    w *= f;
  }
  if (geodeb.igprfl > 0) [[unlikely]]
    geometry_step_debug_entry("Geofar", x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf,
                              nfrom);

  newreg = nnreg;
  lt.newlat = lt.mlattc;
  // The material column, looked up once for the region and for the region beyond a boundary.
  const int kind = material_kind();
  if (qvzmat.medqvz(nnreg, kind) == 1) {
    idisc = 1;
  } else {
    idisc = 0;
    geodeb.nfromm = nfrom;
    pm.ir = nnreg;
    cl.irlttc = lt.mlattc;
    if (nsurf != 0) {
      // The particle sits on the boundary the last call stopped at: continue along the ray.
      orgi.dist0 = ustep + pm.dist;
    } else {
      if (mb.lartef) [[unlikely]] {
        mb.lartef = false;
        if (mb.lagain) {
          ustep = 0.2 * ustep;
        } else if (!mb.lstnew) {
          rt::write_l(iounit::lunerr, " *** Lartef: Lagain, Lstnew, X,Y,Z,U,V,W,Nreg,Irsave,",
                      "Uold,Vold,Wold", mb.lagain, mb.lstnew, x, y, z, u, v, w, nnreg, st.irsave,
                      mb.uold, mb.vold, mb.wold);
        }
      }
      st.nasave = pm.nasc;
      pm.nasc = -1;
      pm.dist = 0;
      restart_ray(pm, x, y, z, u, v, w);
      orgi.dist0 = ustep;
    }
    // A new step starts the ray at the position and direction checked above (a direction whose
    // norm was off by less than 1 is renormalised to numbers), with dist 0 and dist0 the checked
    // step: all numbers.
    geofar_trace(x, y, z, ustep, nsurf == 0 && std::fabs(t) < 1);

    GeofarResume how = GeofarResume::kRegionKnown;
    if (pm.irnext < -2) [[unlikely]] {
      how = geofar_recover(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom);
    } else {
      nsurf = pm.nasc;
      st.ierrcn = 0;
      st.iswap = 0;
      st.irsave = pm.ir;
      st.mlsave = lt.mlattc;
      st.irsav2 = pm.irnext;
      st.mlsav2 = cl.irltnw;
    }
    if (how != GeofarResume::kDone)
      finish_step(nnreg, ustep, newreg, how == GeofarResume::kInsideStep, kind);
  }

  // End check.
  if (lt.mlattc < 0 || lt.newlat < 0) flabrt("GEOFAR", "NEGATIVE MLATTC/NEWLAT");
  if (geodeb.igprfl > 0 && geodeb.igprfl < geodeb.linegm) [[unlikely]]
    debug_exit(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf);
}

[[gnu::cold]] void geometry_step_debug_entry(std::string_view who, double x, double y, double z,
                                             double u, double v, double w, int nnreg, double ustep,
                                             int idisc, int newreg, int nsurf, int nfrom) {
  Geodeb& gd = geodeb;
  gd.linegm = gd.linegm < 1 ? 11 : gd.linegm + 11;
  if (gd.igprfl >= gd.linegm) return;
  const int lu = iounit::lunout;
  rt::write_l(lu, "  " + std::string(who) + " - printout line:", gd.linegm);
  const int k = qvzstk.nstaol;
  const Mulbou& mb = mulbou;
  rt::write(lu,
            "(' Call number ',I4,' (Id. ',I3,' Etot',1P,E10.3,' GeV), Ntrack ',I4/"
            "1X,1P,3E20.12/1X,1P,3E20.12/1X,0P,4F18.10/1X,3F18.7/1X,7I10/"
            "1X,I5,I10,F18.7,2I5,I10,I5)",
            nfrom, trackr.jtrack, trackr.etrack, trackr.ntrack, x, y, z, u, v, w,
            std::sqrt(x * x + y * y + z * z), std::sqrt(x * x + y * y), x * u + y * v + z * w,
            x * u + y * v, qvzstk.wtqvz(k), qvzstk.pmoqvz(k), qvzstk.tkeqvz(k), qvzstk.iloqvz(k),
            qvzstk.loqvz(k), qvzstk.nevent(k), qvzstk.numpar(k), qvzstk.npqvza, sumcou.ntstar,
            sumcou.neulow, nnreg, ltclcm.mlattc, ustep, idisc, newreg, ltclcm.newlat, nsurf);
  rt::write(lu, "(A,1X,L1,1P,E16.8,0P,4(1X,L1))", "        LSENSE,TSENSE,LLDA,LAGAIN,LSTNEW,LARTEF",
            mb.lsense, mb.tsense, mb.llda, mb.lagain, mb.lstnew, mb.lartef);
}

} // namespace voran
