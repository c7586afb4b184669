#include "numerics/legendre_sampling.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"

namespace voran {

namespace {

constexpr double kNegligible = 5e-16;
constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2OverPi = 0.7978845608028653;

// mu from the linear density a0 + a1 mu on [-1, 1] by inversion of its cumulative
// distribution, given the uniform u in [-1, 1).  The root is written in the form that has no
// cancellation; the radicand equals (a0 + a1 mu)^2 and is clamped against rounding below 0.
double invert_linear(double a0, double a1, double u) {
  const double s = 2.0 * a0 * u + a1;
  return s / (a0 + std::sqrt(std::max(0.0, a1 * s + a0 * a0)));
}

// The linear case: a0 + a1 mu.
double sample_linear(const double* a) {
  const double u = 2.0 * flrndm() - 1.0;
  if (std::fabs(a[1]) < kNegligible) return u;
  return invert_linear(a[0], a[1], u);
}

// The general case, order l >= 2: rejection from the four-part envelope.
double sample_general(double* a, int l, std::string_view chrout) {
  if (std::fabs(a[0] - 0.5) >= kNegligible) {
    const double scale = 0.5 / a[0];
    for (int i = 0; i <= l; ++i) a[i] *= scale;
  }
  const double a0 = a[0];
  const double a1 = a[1];

  double sum = 0.0;
  for (int i = 2; i <= l; ++i) sum += std::sqrt(static_cast<double>(i)) * std::fabs(a[i]);
  const double c1 = kSqrt2OverPi * sum;
  const double p1 = kPi * c1;

  double c2 = 0.0, c3 = 0.0, c4 = 0.0, p2 = 0.0, p3 = 0.0, p4 = 0.0;
  if (std::fabs(a1) < kNegligible) {
    c3 = a0;
    p3 = 2.0 * c3;
  } else if (a1 > 0.0) {
    c2 = a1;
    p2 = 2.0 * a1;
    if (a1 <= a0) {
      c3 = a0 - a1;
      p3 = 2.0 * c3;
    }
  } else {
    c4 = -a1;
    p4 = -2.0 * a1;
    if (a1 >= -a0) {
      c3 = a0 + a1;
      p3 = 2.0 * c3;
    }
  }
  const double p13 = p1 + p3;
  const double ptot = p13 + p2 + p4;

  // The envelope's area is ptot and the series' is 1, so a trial is accepted with probability
  // at least 1 / ptot; after 100 ptot trials (plus a margin) the loop is taken to be stuck.
  const double max_trials = 100.0 * ptot + 1000.0;
  double r = flrndm();
  for (double trial = 0.0;; trial += 1.0) {
    if (trial >= max_trials) flabrt(chrout, "TOO MANY REJECTIONS");
    r *= ptot;
    // u ptot may round up to ptot; it is kept inside the envelope's last non-empty part.
    if (r >= ptot) r = std::nextafter(ptot, 0.0);
    double mu, sinthe;
    if (r < p1) {
      // Density 1 / sqrt(1 - mu^2): mu = sin(phi) with phi uniform, through t = tan(phi / 2).
      const double t = std::tan((2.0 * r / p1 - 1.0) * (kPi / 4.0));
      const double d = 1.0 + t * t;
      mu = 2.0 * t / d;
      sinthe = (1.0 + t) * (1.0 - t) / d;
    } else {
      if (r < p13) {
        mu = 2.0 * (r - p1) / p3 - 1.0;
      } else {
        const double rr = r - p13;
        // Only one of the two parts is non-empty; rounding of rr against p2 must not select
        // an empty part.
        if (rr < p2 || p4 <= 0.0) {
          mu = invert_linear(c2, c2, std::min(2.0 * rr / p2 - 1.0, 1.0));
        } else {
          mu = invert_linear(c4, -c4, std::min(2.0 * rr / p4 - 1.0, 1.0));
        }
      }
      sinthe = std::sqrt(std::max(0.0, (1.0 + mu) * (1.0 - mu)));
    }
    if (sinthe < 1e-30) {
      r = flrndm(); // at the pole the envelope is infinite: a fresh trial
      continue;
    }
    // The series by the three-term recurrence l P_l = (2l - 1) mu P_(l-1) - (l - 1) P_(l-2).
    double pm2 = 1.0, pm1 = mu;
    double f = a0 + a1 * mu;
    for (int i = 2; i <= l; ++i) {
      const double p = ((2 * i - 1) * mu * pm1 - (i - 1) * pm2) / i;
      f += a[i] * p;
      pm2 = pm1;
      pm1 = p;
    }
    const double g = c1 / sinthe + c2 * (1.0 + mu) + c3 + c4 * (1.0 - mu);
    const double q = f / g;
    const double u2 = flrndm();
    if (u2 < q) return mu;
    // The part of u2 above q is uniform on [q, 1): rescaled, it is the next trial's number.
    r = (u2 - q) / (1.0 - q);
  }
}

// A series needs a positive a_0 (its integral is 2 a_0) and its coefficients up to the order.
void check_series(std::span<double> acoleg, int order, std::string_view chrout) {
  if (static_cast<int>(acoleg.size()) < order + 1) flabrt(chrout, "TOO FEW COEFFICIENTS");
  if (!(acoleg[0] > 0.0)) flabrt(chrout, "NON-POSITIVE A0");
}

} // namespace

double cslgnd(int nlgndr, std::span<double> acoleg) {
  if (nlgndr < 1) return 2.0 * flrndm() - 1.0;
  check_series(acoleg, nlgndr, "CSLGND");
  double* a = acoleg.data();
  int l = nlgndr;
  while (l > 0 && !(std::fabs(a[l] / a[0]) > kNegligible)) --l;
  if (l == 0) return 2.0 * flrndm() - 1.0;
  if (l == 1) return sample_linear(a);
  return sample_general(a, l, "CSLGND");
}

double cosleg(std::span<double> acoleg) {
  check_series(acoleg, 2, "COSLEG");
  double* a = acoleg.data();
  if (std::fabs(a[2]) < kNegligible) return sample_linear(a);
  return sample_general(a, 2, "COSLEG");
}

} // namespace voran
