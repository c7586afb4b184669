// Symmetrised-Fermi fits of one trial half-value radius.
#include "nuclear/density_fits.hpp"

#include <cmath>

#include "nuclear/density_functions.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "records/ncdnvp.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLn1e30 = 69.07755278982137;

// Diffuseness of the shape of half-value radius c and mean-square radius m, and sinh and cosh of
// g = c/a (both 1e30 beyond ln 1e30, where the shape is a sharp-edged step).
struct Shape {
  double a, sh, ch;
};
Shape shape(double c, double m, const char* routine) {
  const double rad = (5 * m - 3 * c * c) / 7;
  if (!(rad > 0)) flabrt(routine, "STOP:FIT-RADIUS-BEYOND-THE-MEAN-SQUARE-RADIUS");
  Shape s{std::sqrt(rad) / kPi, 1e30, 1e30};
  const double g = c / s.a;
  if (!(g > kLn1e30)) {
    const double e = std::exp(g);
    s.sh = 0.5 * (e - 1 / e);
    s.ch = 0.5 * (e + 1 / e);
  }
  return s;
}

} // namespace

double fincvp(double& c) {
  auto& d = ncdnvp;
  const int k = d.jnrhvp, jb = d.jbouvp;
  d.vpcpsf(k, jb) = c;
  const Shape s = shape(c, d.vrmssf(k, jb), "FINCVP");
  d.vpapsf(k, jb) = s.a;
  d.vp0psf(k, jb) = (1 + s.ch) / s.sh;
  const double q = kPi * s.a / c;
  return std::cbrt(c * c * c * d.vp0psf(k, jb) * (1 + q * q)) - d.vreqsf(k, jb);
}

double finfpn(double& c) {
  auto& d = ncdnvp;
  const int k = d.jnrhvp, js = d.jrhodn, jf = d.jrhofl;
  d.rhcpsf(k, js) = c;
  const Shape s = shape(c, d.rrmssf(k, js), "FINFPN");
  d.rhapsf(k, js) = s.a;
  d.rh0psf(k, js) = d.rhcesf(k, js) * (1 + s.ch) / s.sh;
  const double q = kPi * s.a / c;
  const double cf = d.rhcpsf(k, jf), qf = kPi * d.rhapsf(k, jf) / cf;
  return c * c * c * d.rh0psf(k, js) * (1 + q * q) - cf * cf * cf * d.rh0psf(k, jf) * (1 + qf * qf);
}

double finupn(double& c) {
  auto& d = ncdnvp;
  const int k = d.jnrhvp, js = d.jrhodn, jf = d.jrhofl;
  if (!(d.rrmssf(k, js) != d.rrmssf(k, jf))) zero_kernel_stop("FINUPN");
  d.rhcpsf(k, js) = c;
  const Shape s = shape(c, d.rrmssf(k, js), "FINUPN");
  d.rhapsf(k, js) = s.a;
  const double q = kPi * s.a / c, vol = 1 + q * q;
  d.rreqsf(k, js) = c * std::cbrt((1 + s.ch) / s.sh * vol);
  const double ratio = d.rreqsf(k, jf) / c;
  d.rh0psf(k, js) = ratio * ratio * ratio * d.rhcesf(k, jf) / vol;
  d.rhcesf(k, js) = d.rh0psf(k, js) * s.sh / (1 + s.ch);
  const double folded = 1e-5 * integral_frhflr(0.0, kLn1e30 * s.a, 1e-12);
  return d.rhcesf(k, jf) - folded;
}

} // namespace voran
