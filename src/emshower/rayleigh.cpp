// Rayleigh (coherent) scattering of the top photon of the shower stack: target element and
// momentum transfer q from F(q)^2 (1 + cos^2 theta)/2 under closed-form envelopes of F^2, the
// azimuth uniform or, for a linearly polarised photon, with the dipole dependence.
#include <algorithm>
#include <array>
#include <cmath>

#include "emshower/form_factors.hpp"
#include "emshower/shower_services.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/atffac.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr double kMargin = 1.06; // envelope margin over F^2
constexpr int kMaxComponents = 80;

// A point (a, b) uniform in the unit disk; returns a^2 + b^2.
double disk(double& a, double& b) {
  for (int n = 0;; ++n) {
    if (n > 1000000) flabrt("RAYLGH", "DISK");
    a = 2 * flrndm() - 1;
    b = 2 * flrndm() - 1;
    const double r2 = a * a + b * b;
    if (r2 <= 1 && r2 > 0) return r2;
  }
}

// Restores |x| = 1 (or the scalar product when dot) with the messages of a large deviation.
void renorm(double& x, double& y, double& z, const char* tag) {
  const double t = x * x + y * y + z * z - 1;
  if (std::abs(t) <= 2e-15) return;
  if (std::abs(t) > 1e-12) rt::write_l(iounit::lunerr, tag, " TXYZ:", 1 + t, " U,V,W", x, y, z);
  const double f = 1 - t / 2 + 0.375 * t * t;
  x *= f;
  y *= f;
  z *= f;
}

} // namespace

void raylgh(int mmat) {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  const double e = w.etwyd(t);
  const double p = w.pmwyd(t);
  const double u0 = w.uwyd(t), v0 = w.vwyd(t), w0 = w.wwyd(t);
  ++w.llowyd(t);
  resnuc.ichbln = 0;
  const double qqsqmx = 4 * e * e;
  const double zza0a1 = 2.5 * std::log10(e * wydswt.wyd2mv) + 6.2;

  const int n = wydcmp.iclwyd(mmat);
  if (n < 1 || n > kMaxComponents) flabrt("RAYLGH", "3500");
  std::array<int, kMaxComponents + 1> izeta{};
  std::array<double, kMaxComponents + 1> qsmxie{}, sgnaiv{}, cumcum{};
  std::array<bool, kMaxComponents + 1> lffnv1{};
  for (int j = 1; j <= n; ++j) {
    const int ie = wydcmp.ic0wyd(mmat) + j;
    const double z = wydcmp.zetwyd(ie);
    const int iz = static_cast<int>(std::lround(z));
    izeta[j] = iz;
    const double xlast = std::exp(atffac.xifqzt(5, iz));
    qsmxie[j] = std::min((kXx2qq * xlast) * (kXx2qq * xlast), qqsqmx);
    lffnv1[j] = zza0a1 >= z;
    if (lffnv1[j]) {
      const double a1 = atffac.a1fqzt(iz);
      sgnaiv[j] = kMargin * z * z * std::atan(a1 * qsmxie[j]) / a1;
    } else {
      const double a0 = atffac.a0fqzt(iz);
      sgnaiv[j] = kMargin * z * z * std::log1p(a0 * qsmxie[j]) / a0;
    }
    cumcum[j] = cumcum[j - 1] + sgnaiv[j] * wydcmp.aocmbe(ie);
  }
  if (!(cumcum[n] > 0)) flabrt("RAYLGH", "3500");

  double r = flrndm();
  double f = 0;
  double q = 0;
  for (int trial = 0;; ++trial) {
    if (trial > 1000000) flabrt("RAYLGH", "LOOP");
    // Component.
    r = (r - f) / (1 - f);
    r *= cumcum[n];
    int j = 0;
    for (int k = 1; k <= n; ++k) {
      if (cumcum[k] > r) {
        j = k;
        break;
      }
    }
    if (j == 0) flabrt("RAYLGH", "3500");
    r = (r - cumcum[j - 1]) / (cumcum[j] - cumcum[j - 1]);
    const int iz = izeta[j];
    const double zz = kMargin * iz * iz;
    double s = 0, g = 0;
    for (int a = 0;; ++a) {
      if (a > 1000000) flabrt("RAYLGH", "LOOP");
      if (lffnv1[j]) {
        const double a1 = atffac.a1fqzt(iz);
        s = std::tan(sgnaiv[j] * r * a1 / zz) / a1;
        g = zz / (1 + (a1 * s) * (a1 * s));
      } else {
        const double a0 = atffac.a0fqzt(iz);
        s = std::expm1(sgnaiv[j] * r * a0 / zz) / a0;
        g = zz / (1 + a0 * s);
      }
      const double fa = 1 - (2 * s / qqsqmx) * (1 - s / qqsqmx);
      const double uu = flrndm();
      double d = 1 - fa;
      if (!(d >= 1e-30)) d = 1e-30;
      r = (uu - fa) / d;
      if (r < 0) {
        r = uu / fa;
        break;
      }
    }
    q = std::sqrt(s);
    const double ff = atelff(q, iz);
    f = ff * ff / g;
    if (f > 1) flabrt("RAYLGH", "FREJEC");
    if (r < f) break;
  }

  const double sh = q / (2 * e);
  const double ct = 1 - 2 * sh * sh;
  const double st = std::sqrt(std::max(0.0, (1 - ct) * (1 + ct)));
  double un, vn, wn;
  if (std::abs(w.upol(t)) >= 1.000000000000001) {
    double a, b;
    const double r2 = disk(a, b);
    double cp = (a * a - b * b) / r2;
    const double sp = 2 * a * b / r2;
    if (u0 * u0 + v0 * v0 < 2.5e-31) {
      un = cp * st;
      vn = sp * st;
      wn = w0 * ct;
    } else {
      const double s0 = std::sqrt(u0 * u0 + v0 * v0);
      const double cp0 = u0 / s0, sp0 = v0 / s0;
      if (w0 < 0) cp = -cp;
      un = cp0 * (w0 * cp * st + s0 * ct) - sp0 * sp * st;
      vn = sp0 * (w0 * cp * st + s0 * ct) + cp0 * sp * st;
      wn = w0 * ct - s0 * cp * st;
    }
    renorm(un, vn, wn, " Rayleigh_1:");
  } else {
    const double ex = w.upol(t), ey = w.vpol(t), ez = w.wpol(t);
    const double hx = v0 * ez - w0 * ey, hy = w0 * ex - u0 * ez, hz = u0 * ey - v0 * ex;
    double rho = r / f;
    const double h = st * st / (2 * ct * ct + st * st);
    double a, b, r2, cp, sp;
    if (rho < h) {
      rho /= h;
      for (int k = 0;; ++k) {
        if (k > 1000000) flabrt("RAYLGH", "LOOP");
        r2 = disk(a, b);
        const double s2 = 4 * a * a * b * b / (r2 * r2);
        if (rho < s2) {
          rho /= s2;
          break;
        }
        rho = (rho - s2) / (1 - s2);
      }
    } else {
      rho = (rho - h) / (1 - h);
      r2 = disk(a, b);
    }
    cp = (a * a - b * b) / r2;
    sp = 2 * a * b / r2;
    if (w0 < 0) sp = -sp;
    un = ct * u0 + st * cp * ex + st * sp * hx;
    vn = ct * v0 + st * cp * ey + st * sp * hy;
    wn = ct * w0 + st * cp * ez + st * sp * hz;
    const double c = st * cp;
    const double sign = rho < 0.5 ? -1.0 : 1.0;
    const double den = std::sqrt(std::max(1e-300, 1 - c * c));
    double px = sign * (ex - c * un) / den, py = sign * (ey - c * vn) / den,
           pz = sign * (ez - c * wn) / den;
    renorm(un, vn, wn, " Rayleigh_1:");
    renorm(px, py, pz, " Rayleigh_2:");
    const double dot = px * un + py * vn + pz * wn;
    if (std::abs(dot) > 2e-15) {
      if (std::abs(dot) > 1e-12) rt::write_l(iounit::lunerr, " Rayleigh_p:", " TXYZ:", dot);
      px -= dot * un;
      py -= dot * vn;
      pz -= dot * wn;
      renorm(px, py, pz, " Rayleigh_2:");
    }
    w.upol(t) = px;
    w.vpol(t) = py;
    w.wpol(t) = pz;
  }
  w.uwyd(t) = un;
  w.vwyd(t) = vn;
  w.wwyd(t) = wn;
  resnuc.pxres = p * (u0 - un);
  resnuc.pyres = p * (v0 - vn);
  resnuc.pzres = p * (w0 - wn);
}

} // namespace voran
