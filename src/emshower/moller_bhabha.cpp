// Moller (e-e-) and Bhabha (e+e-) scattering on a free atomic electron at rest. The kinetic
// energy fraction of the delta ray is drawn from 1/x^2 and corrected by rejection against the
// free-electron cross section; the two outgoing directions follow from two-body kinematics in
// one plane with the incident direction, on opposite sides of it.
#include "emshower/moller_bhabha.hpp"
#include "emshower/shower_services.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr long kMaxTrials = 1000000; // bound of the rejection loops
constexpr double kAlongZ = 2.5e-31;  // sin^2 below which a direction is taken along z
constexpr double kTouch = 2e-15;     // renormalise a unit vector beyond this error

// Lowest kinetic energy fraction of a delta ray: the production threshold of the medium (or of
// its alternate medium) over the kinetic energy.
double lowest_fraction(int mmat, double ekin) {
  const int alt = wydmat.malwyd(mmat);
  const int med = alt > 0 ? alt : mmat;
  return (wydthr.eepmin(med) - wydswt.amewyd) / ekin;
}

// Fraction x in [xmin, 1/2] of the kinetic energy given to the slower electron, from the Moller
// cross section 1/x^2 + 1/(1-x)^2 + ((g-1)/g)^2 - (2g-1)/g^2 / (x (1-x)) at Lorentz factor g:
// the constant term uniformly, the others as 1/z^2 on [xmin, 1 - xmin] with a rejection that
// reuses the refused number, folded onto the lower half.
double moller_fraction(double gammm1, double xmin) {
  const double gamma = 1.0 + gammm1;
  const double tgm1og = (2.0 * gammm1 + 1.0) / (gamma * gamma);
  const double gm1ogs = (gammm1 / gamma) * (gammm1 / gamma);
  const double onmxmn = 1.0 - xmin;
  const double deltax = 0.5 - xmin;
  const double zmxzmn = xmin * onmxmn;
  const double deltaz = onmxmn - xmin;
  const double ai1bar = gm1ogs * deltax;
  const double ai23ba = deltaz / zmxzmn - std::log(onmxmn / xmin) * tgm1og;
  const double r = flrndm() * (ai1bar + ai23ba);
  if (r < ai1bar) return xmin + deltax * r / ai1bar;
  double f = (r - ai1bar) / ai23ba;
  const double frejmx = 1.0 - xmin * tgm1og;
  for (long n = 0; n < kMaxTrials; ++n) {
    const double z = zmxzmn / (onmxmn - f * deltaz);
    const double freje = (1.0 - z * tgm1og) / frejmx;
    const double xi = flrndm();
    if (xi < freje) return z > 0.5 ? 1.0 - z : z;
    f = (xi - freje) / (1.0 - freje);
  }
  flabrt("MOLLER", "ENERGY FRACTION NOT SAMPLED");
}

// Fraction x in [xmin, 1] of the kinetic energy given to the electron, from the Bhabha cross
// section 1/(beta^2 x^2) - B1/x + B2 - B3 x + B4 x^2, sampled as 1/x^2 with a rejection that
// reuses the refused number.
double bhabha_fraction(double gammm1, double xmin) {
  const double gamma = 1.0 + gammm1;
  const double yy = 1.0 / (1.0 + gamma);
  const double beta2 = (1.0 + gamma) * gammm1 / (gamma * gamma);
  const double yp = yy * gammm1;
  const double b1 = 2.0 - yy * yy;
  const double b2 = (3.0 + yy * yy) * yp;
  const double b4 = yp * yp * yp;
  const double b3 = yp * yp + b4;
  const double deltax = 1.0 - xmin;
  double xi = flrndm();
  for (long n = 0; n < kMaxTrials; ++n) {
    const double x = xmin / (1.0 - xi * deltax);
    const double freje = 1.0 - beta2 * x * (b1 - x * (b2 - x * (b3 - b4 * x)));
    const double xi2 = flrndm();
    if (xi2 < freje) return x;
    xi = (xi2 - freje) / (1.0 - freje);
  }
  flabrt("BHABHA", "ENERGY FRACTION NOT SAMPLED");
}

// Cosine and sine of a polar angle from its squared sine, rounding kept inside [0, 1].
void polar(double sin2, double& costhe, double& sinthe) {
  const double s2 = std::clamp(sin2, 0.0, 1.0);
  sinthe = std::sqrt(s2);
  costhe = std::sqrt(1.0 - s2);
}

// The two outgoing particles of a collision of the top entry np (total energy eprim, kinetic
// energy ekin) in which the slower one takes the kinetic energy eklow: the faster one stays in
// entry np, the slower one is pushed on top. Both are electrons here; the callers set the charges,
// generation counters and paths. A full stack stops the run with stop_message; routine names
// the caller in the stop of a sampling loop.
void two_body_products(int np, double eprim, double ekin, double eklow, const char* routine,
                       const char* stop_message) {
  Wydstk& w = wydstk;
  const double m = wydswt.amewyd;
  if (np > dimpar::mestck - 1) {
    rt::write_l(iounit::lunout, stop_message);
    rt::stop_error(stop_message);
  }
  const double ekhgh = ekin - eklow;
  const double etlow = eklow + m;
  const double ethgh = eprim - eklow;
  const double uold = w.uwyd(np), vold = w.vwyd(np), wold = w.wwyd(np);

  double cosphi, sinphi;
  unit_disc_azimuth(cosphi, sinphi, routine);

  // The faster particle, in the incident entry.
  double ct, st;
  polar(2.0 * m * eklow / ((ethgh + m) * ekin), ct, st);
  w.etwyd(np) = ethgh;
  w.pmwyd(np) = std::sqrt(ekhgh * (ekhgh + 2.0 * m));
  double u = uold, v = vold, ww = wold;
  turn_direction(ct, st, cosphi, sinphi, u, v, ww);
  w.uwyd(np) = u;
  w.vwyd(np) = v;
  w.wwyd(np) = ww;
  w.upol(np) = -2;
  w.vpol(np) = w.wpol(np) = 0;

  // The slower particle, on top: the opposite side of the incident direction.
  const int nn = np + 1;
  w.npwyd = nn;
  inherit_place(w, np, nn);
  w.etwyd(nn) = etlow;
  w.pmwyd(nn) = std::sqrt(eklow * (eklow + 2.0 * m));
  polar(2.0 * m * ekhgh / ((m + etlow) * ekin), ct, st);
  u = uold;
  v = vold;
  ww = wold;
  turn_direction(ct, -st, cosphi, sinphi, u, v, ww);
  w.uwyd(nn) = u;
  w.vwyd(nn) = v;
  w.wwyd(nn) = ww;
  w.upol(nn) = -2;
  w.vpol(nn) = w.wpol(nn) = 0;

  // A free electron at rest: no recoiling nucleus, one electron taken from the atom.
  resnuc.ichbln = 1;
  resnuc.pxres = resnuc.pyres = resnuc.pzres = 0;
}

} // namespace

void unit_disc_azimuth(double& cosphi, double& sinphi, const char* who) {
  for (long n = 0; n < kMaxTrials; ++n) {
    const double r1 = 2.0 * flrndm() - 1.0;
    const double r2 = 2.0 * flrndm() - 1.0;
    const double rsq = r1 * r1 + r2 * r2;
    // The centre itself has no direction.
    if (rsq <= 1.0 && rsq > 0.0) {
      cosphi = (r1 * r1 - r2 * r2) / rsq;
      sinphi = 2.0 * r1 * r2 / rsq;
      return;
    }
  }
  flabrt(who, "AZIMUTH NOT SAMPLED");
}

void turn_direction(double costhe, double sinthe, double cosphi, double sinphi, double& u,
                    double& v, double& w) {
  const double s0sq = u * u + v * v;
  if (s0sq < kAlongZ) {
    u = sinthe * cosphi;
    v = sinthe * sinphi;
    w = costhe * w;
    return;
  }
  if (w < 0.0) cosphi = -cosphi;
  const double sinth0 = std::sqrt(s0sq);
  const double cosph0 = u / sinth0, sinph0 = v / sinth0;
  const double uprime = sinthe * cosphi, vprime = sinthe * sinphi;
  const double un = cosph0 * uprime * w - sinph0 * vprime + u * costhe;
  const double vn = sinph0 * uprime * w + cosph0 * vprime + v * costhe;
  const double wn = costhe * w - sinth0 * uprime;
  // Rounding of the turn: back onto the unit sphere by the first terms of 1/sqrt(1 + t).
  const double t = un * un + vn * vn + wn * wn - 1.0;
  const double f = std::abs(t) > kTouch ? 1.0 - t * (0.5 - 0.375 * t) : 1.0;
  u = un * f;
  v = vn * f;
  w = wn * f;
}

void moller(int mmat) {
  Wydstk& w = wydstk;
  const int np = w.npwyd;
  const double m = wydswt.amewyd;
  const double eprim = w.etwyd(np);
  const double ekin = eprim - m;
  const double xmin = lowest_fraction(mmat, ekin);
  const double x = moller_fraction(ekin / m, xmin);
  two_body_products(np, eprim, ekin, x * ekin, "MOLLER", " WYD stack too small! Stop in Moller");
  // The delta ray is a new particle; the scattered electron keeps its generation and path.
  const int nn = np + 1;
  w.ichwyd(nn) = -1;
  w.llowyd(nn) = w.llowyd(np) + 1;
  w.cmpwyd(nn) = 0;
}

void bhabha(int mmat) {
  Wydstk& w = wydstk;
  const int np = w.npwyd;
  const double m = wydswt.amewyd;
  const double eprim = w.etwyd(np);
  const double ekin = eprim - m;
  const double xmin = lowest_fraction(mmat, ekin);
  double x = bhabha_fraction(ekin / m, xmin);
  // The electron is the slower particle unless it took at least half of the kinetic energy.
  const bool electron_faster = !(x < 0.5);
  if (electron_faster) x = 1.0 - x;
  if (!(x >= 0.0)) x = 0.0;
  two_body_products(np, eprim, ekin, x * ekin, "BHABHA", " WYD stack too small! Stop in Bhabha");
  const int nn = np + 1;
  const int lin = w.llowyd(np);
  if (electron_faster) {
    // The positron, on top, carries on the incident path.
    w.ichwyd(np) = -1;
    w.llowyd(np) = lin + 1;
    w.ichwyd(nn) = 1;
    w.llowyd(nn) = lin;
    w.cmpwyd(nn) = w.cmpwyd(np);
    w.cmpwyd(np) = 0;
  } else {
    w.ichwyd(nn) = -1;
    w.llowyd(nn) = lin + 1;
    w.cmpwyd(nn) = 0;
  }
}

} // namespace voran
