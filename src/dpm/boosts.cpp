// Boosts and rotations of the generator's four-momenta.
#include <cmath>

#include "dpm/kinematics.hpp"
#include "numerics/lorentz.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_daltra(double ga, double bgx, double bgy, double bgz, double pcx, double pcy, double pcz,
               double ec, double& p, double& px, double& py, double& pz, double& e) {
  boost_out_of_rest(ga, bgx, bgy, bgz, pcx, pcy, pcz, ec, p, px, py, pz, e);
}

void dt_ltnuc(double pin, double ein, double& pout, double& eout, int mode) {
  double ga = 0, bg = 0;
  switch (mode) {
  case 1: ga = dtltra.galab, bg = dtltra.bglab; break;
  case -1: ga = dtltra.galab, bg = -dtltra.bglab; break;
  // bgcms(1) carries the sign of the target's momentum in the projectile rest frame
  // (negative): the c.m. frame moves along -z there, so a projectile-frame momentum is boosted
  // with -bgcms(1) into the c.m. frame, where the projectile then moves along +z as it does
  // when it comes from the target rest frame (mode 3).
  case 2: ga = dtltra.gacms(1), bg = -dtltra.bgcms(1); break;
  case -2: ga = dtltra.gacms(1), bg = dtltra.bgcms(1); break;
  case 3: ga = dtltra.gacms(2), bg = -dtltra.bgcms(2); break;
  case -3: ga = dtltra.gacms(2), bg = dtltra.bgcms(2); break;
  default:
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,'LTNUC: not supported mode (MODE = ',I3,')')", mode);
    pout = pin;
    eout = ein;
    return;
  }
  double p = 0, px = 0, py = 0;
  dt_daltra(ga, 0.0, 0.0, bg, 0.0, 0.0, pin, ein, p, px, py, pout, eout);
}

void dt_mytran(int imode, double xo, double yo, double zo, double cde, double sde, double cfe,
               double sfe, double& x, double& y, double& z) {
  if (imode == 1) {
    x = cde * cfe * xo - sfe * yo + sde * cfe * zo;
    y = cde * sfe * xo + cfe * yo + sde * sfe * zo;
    z = -sde * xo + cde * zo;
  } else {
    x = cde * cfe * xo + cde * sfe * yo - sde * zo;
    y = -sfe * xo + cfe * yo;
    z = sde * cfe * xo + sde * sfe * yo + cde * zo;
  }
}

void dt_ltrans(double pxi, double pyi, double pzi, double pei, double& pxo, double& pyo,
               double& pzo, double& peo, int id, int mode) {
  pxo = pxi;
  pyo = pyi;
  dt_ltnuc(pzi, pei, pzo, peo, mode);
  const double p = std::sqrt(pxo * pxo + pyo * pyo + pzo * pzo);
  const double m2 = (peo - p) * (peo + p);
  const double m0 = dtpart.aam(id);
  const double m02 = m0 * m0;
  if (std::abs(m2 - m02) > 0.001 && peo < 1.0e15 && p > 0.0) {
    // Energy and momentum move by the same amount in opposite directions: E + |p| stays and
    // (E - |p|)(E + |p|) becomes the table mass squared.
    const double d = (m02 - m2) / (2.0 * (peo + p));
    peo += d;
    const double f = (p - d) / p;
    pxo *= f;
    pyo *= f;
    pzo *= f;
  }
}

void dt_raco(double& wx, double& wy, double& wz) {
  double x = 0, y = 0, r2 = 0;
  do {
    x = 2.0 * dt_rndm(x) - 1.0;
    y = dt_rndm(y);
    r2 = x * x + y * y;
  } while (r2 > 1.0);
  const double cfe = (x * x - y * y) / r2;
  const double sfe = 2.0 * x * y / r2;
  const double z = dt_rndm(r2);
  const double st = 2.0 * std::sqrt(z * (1.0 - z));
  wz = 2.0 * z - 1.0;
  wx = st * cfe;
  wy = st * sfe;
}

} // namespace voran
