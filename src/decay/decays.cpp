// Decays of unstable particles: the decay event with its built-in channel tables and decay
// biasing, the phase-space decay of a moving system; radioactive decays at rest and the weights
// of the selected member of a radioactive decay chain.
#include "decay/decays.hpp"

#include <cmath>

#include "decay/decay_kinematics.hpp"
#include "decay/hadron_decay.hpp"
#include "nuclear/explod.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dcdrbs.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr double kTiny = 5e-16;
constexpr double affpi0 = 0.032; // slope of the pi0 form factor in (pair mass / pi0 mass)^2

// Branching fractions of the built-in channel tables and their normalisations.
constexpr double bklnrm = 0.9964, bkl3p0 = 0.2105, bkl3pi = 0.1259, bkl3mu = 0.2719,
                 bkl3ee = 0.3881;
constexpr double bpienu = 1.23e-4, bpimng = 2e-4;
constexpr double bkanrm = 1.0019155, bkaenu = 1.55e-5, bkmunu = 0.6343, bkpip0 = 0.2113,
                 bk3pch = 0.0576, bkpi00 = 0.0173, bkamu3 = 0.0327;
constexpr double blmnrm = 0.997, blmppi = 0.639;
constexpr double bksnrm = 1.002931, bkspen = 6.9e-4, bkspmn = 4.51e-4, bksppg = 1.79e-3,
                 bks2pi = 0.6895;
constexpr double bspnrm = 0.9988, bsppp0 = 0.5157;
constexpr double bpi0gg = 0.98798;
constexpr double bomnrm = 1.0056, boxs0e = 0.0056, bomlmk = 0.678, boxs0p = 0.236;
constexpr double brelnn = 0.1783, brmunn = 0.1735;
constexpr double brlept = brelnn + brmunn; // leptonic share of the tau

int iermsg = 0; // anomaly messages printed so far

// Decay-event state of one call.
struct DecayCall {
  int ijij;
  double poo, eke, txi, tyi, tzi;
  double wdcpro;
  int np1;
};

// Puts the products codes[0..n-1] from entry np0 + 1 on, in a random order for three bodies
// (exchanged for two), and decays the parent of hadron-table entry ij by phase space.
void phase_space(const DecayCall& c, int ij, int n, const int* codes, bool ldaltz) {
  Genstk& g = genstk;
  decay_genstk_room("Dcayev", g.np0 + n - g.np);
  const int np1 = g.np0 + 1, np2 = g.np0 + 2, np3 = g.np0 + 3;
  for (int k = 0; k < n; ++k) g.kpart(np1 + k) = codes[k];
  g.np = g.np0 + n;
  if (n == 2) {
    if (flrndm() >= 0.5) std::swap(g.kpart(np1), g.kpart(np2));
  } else {
    const double xi = flrndm();
    double r;
    if (xi < 1.0 / 3.0) {
      r = 3 * xi;
    } else if (xi < 2.0 / 3.0) {
      r = 3 * (xi - 1.0 / 3.0);
      std::swap(g.kpart(np1), g.kpart(np2));
    } else {
      r = 3 * (xi - 2.0 / 3.0);
      std::swap(g.kpart(np1), g.kpart(np3));
    }
    if (r >= 0.5) std::swap(g.kpart(np2), g.kpart(np3));
  }
  double amdcy[3];
  for (int k = np1; k <= g.np; ++k) {
    g.wei(k) = c.wdcpro;
    g.agesec(k) = 0;
    g.cxrpol(k) = -2;
    g.cyrpol(k) = 0;
    g.czrpol(k) = 0;
    amdcy[k - g.np0 - 1] = part.am(part.iptokp(g.kpart(k)));
  }
  gnbdcy(part.am(ij), c.poo, c.eke, c.txi, c.tyi, c.tzi, n, amdcy, &g.tki(np1), &g.plr(np1),
         &g.cxr(np1), &g.cyr(np1), &g.czr(np1), ldaltz);
}

void ps2(const DecayCall& c, int ij, int a, int b) {
  const int codes[2] = {a, b};
  phase_space(c, ij, 2, codes, false);
}

void ps3(const DecayCall& c, int ij, int a, int b, int d, bool ldaltz = false) {
  const int codes[3] = {a, b, d};
  phase_space(c, ij, 3, codes, ldaltz);
}

// The parent itself as the single product (a relabelled neutral kaon or a particle without a
// decay).
void single_product(const DecayCall& c, int code) {
  Genstk& g = genstk;
  decay_genstk_room("Dcayev", g.np0 + 1 - g.np);
  const int k = g.np0 + 1;
  g.np = k;
  g.kpart(k) = code;
  g.cxr(k) = c.txi;
  g.cyr(k) = c.tyi;
  g.czr(k) = c.tzi;
  g.tki(k) = c.eke;
  g.plr(k) = c.poo;
  g.wei(k) = c.wdcpro;
  g.agesec(k) = 0;
}

void anomaly(const char* text, int ijij, double eke) {
  if (iermsg >= 1000) return;
  rt::write_l(iounit::lunout, text, ijij, eke);
  rt::write_l(iounit::lunerr, text, ijij, eke);
  ++iermsg;
}

} // namespace

void dcayev_reset() { iermsg = 0; }

void gnbdcy(double umo, double /*pla*/, double ekin, double txx, double tyy, double tzz, int npdcy,
            const double* amdcy, double* ekdcy, double* ptdcy, double* cxdcy, double* cydcy,
            double* czdcy, bool ldaltz) {
  const DecayBoost b(umo, ekin, txx, tyy, tzz);
  for (;;) {
    explod(npdcy, amdcy, umo, ekdcy, cxdcy, cydcy, czdcy);
    if (!ldaltz) break;
    double enelpo = 0, pxelpo = 0, pyelpo = 0, pzelpo = 0;
    for (int k = 0; k < npdcy; ++k) {
      if (amdcy[k] <= 1e-30) continue;
      enelpo += ekdcy[k];
      pxelpo += cxdcy[k];
      pyelpo += cydcy[k];
      pzelpo += czdcy[k];
    }
    const double x =
        (enelpo * enelpo - (pxelpo * pxelpo + pyelpo * pyelpo + pzelpo * pzelpo)) / (umo * umo);
    const double freje = (1 + affpi0 * x) / (1 + affpi0);
    if (flrndm() < freje) break;
  }
  for (int k = 0; k < npdcy; ++k)
    decay_boost_to_lab(amdcy[k], b, ekdcy[k], cxdcy[k], cydcy[k], czdcy[k], txx, tyy, tzz, ekdcy[k],
                       ptdcy[k], cxdcy[k], cydcy[k], czdcy[k]);
}

void dcayev(int ijij, double poo, double eke, double txi, double tyi, double tzi, double txxpol,
            double tyypol, double tzzpol, double we, double& biadec) {
  if (ijij < -6 || ijij > 64) flabrt("DCAYEV", "STOP:DCAYEV-PARTICLE-CODE-OUT-OF-RANGE");
  Genstk& g = genstk;
  double txipol = txxpol, tyipol = tyypol, tzipol = tzzpol;
  DecayCall c{ijij, poo, eke, txi, tyi, tzi, we, 0};

  // Weight split between a surviving parent and the products.
  const auto survivor = [&](double w) {
    g.kpart(1) = ijij;
    g.cxr(1) = txi;
    g.cyr(1) = tyi;
    g.czr(1) = tzi;
    g.cxrpol(1) = txipol;
    g.cyrpol(1) = tyipol;
    g.czrpol(1) = tzipol;
    g.tki(1) = eke;
    g.plr(1) = poo;
    g.wei(1) = w;
    g.agesec(1) = 0;
    g.np0 = 1;
  };
  const double b = biadec;
  if (b > kTiny) {
    survivor((1 - b) * we);
    c.wdcpro = b * we;
  } else if (b < -kTiny) {
    biadec = -b;
    c.wdcpro = -b * we;
    const double rndkil = flrndm();
    if (rndkil < -b) {
      g.np0 = 0;
    } else {
      survivor(we);
    }
  } else {
    g.np0 = 0;
    c.wdcpro = we;
  }
  g.np = g.np0;
  const double wdcpro = c.wdcpro;

  dcdrbs.ldcdbc = false;
  const int ij = part.iptokp(ijij);
  const int m = rt::mod(part.idcflg(ijij), 100);
  const int iextra_charge = (1 - part.ich(ij)) / 2;
  const int iextra_baryon = (1 - part.ibar(ij)) / 2;

  switch (ijij) {
  case 8: ps3(c, ij, 1, 3, 6); return;
  case 9: ps3(c, ij, 2, 4, 5); return;
  case 10:
  case 11: {
    const int ie = iextra_charge;
    if (m == 1) {
      muodcy(ijij, poo, eke, txi, tyi, tzi, txipol, tyipol, tzipol, wdcpro);
    } else if (m == 2) {
      txipol = -2;
      muodcy(ijij, poo, eke, txi, tyi, tzi, txipol, tyipol, tzipol, wdcpro);
    } else {
      ps3(c, ij, 4 - ie, 5 + ie, 28 - ie);
    }
    return;
  }
  case 12: {
    const double u = bklnrm * flrndm();
    if (u < bkl3p0) {
      ps3(c, ij, 23, 23, 23);
    } else if (u < bkl3p0 + bkl3pi) {
      ps3(c, ij, 13, 14, 23);
    } else {
      int kp1, kp2, kp3;
      if (u < bkl3p0 + bkl3pi + bkl3mu) {
        const double v = (u - bkl3p0 - bkl3pi) / bkl3mu;
        if (v < 0.5) {
          kp1 = 13, kp2 = 11, kp3 = 28;
        } else {
          kp1 = 14, kp2 = 10, kp3 = 27;
        }
      } else {
        const double v = (u - (bkl3p0 + bkl3pi + bkl3mu)) / bkl3ee;
        if (v < 0.5) {
          kp1 = 13, kp2 = 3, kp3 = 6;
        } else {
          kp1 = 14, kp2 = 4, kp3 = 5;
        }
      }
      if (m <= 2) {
        kl3dcy(ijij, poo, eke, txi, tyi, tzi, wdcpro, kp1, kp2, kp3);
      } else {
        ps3(c, ij, kp1, kp2, kp3);
      }
    }
    return;
  }
  case 13:
  case 14: {
    const int ie = iextra_charge;
    const double u = flrndm();
    int kp1, kp2;
    if (u < bpienu) {
      kp1 = 4 - ie, kp2 = 5 + ie;
    } else if (u < bpienu + bpimng) {
      ps3(c, ij, 10 + ie, 27 + ie, 7);
      return;
    } else {
      kp1 = 10 + ie, kp2 = 27 + ie;
    }
    if (m == 1) {
      pikdcy(ijij, poo, eke, txi, tyi, tzi, wdcpro, kp1, kp2);
    } else {
      ps2(c, ij, kp1, kp2);
    }
    return;
  }
  case 15:
  case 16: {
    const int ie = iextra_charge;
    const double u = bkanrm * flrndm();
    double bound = bkaenu;
    if (u < bound) {
      int kp1 = 4 - ie, kp2 = 5 + ie;
      if (m == 1) {
        pikdcy(ijij, poo, eke, txi, tyi, tzi, wdcpro, kp1, kp2);
      } else {
        ps2(c, ij, kp1, kp2);
      }
      return;
    }
    if (u < (bound += bkmunu)) {
      int kp1 = 10 + ie, kp2 = 27 + ie;
      if (m == 1) {
        pikdcy(ijij, poo, eke, txi, tyi, tzi, wdcpro, kp1, kp2);
      } else {
        ps2(c, ij, kp1, kp2);
      }
      return;
    }
    if (u < (bound += bkpip0)) {
      ps2(c, ij, 13 + ie, 23);
    } else if (u < (bound += bk3pch)) {
      ps3(c, ij, 13 + ie, 13, 14);
    } else if (u < (bound += bkpi00)) {
      ps3(c, ij, 13 + ie, 23, 23);
    } else {
      int kp1 = 23, kp2, kp3;
      if (u < bound + bkamu3) {
        kp2 = 10 + ie, kp3 = 27 + ie;
      } else {
        kp2 = 4 - ie, kp3 = 5 + ie;
      }
      if (m <= 2) {
        kl3dcy(ijij, poo, eke, txi, tyi, tzi, wdcpro, kp1, kp2, kp3);
      } else {
        ps3(c, ij, kp1, kp2, kp3);
      }
    }
    return;
  }
  case 17:
  case 18: {
    const int ie = iextra_baryon;
    const double u = blmnrm * flrndm();
    if (u < blmppi) {
      ps2(c, ij, 1 + ie, 14 - ie);
    } else {
      ps2(c, ij, 8 + ie, 23);
    }
    return;
  }
  case 19: {
    const double u = bksnrm * flrndm();
    if (u < bkspen) {
      const int ie = rt::nint(u / bkspen);
      ps3(c, ij, 13 + ie, 3 + ie, 6 - ie);
    } else if (u < bkspen + bkspmn) {
      const int ie = rt::nint((u - bkspen) / bkspmn);
      ps3(c, ij, 13 + ie, 11 - ie, 28 - ie);
    } else if (u < bkspen + bkspmn + bksppg) {
      ps3(c, ij, 13, 14, 7);
    } else if (u < bkspen + bkspmn + bksppg + bks2pi) {
      ps2(c, ij, 13, 14);
    } else {
      ps2(c, ij, 23, 23);
    }
    return;
  }
  case 20: ps2(c, ij, 8, 14); return;
  case 21:
  case 31: {
    const int ie = iextra_baryon;
    const double u = bspnrm * flrndm();
    if (u < bsppp0) {
      ps2(c, ij, 1 + ie, 23);
    } else {
      ps2(c, ij, 8 + ie, 13 + ie);
    }
    return;
  }
  case 22: ps2(c, ij, 17, 7); return;
  case 23:
    if (flrndm() < bpi0gg) {
      ps2(c, ij, 7, 7);
    } else {
      ps3(c, ij, 7, 3, 4, true);
    }
    return;
  case 24:
  case 25:
    anomaly(" *** K0/K0bar in dcayev!!", ijij, eke);
    single_product(c, flrndm() <= 0.5 ? 19 : 12);
    g.cxrpol(g.np) = -2;
    g.cyrpol(g.np) = 0;
    g.czrpol(g.np) = 0;
    return;
  case 32: ps2(c, ij, 18, 7); return;
  case 33: ps2(c, ij, 9, 13); return;
  case 34: ps2(c, ij, 17, 23); return;
  case 35: ps2(c, ij, 18, 23); return;
  case 36: ps2(c, ij, 17, 14); return;
  case 37: ps2(c, ij, 18, 13); return;
  case 38:
  case 39: {
    const int ie = iextra_baryon;
    const double u = bomnrm * flrndm();
    if (u < boxs0e) {
      ps3(c, ij, 34 + ie, 3 + ie, 6 - ie);
    } else if (u < boxs0e + bomlmk) {
      ps2(c, ij, 17 + ie, 16 - ie);
    } else if (u < boxs0e + bomlmk + boxs0p) {
      ps2(c, ij, 34 + ie, 14 - ie);
    } else {
      ps2(c, ij, 36 + ie, 23);
    }
    return;
  }
  case 41:
  case 42: {
    const int ie = iextra_charge;
    const double xi = flrndm();
    const int h = part.idcflg(ijij);
    double u = xi;
    if (h >= 100 && h <= 199) {
      u = brlept * xi;
    } else if (h >= 200 && h <= 299) {
      u = (1 - brlept) * xi + brelnn + brmunn;
    }
    const int hm = rt::mod(h, 100);
    if (u >= brlept) {
      if (hm > 1) txipol = -2;
      tahdcy(ijij, poo, eke, txi, tyi, tzi, txipol, tyipol, tzipol, wdcpro);
    } else if (hm == 1) {
      taldcy(ijij, poo, eke, txi, tyi, tzi, txipol, tyipol, tzipol, wdcpro);
    } else if (hm == 2) {
      txipol = -2;
      taldcy(ijij, poo, eke, txi, tyi, tzi, txipol, tyipol, tzipol, wdcpro);
    } else if (u < brelnn) {
      ps3(c, ij, 4 - ie, 5 + ie, 44 - ie);
    } else {
      ps3(c, ij, 10 + ie, 27 + ie, 44 - ie);
    }
    return;
  }
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 26:
  case 27:
  case 28:
  case 29:
  case 30:
  case 40:
  case 43:
  case 44:
  case 63:
  case 64: {
    anomaly(" *** Dcayev: stable particle asked for decay ", ijij, eke);
    single_product(c, ijij);
    g.cxrpol(g.np) = txipol;
    g.cyrpol(g.np) = tyipol;
    g.czrpol(g.np) = tzipol;
    return;
  }
  default:
    // Ions, optical photons, the ray and the charmed hadrons: the decay-channel table.
    g.np = g.np0;
    chddcy(ijij, poo, eke, txi, tyi, tzi, txipol, tyipol, tzipol, wdcpro);
    return;
  }
}

} // namespace voran
