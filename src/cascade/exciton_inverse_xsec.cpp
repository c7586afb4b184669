// Inverse cross sections of nucleon emission: the capture cross section of a neutron or a proton
// of kinetic energy e by the nucleus that remains.  Below 0.1 GeV per-element fits of the nuclear
// data file scaled by (A/A_ref)^(2/3); above, the empirical proton-nucleus inelastic cross
// section.  Millibarn.
#include <algorithm>
#include <cmath>

#include "cascade/exciton.hpp"
#include "numerics/flabrt.hpp"
#include "records/isotop.hpp"
#include "records/xsepar.hpp"

namespace voran {
namespace {

constexpr double kAtmdeu = 2.0141017880388152; // lower limit of the reference mass

struct Target {
  int iz, ia;
  double g2; // square of the radius correction
};

// Element and mass number of the tables, and the radius correction of the fits.
Target target(double ztar, double atar, const char* routine) {
  Target t{};
  const double zr = std::nearbyint(ztar), ar = std::nearbyint(atar);
  if (!(zr >= 0 && zr <= 100)) flabrt(routine, "CHARGE OUTSIDE THE TABLES");
  if (!(ar >= 1 && ar <= isotopdim::mxstln)) flabrt(routine, "MASS NUMBER OUTSIDE THE TABLES");
  t.iz = zr == 0 ? 1 : static_cast<int>(zr);
  t.ia = static_cast<int>(ar);
  const double m = std::max(isotop.amssst(t.iz), kAtmdeu);
  const double g = std::cbrt(atar / m);
  t.g2 = g * g;
  return t;
}

// Neutron fit of element iz at X = 10 e.
double neutron_fit(int iz, double x) {
  const Xsepar& p = xsepar;
  const double c = p.ccnxse(iz) * x, e = p.eenxse(iz) * x;
  return (x - p.zznxse(iz)) * p.aanxse(iz) / x *
         (1 + p.bbnxse(iz) * x / (c * c + 1) + p.ddnxse(iz) * x * x / (e * e * e * e + 1));
}

} // namespace

double sitsao(double e, int iz, double a) {
  double s = 45 * std::pow(a, 0.7) * (1 + 0.016 * std::sin(5.3 - 2.63 * std::log(a)));
  if (e < 2000) s *= 1 - 0.62 * std::sin(10.9 / std::pow(e, 0.28)) / std::exp(e / 200);
  if (iz == 2)
    s *= 0.8;
  else if (iz == 4)
    s *= 1 + 0.75 / std::exp(e / 75);
  return s;
}

double xinneu(double e, double ztar, double atar, double /*eex*/, double bbetaa) {
  const Target t = target(ztar, atar, "XINNEU");
  if (e > 0.1) return sitsao(1000 * e, t.iz, atar);
  if (!(e > 0)) return 0.0; // no emission at rest
  const double zs = isotop.zstlin(1, t.ia);
  const double eee = std::max(0.015 * (1 + 0.0001 * zs * zs), 0.2 * xsepar.zznxse(t.iz));
  double s;
  if (e < eee) {
    const double b = neutron_fit(t.iz, 10 * eee) / (1 + bbetaa / eee);
    s = b * (1 + bbetaa / e) * t.g2;
  } else {
    s = neutron_fit(t.iz, 10 * e) * t.g2;
  }
  return s >= 0 ? s : 0.0;
}

double xinpro(double e, double ztar, double atar, double /*eex*/, double vcoul) {
  const Target t = target(ztar, atar, "XINPRO");
  if (e > 0.1) return sitsao(1000 * e, t.iz, atar);
  if (!(e > 0)) return 0.0; // no emission at rest
  const Xsepar& p = xsepar;
  const int z = t.iz;
  const double xc = vcoul > 0 ? 10 * vcoul : p.zzpxse(z) / std::sqrt(t.g2);
  const double x = 10 * e;
  const double poly =
      1 + x * (p.bbpxse(z) +
               x * (p.ccpxse(z) + x * (p.ddpxse(z) + x * (p.eepxse(z) + x * p.ffpxse(z)))));
  const double s = p.aapxse(z) * (x - xc) / x * poly * t.g2;
  if (s < 0) {
    negxse.xseneg = s;
    return 0.0;
  }
  return s >= 0 ? s : 0.0;
}

} // namespace voran
