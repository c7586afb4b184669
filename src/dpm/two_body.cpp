// Two-body kinematics of the generator: the two-body function and the redistribution of a
// pair's four-momentum onto two new masses.
#include <cmath>

#include "dpm/kinematics.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"

namespace voran {

double dt_ylamb(double x, double y, double z) {
  double lam = x * x - 2.0 * x * (y + z) + (y - z) * (y - z);
  if (lam <= 0.0) lam = std::abs(lam);
  return std::sqrt(lam);
}

void dt_mashel(const double* pa1, const double* pa2, double xm1, double xm2, double* p1, double* p2,
               int& irej) {
  irej = 0;
  double q[4];
  for (int k = 0; k < 4; ++k) q[k] = pa1[k] + pa2[k];
  const double qa = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  const double m2 = (q[3] - qa) * (q[3] + qa);
  // A pair without a rest frame (light-like or space-like) cannot be shared out either.
  if (m2 < (xm1 + xm2) * (xm1 + xm2) || m2 <= 0.0) {
    irej = 1;
    return;
  }
  const double m = std::sqrt(m2);
  const double bgx = q[0] / m, bgy = q[1] / m, bgz = q[2] / m, gam = q[3] / m;
  // Direction of the first particle in the pair's rest frame (along z when it rests there).
  double pr = 0, rx = 0, ry = 0, rz = 0, re = 0;
  dt_daltra(gam, -bgx, -bgy, -bgz, pa1[0], pa1[1], pa1[2], pa1[3], pr, rx, ry, rz, re);
  const double pt = std::sqrt(rx * rx + ry * ry);
  double cde = 1.0, sde = 0.0, cfe = 1.0, sfe = 0.0;
  if (pr > 0.0) {
    cde = rz / pr;
    sde = pt / pr;
  }
  if (pt > 1.0e-10) {
    cfe = rx / pt;
    sfe = ry / pt;
  }
  const double m1s = xm1 < 0.0 ? -xm1 * xm1 : xm1 * xm1;
  const double m2s = xm2 < 0.0 ? -xm2 * xm2 : xm2 * xm2;
  const double ps = dt_ylamb(m2, m1s, m2s) / (2.0 * m);
  const double e1s = ps * ps + m1s;
  const double e1 = std::sqrt(e1s > 0.0 ? e1s : 0.0);
  const double e2 = m - e1;
  double x = 0, y = 0, z = 0;
  dt_mytran(1, 0.0, 0.0, ps, cde, sde, cfe, sfe, x, y, z);
  double pp = 0;
  dt_daltra(gam, bgx, bgy, bgz, x, y, z, e1, pp, p1[0], p1[1], p1[2], p1[3]);
  dt_daltra(gam, bgx, bgy, bgz, -x, -y, -z, e2, pp, p2[0], p2[1], p2[2], p2[3]);
  const double del = 1.0e-4 * m;
  int idev = 0;
  for (int k = 0; k < 4 && idev == 0; ++k)
    if (std::abs(q[k] - p1[k] - p2[k]) > del) idev = k + 1;
  if (idev != 0 && dtqvza.lpri > 4) {
    const int u = dtqvza.lout;
    rt::write(u, "(/1X,A,I3)", "MASHEL: inconsistent transformation", idev);
    rt::write(u, "(1X,A)", "MASHEL: input momenta/masses:");
    rt::write(u, "(1X,5E12.5)", pa1[0], pa1[1], pa1[2], pa1[3], xm1);
    rt::write(u, "(1X,5E12.5)", pa2[0], pa2[1], pa2[2], pa2[3], xm2);
    rt::write(u, "(1X,A)", "MASHEL: output momenta:");
    rt::write(u, "(5X,4E12.5)", p1[0], p1[1], p1[2], p1[3]);
    rt::write(u, "(5X,4E12.5)", p2[0], p2[1], p2[2], p2[3]);
  }
}

} // namespace voran
