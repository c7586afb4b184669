// Density and potential shapes of the isotope tabulation.
#include "nuclear/density_functions.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_stages_shells.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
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
// sinh(c/a) and cosh(c/a) come from the last shape seen: the integrals and root searches
// evaluate one shape at many radii.
struct Fermi {
  double c, a, rho0, sh, ch;
};
Fermi fermi(int k, int f) {
  static double last_c = 0, last_a = 0, last_sh = 0, last_ch = 0;
  const double c = ncdnvp.rhcpsf(k, f), a = ncdnvp.rhapsf(k, f);
  if (!(a > 0)) flabrt("WSTOAP", "STOP:WSTOAP-DENSITY-DIFFUSENESS-NOT-POSITIVE");
  if (c != last_c || a != last_a) {
    last_c = c;
    last_a = a;
    last_sh = std::sinh(c / a);
    last_ch = std::cosh(c / a);
  }
  return {c, a, ncdnvp.rh0psf(k, f), last_sh, last_ch};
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

DensityShape DensityShape::of(int k, int f) {
  DensityShape d;
  if (!ncdnvp.lshmdu) {
    const Fermi p = fermi(k, f);
    d.num = p.rho0 * p.sh;
    d.ch = p.ch;
    d.a = p.a;
    return d;
  }
  const Shell h = shell(k, f);
  d.oscillator = true;
  d.bs2 = h.bs * h.bs;
  d.cs = r0sshm * h.s;
  d.ds = d.bs2 * h.bs;
  d.has_p = h.has_p();
  if (d.has_p) {
    d.bp2 = h.bp * h.bp;
    d.ap = h.ap;
    d.cp = r0pshm * h.p;
    d.q = 1.5 * (h.bp - h.ap) * (h.bp + h.ap) / d.bp2;
    d.dp = d.bp2 * h.bp;
  }
  return d;
}

double frhopn(double r, int k) { return DensityShape::of(k, ncdnvp.jrhodn)(r); }

DensityTerms DensityTerms::of(int k, int f) {
  DensityTerms t;
  t.shape = DensityShape::of(k, f);
  if (!ncdnvp.lshmdu) {
    const Fermi q = fermi(k, f);
    t.rho0 = q.rho0, t.sh = q.sh, t.ch = q.ch, t.a = q.a;
    return t;
  }
  const Shell h = shell(k, f);
  t.bs = h.bs, t.bs2 = h.bs * h.bs, t.s = h.s;
  if (t.shape.has_p) t.bp = h.bp, t.bp2 = h.bp * h.bp, t.ap2 = h.ap * h.ap, t.p = h.p;
  return t;
}

DensityTerms::Values DensityTerms::at(double r) const {
  Values v;
  if (!shape.oscillator) {
    const double chr = std::cosh(r / a), shr = std::sinh(r / a);
    v.rho = shape.num / (shape.ch + chr);
    const double d = ch + chr;
    v.d1 = -rho0 * sh * shr / (a * d * d);
    const double num = chr * (ch - chr) + 2;
    const double d2 = -rho0 * sh * num / (a * a * d * d * d);
    if (r / a >= kTiny) {
      v.lap = d2 + 2 * v.d1 / r;
    } else {
      v.lap = d2 - 2 * rho0 * sh / ((ch + 1) * (ch + 1) * a * a);
    }
    return v;
  }
  const double es = std::exp(-r * r / bs2);
  v.rho = shape.cs * es / shape.ds;
  v.d1 = -kTwoPiM32 * s * r * es / (bs2 * bs2 * bs);
  const double x = r * r / bs2;
  double d2 = kTwoPiM32 * s * (2 * x - 1) * es / (bs2 * bs2 * bs);
  double pp = 0;
  if (shape.has_p) {
    const double ep = std::exp(-r * r / bp2);
    const double xp = shape.ap * r / bp2;
    v.rho += shape.cp * (shape.q + xp * xp) * ep / shape.dp;
    const double hh = 5 * ap2 - 3 * bp2, q = r * r * ap2 / bp2;
    v.d1 += r0pshm * p * (hh * r - 2 * r * q) * ep / (bp2 * bp2 * bp2 * bp);
    d2 += r0pshm * p * ((hh - 6 * q) - (2 * r / bp2) * (hh * r - 2 * r * q)) * ep /
          (bp2 * bp2 * bp2 * bp);
    pp = r0pshm * p * (hh - 2 * q) * ep / (bp2 * bp2 * bp2 * bp);
  }
  if (r / bs >= kTiny) {
    v.lap = d2 + 2 * v.d1 / r;
  } else {
    const double dd = kTwoPiM32 * s * es / (bs2 * bs2 * bs);
    v.lap = d2 + 2 * (pp - dd);
  }
  return v;
}

double frhppn(double r, int k) {
  const int f = ncdnvp.jrhodn;
  if (!ncdnvp.lshmdu) {
    const Fermi p = fermi(k, f);
    const double d = p.ch + std::cosh(r / p.a);
    return -p.rho0 * p.sh * std::sinh(r / p.a) / (p.a * d * d);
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
    const double cc = p.ch, ch = std::cosh(r / p.a), d = cc + ch;
    // C cosh x + 1 - sinh^2 x, written without the cancellation of its two large terms.
    const double num = ch * (cc - ch) + 2;
    return -p.rho0 * p.sh * num / (p.a * p.a * d * d * d);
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
    return frhspn(r, j) - 2 * p.rho0 * p.sh / ((p.ch + 1) * (p.ch + 1) * p.a * p.a);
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

namespace {

// The kept integrals of frrhpn: a direct-mapped table whose entries hold the exact bits of
// everything the integral depends on.
struct DensityIntegralKey {
  std::array<std::uint64_t, 9> w;
  bool operator==(const DensityIntegralKey&) const = default;
};
struct DensityIntegralEntry {
  DensityIntegralKey key{};
  double value = 0;
  bool used = false;
};
struct DensityIntegrals {
  static constexpr std::size_t kSize = 4096;
  std::array<DensityIntegralEntry, kSize> entry{};
  bool on = true;
};
DensityIntegrals density_integrals;

std::uint64_t bits(double x) {
  std::uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

std::size_t slot_of(const DensityIntegralKey& k) {
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  for (const std::uint64_t w : k.w) { h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
  h ^= h >> 29;
  return static_cast<std::size_t>(h % DensityIntegrals::kSize);
}

} // namespace

void keep_density_integrals(bool on) {
  density_integrals.entry.fill(DensityIntegralEntry{});
  density_integrals.on = on;
}

double integral_frrhpn(double xa, double xb, double eps) {
  if (xa == xb) return 0.0; // as flgaus, without looking at the shape
  const int k = ncdnvp.jnrhvp, f = ncdnvp.jrhodn;
  // The shape reads these sets and counts of kind k; r0sshm and r0pshm are constants.
  const DensityIntegralKey key{{bits(ncdnvp.rhcpsf(k, f)), bits(ncdnvp.rhapsf(k, f)),
                                bits(ncdnvp.rh0psf(k, f)), bits(ncdnvp.sshlnc(k)),
                                bits(ncdnvp.pshlnc(k)), ncdnvp.lshmdu ? 1u : 0u, bits(xa), bits(xb),
                                bits(eps)}};
  auto& store = density_integrals;
  DensityIntegralEntry& e = store.entry[slot_of(key)];
  if (store.on && e.used && e.key == key) return e.value;
  const DensityShape shape = DensityShape::of(k, f);
  const double v = flgaus_inline([&shape](double& r) { return kFourPi1e5 * r * r * shape(r); }, xa,
                                 xb, eps, 2, 0);
  if (store.on) e = {key, v, true};
  return v;
}

double integral_frhrpn(double xa, double xb, double eps) {
  if (xa == xb) return 0.0;
  const DensityShape shape = DensityShape::of(ncdnvp.jnrhvp, ncdnvp.jrhodn);
  return flgaus_inline([&shape](double& r) { return 1e5 * r * shape(r); }, xa, xb, eps, 2, 0);
}

double integral_frhflr(double xa, double xb, double eps) {
  if (xa == xb) return 0.0;
  const double rk = kernel_rms("FRHFLR");
  if (!(rk > 0)) zero_kernel_stop("FPARFF");
  const DensityShape shape = DensityShape::of(ncdnvp.jnrhvp, ncdnvp.jrhodn);
  // fparff(r, rk) with its scale and normalisation taken once.
  const double b = rk / kSqrt12, norm = kEightPi * b * b * b;
  return flgaus_inline(
      [&](double& r) { return kFourPi1e5 * r * r * shape(r) * (std::exp(-r / b) / norm); }, xa, xb,
      eps, 2, 0);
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
