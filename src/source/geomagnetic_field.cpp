#include "source/geomagnetic_field.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/csmcry.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "source/igrf_coefficients.hpp"

namespace voran {

namespace {

constexpr double kRef = 637814000; // reference radius of the harmonic model (cm)
constexpr double kDeg = 0.017453292519943295;
constexpr int kModelYear = 1999;

// Coefficient (n, m) of a 6 x 7 column-major table.
inline int at(int n, int m) { return (n - 1) + 6 * m; }

} // namespace

void dplfld(double x, double y, double z, double& btx, double& bty, double& btz, double& b) {
  const double r = std::sqrt(x * x + y * y + z * z);
  const Atnucm& a = atnucm;
  if (r > 1) {
    const double s = x * a.udipol + y * a.vdipol + z * a.wdipol;
    const double r3 = r * r * r;
    const double k = 3 * a.eardip * s / (r * r);
    const double bx = (k * x - a.eardip * a.udipol) / r3;
    const double by = (k * y - a.eardip * a.vdipol) / r3;
    const double bz = (k * z - a.eardip * a.wdipol) / r3;
    b = std::sqrt(bx * bx + by * by + bz * bz);
    if (b > 0) {
      btx = bx / b;
      bty = by / b;
      btz = bz / b;
      return;
    }
  } else {
    b = a.eardip;
  }
  btx = 0;
  bty = 0;
  btz = 1;
}

void igrfdt(int iyr, int* igi, int* ihi) {
  if (iyr < 1945) flabrt("IGRFDT", "YEAR BEFORE 1945 OUTSIDE THE COEFFICIENT TABLES");
  for (int n = 1; n <= 6; ++n) {
    for (int m = 0; m <= n; ++m) {
      int g = 0, h = 0;
      if (iyr > 1990) {
        g = igrf::g[9][n - 1][m] + static_cast<int>(igrf::dg[n - 1][m] * (iyr - 1990));
        h = igrf::h[9][n - 1][m] + static_cast<int>(igrf::dh[n - 1][m] * (iyr - 1990));
      } else {
        const int l = (iyr - 1945) / 5;
        const int d = iyr - (1945 + 5 * l);
        g = igrf::g[l][n - 1][m];
        h = igrf::h[l][n - 1][m];
        if (d != 0) {
          g += static_cast<int>((igrf::g[l + 1][n - 1][m] - g) * d / 5.0);
          h += static_cast<int>((igrf::h[l + 1][n - 1][m] - h) * d / 5.0);
        }
      }
      igi[at(n, m)] = g;
      ihi[at(n, m)] = h;
    }
    for (int m = n + 1; m <= 6; ++m) igi[at(n, m)] = ihi[at(n, m)] = 0;
  }
}

void figrf(int mdg, const int* ig, const int* ih, double r, double& theta, double phi, double& bx,
           double& by, double& bz, double& br, double& btheta, double& bphi) {
  double st = 0, ct = 0;
  if (theta < 1e-8) {
    theta = 1e-8;
    st = 1.7453292519943295e-10;
    ct = 1;
  } else if (theta > 179.99999999) {
    theta = 179.99999999;
    st = 1.7453339918469242e-10;
    ct = -1;
  } else {
    st = std::sin(theta * kDeg);
    ct = std::cos(theta * kDeg);
  }
  const double ph = phi * kDeg;
  double sm[7], cm[7];
  sm[0] = 0;
  cm[0] = 1;
  const double s1 = std::sin(ph), c1 = std::cos(ph);
  for (int m = 1; m <= mdg; ++m) {
    sm[m] = sm[m - 1] * c1 + cm[m - 1] * s1;
    cm[m] = cm[m - 1] * c1 - sm[m - 1] * s1;
  }
  // Schmidt quasi-normalised functions and their theta-derivatives, p[n][m].
  double p[7][7] = {}, dp[7][7] = {};
  p[0][0] = 1;
  for (int n = 1; n <= mdg; ++n) {
    if (n == 1) {
      p[1][1] = st;
      dp[1][1] = ct;
    } else {
      const double f = std::sqrt((2.0 * n - 1) / (2.0 * n));
      p[n][n] = f * st * p[n - 1][n - 1];
      dp[n][n] = f * (st * dp[n - 1][n - 1] + ct * p[n - 1][n - 1]);
    }
    for (int m = 0; m < n; ++m) {
      const double a = std::sqrt(static_cast<double>(n * n - m * m));
      const double b2 = n >= 2 ? std::sqrt(static_cast<double>((n - 1) * (n - 1) - m * m)) : 0.0;
      const double pm2 = n >= 2 && m <= n - 2 ? p[n - 2][m] : 0.0;
      const double dpm2 = n >= 2 && m <= n - 2 ? dp[n - 2][m] : 0.0;
      p[n][m] = ((2 * n - 1) * ct * p[n - 1][m] - b2 * pm2) / a;
      dp[n][m] = ((2 * n - 1) * (ct * dp[n - 1][m] - st * p[n - 1][m]) - b2 * dpm2) / a;
    }
  }
  const double q = 1 / r;
  double sr = 0, sth = 0, sph = 0;
  double qn = q * q; // q^(n+2) for n = 0
  for (int n = 1; n <= mdg; ++n) {
    qn *= q;
    double tr = 0, tt = 0, tp = 0;
    for (int m = 0; m <= n; ++m) {
      const double g = ig[at(n, m)], h = ih[at(n, m)];
      const double gh = g * cm[m] + h * sm[m];
      tr += gh * p[n][m];
      tt += gh * dp[n][m];
      tp += m * (g * sm[m] - h * cm[m]) * p[n][m];
    }
    sr += (n + 1) * qn * tr;
    sth -= qn * tt;
    sph += qn * tp;
  }
  br = sr;
  btheta = sth;
  bphi = sph / st;
  bz = br * ct - btheta * st;
  const double hh = br * st + btheta * ct;
  bx = hh * c1 - bphi * s1;
  by = hh * s1 + bphi * c1;
}

void earfld(double xf, double yf, double zf, double& btx, double& bty, double& btz, double& b) {
  static int ig[42], ih[42];
  static bool lfirst = true;
  if (lfirst) {
    lfirst = false;
    igrfdt(kModelYear, ig, ih);
  }
  const double x = xf / kRef, y = yf / kRef, z = zf / kRef;
  const double r = std::sqrt(x * x + y * y + z * z);
  if (!(r > 0)) flabrt("EARFLD", "REFERENCE FIELD AT THE EARTH'S CENTRE");
  double theta = std::acos(z / r) / kDeg;
  const double rho = std::sqrt(x * x + y * y);
  double phi = 0;
  if (rho >= 1e-10) {
    phi = std::acos(x / rho);
    if (y <= 0) phi = 2 * 3.141592653589793 - phi;
    phi /= kDeg;
  }
  const int mdg = r >= 10 ? 2 : r >= 5.4 ? 3 : r >= 3 ? 4 : r >= 2.5 ? 5 : 6;
  double bx, by, bz, br, bt, bp;
  figrf(mdg, ig, ih, r, theta, phi, bx, by, bz, br, bt, bp);
  bx *= 1e-9;
  by *= 1e-9;
  bz *= 1e-9;
  b = std::sqrt(bx * bx + by * by + bz * bz);
  if (b > 0) {
    btx = bx / b;
    bty = by / b;
    btz = bz / b;
  } else {
    btx = 0;
    bty = 0;
    btz = 1;
  }
}

void geofld(const double& x, const double& y, const double& z, double& btx, double& bty,
            double& btz, double& b, const int& /*nreg*/, int& idisc) {
  idisc = 0;
  switch (atnucm.imgflg) {
  case 0: dplfld(x, y, z, btx, bty, btz, b); break;
  case 1: earfld(x, y, z, btx, bty, btz, b); break;
  case 3: dplfld(0, 0, z - kRef, btx, bty, btz, b); break;
  default:
    rt::write_l(iounit::lunout, " *** Undefined magn. field option !!!!", atnucm.imgflg);
    rt::stop({}, rt::kExitError);
  }
}

} // namespace voran
