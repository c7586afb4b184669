// The RAY pseudo-particle: a straight probe through the geometry that records, region by region
// on unit lunray, its path, mass thickness, numbers of hadronic interaction lengths, photon mean
// free paths and radiation lengths and the loss of a minimum-ionising muon.
#include <algorithm>
#include <cmath>

#include "dedx/analytic_stopping.hpp"
#include "emshower/shower_lookup.hpp"
#include "geometry/geometry_services.hpp"
#include "geometry/geometry_step.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "input/run_cards.hpp"
#include "records/beamcm.hpp"
#include "records/cmmdnr.hpp"
#include "records/dpdxcm.hpp"
#include "records/emgtrn.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/paprop.hpp"
#include "records/parem.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/trackr.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "transport/kaskad.hpp"
#include "user/mgdraw.hpp"

namespace voran {

namespace {

constexpr double kClight = 29979245800.0; // cm/s

int nray = 0;   // rays scanned in the run
int nblack = 0; // rays dropped in the black hole

// Per-region macroscopic quantities of the probe.
struct RayRegion {
  double si = 0, sp = 0, sn = 0, sg = 0, x0inv = 0, dedx = 0, rho = 0;
};

RayRegion region_quantities(int mreg, int mmat, double ekin) {
  RayRegion q;
  if (mmat == 2) return q;
  double sfrhio = 1, sfrhot = 1;
  gtrhsc(mreg, sfrhio, sfrhot);
  const double elke = ekin > 0 ? std::log(ekin) : -1e30;
  q.si = sgtinl(8, ekin, elke, mmat, false) * sfrhot;
  q.sp = sgtinl(13, ekin, elke, mmat, false) * sfrhot;
  q.sn = sgtinl(8, 0.2, std::log(0.2), mmat, false) * sfrhot;
  if (wydswt.lwydon) {
    double smin = 1e30, rdnlng = 0;
    double e = 0.005;
    for (int k = 0; k <= 14; ++k) {
      smin = std::min(smin, phxsec(mreg, e, rdnlng));
      e *= 1.25;
    }
    q.sg = smin * sfrhot;
    q.x0inv = rdnlng * sfrhot;
  } else {
    const double x0 = qvzmat.x0rad(mmat);
    q.x0inv = x0 > 0 ? sfrhot / x0 : 0.0;
  }
  const double am = paprop.am(10);
  double dmin = 1e30;
  for (int j = 1; j <= 11; ++j) {
    const double t = 3 * am * (2.0 / 3.0 + (j - 1) / 30.0);
    dmin = std::min(dmin, std::abs(dpdxio(10, t, mmat, true)));
  }
  const int ms = dpdxcm.maltmt(mmat) > 0 ? dpdxcm.maltmt(mmat) : mmat;
  q.dedx = dmin * qvzmat.rho(ms) * sfrhio;
  q.rho = qvzmat.rho(mmat);
  return q;
}

// Position record: x, y, z, r2, r3, polar angle and azimuth of the point.
void write_position(double x, double y, double z) {
  const double r2 = std::sqrt(x * x + y * y);
  const double r3 = std::sqrt(x * x + y * y + z * z);
  const double th = r3 > 5e-16 ? std::acos(std::clamp(z / r3, -1.0, 1.0)) : 0.0;
  const double ph = std::abs(x) + std::abs(y) > 5e-16 ? std::atan2(y, x) : 0.0;
  rt::write_bin(iounit::lunray, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                static_cast<float>(r2), static_cast<float>(r3), static_cast<float>(th),
                static_cast<float>(ph));
}

} // namespace

void kasray() {
  Qvzstk& q = qvzstk;
  Trackr& t = trackr;
  Mulbou& mb = mulbou;
  Ltclcm& lc = ltclcm;
  mb.lagain = mb.llda = mb.lsense = false;
  t.ktrack = 0;
  t.llouse = 0;
  t.iprodc = 1;
  const bool anydump = mgddcm.lddraw || mgddcm.ledraw || mgddcm.lsdraw || mgddcm.ludraw;

  for (;;) {
    georst();
    if (q.npqvza == 0 || q.iloqvz(q.npqvza) != 0) return;
    const int k = q.npqvza;
    const int llo = q.loqvz(k);
    t.llouse = q.louse(k);
    const double ekin = q.tkeqvz(k);
    int mreg = std::abs(q.nrgqvz(k));
    lc.mlattc = lc.newlat = q.nlattc(k);
    double age = q.agestk(k);
    q.igroun = q.igroup(k);
    double xx = q.xqvz(k), yy = q.yqvz(k), zz = q.zqvz(k);
    cmmdnr.ddnear = q.dfnear(k);
    double u = q.txqvz(k), v = q.tyqvz(k), w = q.tzqvz(k);
    t.cxtrpl = q.txpol(k);
    t.cytrpl = q.typol(k);
    t.cztrpl = q.tzpol(k);
    const double wee = q.wtqvz(k);
    t.ihspnt = q.nhspnt(k);
    t.akshrt = -2;
    geohsm(t.ihspnt, -1, 1, lc.mlattc);
    double sfrhio = 1, sfrhot = 1;
    gtrhsc(mreg, sfrhio, sfrhot);
    t.wscrng = wee;
    int mmat = qvzmat.medqvz(mreg, 1);
    q.nstaol = q.npqvza;
    --q.npqvza;

    if (mmat == 1) {
      if (++nblack <= 11) {
        rt::write(iounit::lunout, "()");
        rt::write_l(iounit::lunout, " **** Stack particle in the black hole!!", " Type", 0,
                    " Position", xx, yy, zz, " ****");
      }
      continue;
    }

    ++nray;
    rt::write_bin(iounit::lunray, nray, mreg, lc.mlattc, mmat, static_cast<float>(ekin));
    write_position(xx, yy, zz);
    {
      const double thd = std::acos(std::clamp(w, -1.0, 1.0));
      const double phd = std::abs(u) + std::abs(v) > 5e-16 ? std::atan2(v, u) : 0.0;
      const double cb =
          std::clamp(u * beamcm.ubeam + v * beamcm.vbeam + w * beamcm.wbeam, -1.0, 1.0);
      const double thb = std::acos(cb);
      const double eta = thb <= 1e-30 ? 1e30 : -std::log(std::tan(thb / 2));
      rt::write_bin(iounit::lunray, static_cast<float>(u), static_cast<float>(v),
                    static_cast<float>(w), static_cast<float>(thd), static_cast<float>(phd),
                    static_cast<float>(eta));
    }
    double tl = 0, tsi = 0, tsp = 0, tsn = 0, tsg = 0, tx0 = 0, tde = 0, trho = 0;

    bool ray_done = false;
    while (!ray_done) {
      // Entering a region.
      if (mmat == 1) break;
      const RayRegion rq = region_quantities(mreg, mmat, ekin);
      double el = 0;
      int nsurf = 0;
      for (;;) {
        t.jtrack = 0;
        t.etrack = ekin;
        t.wtrack = t.wscrng = wee;
        t.ltrack = llo;
        t.cxtrck = u;
        t.cytrck = v;
        t.cztrck = w;
        t.ntrack = t.mtrack = 0;
        t.xtrack(0) = xx;
        t.ytrack(0) = yy;
        t.ztrack(0) = zz;
        lc.newlat = lc.mlatld = lc.mlattc;
        t.lt1trk = lc.mlattc;
        mb.uold = u;
        mb.vold = v;
        mb.wold = w;
        mb.multtc(0) = lc.mlattc;
        mb.nulttc = 0;
        mb.tslttc(0) = 0;
        mb.llda = false;
        emgtrn.lmcsmg = false;
        double step = 1e8;
        int idisc = 0, newreg = mreg;
        geofar(xx, yy, zz, u, v, w, mreg, step, idisc, newreg, nsurf, 30000);
        if (idisc > 0) {
          ray_done = true;
          break;
        }
        if (step < -1e-4) {
          rt::write(iounit::lunerr, "(A,G20.10)", " Negative rcm=", step);
          rt::write(iounit::lunerr, "(A,A,A,2I5,5X,A,E15.5,/,A,3E15.5,A,3E15.5)",
                    " Kasray: ", "negative rcm!!:", " IJ,MREG=", 0, mreg, "E=", ekin,
                    "     Position = ", xx, yy, zz, " Direction = ", u, v, w);
        }
        if (newreg < 1) {
          // A boundary into the black hole: the geometry names it -1; the region beyond is
          // recorded as entered and ends the ray.
          const int r = parem.irnext;
          newreg = r >= 1 && r <= qvzmat.nregs ? r : mreg;
        }
        if (step <= 0) {
          // Zero step: the new region is made current without a record.
          u = mb.uold;
          v = mb.vold;
          w = mb.wold;
          mreg = newreg;
          lc.mlattc = lc.mlatld = lc.newlat;
          mmat = qvzmat.medqvz(mreg, 1);
          break;
        }
        xx += u * step;
        yy += v * step;
        zz += w * step;
        age += step / kClight;
        el += step;
        t.ctrack = step;
        t.ntrack = 1;
        t.xtrack(1) = xx;
        t.ytrack(1) = yy;
        t.ztrack(1) = zz;
        t.lt2trk = lc.mlatm1;
        if (mgddcm.lddraw) mgdraw(6, mreg);
        if (newreg == mreg && idisc == 0) continue;

        // Change of region.
        if (mgddcm.lddraw || mgddcm.ledraw) bxdraw(69, mreg, newreg, xx, yy, zz);
        const double si = rq.si * el, sp = rq.sp * el, sn = rq.sn * el, sg = rq.sg * el;
        const double x0 = rq.x0inv * el, de = rq.dedx * el, rl = rq.rho * el, tc = el / kClight;
        tl += el;
        tsi += si;
        tsp += sp;
        tsn += sn;
        tsg += sg;
        tx0 += x0;
        tde += de;
        trho += rl;
        const int mold = mreg, lold = lc.mlattc, matold = mmat;
        mreg = newreg;
        lc.mlattc = lc.newlat;
        mmat = qvzmat.medqvz(mreg, 1);
        rt::write_bin(iounit::lunray, mold, lold, matold, chqvzm.matnam(matold), idisc);
        write_position(xx, yy, zz);
        rt::write_bin(iounit::lunray, static_cast<float>(step), static_cast<float>(si),
                      static_cast<float>(sp), static_cast<float>(sn), static_cast<float>(sg),
                      static_cast<float>(x0), static_cast<float>(de), static_cast<float>(rl),
                      static_cast<float>(tc));
        rt::write_bin(iounit::lunray, static_cast<float>(tl), static_cast<float>(tsi),
                      static_cast<float>(tsp), static_cast<float>(tsn), static_cast<float>(tsg),
                      static_cast<float>(tx0), static_cast<float>(tde), static_cast<float>(trho),
                      static_cast<float>(age));
        if (idisc == -1) {
          if (anydump) eedraw(0);
          ray_done = true;
        }
        break;
      }
    }
  }
}

} // namespace voran
