#include "numerics/variates.hpp"

#include <cmath>
#include <string_view>

#include "numerics/flabrt.hpp"
#include "run/random.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

// Trials after which a resampling loop is taken to be stuck (every loop below accepts at least
// about half of its trials, so this is never reached by chance).
constexpr int kMaxTrials = 1000;

// Largest number the Poisson inversion returns.
constexpr int kPoissonCap = 20001;

// -ln of the product of k factors (1 - u) of fresh uniforms, the sum of k unit exponentials;
// the last uniform's factor is taken first, as the integer-order entry does.  k <= 10.
double exponential_sum(int k, bool last_first) {
  double u[10] = {};
  flrnlp(u, k);
  double c;
  if (last_first) {
    c = 1.0 - u[k - 1];
    for (int i = 0; i < k - 1; ++i) c *= 1.0 - u[i];
  } else {
    c = 1.0;
    for (int i = 0; i < k; ++i) c *= 1.0 - u[i];
  }
  // Every factor is at least 2^-53, so c > 0 and the logarithm is finite.
  return -std::log(c);
}

// Half the square of a standard normal number by the polar method.  A pair with s = 0 is
// rejected too: its logarithm would be infinite.
double half_normal_square(std::string_view chrout) {
  for (int trial = 0; trial < kMaxTrials; ++trial) {
    double ab[2];
    flrnlp(ab, 2);
    const double s = ab[0] * ab[0] + ab[1] * ab[1];
    if (s <= 1.0 && s > 0.0) return -ab[0] * ab[0] * std::log(s) / s;
  }
  flabrt(chrout, "TOO MANY REJECTIONS");
}

// Gamma variate of order n + 1/2, with the name of the entry for its messages.
double half_integer_gamma(int n, std::string_view chrout) {
  if (n < 0 || n > 10) flabrt(chrout, "INVALID N");
  double t = half_normal_square(chrout);
  if (n >= 1) t += exponential_sum(n, false);
  return t;
}

// One step of the Poisson inversion from uniform u: the smallest k with u < P(X <= k).
int poisson_inversion(double avenum, double u) {
  double p = std::exp(-avenum);
  double sum = p;
  int k = 0;
  while (u >= sum) {
    if (k >= kPoissonCap) break;
    ++k;
    p = p * avenum / k;
    sum += p;
  }
  return k;
}

} // namespace

double flrnxn(int n) {
  if (n < 0 || n > 9) flabrt("FLRNXN", "INVALID N");
  return exponential_sum(n + 1, true);
}

double flrngd(int n) {
  if (n < 1 || n > 10) flabrt("FLRNGN", "INVALID N");
  return std::sqrt(exponential_sum(n, false));
}

double flrnxe(int n) { return half_integer_gamma(n, "FLRNXE"); }

double flrnge(int n) { return std::sqrt(half_integer_gamma(n, "FLRNGE")); }

double smstud(int n) {
  if (n <= 0) flabrt("SMSTUD", "INVALID N");
  // w is half a chi-square variate with n degrees of freedom.  It is exactly 0 only when every
  // uniform it was built from was 0 (about 2^-53 per draw); such a w is drawn again rather
  // than divided by.
  double w = 0.0;
  for (int trial = 0; w <= 0.0; ++trial) {
    if (trial >= kMaxTrials) flabrt("SMSTUD", "TOO MANY REJECTIONS");
    w = (n % 2 == 1) ? flrnxe((n - 1) / 2) : flrnxn(n / 2 - 1);
  }
  const double rho = std::sqrt(w / n);
  double g;
  flnrrn(g);
  g /= 1.4142135623730951;
  return g / rho;
}

int ipoids(double avenum) {
  if (avenum > 8.0) {
    const double sigma = std::sqrt(avenum);
    double g = 0.0;
    for (int trial = 0;; ++trial) {
      if (trial >= kMaxTrials) flabrt("IPOIDS", "TOO MANY REJECTIONS");
      flnrrn(g);
      if (g >= -2.1 * sigma) break;
    }
    const double v = sigma * g + avenum + (g - 1.0) * (g + 1.0) / 6.0 - g / (12.0 * sigma);
    const int k = rt::nint(v);
    return k < 0 ? 0 : k;
  }
  if (avenum < 1e-30) return 0;
  return poisson_inversion(avenum, flrndm());
}

int kpoids(double avenum) { return poisson_inversion(avenum, flrndm()); }

void norred(double& rgauss, double& redsig) {
  redsig = std::fabs(redsig);
  if (redsig > 1.0) {
    for (int trial = 0; trial < kMaxTrials; ++trial) {
      flnrrn(rgauss);
      if (std::fabs(rgauss) <= redsig) return;
    }
  } else {
    // A narrow window: uniform proposals inside it, accepted with the normal density's ratio
    // to its peak (at least exp(-1/2)).
    for (int trial = 0; trial < kMaxTrials; ++trial) {
      const double x = (2.0 * flrndm() - 1.0) * redsig;
      if (flrndm() < std::exp(-0.5 * x * x)) {
        rgauss = x;
        return;
      }
    }
  }
  flabrt("NORRED", "TOO MANY REJECTIONS");
}

void udplth(double& costhe, double& sinthe) {
  costhe = 2.0 * flrndm() - 1.0;
  sinthe = std::sqrt((1.0 - costhe) * (1.0 + costhe));
}

double xsitox(double xsixsi, std::span<const double, 6> elleix, int ilvl) {
  const double x = xsixsi;
  const double x2 = x * x;
  const double x3 = x2 * x;
  const double x4 = x2 * x2;
  const double x5 = x4 * x;
  const double g1 = elleix[2];
  const double g2 = elleix[3];
  const double g3 = elleix[4];
  const double g4 = elleix[5];
  double r = x + g1 / 6.0 * (x2 - 1.0);
  if (ilvl < 2) return r;
  r += g2 / 24.0 * (x3 - 3.0 * x) - g1 * g1 / 36.0 * (2.0 * x3 - 5.0 * x);
  if (ilvl < 3) return r;
  r += g3 / 120.0 * (x4 - 6.0 * x2 + 3.0) - g1 * g2 / 24.0 * (x4 - 5.0 * x2 + 2.0) +
       g1 * g1 * g1 / 324.0 * (12.0 * x4 - 53.0 * x2 + 17.0);
  if (ilvl < 4) return r;
  r += g4 / 720.0 * (x5 - 10.0 * x3 + 15.0 * x) -
       g2 * g2 / 384.0 * (3.0 * x5 - 24.0 * x3 + 29.0 * x) -
       g1 * g3 / 180.0 * (2.0 * x5 - 17.0 * x3 + 21.0 * x) +
       g1 * g1 * g2 / 288.0 * (14.0 * x5 - 103.0 * x3 + 107.0 * x) -
       g1 * g1 * g1 * g1 / 7776.0 * (252.0 * x5 - 1688.0 * x3 + 1511.0 * x);
  return r;
}

double cumulant_variate(double mean, double sigma2, std::span<const double, 6> escumr,
                        std::span<const double, 6> dccumr, std::span<double, 6> elleix, int ilvl,
                        const char* routine) {
  if (!(sigma2 > 0)) return mean;
  const double sigma = std::sqrt(sigma2);
  elleix[0] = elleix[1] = 0;
  elleix[2] = (escumr[2] + dccumr[2]) / (sigma * sigma2);
  if (ilvl >= 2) elleix[3] = (escumr[3] + dccumr[3]) / (sigma2 * sigma2);
  if (ilvl >= 3) elleix[4] = (escumr[4] + dccumr[4]) / (sigma * sigma2 * sigma2);
  if (ilvl >= 4) elleix[5] = (escumr[5] + dccumr[5]) / (sigma2 * sigma2 * sigma2);
  double g = 0;
  int tries = 0;
  do {
    if (++tries > 1000) flabrt(routine, "GAUSSIAN RESAMPLING DOES NOT END");
    flnrrn(g);
  } while (std::abs(g) > 4.5);
  return xsitox(g, elleix, ilvl) * sigma + mean;
}

} // namespace voran
