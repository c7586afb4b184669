// Density and potential shapes of the isotope tabulation.
#include "nuclear/density_functions.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/currpt.hpp"
#include "records/ncdnvp.hpp"
#include "records/nucgeo.hpp"

namespace voran {

namespace {

constexpr double kPiM32 = 0.17958712212516656;   // pi^(-3/2)
constexpr double kTwoPiM32 = 0.3591742442503331; // 2 pi^(-3/2)
constexpr double kP2PiM32 = 0.11972474808344435; // (2/3) pi^(-3/2)
constexpr double kTiny = 5e-16;
constexpr double kSmallR = 1e-6; // fm: below it the Laplacian takes its value at the centre

// Parameters of the symmetrised-Fermi form of kind k, profile f; a diffuseness that is not
// positive cannot describe a density.
struct Fermi {
  double c, a, rho0;
};
Fermi fermi(int k, int f) {
  const Fermi p{ncdnvp.rhcpsf(k, f), ncdnvp.rhapsf(k, f), ncdnvp.rh0psf(k, f)};
  if (!(p.a > 0)) flabrt("WSTOAP", "STOP:WSTOAP-DENSITY-DIFFUSENESS-NOT-POSITIVE");
  return p;
}

struct Shell {
  double bs, bp, ap, s, p;
};
Shell shell(int k, int f) {
  const Shell h{ncdnvp.rhapsf(k, f), ncdnvp.rhcpsf(k, f), ncdnvp.rh0psf(k, f), ncdnvp.sshlnc(k),
                ncdnvp.pshlnc(k)};
  if (!(h.bs > 0) || !(h.bp > 0)) flabrt("WSTOAP", "STOP:WSTOAP-SHELL-WIDTH-NOT-POSITIVE");
  return h;
}

} // namespace

double frhopn(double r, int k) {
  const int f = ncdnvp.jrhodn;
  if (!ncdnvp.lshmdu) {
    const Fermi p = fermi(k, f);
    return p.rho0 * std::sinh(p.c / p.a) / (std::cosh(p.c / p.a) + std::cosh(r / p.a));
  }
  const Shell h = shell(k, f);
  const double bs2 = h.bs * h.bs, bp2 = h.bp * h.bp;
  double rho = kPiM32 * h.s * std::exp(-r * r / bs2) / (bs2 * h.bs);
  if (h.p > kTiny) {
    const double x = h.ap * r / bp2;
    rho += kP2PiM32 * h.p * (1.5 * (bp2 - h.ap * h.ap) / bp2 + x * x) * std::exp(-r * r / bp2) /
           (bp2 * h.bp);
  }
  return rho;
}

double frhppn(double r, int k) {
  const int f = ncdnvp.jrhodn;
  if (!ncdnvp.lshmdu) {
    const Fermi p = fermi(k, f);
    const double d = std::cosh(p.c / p.a) + std::cosh(r / p.a);
    return -p.rho0 * std::sinh(p.c / p.a) * std::sinh(r / p.a) / (p.a * d * d);
  }
  const Shell h = shell(k, f);
  const double bs2 = h.bs * h.bs, bp2 = h.bp * h.bp, ap2 = h.ap * h.ap;
  double d = -kTwoPiM32 * h.s * r * std::exp(-r * r / bs2) / (bs2 * bs2 * h.bs);
  if (h.p > kTiny) {
    d += kP2PiM32 * h.p * ((5 * ap2 - 3 * bp2) * r - 2 * r * r * r * ap2 / bp2) *
         std::exp(-r * r / bp2) / (bp2 * bp2 * bp2 * h.bp);
  }
  return d;
}

double frhosf(double r) { return frhopn(r, 1) + frhopn(r, 2); }

double flappn(double r, int j) {
  const int f = ncdnvp.jrhodn;
  if (!ncdnvp.lshmdu) {
    const Fermi p = fermi(j, f);
    const double x = r / p.a, ch = std::cosh(x), sh = std::sinh(x);
    const double cc = std::cosh(p.c / p.a), d = cc + ch;
    const double amp = -p.rho0 * std::sinh(p.c / p.a) / (p.a * p.a);
    const double second = amp * (ch * d - 2 * sh * sh) / (d * d * d);
    // rho'/r, with sinh(x)/x -> 1 at the centre.
    const double shx = r < kSmallR ? 1.0 : sh / x;
    const double first_over_r = amp * shx / (d * d);
    return second + 2 * first_over_r;
  }
  // Gaussian s shell and the p shell (A0 + k r^2) exp(-r^2/bp^2): closed-form Laplacians.
  const Shell h = shell(j, f);
  const double r2 = r * r, bs2 = h.bs * h.bs, bp2 = h.bp * h.bp;
  double lap = kPiM32 * h.s * std::exp(-r2 / bs2) / (bs2 * h.bs) * (4 * r2 / (bs2 * bs2) - 6 / bs2);
  if (h.p > kTiny) {
    const double a0 = 1.5 * (bp2 - h.ap * h.ap) / bp2, kk = h.ap * h.ap / (bp2 * bp2);
    const double u = a0 + kk * r2;
    lap += kP2PiM32 * h.p * std::exp(-r2 / bp2) / (bp2 * h.bp) *
           (6 * kk - 8 * kk * r2 / bp2 + u * (4 * r2 / (bp2 * bp2) - 6 / bp2));
  }
  return lap;
}

double frhonc(double r) {
  const int s = currpt.iptcur;
  double rho = 0;
  if (r <= nucgeo.rdttnc(1, s)) rho += frhopn(r, 1);
  if (r <= nucgeo.rdttnc(2, s)) rho += frhopn(r, 2);
  return rho;
}

double fscsws(double r, int j) {
  const int jb = ncdnvp.jbouvp;
  const double c = ncdnvp.vpcpsf(j, jb), a = ncdnvp.vpapsf(j, jb);
  if (!(a > 0)) flabrt("WSTOAP", "STOP:WSTOAP-POTENTIAL-DIFFUSENESS-NOT-POSITIVE");
  return ncdnvp.vp0psf(j, jb) * std::sinh(c / a) / (std::cosh(c / a) + std::cosh(r / a));
}

double fsatpn(double x) {
  if (std::abs(x) < 0.001) return 1 - (x / 2) * (1 - (x / 3) * (1 - x / 4));
  return (1 - std::exp(-x)) / x;
}

} // namespace voran
