#include "hadronic/pt_sampling.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"

namespace voran {

namespace {

constexpr double kZero = 5e-16;
constexpr double kExpCut = 69.07755278982137; // ln 1e30
// Every law is a rejection or retry loop; an acceptance that never comes means bounds no
// draw can satisfy.
constexpr long kMaxTrials = 10'000'000;

[[noreturn]] void too_many_trials() { flabrt("PTINTR", "STOP:PTINTR-NO-ACCEPTED-DRAW"); }

double sqrt0(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

// Exponential in the transverse kinetic energy times (m + Et), as y = b Et on [0, blim):
// the first piece an exponential truncated at blim, the second a second-order gamma variate
// truncated there; s in [0, a1 + a2) chooses the piece; e0 is exp(-blim), 0 from ln 1e30 up.
double transverse_mass_variate(double s, double a1, double blim, double e0) {
  if (s < a1) return -std::log(1.0 - (s / a1) * (1.0 - e0));
  for (long t = 0; t < kMaxTrials; ++t) {
    const double u1 = flrndm(), u2 = flrndm();
    const double y = -std::log((1.0 - u1) * (1.0 - u2));
    if (y < blim) return y;
  }
  too_many_trials();
}

} // namespace

double ptintr(double bbpar, double ccpar, double amp, double ep, double& ptmin, double& ptmax,
              double& plong, int iflg) {
  double b = bbpar, c = ccpar;
  const double m = amp, e = ep;
  if (b > 200.0) {
    plong = sqrt0((e - m) * (e + m));
    ptmin = 0.0;
    return 0.0;
  }
  const bool letmin = ptmin < -kZero;
  const double etmin = -ptmin;
  const bool letmax = ptmax < -kZero;
  const double etmax = letmax ? -ptmax : e - m;
  bool lphybn;
  if (letmax) {
    lphybn = std::abs(m + etmax - e) <= 1.5e-13 * e;
    if (lphybn) ptmax = sqrt0((e - m) * (e + m));
  } else {
    lphybn = ptmax < 2.0 * e && std::abs(m * m + ptmax * ptmax - e * e) <= 1.5e-13 * e * e;
  }
  if (etmax < 2e-15 * m) {
    if (lphybn) plong = ptmax;
    ptmin = 0.0;
    return 0.0;
  }
  if (iflg < -999) {
    const double pt = ptmin;
    const double et = std::sqrt(m * m + pt * pt) - m;
    ptmin = et;
    if (lphybn) plong = sqrt0((m + e + et) * (e - m - et));
    return pt;
  }
  const int j = std::abs(iflg) % 10;
  bool lccpar = c > kZero;
  if (c < -kZero && (j == 2 || j == 3)) {
    // Two-slope mixture: a share f of the calls uses the tail slope b k 1e-4, the others a
    // slope that keeps the mean slope of the mixture at b.
    c = -c;
    const double k = std::trunc(c), f = c - k;
    if (flrndm() < f)
      b = b * k * 1e-4;
    else
      b = b * (1.0 - k * 1e-4 * f) / (1.0 - f);
  }
  if (j == 0 || j > 5) flabrt("PTINTR", "STOP:PTINTR-JFLG");
  if (j != 4 && !(b > kZero)) flabrt("PTINTR", "STOP:PTINTR-SLOPE-NOT-POSITIVE");

  const double ptlow = ptmin;
  // The bounds every law's result must meet.
  auto inside_et = [&](double et) { return (!letmin || et >= etmin) && (!letmax || et < etmax); };
  auto inside_pt = [&](double pt) { return (letmin || pt >= ptlow) && (letmax || pt < ptmax); };
  auto accept = [&](double et, double pt) {
    ptmin = et;
    if (lphybn) plong = sqrt0((m + e + et) * (e - m - et));
    return pt;
  };

  if (j == 1 || j == 5) {
    for (long t = 0; t < kMaxTrials; ++t) {
      const double u1 = flrndm(), u2 = flrndm();
      const double et = -(2.0 / (b * b)) * std::log(u1 * u2);
      const double pt = std::sqrt(et * (2.0 * m + et));
      if (inside_et(et) && inside_pt(pt)) return accept(et, pt);
    }
    too_many_trials();
  }

  const double emax = e - m;
  if (j == 2 || j == 3) {
    if (!(emax > 0.0)) flabrt("PTINTR", "STOP:PTINTR-NO-KINETIC-ENERGY");
  }
  const double blc = b * emax;

  if (j == 3 && lphybn && blc < kExpCut) {
    const double p = ptmax;
    const double cp = lccpar ? c : 0.0;
    if (blc <= 2.0) {
      // Density in plong over [-p, p]: exp(-b Et - c pt^2) forwards, its value at plong = 0
      // backwards; the forward part by rejection under a flat envelope.
      // Without the pt^2 term its factor is exp(-0) = 1.
      const double fp = 1.0,
                   fm = cp != 0.0 ? std::exp(-blc) * std::exp(-cp * p * p) : std::exp(-blc);
      double u = flrndm();
      for (long t = 0; t < kMaxTrials; ++t) {
        const double s = (fp + fm) * u;
        double pl, pt2, et;
        if (s < fp) {
          pl = (s / fp) * p;
          pt2 = (p - pl) * (p + pl);
          et = std::sqrt(m * m + pt2) - m;
          const double f = std::exp(-b * et - cp * pt2);
          const double u2 = flrndm();
          if (u2 >= f) {
            u = (u2 - f) / (1.0 - f);
            continue;
          }
        } else {
          pl = -((s - fp) / fm) * p;
          pt2 = (p - pl) * (p + pl);
          et = std::sqrt(m * m + pt2) - m;
        }
        ptmin = et;
        plong = pl;
        return sqrt0(pt2);
      }
      too_many_trials();
    }
    // blc > 2: three envelope pieces: 1a an exponential in Et below the split point Et0,
    // 1b the forward plong range above it, t2 a flat floor over [-p, p].
    const double mu = m / emax;
    double gam, v;
    if (blc < 32.0) {
      double nn = mu / (2.0 + mu);
      nn = (nn > 0.6 || std::isnan(nn)) ? 5.6 : nn + 5.0;
      const double h = 3.5 / (1.5 + blc);
      const double uu = nn - h + h * mu * mu / (2.0 + mu * mu);
      const double vv = 4.3 + uu;
      gam = 1.0 - 1.2 / blc;
      const double g2 = (blc - uu + (0.7 * (mu + mu * mu) / (1.0 + mu * mu) + vv) / blc) / blc;
      gam = std::clamp(std::min(gam, g2), 0.001, 0.8);
      v = 2.0 - gam;
    } else {
      gam = 0.8;
      v = 1.2;
    }
    const double r00 =
        (1.0 - std::exp(-blc * gam)) * std::sqrt((1.0 + 2.0 * mu) / (gam * (2.0 * mu + v)));
    const double ratmax = 1.05 * std::max(r00, 1.0);
    // exp(-blc) and exp(-blc x0) each once: the pieces' normalisations share them.
    const double exb = std::exp(-blc);
    double et0 = emax, blcx0 = blc, prob1b = 0.0, pzero = 0.0, expga0 = 1.0, pt0sq = 0.0;
    double ex0 = exb;
    if (blc > 5.1) {
      et0 = emax * (1.0 - gam);
      blcx0 = blc * (1.0 - gam);
      pt0sq = et0 * (2.0 * m + et0);
      pzero = sqrt0(p * p - pt0sq);
      ex0 = std::exp(-blcx0);
      expga0 = ex0 / exb;
      prob1b = 2.0 * exb * (expga0 - 1.0) * pzero;
      if (lccpar) prob1b *= std::exp(-c * pt0sq);
    }
    double probt2 = 4.0 * p * exb;
    if (lccpar) probt2 *= std::exp(-c * p * p);
    const double prob1a =
        (2.0 * ratmax / (p * b * b)) * (1.0 + m * b - (blcx0 + 1.0 + m * b) * ex0);
    const double a1 = (1.0 - ex0) * mu;
    const double a2 = (1.0 - (1.0 + blcx0) * ex0) / blc;
    for (long restart = 0; restart < kMaxTrials; ++restart) {
      double u = flrndm();
      double pl = 0.0, pt2 = 0.0, et = 0.0;
      bool done = false;
      for (long t = 0; t < kMaxTrials && !done; ++t) {
        const double q = (prob1a + prob1b + probt2) * u;
        double f = 1.0;
        if (q < prob1b) {
          pl = (q / prob1b) * pzero;
          pt2 = (p - pl) * (p + pl);
          et = std::sqrt(m * m + pt2) - m;
          f = (std::exp(blc * (1.0 - et / emax)) - 1.0) / (expga0 - 1.0);
          if (lccpar) f *= std::exp(-c * (pt2 - pt0sq));
        } else if (q < prob1b + probt2) {
          pl = (2.0 * (q - prob1b) / probt2 - 1.0) * p;
          pt2 = (p - pl) * (p + pl);
          et = std::sqrt(m * m + pt2) - m;
          done = true;
          break;
        } else {
          const double q1 = ((q - prob1b - probt2) / prob1a) * (a1 + a2);
          const double y = transverse_mass_variate(q1, a1, blcx0, ex0);
          et = y / b;
          const double s = 1.0 - et / emax;
          const double w = 2.0 - s + 2.0 * mu;
          const double kk = lccpar ? 1.0 + c * (emax / b) * w : 1.0;
          double ratio = s * blc >= 1e-5 ? (1.0 - std::exp(-s * blc * kk)) *
                                               std::sqrt((1.0 + 2.0 * mu) / (s * w))
                                         : kk * blc * (1.0 - 0.5 * blc * s * kk) *
                                               std::sqrt((1.0 + 2.0 * mu) * std::max(s, 0.0) / w);
          if (lccpar) ratio *= std::exp(-c * et * (2.0 * m + et));
          f = ratio / ratmax;
          pt2 = (2.0 * m + et) * et;
          const double pt = std::sqrt(pt2);
          pl = sqrt0((p - pt) * (p + pt));
        }
        const double u2 = flrndm();
        if (u2 < f)
          done = true;
        else
          u = (u2 - f) / (1.0 - f);
      }
      if (!done) too_many_trials();
      double pt = sqrt0(pt2);
      if (letmin ? et < etmin : pt < ptlow) continue;
      if (letmax) {
        if (et > 1.000000000000001 * etmax) flabrt("PTINTR", "STOP:PTINTR-3-EKTRN-ETMAX");
        et = std::min(et, etmax);
      } else {
        if (pt > 1.000000000000001 * ptmax) flabrt("PTINTR", "STOP:PTINTR-3-PTINTR-PTMAX");
        pt = std::min(pt, ptmax);
      }
      ptmin = et;
      plong = pl;
      return pt;
    }
    too_many_trials();
  }

  if (j == 2 || j == 3) {
    // Density (m + Et) exp(-b Et) on [0, E - m], times exp(-c pt^2) by rejection.
    const double mu = m / emax;
    const double e0 = blc >= kExpCut ? 0.0 : std::exp(-blc);
    const double a1 = mu * (1.0 - e0);
    const double a2 = (1.0 - (1.0 + blc) * e0) / blc;
    double u = flrndm();
    for (long t = 0; t < kMaxTrials; ++t) {
      const double y = transverse_mass_variate((a1 + a2) * u, a1, blc, e0);
      const double et = y / b;
      const double pt2 = (2.0 * m + et) * et;
      const double pt = std::sqrt(pt2);
      if (!inside_et(et)) {
        u = flrndm();
        continue;
      }
      if (lccpar) {
        const double f = std::exp(-c * pt2);
        const double u2 = flrndm();
        if (u2 >= f) {
          u = (u2 - f) / (1.0 - f);
          continue;
        }
      }
      if (!inside_pt(pt)) {
        u = flrndm();
        continue;
      }
      ptmin = et;
      if (lphybn) plong = sqrt0((ptmax - pt) * (ptmax + pt));
      return pt;
    }
    too_many_trials();
  }

  // Law 4: isotropic emission for a small reduced width b ptmax, a two-dimensional Gaussian
  // truncated at ptmax for a large one, a mixture between.  A fractional part f of c selects
  // the wider slope b / (k 1e-4) in a share f of the calls.
  const double k = std::trunc(c), f = c - k;
  if (f > 0.0 && k < 1.0) flabrt("PTINTR", "STOP:PTINTR-4-TAIL-SLOPE");
  const double bcur = flrndm() < f ? b / (k * 1e-4) : b;
  // With a kinetic-energy bound away from the physical boundary, the momentum bound is the
  // transverse momentum of that kinetic energy.
  const double ptup = letmax && !lphybn ? std::sqrt(etmax * (2.0 * m + etmax)) : ptmax;
  const double redsig = bcur * ptup;
  double emx = 0.0;
  if (redsig > 0.8)
    emx = -0.5 * redsig * redsig <= -kExpCut ? 0.0 : std::exp(-0.5 * redsig * redsig);
  for (long t = 0; t < kMaxTrials; ++t) {
    const bool gauss = redsig > 1.2 || (redsig > 0.8 && flrndm() < (redsig - 0.8) / 0.4);
    double pt2;
    if (gauss) {
      pt2 = -(2.0 / (bcur * bcur)) * std::log(1.0 - flrndm() * (1.0 - emx));
      if (lphybn) {
        double z = 0.0, rs = redsig;
        norred(z, rs);
        const double pz = z / bcur;
        if (pz * pz + pt2 >= ptmax * ptmax) continue;
      }
    } else {
      const double cth = 2.0 * flrndm() - 1.0;
      pt2 = (1.0 - cth) * (1.0 + cth) * ptup * ptup;
    }
    const double et = std::sqrt(m * m + pt2) - m;
    const double pt = std::sqrt(pt2);
    if (inside_et(et) && inside_pt(pt)) return accept(et, pt);
  }
  too_many_trials();
}

} // namespace voran
