// Kinematics and random-number helpers of the photon/hadron generator: boosts, rotations, the
// triangle function, gamma and beta variates, a closed-form integral for the flavour weights,
// a bracketing root finder, a uniform azimuth and two exchange routines.
#include <algorithm>
#include <cmath>

#include "numerics/lorentz.hpp"
#include "photohadron/cross_sections.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void wkt_altra(double ga, double bgx, double bgy, double bgz, double pcx, double pcy, double pcz,
               double ec, double& p, double& px, double& py, double& pz, double& e) {
  boost_out_of_rest(ga, bgx, bgy, bgz, pcx, pcy, pcz, ec, p, px, py, pz, e);
}

void wkt_ltrans(double gam, double bgam, double cx, double cy, double cz, double cod, double cof,
                double sif, double p, double ecm, double& pl, double& cxl, double& cyl, double& czl,
                double& el) {
  const double sid = std::sqrt(std::max(0.0, 1.0 - cod * cod));
  const double plx = sid * p * cof, ply = sid * p * sif, pz = p * cod;
  const double plz = gam * pz + bgam * ecm;
  el = gam * ecm + bgam * pz;
  pl = std::sqrt(plx * plx + ply * ply + plz * plz);
  const double coz = plz / pl;
  const double prod = (1.0 - coz) * (1.0 + coz);
  const double siz = prod < 0.0 ? 0.0 : std::sqrt(prod);
  const double xi = siz * cof, yi = siz * sif, zi = coz;
  if (std::abs(cx) <= 1e-8 && std::abs(cy) <= 1e-8) {
    cxl = xi;
    cyl = yi;
    czl = zi * cz;
    return;
  }
  const double mx = std::max(std::abs(cx), std::abs(cy)), mn = std::min(std::abs(cx), std::abs(cy));
  const double a = mx * std::sqrt(1.0 + (mn / mx) * (mn / mx));
  cxl = -cy * xi / a - cx * cz * yi / a + cx * zi;
  cyl = cx * xi / a - cy * cz * yi / a + cy * zi;
  czl = a * yi + cz * zi;
}

void wkt_trans(double xo, double yo, double zo, double cde, double sde, double cfe, double sfe,
               double& x, double& y, double& z) {
  x = cde * cfe * xo - sfe * yo + sde * cfe * zo;
  y = cde * sfe * xo + cfe * yo + sde * sfe * zo;
  z = -sde * xo + cde * zo;
}

void wkt_trani(double xo, double yo, double zo, double cde, double sde, double cfe, double sfe,
               double& x, double& y, double& z) {
  x = cde * cfe * xo + cde * sfe * yo - sde * zo;
  y = -sfe * xo + cfe * yo;
  z = sde * cfe * xo + sde * sfe * yo + cde * zo;
}

double wkt_xlam(double x, double y, double z) {
  return std::sqrt(std::abs(x * x - 2.0 * x * (y + z) + (y - z) * (y - z)));
}

double wkt_rndgam(double alam, double eta) {
  const int n = static_cast<int>(eta);
  const double f = eta - n;
  double y = 0.0;
  bool accepted = false;
  if (f != 0.0) {
    for (int tries = 0; tries < 10 && !accepted; ++tries) {
      const double r = dt_rndm(y);
      if (r < f / (2.71828 + f)) {
        y = 1.0 - std::log(dt_rndm(y) + 1e-9);
        if (dt_rndm(y) <= std::pow(y, f - 1.0)) accepted = true;
      } else {
        const double t = std::log(dt_rndm(y) + 1e-9) / f;
        if (std::abs(t) > 50.0) break;
        y = std::exp(t);
        if (std::log(dt_rndm(y) + 1e-9) <= -y) accepted = true;
      }
    }
    if (!accepted) y = 0.0;
  }
  if (accepted && n == 0) return y / alam;
  double z = 1.0;
  for (int i = 0; i < n; ++i) z *= dt_rndm(z);
  y -= std::log(z + 1e-9);
  return y / alam;
}

double wkt_rndbet(double gam, double eta) {
  const double y = wkt_rndgam(1.0, gam);
  const double z = wkt_rndgam(1.0, eta);
  return y / (y + z);
}

double wkt_betaf(double x1, double x2, double bet) {
  const double bx = bet * x1;
  const double ax = bx < 70.0 ? -(bx + 1.0) / (bet * bet) * std::exp(-bx) : 0.0;
  const double ay = (x2 * bet + 1.0) / (bet * bet) * std::exp(-x2 * bet);
  return ay + ax;
}

// Bracketing root finder (Bus and Dekker): mode 1 the secant/three-point variant with early
// bisection, mode 2 the variant that tries interpolation longer.
double wkt_dzerox(double a0, double b0, double eps, int maxf, double (*f)(double), int mode) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  if (mode != 1 && mode != 2) {
    if (talk) rt::write(lo, "(1X,A,I3,A)", "WKT_DZEROX: mode = ", mode, " illegal");
    return -2e10;
  }
  double fa = f(b0);
  double fb = f(a0);
  if (fa * fb > 0.0) {
    if (talk) rt::write(lo, "(1X,A)", "WKT_DZEROX: F(A) and F(B) have the same sign");
    return -3e10;
  }
  const double atl = std::abs(eps);
  double b = a0, a = b0, c = 0, fc = 0, d = 0, fd = 0;
  bool lmt[3] = {false, false, true}; // lmt[1], lmt[2]
  int mf = 2;
  const int im1 = mode == 1 ? 2 : 3;
  const int im2 = mode == 1 ? -1 : 3;
  int ie = 0;
  enum class Step { A, B, C };
  Step step = Step::A;
  // Every pass evaluates f once, so maxf bounds the loop.
  for (;;) {
    if (step == Step::A) {
      c = a;
      fc = fa;
    }
    if (step != Step::C) ie = 0;
    if (std::abs(fc) < std::abs(fb)) {
      if (c != a) {
        d = a;
        fd = fa;
      }
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    double tol = atl * (1.0 + std::abs(c));
    const double h = (c + b) / 2.0;
    const double hb = h - b;
    if (std::abs(hb) <= tol) return c;
    double w;
    if (ie > im1) {
      w = hb;
    } else {
      tol = std::copysign(tol, hb);
      double p = (b - a) * fb;
      double q;
      lmt[1] = ie <= 1;
      if (lmt[mode]) {
        q = fa - fb;
        lmt[2] = false;
      } else {
        const double fdb = (fd - fb) / (d - b);
        const double fda = (fd - fa) / (d - a);
        p = fda * p;
        q = fdb * fa - fda * fb;
      }
      if (p < 0.0) {
        p = -p;
        q = -q;
      }
      if (ie == im2) p += p;
      if (p == 0.0 || p <= q * tol)
        w = tol;
      else if (p < hb * q)
        w = p / q;
      else
        w = hb;
    }
    d = a;
    a = b;
    fd = fa;
    fa = fb;
    b += w;
    ++mf;
    if (mf > maxf) {
      if (talk) rt::write(lo, "(1X,A)", "WKT_DZEROX: too many function calls");
      return c;
    }
    fb = f(b);
    if (fb == 0.0 || std::copysign(1.0, fb) == std::copysign(1.0, fc)) {
      step = Step::A;
    } else if (w == hb) {
      step = Step::B;
    } else {
      ++ie;
      step = Step::C;
    }
  }
}

void wkt_sfecfe(double& sfe, double& cfe) {
  double x = 0, y = 0, xx = 0, yy = 0, r = 2.0;
  // Acceptance is pi/4 per pair: the bound is never reached in practice.
  for (int n = 0; n < 100000 && (r > 1.0 || r == 0.0); ++n) {
    x = dt_rndm(x);
    y = dt_rndm(y);
    xx = x * x;
    yy = y * y;
    r = xx + yy;
  }
  cfe = (xx - yy) / r;
  sfe = 2.0 * x * y / r;
  if (dt_rndm(r) < 0.5) sfe = -sfe;
}

void wkt_swapd(double& d1, double& d2) { std::swap(d1, d2); }
void wkt_swapi(int& i1, int& i2) { std::swap(i1, i2); }
void wkt_lhist(int /*i*/, double /*x*/) {}

} // namespace voran
