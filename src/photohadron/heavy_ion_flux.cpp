// Equivalent photons of a point charge moving with Lorentz factor gamma: the flux density
// (omega/gamma)^2 K1(omega b/gamma)^2 / pi^2, its integral outside the radius in closed form,
// and the part of the two-photon luminosity where the two nuclei would overlap, integrated
// with adaptive Gauss-Legendre rules of 2 to 64 points.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "photohadron/flux_gauss_data.hpp"
#include "photohadron/heavy_ion_flux.hpp"
#include "records/pofsrc.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

// Polynomial approximations of the Handbook of Mathematical Functions (Abramowitz and Stegun),
// formulas 9.8.1 to 9.8.8, coefficients as published.
double wkt_bessi0(double x) {
  const double ax = std::abs(x);
  if (ax < 3.75) {
    const double y = (x / 3.75) * (x / 3.75);
    return 1.0 + y * (3.5156229 +
                      y * (3.0899424 +
                           y * (1.2067492 + y * (0.2659732 + y * (0.0360768 + y * 0.0045813)))));
  }
  const double y = 3.75 / ax;
  return std::exp(ax) / std::sqrt(ax) *
         (0.39894228 +
          y * (0.01328592 +
               y * (0.00225319 +
                    y * (-0.00157565 +
                         y * (0.00916281 +
                              y * (-0.02057706 +
                                   y * (0.02635537 + y * (-0.01647633 + y * 0.00392377))))))));
}

double wkt_bessi1(double x) {
  const double ax = std::abs(x);
  double r = 0.0;
  if (ax < 3.75) {
    const double y = (x / 3.75) * (x / 3.75);
    r = ax *
        (0.5 + y * (0.87890594 +
                    y * (0.51498869 +
                         y * (0.15084934 + y * (0.02658733 + y * (0.00301532 + y * 0.00032411))))));
  } else {
    const double y = 3.75 / ax;
    r = std::exp(ax) / std::sqrt(ax) *
        (0.39894228 +
         y * (-0.03988024 +
              y * (-0.00362018 +
                   y * (0.00163801 +
                        y * (-0.01031555 +
                             y * (0.02282967 +
                                  y * (-0.02895312 + y * (0.01787654 + y * -0.00420059))))))));
  }
  return x < 0.0 ? -r : r;
}

double wkt_bessk0(double x) {
  if (x < 2.0) {
    const double y = x * x / 4.0;
    return -std::log(x / 2.0) * wkt_bessi0(x) +
           (-0.57721566 +
            y * (0.42278420 +
                 y * (0.23069756 +
                      y * (0.03488590 + y * (0.00262698 + y * (0.00010750 + y * 0.0000074))))));
  }
  const double y = 2.0 / x;
  return std::exp(-x) / std::sqrt(x) *
         (1.25331414 +
          y * (-0.07832358 +
               y * (0.02189568 +
                    y * (-0.01062446 + y * (0.00587872 + y * (-0.00251540 + y * 0.00053208))))));
}

double wkt_bessk1(double x) {
  if (x < 2.0) {
    const double y = x * x / 4.0;
    return std::log(x / 2.0) * wkt_bessi1(x) +
           (1.0 / x) *
               (1.0 + y * (0.15443144 +
                           y * (-0.67278579 +
                                y * (-0.18156897 +
                                     y * (-0.01919402 + y * (-0.00110404 + y * -0.00004686))))));
  }
  const double y = 2.0 / x;
  return std::exp(-x) / std::sqrt(x) *
         (1.25331414 +
          y * (0.23498619 +
               y * (-0.03655620 +
                    y * (0.01504268 + y * (-0.00780353 + y * (0.00325614 + y * -0.00068245))))));
}

double wkt_ggflcl(double xi) {
  const double k0 = wkt_bessk0(xi), k1 = wkt_bessk1(xi);
  return 2.0 / std::numbers::pi * (xi * k0 * k1 - 0.5 * xi * xi * (k1 * k1 - k0 * k0));
}

double wkt_ggfnuc(double w, double rho, double gamma) {
  const double k1 = wkt_bessk1(w * rho / gamma);
  const double wg = w / gamma;
  return wg * wg * k1 * k1 / (std::numbers::pi * std::numbers::pi);
}

namespace {

// Adaptive rule: orders 2 to 64 points until two successive estimates agree to 1 %; returns the
// accepted estimate and, in `before`, the one of the order before it.  A zero estimate counts
// as converged.
template <typename F>
double adaptive_gauss(F&& f, double a, double b, const char* warning, double& before) {
  const double h = 0.5 * (b - a), c = 0.5 * (a + b);
  double prev = 0.0, est = 0.0;
  int pos = 0;
  for (int n = 2; n <= 64; n *= 2) {
    double s = 0.0;
    for (int i = 0; i < n; ++i)
      s += flux_gauss_weights[pos + i] * f(h * flux_gauss_abscissae[pos + i] + c);
    est = h * s;
    pos += n;
    if (est == 0.0 || std::abs((prev - est) / est) < 0.01) {
      before = prev;
      return est;
    }
    if (n < 64) prev = est;
  }
  if (poinou.lpri > 4) rt::write(poinou.lo, "(1X,A)", warning);
  before = prev;
  return est;
}

int last_intervals = 0;

} // namespace

double wkt_ggfaux(double b1) {
  const auto& s = pofsrc;
  const double r = s.radsrc(1);
  const double w1 = s.pgam(4, 1), w2 = s.pgam(4, 2);
  const double g1 = s.gamsrc(1), g2 = s.gamsrc(2);
  const double bmin = std::max(b1 - 2.0 * r, r), bmax = b1 + 2.0 * r;
  const double n1 = wkt_ggfnuc(w1, b1, g1);
  auto integrand = [&](double b2) {
    const double c = std::clamp((b1 * b1 + b2 * b2 - 4.0 * r * r) / (2.0 * b1 * b2), -1.0, 1.0);
    return b2 * n1 * wkt_ggfnuc(w2, b2, g2) * std::acos(c);
  };
  double before = 0.0;
  return adaptive_gauss(integrand, bmin, bmax, " (b2) GAUSS MAY BE INACCURATE", before);
}

double wkt_ggflcr(double /*xi*/) {
  const double r = pofsrc.radsrc(1);
  auto integrand = [&](double t) {
    const double b1 = r * std::exp(t);
    return wkt_ggfaux(b1) * b1 * b1;
  };
  double sum = 0.0, a = 0.0, b = 0.25;
  last_intervals = 0;
  // The integrand falls off like exp(-2 omega b / gamma): 1400 intervals (b1 up to R e^700)
  // lie far beyond any physical range and keep the loop finite.
  for (int iv = 0; iv < 1400; ++iv) {
    double before = 0.0;
    sum += adaptive_gauss(integrand, a, b, " (b1) GAUSS MAY BE INACCURATE", before);
    ++last_intervals;
    if (sum == 0.0 || std::abs(before / sum) <= 0.01) break;
    a = b;
    b += 0.5;
  }
  return 4.0 * std::numbers::pi * sum;
}

int wkt_ggflcr_intervals() { return last_intervals; }

} // namespace voran
