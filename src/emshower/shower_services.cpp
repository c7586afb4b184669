// Electron and positron transport, the geometry step and the scoring of shower particles, and
// the routines that perform photon interactions.
#include "emshower/shower_services.hpp"

#include <cmath>

#include "geometry/geometry_step.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmmdnr.hpp"
#include "records/eleinp.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/parem.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "run/random.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/scoring_dispatch.hpp"

namespace voran {
namespace {

constexpr int kEmEnergyCode = 211;  // generalised particle "EM-ENRGY"
constexpr double kLowDeposit = 0.2; // GeV: deposits below it are handed over with 504
constexpr int kEdShower = 2;        // edpsco rows of the energy balance
constexpr int kEdThreshold = 4;
constexpr int kEdEscape = 5;
constexpr int kEdTimeKill = 9;
constexpr int kBlackHole = 1; // material of the black hole

int nsurf_wydgeo = 0; // body the last geometry step ended on

int code_of(int ich) { return ich < 0 ? 3 : (ich > 0 ? 4 : 7); }

// Deposits amount (GeV, weighted) at the top entry's position into its region.
void deposit(double amount, int row) {
  const Wydstk& w = wydstk;
  const int t = w.npwyd;
  const int icall = amount < kLowDeposit * w.wtwyd(t) ? 504 : 502;
  geoden(kEmEnergyCode, w.xwyd(t), w.ywyd(t), w.zwyd(t), w.irwyd(t), amount, icall, w.llowyd(t),
         amount, 0);
  sumcou.edpsco(row, trackr.iprodc) += amount;
}

// Copies every field of shower entry from onto entry to.
void copy_all(int from, int to) {
  Wydstk& w = wydstk;
  w.etwyd(to) = w.etwyd(from);
  w.pmwyd(to) = w.pmwyd(from);
  w.xwyd(to) = w.xwyd(from);
  w.ywyd(to) = w.ywyd(from);
  w.zwyd(to) = w.zwyd(from);
  w.uwyd(to) = w.uwyd(from);
  w.vwyd(to) = w.vwyd(from);
  w.wwyd(to) = w.wwyd(from);
  w.dnear(to) = w.dnear(from);
  w.usnrml(to) = w.usnrml(from);
  w.vsnrml(to) = w.vsnrml(from);
  w.wsnrml(to) = w.wsnrml(from);
  w.wtwyd(to) = w.wtwyd(from);
  w.agwyd(to) = w.agwyd(from);
  w.irwyd(to) = w.irwyd(from);
  w.ichwyd(to) = w.ichwyd(from);
  w.louwyd(to) = w.louwyd(from);
  for (int i = 1; i <= 11; ++i) {
    w.iespak(i, to) = w.iespak(i, from);
    w.espark(i, to) = w.espark(i, from);
  }
  w.llowyd(to) = w.llowyd(from);
  w.nhpwyd(to) = w.nhpwyd(from);
  w.irlatt(to) = w.irlatt(from);
  w.upol(to) = w.upol(from);
  w.vpol(to) = w.vpol(from);
  w.wpol(to) = w.wpol(from);
  w.cmpwyd(to) = w.cmpwyd(from);
  w.rdlyem(to) = w.rdlyem(from);
  w.dchwyd(to) = w.dchwyd(from);
  w.lrdwyd(to) = w.lrdwyd(from);
  w.lchwyd(to) = w.lchwyd(from);
}

// Sets entry k to a particle of charge ich, total energy et (MeV) moving along (u, v, w).
void set_particle(int k, int ich, double et, double u, double v, double ww) {
  Wydstk& w = wydstk;
  const double m = ich != 0 ? wydswt.amewyd : 0.0;
  w.ichwyd(k) = ich;
  w.etwyd(k) = et;
  w.pmwyd(k) = std::sqrt(std::max(0.0, (et - m) * (et + m)));
  w.uwyd(k) = u;
  w.vwyd(k) = v;
  w.wwyd(k) = ww;
  w.upol(k) = -2;
  w.vpol(k) = w.wpol(k) = 0;
  w.dnear(k) = w.dnear(k);
}

void clear_recoil(int ichbln) {
  resnuc.pxres = resnuc.pyres = resnuc.pzres = 0;
  resnuc.ichbln = ichbln;
  resnuc.ibres = 0;
}

} // namespace

// Minimal version: the electron deposits its kinetic energy, the positron its kinetic energy
// and the two annihilation quanta, on the spot.
void electr() {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  deposit(w.wtwyd(t) * wydswt.wyd2gv * (w.etwyd(t) + w.ichwyd(t) * wydswt.amewyd), kEdShower);
  w.lrdwyd(t) = false;
  w.rdlyem(t) = 0;
  --w.npwyd;
}

void wydgeo_reset() { nsurf_wydgeo = 0; }

// Minimal version: a straight step through the built-in geometry; a step into the black hole
// ends with idisc = -1 after the step.
void wydgeo() {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  wydtrn.idisc = 0;
  wydtrn.irnew = w.irwyd(t);
  if (wydaux.ustep < w.dnear(t)) {
    ltclcm.mlatm1 = ltclcm.newlat = ltclcm.mlattc;
    mulbou.tslttc(0) = wydaux.ustep;
    nsurf_wydgeo = 0;
    return;
  }
  int newreg = w.irwyd(t);
  int idisc = 0;
  cmmdnr.ddnear = 0;
  geofar(w.xwyd(t), w.ywyd(t), w.zwyd(t), w.uwyd(t), w.vwyd(t), w.wwyd(t), w.irwyd(t), wydaux.ustep,
         idisc, newreg, nsurf_wydgeo, 20031);
  w.dnear(t) = cmmdnr.ddnear > 0 ? cmmdnr.ddnear : 0;
  ltclcm.mlatm1 = ltclcm.newlat = ltclcm.mlattc;
  if (idisc > 0) {
    wydtrn.idisc = 1;
    return;
  }
  if (newreg < 1) {
    const int r = parem.irnext;
    if (r >= 1 && r <= qvzmat.nregs) {
      newreg = r;
    } else {
      wydtrn.idisc = 1;
      return;
    }
  }
  wydtrn.irnew = newreg;
  if (qvzmat.medqvz(newreg, 1) == kBlackHole) wydtrn.idisc = -1;
}

// Minimal version: the energy tallies of the balance, the deposits in the estimators, the
// track length and boundary crossings of photons.
void wydsco(int iarg) {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  const double wt = trackr.wscrng;
  const double e = wydtrn.edep * wydswt.wyd2gv * wt;
  switch (iarg) {
  case 0:
  case 4:
    if (wydtrn.edep > 0) deposit(e, kEdShower);
    break;
  case 1:
  case 2: deposit(e, kEdThreshold); break;
  case -1:
    sumcou.edpsco(kEdTimeKill, trackr.iprodc) += e;
    sumcou.wekill(code_of(w.ichwyd(t)), trackr.iprodc) += wt;
    break;
  case 3: sumcou.edpsco(kEdEscape, trackr.iprodc) += e; break;
  case 5: {
    const int ij = code_of(w.ichwyd(t));
    const double ekin = trackr.etrack - (ij == 7 ? 0.0 : wydswt.amewyd * wydswt.wyd2gv);
    if (flgsco.ltrflx)
      geotrk(ij, w.xwyd(t), w.ywyd(t), w.zwyd(t), wydtrn.irold, wt * trackr.ctrack, 601,
             w.llowyd(t), ekin);
    if (mulbou.lbndrx && flgsco.lbxflx)
      geobdx(ij, w.xwyd(t), w.ywyd(t), w.zwyd(t), w.uwyd(t), w.vwyd(t), w.wwyd(t), wydtrn.irold,
             wydtrn.irnew, wt, 201, w.llowyd(t), ekin);
    break;
  }
  default: break;
  }
}

// Minimal version: no user interaction dump.
void wydusr(int /*icode*/) {}

// Minimal version: no importance biasing of shower particles.
void doeimb() {}

void emnwnp(int ncopy, double wtnew, int irclon, int ltclon, int /*lrsign*/) {
  Wydstk& w = wydstk;
  if (w.npwyd + ncopy > dimpar::mestck) flabrt("EMNWNP", " STOP: EMNWNP-INSUFFICIENT-WYD-STACK");
  const int t = w.npwyd;
  w.wtwyd(t) = wtnew;
  for (int i = 1; i <= ncopy; ++i) {
    copy_all(t, t + i);
    w.irwyd(t + i) = irclon;
    w.irlatt(t + i) = ltclon;
  }
  w.npwyd += ncopy;
}

// Minimal version: photonuclear interactions are off, the cross section is 0.
void pphwyd(double /*ekin*/, int /*matvru*/, double& sigma, int /*mode*/, double& bias,
            bool& lbias) {
  sigma = 0;
  bias = 1;
  lbias = false;
}

} // namespace voran
