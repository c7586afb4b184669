// Barkas and Bloch corrections. Both are evaluated at an effective velocity that never drops
// below 2 alpha and are faded out smoothly below it, so that they vanish for particles slower
// than the orbital electrons. The Barkas term uses the Ashley-Ritchie-Brandt function F of the
// reduced impact parameter with a cut-off that depends on the medium; the Bloch term is the
// series of Bloch's formula at small z alpha/beta and its logarithmic limit at large.
#include "dedx/higher_order.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/fheavy.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

constexpr double kAlpha = 0.00729735307917286;
constexpr double kTwoAlpha = 0.01459470615834572;
constexpr double kPiSqOver4 = 2.4674011002723395;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kCOverVb = 137.03598950886285;
constexpr double kBareLowVelocity = 39; // exponent of the low-velocity fraction of a bare ion
constexpr double kEuler = 0.5772156649015329;
constexpr double kNoFadeBeta = 0.225; // the fading factor of the velocity floor is 1 from here

// log10 of the Ashley-Ritchie-Brandt function on log10 t = -2.0, -1.9, ..., 2.0.
constexpr double farb[41] = {
    1.41057,  1.39093,  1.36831,  1.3427,    1.31412,   1.2824,    1.24526,   1.20631,   1.1715,
    1.14446,  1.11394,  1.07382,  1.02737,   0.973479,  0.911064,  0.839029,  0.756279,  0.661721,
    0.552665, 0.403633, 0.230449, 0.0478014, -0.153056, -0.384628, -0.658262, -0.962988, -1.27756,
    -1.59844, -1.93038, -2.26253, -2.5867,   -2.90732,  -3.22523,  -3.54042,  -3.85291,  -4.16269,
    -4.46977, -4.77413, -5.07578, -5.37473,  -5.67096};

// Effective velocity beta_e and fading factor f of the velocity floor at beta.
void velocity_floor(double beta, double& betae, double& f) {
  const double a = beta / kTwoAlpha;
  double g = 1;
  betae = beta;
  if (a < kHalfPi) {
    const double s = std::sin(a), s2 = s * s;
    betae = beta * s2 + kTwoAlpha * (1 - s2);
    const double r = a / kHalfPi;
    g = std::sin(r * r * r * kHalfPi);
  }
  // From beta = 0.225 on (a > 15.4), exp(-pi^2 a/4) < 3.1e-17 lies below half the spacing of
  // the doubles under 1, so 1 minus it is 1 exactly; g is 1 there too.
  f = beta >= kNoFadeBeta ? 1.0 : (1 - std::exp(-kPiSqOver4 * a)) * g;
}

// b alpha, the Barkas cut-off of a medium of atomic number iz.
double barkas_cutoff(int iz, bool lincmp) {
  if (iz == 1) return lincmp ? 0.013135235542511147 : 0.004378411847503715;
  if (iz == 2) return 0.004378411847503715;
  if (iz <= 10 || iz == 18) return 0.013135235542511147;
  if (iz <= 25) return 0.010216294310842002;
  if (iz <= 50) return 0.009851426656883362;
  return 0.009486559002924718;
}

// K^3 Z F of one element of atomic number z at effective velocity betae.
double element_term(double z, double betae, bool lincmp) {
  if (!(z > 0)) return 0.0;
  const double k = kAlpha / betae;
  const double t = std::sqrt(z) * barkas_cutoff(rt::nint(z), lincmp) / betae;
  const double u = (std::log10(t) + 2) / 0.1;
  const int i = std::clamp(static_cast<int>(u), 0, 39);
  const double w = u - i;
  const double f = std::pow(10.0, (1 - w) * farb[i] + w * farb[i + 1]);
  return k * k * k * z * f;
}

// The parts of the low-velocity charge fraction that depend on the charge magnitude n alone:
// n^(2/3) and the amplitude 1.034 - 0.17777 exp(-0.08114 n), kept per charge once computed.
struct ChargeTerms {
  double n23 = 0, amplitude = 0; // n23 = 0: not computed yet
};
const ChargeTerms& charge_terms(int zp) {
  static ChargeTerms kept[128];
  static ChargeTerms other;
  const int a = std::abs(zp);
  ChargeTerms& c = a < 128 ? kept[a] : other;
  if (c.n23 == 0 || a >= 128) {
    const double n = a;
    c.n23 = std::pow(n, 2.0 / 3.0);
    c.amplitude = 1.034 - 0.17777 * std::exp(-0.08114 * n);
  }
  return c;
}

int charge_of(int ij) { return ij < -6 ? fheavy.icheav(-ij) : paprop.ichrge(ij); }

// Damping of the higher-order terms as the ion of charge zbare carries electrons: 1 for a bare
// ion, falling to 0 once it has kept less than about 90 % of its charge. A bare ion has d = 0,
// and exp(-0) is 1 exactly: it needs no exponential.
double damping(double zeff, double zbare) {
  const double d = (1 - std::fabs(zeff / zbare)) / 0.05;
  if (d == 0) return 1.0;
  return std::exp(-0.5 * d * d);
}

} // namespace

void zxl1l2_damping(int ij, int ijref, double etaprj, double zprjrf, double& rproj, double& rref) {
  const int zp = charge_of(ij);
  const int zr = paprop.ichrge(ijref);
  rproj = 0;
  if (zp != 0) {
    const ChargeTerms& c = charge_terms(zp);
    const double y = 0.886 * etaprj * kCOverVb / c.n23 + 0.0378;
    // From y = 39 on the amplitude (below 1.04) times exp(-y) < 1.2e-17 lies below half the
    // spacing of the doubles under 1, so the ion keeps its whole charge to the last bit.
    double ze = zp;
    if (y < kBareLowVelocity) ze = zp * (1 - c.amplitude * std::exp(-y));
    rproj = damping(ze, zp);
  }
  rref = zr != 0 ? damping(zprjrf, zr) : 0.0;
}

void zxl1l2(int ij, int ijref, double etaprj, double zprojc, double zprjrf, double& zprjl1,
            double& zprjl2, double& zprfl1, double& zprfl2) {
  double r, rr;
  zxl1l2_damping(ij, ijref, etaprj, zprjrf, r, rr);
  zprjl1 = r * r * r * zprojc;
  zprjl2 = r * r * zprojc;
  zprfl1 = rr * rr * rr * zprjrf;
  zprfl2 = rr * rr * zprjrf;
  // The projectile's terms are never smaller than the reference's.
  if (std::fabs(zprfl1) > std::fabs(zprjl1)) zprjl1 = std::copysign(zprfl1, zprojc);
  if (std::fabs(zprfl2) > std::fabs(zprjl2)) zprjl2 = std::copysign(zprfl2, zprojc);
}

void blchl2_velocity(double betsqr, double& a2b, double& f) {
  double betae;
  velocity_floor(std::sqrt(betsqr), betae, f);
  a2b = kAlpha * kAlpha / (betae * betae);
}

double blchl2_charge(double y2) {
  if (y2 <= 0.81) return -y2 * (1.20206 - y2 * (1.042 - 0.8549 * y2 + 0.343 * y2 * y2));
  if (y2 >= 1.9599999999999997) return -kEuler - 0.5 * std::log(y2);
  const double w = (1.4 - std::sqrt(y2)) / 0.4999999999999999;
  return -0.5966910578699999 * w - 0.9136879015227457 * (1 - w);
}

double blchl2(double betsqr, double zproj) {
  double a2b, f;
  blchl2_velocity(betsqr, a2b, f);
  if (zproj == 0) return -f * 1.20206 * a2b; // the limit of L/z^2 at small charge
  return f * blchl2_charge(zproj * zproj * a2b) / (zproj * zproj);
}

double brksl1(int ij, double ekin, int mmat, bool lincmp) {
  return brksl1_at(brksl1_velocity(ij, ekin), mmat, lincmp);
}

double brksl1_velocity(int ij, double ekin) {
  const double am = ij < -6 ? fheavy.amnhea(-ij) : paprop.am(ij);
  const double p = std::sqrt((2 * am + ekin) * ekin);
  return p / (am + ekin);
}

double brksl1_at(double beta, int mmat, bool lincmp) {
  double betae, f;
  velocity_floor(beta, betae, f);
  double l1;
  if (mmat < 0) {
    l1 = element_term(-mmat, betae, lincmp);
  } else if (qvzmat.icomp(mmat) < 1) {
    l1 = element_term(qvzmat.ztar(mmat), betae, lincmp);
  } else {
    double s = 0, sa = 0;
    const int i0 = qvzmat.icomp(mmat);
    for (int i = i0; i < i0 + qvzcmp.icompl(mmat); ++i) {
      const double w = qvzcmp.aocmbc(i);
      s += w * element_term(qvzmat.ztar(qvzcmp.matnum(i)), betae, true);
      sa += w;
    }
    l1 = sa > 0 ? s / sa : 0.0;
  }
  return f * l1;
}

double fczshl([[maybe_unused]] int ij, [[maybe_unused]] int ijref, [[maybe_unused]] double etasq,
              [[maybe_unused]] int mmat) {
  return 1.0;
}

} // namespace voran
