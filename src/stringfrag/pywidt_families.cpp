// Channel formulas of the partial widths, one function per family of resonances.  Each runs
// the common channel loop with the widths of the channel positions of its decay list; a
// position without a formula of its own (one added to a list) gets width 0.  The open fractions
// WID2 weight each channel by the share of its resonance daughters' decays that stay open.
#include <algorithm>
#include <cmath>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pypars.hpp"
#include "stringfrag/pywidt_families.hpp"

namespace voran::widths {

namespace {

double paru(int i) { return pydat1.paru(i); }
double parp(int i) { return pypars.parp(i); }
double pmas(int kc, int j) { return pydat2.pmas(kc, j); }
double charge(int kc) { return pydat2.kchg(kc, 1) / 3.0; }
// lambda^(3/2) of two squared mass ratios.
double lambda32(double rm1, double rm2) {
  const double r = sqrt_lambda(rm1, rm2);
  return r * r * r;
}
// The W factor of a decay into a W (ratio RM1) and a fermion (ratio RM2).
double w_factor(double rm1, double rm2) {
  return (1 - rm2) * (1 - rm2) + (1 + rm2) * rm1 - 2 * rm1 * rm1;
}
// Squared mixing element of up-type generation `up` and down-type generation `down`.
double vckm(int up, int down) { return pydat2.vckm(up, down); }

// Open fraction of a quark pair q qbar of a neutral boson: the top and the fourth generation
// are resonances themselves.
double quark_pair_fraction(int i) {
  if (i == 6) return wids(6, 1);
  if (i == 7 || i == 8) return wids(i, 1);
  return 1.0;
}

// Position I = 1..16 of the antiquark-quark list of a W-like boson: four up-type quarks per
// down-type antiquark (dbar u, dbar c, dbar t, dbar t', sbar u, ...).
int w_down(int i) { return (i - 1) / 4 + 1; }
int w_up(int i) { return (i - 1) % 4 + 1; }
// Open fraction of quark position I of a W-like boson (t, t' and b'bar are resonances).
double w_quark_fraction(const WidthCall& c, int i) {
  double f = 1;
  if (i % 4 == 3) f = c.by_sign(wids(6, 2), wids(6, 3));
  if (i % 4 == 0) f = c.by_sign(wids(8, 2), wids(8, 3));
  if (i > 12) f *= c.by_sign(wids(7, 3), wids(7, 2));
  return f;
}
// Open fraction of tau'+ nu'_tau of a W-like boson.
double w_fourth_lepton_fraction(const WidthCall& c) {
  return c.by_sign(wids(17, 3) * wids(18, 2), wids(17, 2) * wids(18, 3));
}
// Fermion-pair factor 2 - RM1 - RM2 - (RM1 - RM2)^2 of a W-like boson, times sqrt(lambda).
double w_pair(double rm1, double rm2) {
  return (2 - rm1 - rm2 - (rm1 - rm2) * (rm1 - rm2)) * sqrt_lambda(rm1, rm2);
}
// Gauge-boson pair factor of a heavy vector boson decaying into two gauge bosons.
double boson_pair(double rm1, double rm2) {
  return lambda32(rm1, rm2) * (1 + 10 * rm1 + 10 * rm2 + rm1 * rm1 + rm2 * rm2 + 10 * rm1 * rm2);
}

// Running-mass factor of a Higgs coupling to a quark of squared mass ratio RM1.
double running_mass(const WidthCall& c, double rm1) {
  const double lam2 = paru(117) * paru(117);
  const double p37 = parp(37);
  return std::pow(std::log(std::max(4.0, p37 * p37 * rm1 * c.sh / lam2)) /
                      std::log(std::max(4.0, c.sh / lam2)),
                  24.0 / (33 - 2 * pydat1.mstu(118)));
}

// A position scaled from the input width and ratio with the two-body phase space at the
// actual mass over that at the nominal mass.
double scaled_input_width(const WidthCall& c, int idc, double rm1, double rm2) {
  const double f = c.sh / (c.pmr * c.pmr);
  const double rm10 = rm1 * f, rm20 = rm2 * f;
  const double wfac0 = 1 + rm10 * rm10 + rm20 * rm20 - 2 * (rm10 + rm20 + rm10 * rm20);
  double wfac = 1 + rm1 * rm1 + rm2 * rm2 - 2 * (rm1 + rm2 + rm1 * rm2);
  wfac = (wfac <= 0 || wfac0 <= 0) ? 0.0 : wfac / wfac0;
  return pmas(c.kc, 2) * pydat3.brat(idc) * (c.shr / c.pmr) * std::sqrt(wfac);
}

// Fermion couplings of the neutral-current formulas: charge, axial and vector coupling.
struct FermionCouplings {
  double ef, af, vf;
};
FermionCouplings couplings_of(double ef, double xwv) {
  const double af = ef + 0.1 > 0 ? 1.0 : -1.0;
  return {ef, af, af - 4 * ef * xwv};
}

} // namespace

void heavy_fermion(WidthCall& c) {
  const double mw = pmas(24, 1);
  const double fac = c.aem / (16 * c.xw) * (c.sh / (mw * mw)) * c.shr;
  const double t = paru(141), t2 = t * t;
  const double radct = 1 - 2.5 * c.as / paru(1);
  // Decay into an H+ and a down-type fermion (tan beta enters as the up-type coupling) and
  // into an H- and an up-type fermion.
  auto hplus_down = [&](double rm1, double rm2) {
    return fac * sqrt_lambda(rm1, rm2) * ((1 + rm2 - rm1) * (rm2 * t2 + 1 / t2) + 4 * rm2);
  };
  auto hminus_up = [&](double rm1, double rm2) {
    return fac * sqrt_lambda(rm1, rm2) * ((1 + rm2 - rm1) * (rm2 / t2 + t2) + 4 * rm2);
  };
  auto wdecay = [&](double rm1, double rm2) {
    return fac * sqrt_lambda(rm1, rm2) * w_factor(rm1, rm2);
  };
  switch (c.kfla) {
  case 6:
    channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) {
      if (i >= 4 && i <= 7) {
        wid2 = c.by_sign(wids(24, 2), wids(24, 3));
        if (i == 7) wid2 *= c.by_sign(wids(7, 2), wids(7, 3));
        return vckm(3, i - 3) * radct * wdecay(rm1, rm2);
      }
      if (i == 9) {
        wid2 = c.by_sign(wids(37, 2), wids(37, 3));
        return hplus_down(rm1, rm2);
      }
      return 0.0;
    });
    break;
  case 7:
    channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) {
      if (i >= 4 && i <= 7) {
        wid2 = c.by_sign(wids(24, 3), wids(24, 2));
        return vckm(i - 3, 4) * wdecay(rm1, rm2);
      }
      if (i == 9 || i == 10) {
        wid2 = c.by_sign(wids(37, 3), wids(37, 2));
        if (i == 10) wid2 *= c.by_sign(wids(6, 2), wids(6, 3));
        return hminus_up(rm1, rm2);
      }
      return 0.0;
    });
    break;
  case 8:
    channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) {
      if (i >= 4 && i <= 7) {
        wid2 = c.by_sign(wids(24, 2), wids(24, 3));
        if (i == 7) wid2 *= c.by_sign(wids(7, 2), wids(7, 3));
        return vckm(4, i - 3) * wdecay(rm1, rm2);
      }
      if (i == 9 || i == 10) {
        wid2 = c.by_sign(wids(37, 2), wids(37, 3));
        if (i == 10) wid2 *= c.by_sign(wids(7, 2), wids(7, 3));
        return hplus_down(rm1, rm2);
      }
      return 0.0;
    });
    break;
  case 17:
    channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) {
      if (i == 3) {
        wid2 = c.by_sign(wids(24, 3) * wids(18, 2), wids(24, 2) * wids(18, 3));
        return wdecay(rm1, rm2);
      }
      if (i == 5) {
        wid2 = c.by_sign(wids(37, 3) * wids(18, 2), wids(37, 2) * wids(18, 3));
        return hminus_up(rm1, rm2);
      }
      return 0.0;
    });
    break;
  case 18:
    channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) {
      if (i == 2) {
        wid2 = c.by_sign(wids(24, 2) * wids(17, 2), wids(24, 3) * wids(17, 3));
        return wdecay(rm1, rm2);
      }
      if (i == 3) {
        wid2 = c.by_sign(wids(37, 2) * wids(17, 2), wids(37, 3) * wids(17, 3));
        return hplus_down(rm1, rm2);
      }
      return 0.0;
    });
    break;
  default: break;
  }
}

void excited_fermion(WidthCall& c) {
  const double fac = c.sh / (paru(155) * paru(155)) * c.shr;
  const double a = c.aem, f = paru(157), fp = paru(158), fs = paru(159);
  const double xw = c.xw, xw1 = c.xw1;
  // Gauge-boson channel widths: gluon, photon, Z0 (coupling QF) and W.
  auto gluon_w = [&]() { return fac * c.as * fs * fs / 3; };
  auto photon_w = [&](double qf) { return 0.25 * fac * a * qf * qf; };
  auto z_w = [&](double qf, double rm1) {
    return fac * a * qf * qf / (8 * xw * xw1) * (1 - rm1) * (1 - rm1) * (2 + rm1);
  };
  auto w_w = [&](double rm1) {
    return fac * a * f * f / (16 * xw) * (1 - rm1) * (1 - rm1) * (2 + rm1);
  };
  // Charge-raising W channel of an up-type state, charge-lowering of a down-type state.
  const double w_up_fraction = c.by_sign(wids(24, 2), wids(24, 3));
  const double w_down_fraction = c.by_sign(wids(24, 3), wids(24, 2));
  switch (c.kfla) {
  case 4000001:
    channel_loop(c, false, [&](int i, int, double rm1, double, double& wid2) {
      if (i == 1) return gluon_w();
      if (i == 2) return photon_w(-f / 2 + fp / 6);
      if (i == 3) {
        wid2 = wids(23, 2);
        return z_w(-f * xw1 / 2 - fp * xw / 6, rm1);
      }
      if (i == 4) {
        wid2 = w_down_fraction;
        return w_w(rm1);
      }
      return 0.0;
    });
    break;
  case 4000002:
    channel_loop(c, false, [&](int i, int, double rm1, double, double& wid2) {
      if (i == 1) return gluon_w();
      if (i == 2) return photon_w(f / 2 + fp / 6);
      if (i == 3) {
        wid2 = wids(23, 2);
        return z_w(f * xw1 / 2 - fp * xw / 6, rm1);
      }
      if (i == 4) {
        wid2 = w_up_fraction;
        return w_w(rm1);
      }
      return 0.0;
    });
    break;
  case 4000011:
    channel_loop(c, false, [&](int i, int, double rm1, double, double& wid2) {
      if (i == 1) return photon_w(-f / 2 - fp / 2);
      if (i == 2) {
        wid2 = wids(23, 2);
        return z_w(-f * xw1 / 2 + fp * xw / 2, rm1);
      }
      if (i == 3) {
        wid2 = w_down_fraction;
        return w_w(rm1);
      }
      return 0.0;
    });
    break;
  case 4000012:
    channel_loop(c, false, [&](int i, int, double rm1, double, double& wid2) {
      if (i == 1) {
        wid2 = wids(23, 2);
        return z_w(f * xw1 / 2 + fp * xw / 2, rm1);
      }
      if (i == 2) {
        wid2 = w_up_fraction;
        return w_w(rm1);
      }
      return 0.0;
    });
    break;
  default: break;
  }
}

void gluon(WidthCall& c) {
  channel_loop(c, true, [&](int i, int, double rm1, double, double& wid2) {
    if (i > 8) return 0.0;
    wid2 = quark_pair_fraction(i);
    return (1 + 2 * rm1) * beta_pair(rm1);
  });
}

void photon(WidthCall& c) {
  channel_loop(c, true, [&](int i, int, double rm1, double, double& wid2) {
    if (i <= 8) {
      const double ef = charge(i);
      wid2 = quark_pair_fraction(i);
      return 3 * c.radc * ef * ef * (1 + 2 * rm1) * beta_pair(rm1);
    }
    if (i <= 12) {
      const double ef = charge(2 * i - 7);
      if (i == 12) wid2 = wids(17, 1);
      return ef * ef * (1 + 2 * rm1) * beta_pair(rm1);
    }
    return 0.0;
  });
}

void z0(WidthCall& c) {
  const double xwc = 1 / (16 * c.xw * c.xw1);
  const double fac = c.aem * xwc / 3 * c.shr;
  channel_loop(c, true, [&](int i, int, double rm1, double, double& wid2) {
    if (i > 16) return 0.0;
    double fcof = 1;
    FermionCouplings f;
    if (i <= 8) {
      f = couplings_of(charge(i), c.xwv);
      fcof = 3 * c.radc;
      wid2 = quark_pair_fraction(i);
    } else {
      f = couplings_of(charge(i + 2), c.xwv);
      if (i == 15 || i == 16) wid2 = wids(i + 2, 1);
    }
    return fac * fcof * (f.vf * f.vf * (1 + 2 * rm1) + f.af * f.af * (1 - 4 * rm1)) *
           beta_pair(rm1);
  });
}

void w(WidthCall& c) {
  const double fac = c.aem / (24 * c.xw) * c.shr;
  channel_loop(c, true, [&](int i, int, double rm1, double rm2, double& wid2) {
    double fcof;
    if (i <= 16) {
      fcof = 3 * c.radc * vckm(w_up(i), w_down(i));
      wid2 = w_quark_fraction(c, i);
    } else if (i <= 20) {
      fcof = 1;
      if (i == 20) wid2 = w_fourth_lepton_fraction(c);
    } else {
      return 0.0;
    }
    return fac * fcof * w_pair(rm1, rm2);
  });
}

namespace {

// Loop functions of a loop particle with EPS = (2 m)^2/SH: the real and imaginary parts of
// phi and psi.
struct Loop {
  double phire, phiim, psire, psiim;
};
Loop loop_functions(double eps) {
  const double pi = paru(1);
  if (eps <= 1) {
    const double root = std::sqrt(1 - eps);
    const double rln = eps > 1e-4 ? std::log((1 + root) / (1 - root)) : std::log(4 / eps - 2);
    return {-0.25 * (rln * rln - pi * pi), 0.5 * pi * rln, 0.5 * root * rln, -0.5 * root * pi};
  }
  const double asinv = std::asin(1 / std::sqrt(eps));
  return {asinv * asinv, 0.0, std::sqrt(eps - 1) * asinv, 0.0};
}

} // namespace

void neutral_higgs(WidthCall& c) {
  const int ihigg = c.ihigg;
  const double pi = paru(1);
  const double mw = pmas(24, 1), mz = pmas(23, 1), mhc = pmas(37, 1);
  const double ratio = pmas(c.kfhigg, 1) / mw;
  const double fac = c.aem / (8 * c.xw) * ratio * ratio * c.shr;
  // Coupling n of the heavy bosons; all 1 for the h0.
  auto cpl = [&](int n) { return ihigg >= 2 ? paru(n + 10 * ihigg) : 1.0; };
  const double hloop = paru(158 + 10 * ihigg + 2 * (ihigg / 3));
  const int jmax = ihigg == 1 ? 10 : 11;
  // Fermion-loop amplitude of a scalar or (A0) a pseudoscalar.
  auto fermion_amp = [&](double eps, const Loop& l, double& re, double& im) {
    if (ihigg <= 2) {
      re = -0.5 * eps * (1 + (1 - eps) * l.phire);
      im = -0.5 * eps * (1 - eps) * l.phiim;
    } else {
      re = -0.5 * eps * l.phire;
      im = -0.5 * eps * l.phiim;
    }
  };
  // Compressed code, charge factor and Higgs coupling of fermion loop J (1..9).
  auto loop_fermion = [&](int j, int& kc, double& ejh) {
    if (j <= 6) {
      kc = j;
      ejh = cpl(j % 2 == 1 ? 151 : 152);
    } else {
      kc = 2 * (j - 6) + 9;
      ejh = cpl(153);
    }
  };

  auto formula = [&](int i, int idc, double rm1, double rm2, double& wid2) -> double {
    if (i <= 8) {
      double wdt = 3 * fac * rm1 * (1 - 4 * rm1) * beta_pair(rm1) * c.radc;
      wdt *= running_mass(c, rm1);
      const double k = cpl(i % 2 == 1 ? 151 : 152);
      wid2 = quark_pair_fraction(i);
      return wdt * k * k;
    }
    if (i <= 12) {
      if (i == 12) wid2 = wids(17, 1);
      const double k = cpl(153);
      return fac * rm1 * (1 - 4 * rm1) * beta_pair(rm1) * k * k;
    }
    if (i == 13) {
      double etare = 0, etaim = 0;
      for (int j = 1; j <= 6; ++j) {
        const double m = pmas(j, 1);
        const double eps = 4 * m * m / c.sh;
        double re, im;
        fermion_amp(eps, loop_functions(eps), re, im);
        const double k = cpl(j % 2 == 1 ? 151 : 152);
        etare += k * re;
        etaim += k * im;
      }
      return (c.as / pi) * (c.as / pi) * fac * (etare * etare + etaim * etaim);
    }
    if (i == 14) {
      double etare = 0, etaim = 0;
      for (int j = 1; j <= jmax; ++j) {
        double etarej, etaimj;
        if (j <= 9) {
          int kc;
          double ejh;
          loop_fermion(j, kc, ejh);
          const double m = pmas(kc, 1), ej = charge(kc);
          const double eps = 4 * m * m / c.sh;
          double re, im;
          fermion_amp(eps, loop_functions(eps), re, im);
          const double colour = j <= 6 ? 3.0 : 1.0;
          etarej = colour * ej * ej * ejh * re;
          etaimj = colour * ej * ej * ejh * im;
        } else if (j == 10) {
          const double eps = 4 * mw * mw / c.sh;
          const Loop l = loop_functions(eps);
          etarej = (0.5 + 0.75 * eps * (1 + (2 - eps) * l.phire)) * cpl(155);
          etaimj = 0.75 * eps * (2 - eps) * l.phiim * cpl(155);
        } else {
          const double eps = 4 * mhc * mhc / c.sh;
          const Loop l = loop_functions(eps);
          const double fachhh = (mw / mhc) * (mw / mhc) * hloop;
          etarej = eps * (1 - eps * l.phire) * fachhh;
          etaimj = -eps * eps * l.phiim * fachhh;
        }
        etare += etarej;
        etaim += etaimj;
      }
      return (c.aem / pi) * (c.aem / pi) * 0.5 * fac * (etare * etare + etaim * etaim);
    }
    if (i == 15) {
      wid2 = wids(23, 2);
      // At the Z0 mass itself the loop functions of the two arguments coincide and the
      // phase space of the photon closes: no width.
      if (c.sh <= mz * mz) return 0.0;
      double etare = 0, etaim = 0;
      for (int j = 1; j <= jmax; ++j) {
        double m;
        int kc = 0;
        double ejh = 0;
        if (j <= 9) {
          loop_fermion(j, kc, ejh);
          m = pmas(kc, 1);
        } else {
          m = j == 10 ? mw : mhc;
        }
        const double eps = 4 * m * m / c.sh;
        const double epsp = (2 * m / mz) * (2 * m / mz);
        const Loop l = loop_functions(eps), lp = loop_functions(epsp);
        const double d = eps - epsp;
        const double f1re = -eps * epsp / (2 * d) * (l.phire - lp.phire);
        const double f1im = -eps * epsp / (2 * d) * (l.phiim - lp.phiim);
        double fxyre =
            eps * epsp / (8 * d) *
            (1 + eps * epsp / d * (l.phire - lp.phire) + 2 * eps / d * (l.psire - lp.psire));
        double fxyim = eps * eps * epsp / (8 * d * d) *
                       (epsp * (l.phiim - lp.phiim) + 2 * (l.psiim - lp.psiim));
        double etarej, etaimj;
        if (j <= 9) {
          const FermionCouplings f = couplings_of(charge(kc), c.xwv);
          if (ihigg == 3) fxyre = fxyim = 0;
          const double ejc = (j <= 6 ? -3.0 : -1.0) * f.ef * f.vf;
          etarej = ejc * ejh * (fxyre - 0.25 * f1re);
          etaimj = ejc * ejh * (fxyim - 0.25 * f1im);
        } else if (j == 10) {
          const double heps = (1 + 2 / eps) * c.xw / c.xw1 - (5 + 2 / eps);
          etarej = -c.xw1 * ((3 - c.xw / c.xw1) * f1re + heps * fxyre) * cpl(155);
          etaimj = -c.xw1 * ((3 - c.xw / c.xw1) * f1im + heps * fxyim) * cpl(155);
        } else {
          const double fachhh = (mw / mhc) * (mw / mhc) * (1 - 2 * c.xw) * hloop;
          etarej = fachhh * fxyre;
          etaimj = fachhh * fxyim;
        }
        etare += etarej;
        etaim += etaimj;
      }
      const double open = 1 - mz * mz / c.sh;
      return (c.aem / pi) * (c.aem / pi) * open * open * open * fac *
             (etare * etare + etaim * etaim) / (c.xw * c.xw1);
    }
    if (i == 16 || i == 17) {
      const double widw = (1 - 4 * rm1 + 12 * rm1 * rm1) * beta_pair(rm1);
      const double k = cpl(138 + i);
      wid2 = wids(7 + i, 1);
      return fac * widw / (2 * (18 - i)) * k * k;
    }
    if (ihigg == 3 && i == 18) {
      wid2 = wids(23, 2) * wids(25, 2);
      return 0.5 * paru(186) * paru(186) * fac * lambda32(rm1, rm2);
    }
    if (ihigg == 2 && i == 18) return 0.0;
    if (ihigg == 2 && (i == 19 || i == 20)) {
      const double k = paru(i == 19 ? 176 : 177);
      const double w2 = wids(i == 19 ? 25 : 36, 2);
      wid2 = w2 * w2;
      return 0.25 * k * k * fac * std::pow(mz, 4) / (c.sh * c.sh) * beta_pair(rm1);
    }
    // The supersymmetric pairs: scaled from the input width and ratio.
    const int kf1 = pydat3.kfdp(idc, 1), kf2 = pydat3.kfdp(idc, 2);
    const int kc1 = pycomp(kf1), kc2 = pycomp(kf2);
    if (kc1 == kc2) {
      wid2 = wids(kc1, 1);
    } else {
      wid2 = wids(kc1, kf1 > 0 ? 2 : 3) * wids(kc2, kf2 > 0 ? 2 : 3);
    }
    return scaled_input_width(c, idc, rm1, rm2);
  };
  channel_loop(c, false, formula, 16, 17);
}

void z_prime(WidthCall& c) {
  const double xwc = 1 / (16 * c.xw * c.xw1);
  const double fac = c.aem * xwc / 3 * c.shr;
  channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) -> double {
    if (i <= 16) {
      const int odd = i % 2;
      double fcof, vpf, apf;
      if (i <= 8) {
        fcof = 3 * c.radc;
        vpf = paru(123 - 2 * odd);
        apf = paru(124 - 2 * odd);
        wid2 = quark_pair_fraction(i);
      } else {
        fcof = 1;
        vpf = paru(127 - 2 * odd);
        apf = paru(128 - 2 * odd);
        if (i == 15 || i == 16) wid2 = wids(i + 2, 1);
      }
      return fac * fcof * (vpf * vpf * (1 + 2 * rm1) + apf * apf * (1 - 4 * rm1)) * beta_pair(rm1);
    }
    switch (i) {
    case 17:
      wid2 = wids(24, 1);
      return fac * paru(129) * paru(129) * c.xw1 * c.xw1 * boson_pair(rm1, rm2);
    case 18: {
      const double czc = 2 * (1 - 2 * c.xw);
      wid2 = wids(37, 1);
      return 0.25 * fac * paru(143) * paru(143) * czc * czc * (1 - 4 * rm1) * beta_pair(rm1);
    }
    case 20: {
      const double flam = sqrt_lambda(rm1, rm2);
      wid2 = wids(23, 2) * wids(25, 2);
      return fac * paru(145) * paru(145) * 4 * std::abs(1 - 2 * c.xw) *
             (3 * rm1 + 0.25 * flam * flam) * flam;
    }
    case 21:
    case 22: {
      const double czpah = paru(i == 21 ? 188 : 189);
      wid2 = (i == 21 ? wids(25, 2) : wids(35, 2)) * wids(36, 2);
      return fac * czpah * czpah * lambda32(rm1, rm2);
    }
    default: return 0.0; // 19: Z0 gamma
    }
  });
}

void w_prime(WidthCall& c) {
  const double fac = c.aem / (24 * c.xw) * c.shr;
  channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) -> double {
    if (i <= 16) {
      const double fcof =
          3 * c.radc * (paru(131) * paru(131) + paru(132) * paru(132)) * vckm(w_up(i), w_down(i));
      wid2 = w_quark_fraction(c, i);
      return 0.5 * fcof * fac * w_pair(rm1, rm2);
    }
    if (i <= 20) {
      const double fcof = paru(133) * paru(133) + paru(134) * paru(134);
      if (i == 20) wid2 = w_fourth_lepton_fraction(c);
      return 0.5 * fcof * fac * w_pair(rm1, rm2);
    }
    if (i == 21) {
      wid2 = c.by_sign(wids(24, 2), wids(24, 3)) * wids(23, 2);
      return paru(135) * paru(135) * 0.5 * fac * c.xw1 * (rm1 / rm2) * boson_pair(rm1, rm2);
    }
    if (i == 23) {
      const double flam = sqrt_lambda(rm1, rm2);
      wid2 = c.by_sign(wids(24, 2), wids(24, 3)) * wids(25, 2);
      return 2 * paru(146) * paru(146) * fac * (3 * rm1 + 0.25 * flam * flam) * flam;
    }
    return 0.0; // 22: W gamma
  });
}

void charged_higgs(WidthCall& c) {
  const double mw = pmas(24, 1);
  const double fac = c.aem / (8 * c.xw) * (c.sh / (mw * mw)) * c.shr;
  const double t = paru(141), t2 = t * t;
  channel_loop(c, false, [&](int i, int idc, double rm1, double rm2, double& wid2) -> double {
    // Coupling term with the down-type mass ratio RM1R; the phase space keeps the pole masses.
    auto coupling = [&](double rm1r) {
      return (rm1r * t2 + rm2 / t2) * (1 - rm1r - rm2) - 4 * rm1r * rm2;
    };
    if (i <= 4) {
      const double rm1r = rm1 * running_mass(c, rm1);
      if (i == 3) wid2 = c.by_sign(wids(6, 2), wids(6, 3));
      if (i == 4) wid2 = c.by_sign(wids(7, 3) * wids(8, 2), wids(7, 2) * wids(8, 3));
      return 3 * fac * c.radc * coupling(rm1r) * sqrt_lambda(rm1, rm2);
    }
    if (i <= 8) {
      if (i == 8) wid2 = w_fourth_lepton_fraction(c);
      return fac * coupling(rm1) * sqrt_lambda(rm1, rm2);
    }
    if (i == 9) {
      wid2 = c.by_sign(wids(24, 2), wids(24, 3)) * wids(25, 2);
      return 0.5 * paru(195) * paru(195) * fac * lambda32(rm1, rm2);
    }
    // The supersymmetric pairs: scaled from the input width and ratio; a daughter counts as an
    // antiparticle when its conjugated code is negative and it has a distinct antiparticle.
    double f = 1;
    for (int n = 1; n <= 2; ++n) {
      const int kfd = pydat3.kfdp(idc, n);
      const int kcd = pycomp(kfd);
      const int k = (c.kfls * kfd < 0 && pydat2.kchg(kcd, 3) == 1) ? 3 : 2;
      f *= wids(kcd, k);
    }
    wid2 = f;
    return scaled_input_width(c, idc, rm1, rm2);
  });
}

void leptoquark(WidthCall& c) {
  const double fac = 0.25 * c.aem * paru(151) * c.shr;
  channel_loop(c, false,
               [&](int, int, double rm1, double rm2, double&) { return fac * lambda32(rm1, rm2); });
}

void horizontal_boson(WidthCall& c) {
  const double fac = c.aem / (12 * c.xw) * c.shr;
  channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) -> double {
    if (i > 9) return 0.0;
    const double fcof = i <= 6 ? 3 * c.radc : 1.0;
    if (i == 4) wid2 = c.by_sign(wids(6, 3), wids(6, 2));
    if (i == 5) wid2 = c.by_sign(wids(7, 3), wids(7, 2));
    if (i == 6) wid2 = c.by_sign(wids(6, 2) * wids(8, 3), wids(6, 3) * wids(8, 2));
    if (i == 9) wid2 = c.by_sign(wids(17, 3), wids(17, 2));
    return fac * fcof * w_pair(rm1, rm2);
  });
}

void technieta(WidthCall& c) {
  const double pi = paru(1);
  const double fac = c.sh / (parp(46) * parp(46)) * c.shr;
  channel_loop(c, false, [&](int i, int, double rm1, double, double& wid2) -> double {
    if (i <= 2) {
      if (i == 2) wid2 = wids(6, 1);
      return rm1 * fac * beta_pair(rm1) / (4 * pi);
    }
    return 5 * fac * c.as * c.as / (96 * pi * pi * pi);
  });
}

void technipion(WidthCall& c) {
  const double pi = paru(1);
  const double fac = 3 / (32 * pi * parp(142) * parp(142)) * c.shr;
  channel_loop(c, false, [&](int, int idc, double rm1, double rm2, double&) -> double {
    const int kf1 = pydat3.kfdp(idc, 1);
    const double fcof = std::abs(kf1) > 9 ? 1.0 : 3 * c.radc;
    const double pm12 = pmas(pycomp(kf1), 1) + pmas(pycomp(pydat3.kfdp(idc, 2)), 1);
    return fac * fcof * pm12 * pm12 * sqrt_lambda(rm1, rm2);
  });
}

namespace {

double alprht() { return 2.91 * (3 / parp(144)); }

// Fermion pair of a neutral technivector through its photon and Z0 mixing (sign +1 for the
// technirho, -1 for the techniomega).
double technivector_fermion(const WidthCall& c, int ia, double sign, double facf, double fcof,
                            double rm1, double bwzr, double bwzi) {
  const FermionCouplings f = couplings_of(charge(ia), c.xwv);
  const double vali = 0.5 * (f.vf + f.af), vari = 0.5 * (f.vf - f.af);
  const double l = (f.ef + sign * vali * bwzr), r = (f.ef + sign * vari * bwzr);
  return facf * fcof * (1 - rm1) * beta_pair(rm1) *
         (l * l + (vali * bwzi) * (vali * bwzi) + r * r + (vari * bwzi) * (vari * bwzi));
}

} // namespace

void technirho0(WidthCall& c) {
  const double s = parp(141), s2 = s * s;
  const double sqmz = pmas(23, 1) * pmas(23, 1), gmmz = pmas(23, 1) * pmas(23, 2);
  const double xwrht = (1 - 2 * c.xw) / (4 * c.xw * (1 - c.xw));
  const double den = (c.sh - sqmz) * (c.sh - sqmz) + gmmz * gmmz;
  const double bwzr = xwrht * c.sh * (c.sh - sqmz) / den;
  const double bwzi = xwrht * c.sh * gmmz / den;
  const double fac = alprht() / 12 * c.shr;
  const double facf =
      (1.0 / 6) * (c.aem * c.aem / alprht()) * std::pow(pmas(54, 1), 4) / (c.shr * c.shr * c.shr);
  channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) -> double {
    switch (i) {
    case 1: wid2 = wids(24, 1); return s2 * s2 * fac * lambda32(rm1, rm2);
    case 2: wid2 = wids(24, 2) * wids(52, 3); return s2 * (1 - s2) * fac * lambda32(rm1, rm2);
    case 3: wid2 = wids(52, 2) * wids(24, 3); return s2 * (1 - s2) * fac * lambda32(rm1, rm2);
    case 4: wid2 = wids(52, 1); return (1 - s2) * (1 - s2) * fac * lambda32(rm1, rm2);
    default: break;
    }
    if (i <= 12) {
      const int ia = i - 4;
      if (i >= 10) wid2 = wids(ia, 1);
      return technivector_fermion(c, ia, 1, facf, 3 * c.radc, rm1, bwzr, bwzi);
    }
    if (i <= 20) {
      const int ia = i - 2;
      if (i >= 19) wid2 = wids(ia, 1);
      return technivector_fermion(c, ia, 1, facf, 1, rm1, bwzr, bwzi);
    }
    return 0.0;
  });
}

void technirho_charged(WidthCall& c) {
  const double s = parp(141), s2 = s * s;
  const double sqmw = pmas(24, 1) * pmas(24, 1), gmmw = pmas(24, 1) * pmas(24, 2);
  const double fac = alprht() / 12 * c.shr;
  const double facf = (1.0 / 6) * (c.aem * c.aem / alprht()) * std::pow(pmas(55, 1), 4) /
                      (c.shr * c.shr * c.shr) * (0.25 / (c.xw * c.xw)) * c.sh * c.sh /
                      ((c.sh - sqmw) * (c.sh - sqmw) + gmmw * gmmw);
  const double w_plus = c.by_sign(wids(24, 2), wids(24, 3));
  const double pi_plus = c.by_sign(wids(52, 2), wids(52, 3));
  channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) -> double {
    switch (i) {
    case 1: wid2 = w_plus * wids(23, 2); return s2 * s2 * fac * lambda32(rm1, rm2);
    case 2: wid2 = w_plus * wids(51, 2); return s2 * (1 - s2) * fac * lambda32(rm1, rm2);
    case 3: wid2 = pi_plus * wids(23, 2); return s2 * (1 - s2) * fac * lambda32(rm1, rm2);
    case 4: wid2 = pi_plus * wids(51, 2); return (1 - s2) * (1 - s2) * fac * lambda32(rm1, rm2);
    default: break;
    }
    if (i <= 20) {
      const int ia = i - 4;
      const double fcof = 3 * c.radc * vckm(w_up(ia), w_down(ia));
      wid2 = w_quark_fraction(c, ia);
      return 0.5 * fcof * facf * w_pair(rm1, rm2);
    }
    if (i <= 24) {
      if (i == 24) wid2 = w_fourth_lepton_fraction(c);
      return 0.5 * facf * w_pair(rm1, rm2);
    }
    return 0.0;
  });
}

void techniomega(WidthCall& c) {
  const double sqmz = pmas(23, 1) * pmas(23, 1), gmmz = pmas(23, 1) * pmas(23, 2);
  const double den = (c.sh - sqmz) * (c.sh - sqmz) + gmmz * gmmz;
  const double bwzr = (0.5 / (1 - c.xw)) * c.sh * (c.sh - sqmz) / den;
  const double bwzi = (0.5 / (1 - c.xw)) * c.sh * gmmz / den;
  const double fac = c.aem / 24 * (c.shr * c.shr * c.shr) / (parp(145) * parp(145));
  const double charge_factor = 2 * parp(143) - 1;
  const double facf = (1.0 / 6) * (c.aem * c.aem / alprht()) * std::pow(pmas(56, 1), 4) /
                      (c.shr * c.shr * c.shr) * charge_factor * charge_factor;
  channel_loop(c, false, [&](int i, int, double rm1, double rm2, double& wid2) -> double {
    if (i == 1) {
      wid2 = wids(51, 2);
      return fac * lambda32(rm1, rm2);
    }
    if (i == 2) {
      wid2 = wids(23, 2) * wids(51, 2);
      return 0.0;
    }
    if (i <= 10) {
      const int ia = i - 2;
      if (i >= 8) wid2 = wids(ia, 1);
      return technivector_fermion(c, ia, -1, facf, 3 * c.radc, rm1, bwzr, bwzi);
    }
    if (i <= 18) {
      if (i >= 17) wid2 = wids(i, 1);
      return technivector_fermion(c, i, -1, facf, 1, rm1, bwzr, bwzi);
    }
    return 0.0;
  });
}

} // namespace voran::widths
