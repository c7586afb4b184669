#include "numerics/variates.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "numerics/flabrt.hpp"
#include "numerics/poisson_rows.hpp"
#include "numerics/random.hpp"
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

// Just below 1: a margin of a few rounding errors on a bound compared with a computed value.
constexpr double kBelowOne = 1.0 - 0x1p-50;

// e^-a for 0 <= a < 64 without a library call: e^-j/8 from a table times the Taylor series of
// e^-r to the tenth power, 0 <= r < 1/8 (its remainder is below 3e-18).  With the roundings
// the relative error stays below 2e-15.
struct NegativeExponentials {
  static constexpr int kNodes = 512;
  double e[kNodes + 1];
  NegativeExponentials() {
    for (int j = 0; j <= kNodes; ++j) e[j] = std::exp(-j / 8.0);
  }
};
const NegativeExponentials kNegativeExponentials;

inline double exp_neg_table(double a) {
  const int j = static_cast<int>(a * 8);
  const double x = j * 0.125 - a; // -r
  double p = 1.0 / 3628800;
  p = p * x + 1.0 / 362880;
  p = p * x + 1.0 / 40320;
  p = p * x + 1.0 / 5040;
  p = p * x + 1.0 / 720;
  p = p * x + 1.0 / 120;
  p = p * x + 1.0 / 24;
  p = p * x + 1.0 / 6;
  p = p * x + 0.5;
  p = p * x + 1;
  p = p * x + 1;
  return kNegativeExponentials.e[j] * p;
}

// The inversions below decide each comparison of the uniform number with a partial sum on the
// table's exponential when the two differ by more than this relative margin, which bounds the
// exponential's error and the roundings of up to kFastTerms terms taken apart; a comparison
// closer than that is settled by the same sums on the library's exponential, so that the
// count is always the one the library's exponential gives.
constexpr double kMargin = 1e-13;
constexpr int kFastTerms = 100;

} // namespace

// The rows of poisson_rows.hpp, less and plus the relative margin.
SmallMeanCdf::SmallMeanCdf() {
  for (int j = 0; j < kRows; ++j) {
    const double nu = static_cast<double>(j) / kPerUnit;
    double p = std::exp(-nu), sum = p;
    for (int k = 0; k < kTerms; ++k) {
      below[j][k] = sum * (1 - kMargin);
      above[j][k] = sum * (1 + kMargin);
      p = p * nu / (k + 1);
      sum += p;
    }
  }
  for (int j = 0; j + 1 < kRows; ++j) {
    for (int c = 0; c < kGuide; ++c) {
      const double lo = static_cast<double>(c) / kGuide;
      int k = 0;
      while (k < kTerms && !(below[j + 1][k] > lo)) ++k;
      start[j][c] = static_cast<unsigned char>(k);
    }
  }
}
const SmallMeanCdf kSmallMeanCdf;

namespace {

// The inversion on the library's exponential: the smallest k with u < P(X <= k).
int poisson_inversion_exact(double avenum, double u) {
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

// The search of the inversion below once u has passed the bound of P(X = 0).
[[gnu::noinline]] int poisson_inversion_search(double avenum, double u) {
  if (avenum <= kSmallMeanTop) {
    const int k = small_mean_count(avenum, u);
    if (k >= 0) return k;
  }
  if (avenum < 64) {
    const double below = u * (1 - kMargin), above = u * (1 + kMargin);
    double p = exp_neg_table(avenum);
    double sum = p;
    for (int k = 0; k <= kFastTerms;) {
      if (sum > above) return k;
      if (sum > below) break;
      ++k;
      p = p * avenum / k;
      sum += p;
    }
  }
  return poisson_inversion_exact(avenum, u);
}

// One step of the Poisson inversion from uniform u: the smallest k with u < P(X <= k).
inline int poisson_inversion(double avenum, double u) {
  // 1 - avenum is below P(X = 0) = e^-avenum: a u below it is 0 events without the exponential,
  // which settles most draws of a small mean (the margin covers the rounding of both sides).
  if (u < (1.0 - avenum) * kBelowOne) return 0;
  return poisson_inversion_search(avenum, u);
}

// The count of u e^nu against the partial sums 1 + nu + ... + nu^n/n!, on the library's
// exponential.
int scaled_inversion_exact(double nu, double u, int cap) {
  const double r = u * std::exp(nu);
  if (r < 1) return 0;
  double term = 1, sum = 1;
  int n = 0;
  while (sum < r && n < cap) {
    ++n;
    term *= nu / n;
    sum += term;
  }
  return n;
}

} // namespace

// The ziggurat of poisson_rows.hpp.
Ziggurat::Ziggurat() {
  double f = std::exp(-0.5 * r * r);
  x[0] = v / f; // the base block, the tail included, as a rectangle of the same area
  x[1] = r;
  x[kBlocks] = 0;
  for (int i = 2; i < kBlocks; ++i) {
    x[i] = std::sqrt(-2 * std::log(v / x[i - 1] + f));
    f = std::exp(-0.5 * x[i] * x[i]);
  }
  for (int i = 0; i < kBlocks; ++i) ratio[i] = x[i + 1] / x[i];
}
// Built once at start-up, so that a draw does not test a guard of a local static.
const Ziggurat kZiggurat;

namespace {

// A normal number beyond r (or below -r when negative), by Marsaglia's exponential
// rejection.  1 - u lies in (0, 1], so the logarithms are finite.
double normal_tail(double r, bool negative) {
  for (int trial = 0; trial < kMaxTrials; ++trial) {
    double u[2];
    flrnlp(u, 2);
    const double x = std::log(1.0 - u[0]) / r;
    const double y = std::log(1.0 - u[1]);
    if (-2 * y >= x * x) return negative ? x - r : r - x;
  }
  flabrt("NORMAL_TAIL", "TOO MANY REJECTIONS");
}

} // namespace

// The wedges and the tail, after a first uniform w that the blocks' cores did not take;
// out of line, so that the common draw saves and restores no registers for them.
[[gnu::noinline]] double normal_ziggurat_rest(double w) {
  const Ziggurat& z = kZiggurat;
  for (int trial = 0; trial < kMaxTrials; ++trial) {
    if (trial > 0) w = flrndm();
    // One uniform gives the block (its 7 lowest bits of 53) and the abscissa (the other 46).
    const auto bits = static_cast<std::uint64_t>(w * 0x1p53);
    const int i = static_cast<int>(bits & (Ziggurat::kBlocks - 1));
    const double u = 2 * (static_cast<double>(bits >> 7) * 0x1p-46) - 1;
    if (std::fabs(u) < z.ratio[i]) return u * z.x[i];
    if (i == 0) return normal_tail(Ziggurat::r, u < 0);
    // A wedge: accept under the density between the block's two edges.
    const double x = u * z.x[i];
    const double f0 = std::exp(-0.5 * (z.x[i] * z.x[i] - x * x));
    const double f1 = std::exp(-0.5 * (z.x[i + 1] * z.x[i + 1] - x * x));
    if (f1 + flrndm() * (f0 - f1) < 1.0) return x;
  }
  flabrt("NORMAL_ZIGGURAT", "TOO MANY REJECTIONS");
}

double normal_ziggurat() { return ziggurat_draw(); }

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

// A normal number at or above lo, after a first one below it (about 2e-9 of the draws at a
// mean of 8, fewer above).
[[gnu::noinline, gnu::cold]] double normal_redrawn_above(double lo) {
  for (int trial = 1; trial < kMaxTrials; ++trial) {
    const double g = normal_ziggurat();
    if (g >= lo) return g;
  }
  flabrt("IPOIDS", "TOO MANY REJECTIONS");
}

namespace {
[[gnu::noinline]] int poisson_normal(double avenum) { return poisson_normal_count(avenum); }
} // namespace

int ipoids(double avenum) {
  if (avenum > 8.0) return poisson_normal(avenum);
  if (avenum < 1e-30) return 0;
  return poisson_inversion(avenum, flrndm());
}

int poisson_inverse(double avenum, double u) { return poisson_inversion(avenum, u); }

int kpoids(double avenum) { return poisson_inversion(avenum, flrndm()); }

int poisson_scaled_inversion(double nu, double u, int cap) {
  if (nu >= 0 && nu <= kSmallMeanTop) {
    const int k = small_mean_count(nu, u);
    if (k >= 0 && k <= cap) return k;
  }
  if (!(nu < 64)) return scaled_inversion_exact(nu, u, cap);
  // u e^nu from the table's e^-nu, compared with the margin as in the inversion above.
  const double r = u / exp_neg_table(nu);
  if (r < 1 - kMargin) return 0;
  if (r >= 1 + kMargin) {
    const double below = r * (1 - kMargin), above = r * (1 + kMargin);
    double term = 1, sum = 1;
    const int last = std::min(kFastTerms, cap - 1);
    for (int n = 0; n <= last; ++n) {
      if (sum >= above) return n;
      if (!(sum < below)) break;
      term *= nu / (n + 1);
      sum += term;
    }
  }
  return scaled_inversion_exact(nu, u, cap);
}

PoissonCdf::PoissonCdf(double nu) : nu_(nu) {
  if (!(nu > 0 && nu < 50)) flabrt("POISSONCDF", "MEAN OUT OF RANGE");
  // The partial sums of e^nu, each term from the last; the probabilities relative to e^nu.
  const double enu = std::exp(nu);
  double term = 1, sum = 1;
  for (int n = 0; n < kTerms; ++n) {
    const double cdf = sum / enu;
    if (!(cdf < 1 - 1e-12)) break; // the last probabilities are left to the inversion
    below_[n] = cdf * (1 - kMargin);
    above_[n] = cdf * (1 + kMargin);
    n_ = n + 1;
    term *= nu / (n + 1);
    sum += term;
  }
}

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
    g = normal_ziggurat();
  } while (std::abs(g) > 4.5);
  return xsitox(g, elleix, ilvl) * sigma + mean;
}

} // namespace voran
