#include "cascade/nn_inmedium.hpp"

#include <algorithm>
#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "records/nnxinm.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Low-energy neutron-proton elastic cross section (mb) at kinetic energy x (GeV).
double sigma_np_low(double x) {
  const double a = 94.15 * x - 1.86 + 130.6 * x * x;
  const double b = 130 * x + 0.4223;
  return 9424.77796076938 / (a * a + 1206 * x) + 3141.592653589793 / (b * b + 1206 * x);
}
double like_pair(double b) { return 13.73 - 15.04 / b + 8.76 / (b * b) + 68.67 * b * b * b * b; }
double like_pair_preeq(double b) { return 10.63 / (b * b) - 29.92 / b + 42.9; }
double unlike_pair(double b) { return -70.67 - 18.18 / b + 25.26 / (b * b) + 113.85 * b; }
double unlike_pair_preeq(double b) { return 34.1 / (b * b) - 82.2 / b + 82.2; }

constexpr double kThresholdP = 0.28466140397498; // pion threshold + 5 MeV, proton projectile
constexpr double kThresholdN = 0.284648039999871;

// Density factor of model 2.
double factor2(bool like, double e, double x, double rho) {
  if (like)
    return std::min(1.0, (1 + 7.7727 * std::pow(e, 0.06) * std::pow(rho, 1.48) / (1 + 0.03 * x)) /
                             (1 + 18.01 * std::pow(rho, 1.46) / (1 + 0.04 * x)));
  return std::min(1.0, (1 + 20.88 * std::pow(e, 0.04) * std::pow(rho, 2.02) / (1 + 0.03 * x)) /
                           (1 + 35.86 * std::pow(rho, 1.9) / (1 + 0.04 * x)));
}

// Free elastic cross section of the pair.
double free_elastic(int kp, int kt, double x, double pla, bool lpreqc) {
  const double m = part.am(kp);
  double pl = pla;
  if (!(pl > 0) && x > 0) pl = std::sqrt(x * (x + 2 * m));
  const double b = pl / (x + m);
  const bool like = kp == kt;
  const double thr = kp == 1 ? kThresholdP : kThresholdN;
  double s = 0;
  if (like) {
    if (x < 0.02) return sigma_np_low(x) / 3;
    if (x <= 0.04 || lpreqc) return lpreqc ? like_pair_preeq(b) : like_pair(b);
    if (x >= 0.5) return kp == 1 ? shpela(1, pl) : shnela(8, pl);
    s = like_pair(b);
    if (x > 0.3) {
      const double w = (0.5 - x) / 0.2;
      s = w * s + (1 - w) * shptot(1, pl);
    }
    if (x > thr) s -= kp == 1 ? sppine(x) : snnine(x);
    return s;
  }
  if (x <= 0.04) return sigma_np_low(x);
  if (lpreqc) return unlike_pair_preeq(b);
  if (x >= 0.5) return kp == 1 ? shnela(1, pl) : shpela(8, pl);
  s = unlike_pair(b);
  if (kp == 8 && s < 5e-16) rt::write_l(iounit::lunout, " *** SGNNIM, BETAPR, BETASQ", s, b, b * b);
  if (x > 0.3) {
    const double w = (0.5 - x) / 0.2;
    s = w * s + (1 - w) * shntot(1, pl);
  }
  if (x > thr) s -= kp == 1 ? spnine(x) : snpine(x);
  return s;
}

} // namespace

double sgnnim(int kp, int kt, double ekin, double pla, double rhopro, double rhoneu, bool lpreqc) {
  const double x = ekin;
  const bool like = kp == kt;
  const double s0 = free_elastic(kp, kt, x, pla, lpreqc);
  const double rho = rhopro + rhoneu;
  const double e = 1000 * x;
  const int model = lpreqc ? nnxinm.nnnimf : nnxinm.innimf;
  double f = 1;
  if (model == 1) {
    f = like ? std::min(1.0, (1 + 0.1667 * std::pow(e, 1.05) * rho * rho * rho) /
                                 (1 + 9.704 * std::pow(rho, 1.2)))
             : std::min(1.0, (1 + 0.0034 * std::pow(e, 1.51) * rho * rho) /
                                 (1 + 21.55 * std::pow(rho, 1.34)));
    if (x < 0.36) {
      double a = 0.5;
      if (x < 0.055) {
        const double u = (0.055 - x) / 0.005;
        a = 0.5 * (1 + u * u);
      } else if (x > 0.26) {
        const double u = (x - 0.26) / 0.01;
        a = 0.5 * (1 + u * u);
      }
      const double rc = 0.18 * a;
      const double w1 = std::max(0.0, (rc - rho) / rc), w2 = 1 - w1;
      const double sl = like ? 23.5 + 0.00256 * std::pow(18.2 - std::sqrt(e), 4)
                             : 31.5 + 0.092 * std::pow(std::fabs(20.2 - std::pow(e, 0.53)), 2.9);
      f *= s0 > 0 ? w1 + w2 * sl / s0 : 1.0;
    }
  } else if (model == 2) {
    f = factor2(like, e, x, rho);
  } else if (model == 3) {
    const double m = part.am(kp);
    const double p = std::sqrt((2 * m + ekin) * ekin);
    const double st = kt == 1 ? shptot(kp, p) : shntot(kp, p);
    const double se = kt == 1 ? shpela(kp, p) : shnela(kp, p);
    const double g = factor2(like, e, x, rho);
    f = se > 0 ? (se - (1 - g) * st) / se : 1.0;
  }
  nnxinm.fnnxim(kt / 8 + 1) = f;
  return s0 * f;
}

double ssnnim(int kproj, int ktarg, double ekin, double pla, double& csncnc, double& omcsnc) {
  const double f = nnxinm.fnnxim(ktarg / 8 + 1);
  const double fnncmp = (1 - f) * f;
  double sn = 0;
  bool isotropic = false;
  if (fnncmp > 5e-16) {
    const double r = flrndm();
    if (r < fnncmp) {
      csncnc = 2 * (r / fnncmp) - 1;
      omcsnc = 1 - csncnc;
      sn = std::sqrt((1 + csncnc) * (1 - csncnc));
      isotropic = true;
    }
  }
  if (!isotropic) sn = ssncnc(kproj, ktarg, ekin, pla, csncnc, omcsnc);
  if (kproj == ktarg && csncnc < 0) {
    omcsnc = 1 + csncnc;
    csncnc = -csncnc;
  }
  return sn;
}

namespace {

// Forward amplitude, backward amplitude and slope (GeV^-2) of neutron-proton scattering on the
// grid 0.01 * 1.2^(k-1) GeV, column by column.
constexpr int kRows = 38;
constexpr double kPrcxnp[3 * kRows] = {
    // forward amplitude
    0.48794, 0.48625, 0.48421, 0.48422, 0.48783, 0.50472, 0.52907, 0.55627, 0.59418, 0.64339,
    0.70217, 0.77692, 0.85202, 0.91929, 0.95373, 0.99505, 1.0446, 1.0756, 1.0185, 0.95099, 1.0059,
    1.2741, 4.3947, 2.6199, 3.2109, 4.059, 5.3242, 6.9552, 8.9285, 11.266, 14.323, 18.076, 22.533,
    28.302, 35.424, 44.183, 54.835, 67.601,
    // backward amplitude
    0.53004, 0.53519, 0.54137, 0.54745, 0.55488, 0.56627, 0.58165, 0.61446, 0.6614, 0.72553,
    0.80987, 0.92081, 1.0539, 1.1532, 1.2903, 1.4549, 1.6523, 1.8328, 1.8627, 1.8985, 1.9231,
    1.7516, 1.3309, 2.1874, 2.0299, 1.8314, 1.2383, 1.1174, 1.035, 0.99784, 1.7513, 1.2363, 1.4658,
    1.1461, 0.79084, 0.73049, 0.59909, 0.56702,
    // slope
    24.549, 22.147, 20.017, 18.315, 17.548, 18.872, 19.753, 20.489, 20.966, 21.114, 20.916, 20.49,
    19.666, 18.346, 16.386, 14.707, 13.273, 11.78, 9.7677, 8.0917, 6.8366, 5.7664, 6.3143, 7.8539,
    6.1845, 5.7233, 6.0021, 6.3019, 6.5687, 6.8095, 7.1008, 7.3317, 7.5622, 7.7727, 7.9789, 8.1868,
    8.3903, 8.5921};

constexpr double kMp = 0.93827231, kMn = 0.93956563;
constexpr double kSumSq = 3.5262753289034436; // (m_p + m_n)^2
constexpr double kExpCut = 69.07755278982137;

} // namespace

double prcxnp(int kproj, double omcsnc, double ekin, double pla) {
  double ekesam = 0, p2 = 0;
  if (kproj == 8) {
    ekesam = ekin;
    const double s = 2 * ekin * kMp + kSumSq;
    p2 = (kMp * pla) * (kMp * pla) / s;
  } else {
    ekesam = kMn * ekin / kMp;
    const double s = 2 * ekin * kMn + kSumSq;
    p2 = (kMn * pla) * (kMn * pla) / s;
  }
  double t[3];
  if (ekesam <= 0.01000000000000001) {
    for (int c = 0; c < 3; ++c) t[c] = kPrcxnp[c * kRows];
  } else if (ekesam >= 8.505622499821092) {
    for (int c = 0; c < 3; ++c) t[c] = kPrcxnp[c * kRows + kRows - 1];
  } else {
    e4aint(std::log(ekesam), t, std::log(1.2), std::log(0.01), kPrcxnp, kRows, 3, 1, 3);
  }
  const double xf = 2 * p2 * omcsnc * t[2];
  const double xb = 2 * p2 * (2 - omcsnc) * t[2];
  const double wf = xf < kExpCut ? t[0] * std::exp(-xf) : 0;
  const double wb = xb < kExpCut ? t[1] * std::exp(-xb) : 0;
  // Both peaks out of reach: no preference.
  if (!(wf + wb > 0)) return 0.5;
  return wb / (wf + wb);
}

} // namespace voran
