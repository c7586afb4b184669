// K-l3 decays, K -> pi + charged lepton + neutrino, of charged kaons and the K-long with the
// V-A matrix element and linear vector and scalar form factors.
#include <cmath>

#include "decay/decay_kinematics.hpp"
#include "decay/decays.hpp"
#include "decay/direction_biasing.hpp"
#include "nuclear/explod.hpp"
#include "numerics/random.hpp"
#include "records/dcdrbs.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr double brkcm3 = 0.0318, brkce3 = 0.0482; // charged kaon: pi0 mu nu, pi0 e nu
constexpr double brklm3 = 0.27, brkle3 = 0.387;    // K-long: pi mu nu, pi e nu

// Per kaon (1 charged, 2 K-long) and channel (1 muon, 2 electron): slope of the vector form
// factor, slope of the scalar form factor, bound of the weight.
constexpr double alpiu[2][2] = {{0.033, 0.0286}, {0.034, 0.03}};
constexpr double alzero[2][2] = {{0.004, 0.0}, {0.025, 0.0}};
constexpr double elmax[2][2] = {{2.27994, 105796.0}, {2.42714, 109597.0}};

} // namespace

void kl3dcy(int ij, double /*pla*/, double ekin, double txx, double tyy, double tzz, double we,
            int& kp1, int& kp2, int& kp3) {
  Genstk& g = genstk;
  Dcdrbs& d = dcdrbs;
  decay_genstk_room("Kl3dcy", 3 - (g.np - g.np0));
  const int np1 = g.np0 + 1;
  g.np = g.np0 + 3;
  const auto error = [&](int ierror) {
    rt::write_l(iounit::lunerr, " *** KL3DCY: ERROR CODE", ierror);
    g.np = g.np0;
  };
  const bool choose = kp1 < 1 || kp2 < 1 || kp3 < 1;
  int idkaon;
  double signpo;
  if (ij == 15 || ij == 16) {
    idkaon = 1;
    signpo = ij == 15 ? -1.0 : 1.0;
    if (choose) {
      kp1 = 23;
      const bool muon = (brkcm3 + brkce3) * flrndm() < brkcm3;
      if (ij == 15) {
        kp2 = muon ? 10 : 4;
        kp3 = muon ? 27 : 5;
      } else {
        kp2 = muon ? 11 : 3;
        kp3 = muon ? 28 : 6;
      }
    }
  } else if (ij == 12) {
    idkaon = 2;
    if (choose) {
      const double xi = flrndm();
      int iextra;
      double r;
      if (xi < 0.5) {
        kp1 = 13, iextra = 0, r = 2 * xi;
      } else {
        kp1 = 14, iextra = 1, r = 2 * (xi - 0.5);
      }
      const bool muon = (brklm3 + brkle3) * r < brklm3;
      if (muon) {
        kp2 = iextra == 0 ? 11 : 10;
        kp3 = iextra == 0 ? 28 : 27;
      } else {
        kp2 = iextra == 0 ? 3 : 4;
        kp3 = iextra == 0 ? 6 : 5;
      }
    }
    if (kp1 == 13) {
      signpo = 1;
    } else if (kp1 == 14) {
      signpo = -1;
    } else {
      error(3);
      return;
    }
  } else {
    error(1);
    return;
  }
  g.kpart(np1) = kp1;
  g.kpart(np1 + 1) = kp2;
  g.kpart(np1 + 2) = kp3;
  const double umo = paprop.am(ij);
  const DecayBoost b(umo, ekin, txx, tyy, tzz);
  int idchan;
  if (kp2 == 10 || kp2 == 11) {
    idchan = 1;
  } else if (kp2 == 3 || kp2 == 4) {
    idchan = 2;
  } else {
    error(2);
    return;
  }
  const double amexpl[3] = {paprop.am(kp1), paprop.am(kp2), paprop.am(kp3)};
  const double ampi2 = amexpl[0] * amexpl[0], aml2 = amexpl[1] * amexpl[1];
  const double um2 = umo * umo;
  const double lp = alpiu[idkaon - 1][idchan - 1], l0 = alzero[idkaon - 1][idchan - 1];
  const double bound = elmax[idkaon - 1][idchan - 1];
  const double aa = (aml2 + um2 - ampi2) / 2;
  const double c2 = (l0 - lp) * (um2 / ampi2 - 1);
  double etexpl[3], pxexpl[3], pyexpl[3], pzexpl[3];
  for (;;) {
    explod(3, amexpl, umo, etexpl, pxexpl, pyexpl, pzexpl);
    const double pkl = etexpl[1] * umo;
    const double pkn = etexpl[2] * umo;
    const double pln = pkl + pkn - aa;
    const double t = 2 * pln + aml2;
    const double c1 = 1 + lp * t / ampi2;
    const double a3 = 8 * c1 * c1;
    const double a2 = 4 * (c2 * c1 - c1 * c1);
    const double a1 = (1 - 4 * um2 / aml2) * c1 * c1 + c2 * c2 - 2 * c1 * c2;
    const double elkl3 = a1 * pln + a2 * pkn + a3 * pkn * pkl / aml2;
    const double test = flrndm() * bound;
    if (elkl3 > test) break;
  }
  double wcrrtn = 1;
  if (d.ldcdrb(ij) && d.l3bddb) {
    stdcdb(ij, kp1, kp2, kp3, b.etax, b.etay, b.etaz, b.gamcms, b.ldcrst);
    if (d.ldcdbc) {
      double cx, cy, cz;
      dodcdb(cx, cy, cz, wcrrtn);
      const int k = d.kpdcdr - 1;
      const DecayTurn turn(pxexpl[k], pyexpl[k], pzexpl[k], cx, cy, cz);
      for (int i = 0; i < 3; ++i) turn.apply(pxexpl[i], pyexpl[i], pzexpl[i]);
    }
  } else {
    d.ldcdbc = false;
  }
  for (int i = 0; i < 3; ++i) {
    const int k = np1 + i;
    g.wei(k) = we * wcrrtn;
    g.tki(k) = etexpl[i];
    g.cxr(k) = pxexpl[i];
    g.cyr(k) = pyexpl[i];
    g.czr(k) = pzexpl[i];
    decay_to_lab(k, amexpl[i], b);
    g.cxrpol(k) = -2;
    g.cyrpol(k) = 0;
    g.czrpol(k) = 0;
  }
  const int kn = np1 + 2;
  g.cxrpol(kn) = signpo * g.cxr(kn);
  g.cyrpol(kn) = signpo * g.cyr(kn);
  g.czrpol(kn) = signpo * g.czr(kn);
}

} // namespace voran
