#include "source/ppsour.hpp"

#include <cmath>
#include <string>

#include "geometry/point_location.hpp"
#include "hadronic/evflgt.hpp"
#include "hadronic/interaction_driver.hpp"
#include "nuclear/heavy_ions.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/qvzstk.hpp"
#include "records/resnuc.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "source/soevsv.hpp"
#include "transport/stack_utilities.hpp"

namespace voran {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr int kMaxDraws = 1000000; // interaction-point draws per collision

struct Collider {
  bool lfirst = true;
  int ncoll = 0;
  double p1[3] = {}, p2[3] = {};
  double sig[3] = {};
  double cut = 0;
  int kproj = 0, ia = 1, iz = 1;
  double sumn = 0, sumn2 = 0, sumlast = 0;
};
Collider col;

void angle_fault(const char* label, double theta) {
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write_l(unit, label, theta, " must lie between 0 and PI/2");
  rt::stop({}, rt::kExitError);
}

void first_call() {
  const auto& w = sourcm.whasou;
  col.ncoll = 0;
  sourcm.tkesum = 0;
  sourcm.lussrc = true;
  col.sumn = col.sumn2 = col.sumlast = 0;
  beamcm.beawei = 1;
  const auto& word = chsocm.sdusou;
  if (word == "CROSSASY" || word == "CROSSSYM") {
    const double p1 = w(1), th1 = w(2), phi = w(3) * 0.017453292519943295;
    if (!(th1 >= 0 && th1 <= kHalfPi)) angle_fault(" THETA1 = ", th1);
    col.p1[0] = p1 * std::sin(th1) * std::cos(phi);
    col.p1[1] = p1 * std::sin(th1) * std::sin(phi);
    col.p1[2] = p1 * std::cos(th1);
    if (word == "CROSSASY") {
      const double p2 = w(4), th2 = w(5);
      if (!(th2 >= 0 && th2 <= kHalfPi)) angle_fault(" THETA2 = ", th2);
      col.p2[0] = p2 * std::sin(th2) * std::cos(phi);
      col.p2[1] = p2 * std::sin(th2) * std::sin(phi);
      col.p2[2] = -p2 * std::cos(th2);
    } else {
      col.p2[0] = col.p1[0];
      col.p2[1] = col.p1[1];
      col.p2[2] = -col.p1[2];
    }
  } else {
    for (int i = 0; i < 3; ++i) {
      col.p1[i] = w(1 + i);
      col.p2[i] = w(4 + i);
    }
  }
  for (int i = 0; i < 3; ++i) col.sig[i] = w(7 + i);
  col.cut = w(10);
  int code = rt::nint(w(11));
  if (code == 0) code = beamcm.ijbeam;
  col.kproj = part.iptokp(code);
  col.ia = rt::nint(w(12));
  col.iz = rt::nint(w(13));
  if (col.ia < 1) col.ia = col.iz = 1;
}

} // namespace

void ppsour(int& nomore) {
  nomore = 0;
  if (col.lfirst) {
    col.lfirst = false;
    first_call();
  }
  ++col.ncoll;
  if (col.kproj == -2) {
    beamcm.ijhion = 100 * ioiocm.iproa + 100000 * ioiocm.iproz + 30;
    dcdion(beamcm.ijhion);
    setion(beamcm.ijhion);
  }
  evflgt(col.kproj, col.p1[0], col.p1[1], col.p1[2], col.ia, col.iz, col.p2[0], col.p2[1],
         col.p2[2], beamcm.beawei);

  // Interaction point inside the luminous region, each deviate within the cut.
  const double base[3] = {beamcm.xbeam, beamcm.ybeam, beamcm.zbeam};
  double pos[3];
  for (int draw = 1;; ++draw) {
    if (draw > kMaxDraws) flabrt("PPSOUR", "NO INTERACTION POINT WITHIN THE CUT");
    bool redo = false;
    for (int i = 0; i < 3 && !redo; ++i) {
      double g = 0;
      flnrrn(g);
      if (col.cut > 0 && std::abs(g) > col.cut) {
        rt::write_l(iounit::lunerr, " WARNING! Interaction position sampled beyond ", col.cut,
                    " sigma at ", g, " sigma");
        rt::write_l(iounit::lunerr, " Resampling!");
        redo = true;
      }
      pos[i] = base[i] + g * col.sig[i];
    }
    if (!redo) break;
  }

  geocrs(beamcm.ubeam, beamcm.vbeam, beamcm.wbeam);
  int nreg = 0, idisc = 0;
  georeg(pos[0], pos[1], pos[2], nreg, idisc);
  if (idisc != 0 || nreg < 1) flabrt("PPSOUR", "INTERACTION POINT OUTSIDE EVERY REGION");

  // The pseudo-primary of the source event record.
  Qvzstk& s = qvzstk;
  s.xqvz(1) = pos[0];
  s.yqvz(1) = pos[1];
  s.zqvz(1) = pos[2];
  s.nrgqvz(1) = nreg;
  s.nlattc(1) = ltclcm.mlattc;
  s.txqvz(1) = beamcm.ubeam;
  s.tyqvz(1) = beamcm.vbeam;
  s.tzqvz(1) = beamcm.wbeam;
  s.iloqvz(1) = beamcm.ijbeam;
  s.wtqvz(1) = beamcm.beawei;
  s.tkeqvz(1) = 0;
  s.pmoqvz(1) = 0;
  s.txpol(1) = -2;
  s.typol(1) = 0;
  s.tzpol(1) = 0;
  s.aknshr(1) = -2;
  s.igroup(1) = 0;
  s.agestk(1) = 0;
  s.lraddc(1) = false;
  s.raddly(1) = 0;
  s.lchqvz(1) = false;
  s.dchqvz(1) = 0;
  s.npqvza = 1;
  sumcou.weipri += beamcm.beawei;
  soevsv();
  s.npqvza = 0;

  if (resnuc.ibres >= 1) stckrs(0, beamcm.beawei);
  Genstk& g = genstk;
  const double nsec = g.np + fheavy.npheav;
  col.sumn += nsec;
  col.sumlast += nsec;
  col.sumn2 += nsec * nsec;
  int npsecn = 0;
  hv2stk(npsecn, false);

  if (s.npqvza + g.np > dimpar::mfstck) flabrt("PPSOUR", "MAIN STACK QVZSTK FULL");
  for (int i = 1; i <= g.np; ++i) {
    const int j = s.npqvza + i;
    s.wtqvz(j) = g.wei(i);
    s.iloqvz(j) = g.kpart(i);
    s.numpar(j) = s.nparma + i;
    s.loqvz(j) = 1;
    s.nevent(j) = 0;
    s.louse(j) = 0;
    for (int k = 1; k <= 11; ++k) {
      s.sparek(k, j) = 0;
      s.ispark(k, j) = 0;
    }
    s.ispark(11, j) = j;
    s.aknshr(j) = -2;
    s.dfnear(j) = 0;
    s.agestk(j) = 0;
    s.igroup(j) = 0;
    s.tkeqvz(j) = g.tki(i);
    s.pmoqvz(j) = g.plr(i);
    s.txqvz(j) = g.cxr(i);
    s.tyqvz(j) = g.cyr(i);
    s.tzqvz(j) = g.czr(i);
    s.txpol(j) = g.cxrpol(i);
    s.typol(j) = g.cyrpol(i);
    s.tzpol(j) = g.czrpol(i);
    g.cxrpol(i) = -2;
    g.cyrpol(i) = 0;
    g.czrpol(i) = 0;
    s.xqvz(j) = pos[0];
    s.yqvz(j) = pos[1];
    s.zqvz(j) = pos[2];
    s.lraddc(j) = false;
    s.raddly(j) = 0;
    s.lchqvz(j) = false;
    s.dchqvz(j) = 0;
    s.nrgqvz(j) = nreg;
    s.nlattc(j) = ltclcm.mlattc;
    const int k = g.kpart(i);
    if (k >= -6 && k <= 64 && k != 0)
      sourcm.tkesum += (g.tki(i) + paprop.amdisc(k)) * g.wei(i);
    else
      sourcm.tkesum += g.tki(i) * g.wei(i);
  }
  s.nparma += g.np;
  s.npqvza += g.np;
  g.np = g.np0 = 0;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = g.tvbind = 0;
  fheavy.npheav = 0;

  if (col.ncoll % 1000 == 0) {
    const double n = col.ncoll;
    const double m = col.sumn / n;
    const double var = col.sumn2 / n - m * m;
    const double sd = var > 0 ? std::sqrt(var) : 0.0;
    for (int unit : {iounit::lunout, iounit::lunerr}) {
      rt::write_l(unit, " N. of events : ", col.ncoll);
      rt::write_l(unit, " <N_sec>      : ", m, " +/- ", n > 1 ? sd / std::sqrt(n - 1) : 0.0);
      rt::write_l(unit, " <N_sec> since last printout :", col.sumlast / 1000);
      rt::write_l(unit, " Sigma_N_sec  : ", sd);
    }
    col.sumlast = 0;
  }
}

void ppsour_reset() { col = Collider{}; }

} // namespace voran
