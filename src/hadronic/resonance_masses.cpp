// Actual masses of the unstable products of the low-energy resonance model: Gaussian and
// Breit-Wigner smearing, the Delta(1232) with its momentum-dependent width, the other
// resonances with spin-dependent width laws; and the decays at rest of such a system into two
// or three particles.
#include <algorithm>
#include <array>
#include <cmath>

#include "hadronic/resonance_model.hpp"
#include "nuclear/explod.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Passes of the rejection loops before the run is stopped.  Far from the pole and close to the
// threshold the acceptance falls with the pion momentum as q^(2l+1): a largest mass 1e-5 GeV
// above the threshold still needs about 1e6 passes on average, so the bound, some seconds of
// sampling, is only reached by a largest mass practically at the threshold.
constexpr long kMaxPasses = 100000000;

// Cumulative table (scaled to -1..1) of a Gaussian approximated by 13 equal-width bins.
constexpr std::array<double, 14> gasuni = {-1.0, -0.98, -0.95, -0.87, -0.72, -0.48, -0.17,
                                           0.17, 0.48,  0.72,  0.87,  0.95,  0.98,  1.0};

// The decay pair of a resonance: nucleon-like and pion-like member.
struct Pair {
  int nucleon = 0, pion = 0;
};

Pair decay_pair(int ibar, int ich) {
  if (ibar > 0) {
    switch (ich) {
    case 2: return {1, 13};
    case 1: return {8, 13};
    case 0: return {1, 14};
    case -1: return {8, 14};
    default: return {};
    }
  }
  if (ibar < 0) {
    switch (ich) {
    case -2: return {2, 14};
    case -1: return {9, 14};
    case 0: return {2, 13};
    case 1: return {9, 13};
    default: return {};
    }
  }
  switch (ich) {
  case 1: return {13, 23};
  case -1: return {14, 23};
  case 0: return {13, 14};
  default: return {};
  }
}

// The width law of the rejection sampler: the width at a trial mass m from the pion momentum
// q(m) in the resonance rest frame.
struct WidthLaw {
  bool delta = true; // Delta(1232): fgamgn; otherwise the power law below
  double gam0 = 0, q0 = 0, d = 0, am = 0;
  int kq = 0, kc = 0, km = 0;

  double operator()(double q, double m) const {
    if (delta) return fgamgn(q);
    double w = gam0;
    const double rq = q / q0, rc = (q0 * q0 + d) / (q * q + d), rm = am / m;
    for (int k = 0; k < kq; ++k) w *= rq;
    for (int k = 0; k < kc; ++k) w *= rc;
    for (int k = 0; k < km; ++k) w *= rm;
    return w;
  }
};

// Mass between the threshold mth and amax of a resonance of nominal mass bigm decaying into
// (amn, ampi): a Cauchy envelope of width gama (factor f) in m^2, accepted by the ratio of the
// Breit-Wigner of the actual width to the envelope, then by the phase space of the two-body
// state (ecmtot, amothr) the resonance belongs to.  One deviate is recycled between tests.
double sample_mass(const char* routine, double bigm, double amax, double mth, double amn,
                   double ampi, double ecmtot, double amothr, double gama, double f,
                   const WidthLaw& law, double& gamact) {
  auto tkin = [&](double m) { return (m - ampi - amn) * (m + ampi + amn) / (2 * amn); };
  auto qcm = [&](double m, double t) { return amn * std::sqrt((2 * ampi + t) * t) / m; };
  auto eoth = [&](double m) {
    return ((ecmtot - m) * (ecmtot + m) + amothr * amothr) / (2 * ecmtot);
  };
  auto pstar = [&](double m) {
    const double e = eoth(m);
    return e > amothr ? std::sqrt((e - amothr) * (e + amothr)) : 0.0;
  };
  const double pmax = amothr < eoth(mth) ? pstar(mth) : 1.0;
  const double gm = gama * bigm, m2 = bigm * bigm;
  const double phimin = std::atan((mth * mth - m2) / gm);
  const double phimax = std::atan((amax * amax - m2) / gm);
  double r = flrndm(), a = 0.0;
  for (long pass = 0;; ++pass) {
    if (pass >= kMaxPasses) flabrt(routine, "MASS REJECTION LOOP DID NOT END");
    r = (r - a) / (1 - a);
    double m = std::sqrt(std::max(0.0, m2 + gm * std::tan(phimin + r * (phimax - phimin))));
    double t = tkin(m);
    if (t <= 0) {
      r = flrndm();
      a = 0.0;
      continue;
    }
    gamact = law(qcm(m, t), m);
    const double dm = m * m - m2;
    const double bw = gamact * bigm / ((gamact * bigm) * (gamact * bigm) + dm * dm);
    const double env = f * gm / (dm * dm + gm * gm);
    a = bw / env;
    r = flrndm();
    if (r > a) continue;
    r /= a;
    a = pstar(m) / pmax;
    if (r > a) continue;
    return m;
  }
}

} // namespace

double amga(double am, double ga) {
  if (am < 5e-16) return 0.0;
  if (ga < 5e-16) return am;
  const double v = 2 * flrndm() - 1;
  int i = 2; // upper edge, 1-based
  while (i < 14 && v > gasuni[i - 1]) ++i;
  const double lo = gasuni[i - 2], hi = gasuni[i - 1];
  double g = (i - 2 + (v - lo) / (hi - lo) - 6.5) * 0.43421538461538456;
  g = std::clamp(g, -2.8224, 2.8224);
  return am + ga * g / 2.352;
}

double amganw(double am, double ga, int iopt, double ammax) {
  if (ga < 5e-16) return am;
  // m^2 = am^2 + am ga z stays non-negative: a width above a tenth of the mass would otherwise
  // reach negative squares at the lower end of the range.
  const double zlow = std::max(-0.5 * iopt, -am / ga);
  const double zhigh = std::min(0.5 * iopt, (ammax * ammax / am - am) / ga);
  const double u = flrndm();
  const double alo = std::atan(zlow);
  const double z = std::tan((std::atan(zhigh) - alo) * u + alo);
  return std::sqrt(std::max(0.0, (ga * z + am) * am));
}

double amdlta(int icdlta, double amdlrs, double amdlmx, double ecmtot, double amothr,
              double& gamact) {
  if (icdlta < -1 || icdlta > 2) {
    rt::write(iounit::lunout, "(A)", " STOP:AMDLTA-UNKNOWN-DELTA");
    rt::stop(" STOP:AMDLTA-UNKNOWN-DELTA", rt::kExitError);
  }
  const Pair pr = decay_pair(1, icdlta);
  const double amn = part.am(pr.nucleon), ampi = part.am(pr.pion);
  const double mth = amn + ampi;
  if (amdlmx <= mth) return mth;
  WidthLaw law;
  return sample_mass("AMDLTA", amdlrs, amdlmx, mth, amn, ampi, ecmtot, amothr, 0.1522, 1.46, law,
                     gamact);
}

double amrsnc(int icrsnc, int ibrsnc, [[maybe_unused]] int itrsnc, int jsrsnc, double amrsrs,
              double garsnc, double amrsmx, double ecmtot, double amothr, double& gamact) {
  if (garsnc < 5e-16) {
    gamact = 0.0;
    return amrsrs;
  }
  // A baryon number outside -1..1 is taken by its sign.
  const int ib = ibrsnc > 0 ? 1 : (ibrsnc < 0 ? -1 : 0);
  const Pair pr = decay_pair(ib, icrsnc);
  if (pr.nucleon == 0) {
    flabrt("AMRSNC", ib > 0   ? " STOP:AMRSNC-UNKNOWN-BAR-RSNC"
                     : ib < 0 ? " STOP:AMRSNC-UNKNOWN-ABAR-RSNC"
                              : " STOP:AMRSNC-UNKNOWN-MES-RSNC");
  }
  const double amn = part.am(pr.nucleon), ampi = part.am(pr.pion);
  const double bigm = amrsrs;
  WidthLaw law;
  law.delta = false;
  law.gam0 = garsnc;
  law.am = bigm;
  double amx = 0.0;
  if (ib != 0) {
    amx = bigm > 1.3 ? part.am(23) : 0.0;
    const int l = jsrsnc > 0 ? (jsrsnc - 1) / 2 : 1;
    law.kq = 2 * l + 1;
    law.kc = l + 1;
    law.km = 0;
    const double dm = bigm - amn - ampi;
    law.d = garsnc * garsnc / 4 + dm * dm;
  } else {
    const int j = jsrsnc >= 0 ? jsrsnc : 1;
    law.kq = 2 * j + 1;
    law.kc = 1;
    law.km = 1;
    law.d = 0.3;
  }
  const double er = (bigm * bigm + ampi * ampi - amn * amn) / (2 * bigm);
  // The pole momentum must be real: a nominal mass at or below the pair's threshold has no
  // width law.
  if (!(er > ampi)) flabrt("AMRSNC", "NOMINAL MASS NOT ABOVE THE DECAY THRESHOLD");
  law.q0 = std::sqrt((er - ampi) * (er + ampi));
  const double mth = ampi + amn + amx;
  if (amrsmx <= mth) return mth;
  return sample_mass("AMRSNC", bigm, amrsmx, mth, amn, ampi, ecmtot, amothr, 1.3 * garsnc, 1.9, law,
                     gamact);
}

void rsprpr(int itrs, int& jsrsnc, int& itrsnc) {
  auto in = [itrs](int a, int b) { return itrs >= a && itrs <= b; };
  if (itrs == 1 || itrs == 8) {
    jsrsnc = 1, itrsnc = 1;
  } else if (itrs == 13 || itrs == 14 || itrs == 23) {
    jsrsnc = 0, itrsnc = 1;
  } else if (itrs == 31) {
    jsrsnc = 0, itrsnc = 0;
  } else if (in(32, 34)) {
    jsrsnc = 1, itrsnc = 1;
  } else if (itrs == 35) {
    jsrsnc = 1, itrsnc = 0;
  } else if (in(53, 60) || in(67, 74)) {
    jsrsnc = 3, itrsnc = 3;
  } else if (in(61, 62) || in(104, 105) || in(108, 111)) {
    jsrsnc = 1, itrsnc = 1;
  } else if (in(63, 66) || in(75, 76)) {
    jsrsnc = 3, itrsnc = 1;
  } else if (in(78, 80)) {
    jsrsnc = 0, itrsnc = 1;
  } else if (itrs == 112) {
    jsrsnc = 0, itrsnc = 0;
  } else {
    jsrsnc = -1, itrsnc = -1;
  }
}

// ---- Decays at rest -----------------------------------------------------------------------------

namespace {

// Energies and momentum squared of a two-body decay; a momentum squared that is negative only
// by the rounding of a decay exactly at threshold counts as 0.
double two_body(double umo, double am1, double am2, double& ecm1, double& ecm2) {
  ecm1 = (am1 * am1 + umo * umo - am2 * am2) / (2 * umo);
  ecm2 = umo - ecm1;
  double p2 = (ecm1 - am1) * (ecm1 + am1);
  if (p2 < 0 && p2 >= -1e-14 * ecm1 * ecm1 && umo >= am1 + am2) p2 = 0.0;
  return p2;
}

} // namespace

void cms2dc(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1,
            double& cof1, double& sif1, double& cod2, double& cof2, double& sif2, double am1,
            double am2, bool& lfailr) {
  const double p2 = two_body(umo, am1, am2, ecm1, ecm2);
  lfailr = p2 < 0;
  if (lfailr) return;
  pcm1 = pcm2 = std::sqrt(p2);
  sfecfe(sif1, cof1);
  cod1 = 2 * flrndm() - 1;
  cod2 = -cod1;
  cof2 = -cof1;
  sif2 = -sif1;
}

void deldcy(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1,
            double& cof1, double& sif1, double& cod2, double& cof2, double& sif2, double am1,
            double am2, [[maybe_unused]] double cosdel, bool& lfailr) {
  const double p2 = two_body(umo, am1, am2, ecm1, ecm2);
  lfailr = p2 < 0;
  pcm1 = pcm2 = std::sqrt(std::abs(p2));
  sfecfe(sif1, cof1);
  // Angular law (1 + 3 lambda c^2)/(1 + 3 lambda) by rejection with a recycled deviate; the
  // anisotropy lambda is 0 here, so that the first candidate is always taken.
  constexpr double lambda = 0.0;
  double u = flrndm();
  for (long pass = 0;; ++pass) {
    if (pass >= kMaxPasses) flabrt("DELDCY", "ANGLE REJECTION LOOP DID NOT END");
    const double c = 2 * u - 1;
    const double acc = (1 + 3 * lambda * c * c) / (1 + 3 * lambda);
    const double u2 = flrndm();
    if (u2 <= acc) {
      cod1 = c;
      break;
    }
    u = (u2 - acc) / (1 - acc);
  }
  cod2 = -cod1;
  cof2 = -cof1;
  sif2 = -sif1;
}

void cms3dc(double umo, double& ecm1, double& ecm2, double& ecm3, double& pcm1, double& pcm2,
            double& pcm3, double& cod1, double& sid1, double& cof1, double& sif1, double& cod2,
            double& sid2, double& cof2, double& sif2, double& cod3, double& sid3, double& cof3,
            double& sif3, double am1, double am2, double am3, bool& lfailr) {
  lfailr = am1 + am2 + am3 >= umo;
  if (lfailr) return;
  const double am[3] = {am1, am2, am3};
  double et[3], px[3], py[3], pz[3];
  explod(3, am, umo, et, px, py, pz);
  double* ecm[3] = {&ecm1, &ecm2, &ecm3};
  double* pcm[3] = {&pcm1, &pcm2, &pcm3};
  double* cod[3] = {&cod1, &cod2, &cod3};
  double* sid[3] = {&sid1, &sid2, &sid3};
  double* cof[3] = {&cof1, &cof2, &cof3};
  double* sif[3] = {&sif1, &sif2, &sif3};
  for (int k = 0; k < 3; ++k) {
    *ecm[k] = et[k];
    const double p2 = (et[k] - am[k]) * (et[k] + am[k]);
    const double p = std::sqrt(std::max(0.0, p2));
    *pcm[k] = p;
    // A product at rest has no direction: it gets the axis and a random azimuth.
    const double ux = p > 0 ? px[k] / p : 0.0, uy = p > 0 ? py[k] / p : 0.0;
    const double uz = p > 0 ? std::clamp(pz[k] / p, -1.0, 1.0) : 1.0;
    *cod[k] = uz;
    const double s2 = ux * ux + uy * uy;
    if (s2 >= 2.5e-31) {
      *sid[k] = std::sqrt(s2);
      *cof[k] = ux / *sid[k];
      *sif[k] = uy / *sid[k];
    } else {
      *sid[k] = std::sqrt((1 - uz) * (1 + uz));
      sfecfe(*sif[k], *cof[k]);
    }
  }
}

} // namespace voran
