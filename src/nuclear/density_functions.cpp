// Density and potential shapes of the isotope tabulation.
#include "nuclear/density_functions.hpp"

#include <cmath>
#include <string>

#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_stages_shells.hpp"
#include "numerics/flabrt.hpp"
#include "records/currpt.hpp"
#include "records/ncdnvp.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

constexpr double kTwoPiM32 = 0.3591742442503331; // 2 pi^(-3/2)
constexpr double kFourPi = 12.566370614359172;
constexpr double kEightPi = 25.132741228718345;
constexpr double kFourPi1e5 = 1256637.0614359172;
constexpr double kSqrt12 = 3.4641016151377544;
constexpr double kSqrt6 = 2.449489742783178;
constexpr double kTiny = 5e-16;

// Parameters of the symmetrised-Fermi form of kind k, set f; a diffuseness that is not positive
// cannot describe a density.
struct Fermi {
  double c, a, rho0;
};
Fermi fermi(int k, int f) {
  const Fermi p{ncdnvp.rhcpsf(k, f), ncdnvp.rhapsf(k, f), ncdnvp.rh0psf(k, f)};
  if (!(p.a > 0)) flabrt("WSTOAP", "STOP:WSTOAP-DENSITY-DIFFUSENESS-NOT-POSITIVE");
  return p;
}

// Shell-model parameters of kind k, set f; the p width is needed only with a filled p shell.
struct Shell {
  double bs, bp, ap, s, p;
  bool has_p() const { return p > kTiny; }
};
Shell shell(int k, int f) {
  const Shell h{ncdnvp.rhapsf(k, f), ncdnvp.rhcpsf(k, f), ncdnvp.rh0psf(k, f), ncdnvp.sshlnc(k),
                ncdnvp.pshlnc(k)};
  if (!(h.bs > 0) || (h.has_p() && !(h.bp > 0))) {
    flabrt("WSTOAP", "STOP:WSTOAP-SHELL-WIDTH-NOT-POSITIVE");
  }
  return h;
}

// Root mean square radius of the kernel that turns set jrhofl into set jrhodn (or back): the
// two mean-square radii differ by the kernel's.  A vanishing kernel has no shape to fold with.
double kernel_rms(const char* routine) {
  const int j = ncdnvp.jnrhvp;
  const double m = std::abs(ncdnvp.rrmssf(j, ncdnvp.jrhodn) - ncdnvp.rrmssf(j, ncdnvp.jrhofl));
  if (!(m > 0)) zero_kernel_stop(routine);
  return std::sqrt(m);
}

} // namespace

[[noreturn]] void zero_kernel_stop(std::string_view routine) {
  flabrt(routine, std::string("STOP:") + std::string(routine) + "-ZERO-KERNEL-RMS A=" +
                      std::to_string(resnuc.ibtar) + " Z=" + std::to_string(resnuc.ichtar));
}

double frhopn(double r, int k) {
  const int f = ncdnvp.jrhodn;
  if (!ncdnvp.lshmdu) {
    const Fermi p = fermi(k, f);
    return p.rho0 * std::sinh(p.c / p.a) / (std::cosh(p.c / p.a) + std::cosh(r / p.a));
  }
  const Shell h = shell(k, f);
  const double bs2 = h.bs * h.bs;
  double rho = r0sshm * h.s * std::exp(-r * r / bs2) / (bs2 * h.bs);
  if (h.has_p()) {
    const double bp2 = h.bp * h.bp, x = h.ap * r / bp2;
    rho += r0pshm * h.p * (1.5 * (h.bp - h.ap) * (h.bp + h.ap) / bp2 + x * x) *
           std::exp(-r * r / bp2) / (bp2 * h.bp);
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
  const double bs2 = h.bs * h.bs;
  double d = -kTwoPiM32 * h.s * r * std::exp(-r * r / bs2) / (bs2 * bs2 * h.bs);
  if (h.has_p()) {
    const double bp2 = h.bp * h.bp, ap2 = h.ap * h.ap;
    const double hh = 5 * ap2 - 3 * bp2, q = r * r * ap2 / bp2;
    d += r0pshm * h.p * (hh * r - 2 * r * q) * std::exp(-r * r / bp2) / (bp2 * bp2 * bp2 * h.bp);
  }
  return d;
}

double frhspn(double r, int j) {
  const int f = ncdnvp.jrhodn;
  if (!ncdnvp.lshmdu) {
    const Fermi p = fermi(j, f);
    const double cc = std::cosh(p.c / p.a), ch = std::cosh(r / p.a), d = cc + ch;
    // C cosh x + 1 - sinh^2 x, written without the cancellation of its two large terms.
    const double num = ch * (cc - ch) + 2;
    return -p.rho0 * std::sinh(p.c / p.a) * num / (p.a * p.a * d * d * d);
  }
  const Shell h = shell(j, f);
  const double bs2 = h.bs * h.bs, x = r * r / bs2;
  double d2 = kTwoPiM32 * h.s * (2 * x - 1) * std::exp(-x) / (bs2 * bs2 * h.bs);
  if (h.has_p()) {
    const double bp2 = h.bp * h.bp, ap2 = h.ap * h.ap;
    const double hh = 5 * ap2 - 3 * bp2, q = r * r * ap2 / bp2;
    d2 += r0pshm * h.p * ((hh - 6 * q) - (2 * r / bp2) * (hh * r - 2 * r * q)) *
          std::exp(-r * r / bp2) / (bp2 * bp2 * bp2 * h.bp);
  }
  return d2;
}

double frhosf(double r) { return frhopn(r, 1) + frhopn(r, 2); }

double flappn(double r, int j) {
  const int f = ncdnvp.jrhodn;
  const double t = r / ncdnvp.rhapsf(j, f);
  if (t >= kTiny) return frhspn(r, j) + 2 * frhppn(r, j) / r;
  // The centre: rho'/r tends to rho''(0).
  if (!ncdnvp.lshmdu) {
    const Fermi p = fermi(j, f);
    const double cc = std::cosh(p.c / p.a);
    return frhspn(r, j) - 2 * p.rho0 * std::sinh(p.c / p.a) / ((cc + 1) * (cc + 1) * p.a * p.a);
  }
  const Shell h = shell(j, f);
  const double bs2 = h.bs * h.bs;
  const double dd = kTwoPiM32 * h.s * std::exp(-r * r / bs2) / (bs2 * bs2 * h.bs);
  double pp = 0;
  if (h.has_p()) {
    const double bp2 = h.bp * h.bp, ap2 = h.ap * h.ap;
    const double hh = 5 * ap2 - 3 * bp2, q = r * r * ap2 / bp2;
    pp = r0pshm * h.p * (hh - 2 * q) * std::exp(-r * r / bp2) / (bp2 * bp2 * bp2 * h.bp);
  }
  return frhspn(r, j) + 2 * (pp - dd);
}

double frhrpn(double& r) { return 1e5 * r * frhopn(r, ncdnvp.jnrhvp); }

double frhflr(double& r) {
  const double rk = kernel_rms("FRHFLR");
  return kFourPi1e5 * r * r * frhopn(r, ncdnvp.jnrhvp) * fparff(r, rk);
}

double frhfly(double& r) {
  const double rk = kernel_rms("FRHFLY");
  return kFourPi1e5 * r * frhopn(r, ncdnvp.jnrhvp) * frvyuk(r, rk);
}

double fparff(double r, double rms) {
  if (!(rms > 0)) zero_kernel_stop("FPARFF");
  const double b = rms / kSqrt12;
  return std::exp(-r / b) / (kEightPi * b * b * b);
}

double frvyuk(double r, double rms) {
  if (!(rms > 0)) zero_kernel_stop("FRVYUK");
  const double r0 = rms / kSqrt6;
  return std::exp(-r / r0) / (kFourPi * r0 * r0);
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
  const double ec = std::exp(c / a), er = std::exp(r / a);
  const double sh = 0.5 * (ec - 1 / ec), ch = 0.5 * (ec + 1 / ec), chr = 0.5 * (er + 1 / er);
  return ncdnvp.vp0psf(j, jb) * sh / (ch + chr);
}

double fsatpn(double x) {
  if (std::abs(x) < 0.001) return 1 - 0.5 * x * (1 - (1.0 / 3.0) * x * (1 - 0.25 * x));
  return (1 - std::exp(-x)) / x;
}

double fvqesf(double& r) { return kFourPi1e5 * r * r * r * r * fvpesf(r, nucge3.ipwell); }

double fvqpsf(double& r) { return kFourPi1e5 * r * r * r * r * fvposf(r, nucge3.ipwell); }

} // namespace voran
