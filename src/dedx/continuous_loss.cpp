// Continuous energy loss over a step.
//
// Without fluctuations the momentum loss rate dp/dx is integrated by one trapezoid, or by
// several equal sub-steps when the rate changes by more than the material's allowed fraction
// over the step; a particle that would fall below 0.9 times its momentum threshold stops there
// and its step is shortened. With fluctuations the step is cut into sub-steps of limited
// momentum change, the mean loss of each is integrated exactly for a rate whose inverse is
// linear in momentum, and the fluctuation model replaces it by a sampled loss.
#include "dedx/continuous_loss.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/dedx.hpp"
#include "dedx/deposition_points.hpp"
#include "dedx/ionisation_fluctuations.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "records/alldlt.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/flgsco.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/thrscm.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

// dp/dx at momentum p with the three non-ionising rates.
struct Rate {
  double r = 0, n = 0, rn = 0, d = 0;
};
Rate rate_at(int ij, double p, int imat) {
  const Flgsco& g = flgsco;
  Rate x;
  x.r = dedx(ij, p, imat, g.luniel, g.lrniel, g.lredpa, x.n, x.rn, x.d);
  return x;
}

// The same, taken from the caller's rates when one of them is at p.
Rate rate_at(int ij, double p, int imat, const KnownRates* known) {
  if (known) {
    if (p == known->p0) return {known->r0, known->n0, known->rn0, known->d0};
    if (p == known->p1) return {known->r1, known->n1, known->rn1, known->d1};
  }
  return rate_at(ij, p, imat);
}

} // namespace

void enion(int ij, double zeff, double& pla, double eke, double& step, int imat, double& deke,
           double& deniel, double& denire, double& derdpa, const KnownRates* known) {
  // 1, 2: neutral particles lose nothing; fluctuating materials sample the loss.
  deke = deniel = denire = derdpa = 0;
  if (paprop.ichrge(ij) == 0) return;
  if (enlssf.landfl(imat)) {
    deke = enionf(ij, zeff, pla, eke, step, imat, deniel, denire, derdpa, known);
    return;
  }
  // 3, 4: rates at the start and at the end estimate.
  alldlt.nalldl = 0;
  alldlt.lalldl = false;
  const double am = paprop.am(ij);
  const double p0 = pla, e0 = am + eke, am2 = am * am;
  const bool niel = flgsco.lniels;
  const Rate s0 = rate_at(ij, p0, imat, known);
  if (!(s0.r < 0) || !(step > 0)) return; // no loss (a material without density)
  const double pthr = 0.9 * thrscm.pthrij(ij);
  double pe = p0 + s0.r * step;
  if (pthr > pe) {
    pe = pthr - 2e-5;
    // A threshold below 2e-5 GeV/c: the end estimate stays at a positive momentum.
    if (!(pe > 0)) pe = pthr > 0 ? 0.5 * pthr : 1e-3 * p0;
  }
  const Rate s1 = rate_at(ij, pe, imat, known);
  // 5: relative change of the rate over the step.
  const double g = std::abs(s1.r - s0.r) / std::abs(s0.r);
  const double f = mulhd.estepf(imat);
  if (f >= g) {
    // 6: one trapezoid.
    const double rj = 0.5 * (s0.r + s1.r);
    pla = p0 + rj * step;
    if (pthr > pla) {
      const double s = std::max((pthr - p0) / rj, 0.0);
      if (s < 0.999999 * step) step = s;
      pla = pthr;
    }
    if (niel) {
      deniel = -0.5 * (s0.n + s1.n) * step;
      denire = -0.5 * (s0.rn + s1.rn) * step;
      derdpa = -0.5 * (s0.d + s1.d) * step;
    }
  } else {
    // 7: k equal sub-steps.
    const int k = rt::nint(g / f) + 3;
    const double h = step / k;
    double pk = p0 + s0.r * h;
    if (pthr > pk) {
      const Rate st = rate_at(ij, pthr, imat);
      const double rj = 0.5 * (s0.r + st.r);
      pla = pthr;
      step = std::min(h, std::max((pthr - p0) / rj, 0.0));
      if (niel) {
        deniel = -0.5 * (s0.n + st.n) * step;
        denire = -0.5 * (s0.rn + st.rn) * step;
        derdpa = -0.5 * (s0.d + st.d) * step;
      }
    } else {
      Rate prev = s0; // rates at the start of the sub-step before
      bool ended = false;
      for (int i = 2; i <= k; ++i) {
        const Rate sk = rate_at(ij, pk, imat);
        if (niel) {
          // The sub-step before, by the trapezoid of its two end rates.
          deniel -= 0.5 * (prev.n + sk.n) * h;
          denire -= 0.5 * (prev.rn + sk.rn) * h;
          derdpa -= 0.5 * (prev.d + sk.d) * h;
        }
        prev = sk;
        const double before = pk;
        pk += sk.r * h;
        if (pthr > pk) {
          const Rate st = rate_at(ij, pthr, imat);
          const double rj = 0.5 * (sk.r + st.r);
          const double s = std::max((pthr - before) / rj, 0.0);
          step = h <= s ? i * h : (i - 1) * h + s;
          pla = pthr;
          if (niel) {
            const double w = std::min(s, h);
            deniel -= 0.5 * (sk.n + st.n) * w;
            denire -= 0.5 * (sk.rn + st.rn) * w;
            derdpa -= 0.5 * (sk.d + st.d) * w;
          }
          ended = true;
          break;
        }
      }
      if (!ended) {
        pla = pk;
        if (niel) {
          const Rate se = rate_at(ij, pk, imat);
          deniel -= 0.5 * (prev.n + se.n) * h;
          denire -= 0.5 * (prev.rn + se.rn) * h;
          derdpa -= 0.5 * (prev.d + se.d) * h;
        }
      }
    }
  }
  // 8: kinetic energy lost, from the final momentum.
  const double p = pla;
  if (p > 1e4 * am) {
    deke = (1 - 0.5 * am2 / (p0 * p)) * (p0 - p);
  } else if (p > 1e-3 * am) {
    deke = e0 - std::sqrt(p * p + am2);
  } else {
    const double psi = p * p / am2;
    deke = eke - (0.5 * psi - 0.125 * psi * psi) * am;
  }
}

double enionf(int ij, double zeff, double& pla, double eke, double step, int imat, double& deniel,
              double& denire, double& derdpa, const KnownRates* known) {
  Dpdxcm& dp = dpdxcm;
  // 1, 2: start values and the rate at the start.
  alldlt.nalldl = 0;
  alldlt.lalldl = false;
  if (paprop.ichrge(ij) == 0) return 0;
  const double am = paprop.am(ij);
  const double p0 = pla, t0 = eke, e0 = am + eke, am2 = am * am;
  const bool niel = flgsco.lniels;
  Rate c = rate_at(ij, p0, imat, known);
  double pc = p0, tc = t0, ec = e0;
  deniel = denire = derdpa = 0;
  if (!(c.r < 0) || !(step > 0) || !(p0 > 0)) return 0;
  // 3: sub-steps of limited momentum change.
  double dpt = c.r * step;
  const double phi = std::min(mulhd.estepf(imat), 0.07 * e0 * t0 / (p0 * p0));
  int m = 1;
  if (std::abs(dpt) > phi * p0) m = rt::nint(1.2 * std::abs(dpt) / (phi * p0)) + 1;
  const double h = step / m;
  // 4: explicit-point mode of the material.
  int k = rt::mod(dp.msdpdx(imat), 10);
  double loss = 0, x0 = 0;
  bool stop = false;
  Rate e;
  for (int i = 1; i <= m; ++i) {
    // a, b: end momentum for dx/dp linear in p.
    dpt = h * c.r;
    double pe = pc + dpt;
    if (!(pe > 0)) {
      stop = true;
      break;
    }
    e = rate_at(ij, pe, imat, known);
    const double bb = e.r < 0 ? (c.r - e.r) / (c.r * e.r * dpt) : 0.0;
    const double aa = 2 * h * c.r;
    const double q = 1 + bb * c.r * aa;
    if (!(q >= 0)) {
      stop = true;
      break;
    }
    dpt = aa / (1 + std::sqrt(q));
    pe = pc + dpt;
    if (!(pe > 0)) {
      stop = true;
      break;
    }
    // c: mean kinetic-energy loss of the sub-step.
    double de;
    if (0.01 * pc > -dpt) {
      const double r = am / ec;
      de = -(dpt / ec) * (pc + 0.5 * r * r * dpt * (1 - dpt * pc / (ec * ec)));
    } else if (pc > 1e4 * am) {
      de = -(1 - 0.5 * am2 / (pc * pe)) * dpt;
    } else if (pc > 1e-3 * am) {
      de = ec - std::sqrt(pe * pe + am2);
    } else {
      const double psi = pe * pe / am2;
      de = tc - am * psi * (0.5 - 0.125 * psi);
    }
    // d: thin sub-steps get explicit points for the time of the sample.
    bool temp = false;
    if (k <= 0 && de < 3e-9 * dp.avionp(imat)) {
      dp.msdpdx(imat) += 1;
      // One cluster per 100 eV of the sub-step's mean loss. The cluster model counts
      // ionisations on the material's Rutherford scale d0dedx z^2/beta^2, so the loss rate is
      // taken per unit of z^2/beta^2 (with the charge and the mid-sub-step velocity that the
      // fluctuation model uses); the rate itself would count a slow heavy ion's clusters
      // z^2/beta^2 times over, some 1e5 per sub-step for gold of a few MeV per nucleon.
      const int z = paprop.ichrge(ij);
      const double zf = std::abs(z) > 1 && am > 1.87561339 ? zeff : z;
      const double tm = tc - de / 2, em = am + tm;
      const double beta2 = (2 * am + tm) * tm / (em * em);
      dp.anpicm(imat) = zf != 0 ? (de / h) / 1e-7 * beta2 / (zf * zf) : (de / h) / 1e-7;
      if (dp.gaspfl(imat) > 1e-30) dp.anpicm(imat) /= dp.gaspfl(imat);
      temp = true;
      k = 1;
    }
    // e, f: the sampled loss and the positions of its points.
    const int nalld0 = alldlt.nalldl;
    bool ldextr = false;
    dedxfl(ij, zeff, tc, de, h, imat, enlssf.ilvlfl, enlssf.nerqvz, enlssf.nkdgfl, ldextr);
    if (alldlt.lalldl) {
      if (dp.liopos(imat)) cmpips(nalld0, h, x0, step);
      if (dp.lsecio(imat)) cmscio(nalld0, imat);
    }
    if (temp) {
      dp.msdpdx(imat) -= 1;
      dp.anpicm(imat) = 0;
      k = 0;
    }
    // g: the particle at the end of the sub-step.
    x0 += h;
    loss += de;
    if (ldextr || !(de < tc)) {
      stop = true;
      break;
    }
    ec -= de;
    tc -= de;
    pc = std::sqrt((2 * am + tc) * tc);
    if (i < m) e = rate_at(ij, pc, imat);
    if (niel) {
      deniel -= 0.5 * (c.n + e.n) * h;
      denire -= 0.5 * (c.rn + e.rn) * h;
      derdpa -= 0.5 * (c.d + e.d) * h;
    }
    c.n = e.n;
    c.rn = e.rn;
    c.d = e.d;
    if (i < m) c.r = e.r;
  }
  if (stop) {
    // h: the particle stops and deposits all it had.
    pla = 0;
    if (niel) {
      deniel = fmniel(am / 0.93149432, paprop.ichrge(ij), imat, t0);
      denire = c.n != 0 ? deniel * c.rn / c.n : 0.0;
      derdpa = c.n != 0 ? deniel * c.d / c.n : 0.0;
    }
    return t0;
  }
  pla = pc;
  return loss;
}

} // namespace voran
