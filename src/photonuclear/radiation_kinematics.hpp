// Kinematic pieces shared by the bremsstrahlung and pair-production events of muons and charged
// hadrons: the azimuth from a point of the unit disc, and the turn of a direction given relative
// to the projectile into the laboratory with its renormalisation.
#pragma once
#include <cmath>
#include <string_view>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran::radiation {

// Cosine and sine of an azimuth uniform in [0, 2 pi): twice the angle of a point drawn
// uniformly in the unit disc.
inline void disc_azimuth(const char* routine, double& cphi, double& sphi) {
  for (int n = 0; n < 1000; ++n) {
    const double x1 = 2 * flrndm() - 1, x2 = 2 * flrndm() - 1;
    const double r2 = x1 * x1 + x2 * x2;
    if (r2 <= 1 && r2 > 0) {
      cphi = (x1 * x1 - x2 * x2) / r2;
      sphi = 2 * x1 * x2 / r2;
      return;
    }
  }
  flabrt(routine, "NO AZIMUTH AFTER 1000 TRIALS");
}

// Laboratory direction (cx, cy, cz) of the unit vector (u, w, cost) given in the frame whose z
// axis is the projectile direction (txx, tyy, tzz); along +-z only the longitudinal component
// takes the sign of tzz. The result is renormalised; beyond 'warn' in the squared norm the label
// and the operands go to the error unit first.
inline void turn_to_lab(double txx, double tyy, double tzz, double u, double w, double cost,
                        double& cx, double& cy, double& cz, std::string_view label, double warn) {
  const double s2 = txx * txx + tyy * tyy;
  if (s2 < 2.5e-31) {
    cx = u;
    cy = w;
    cz = cost * tzz;
  } else {
    const double s = std::sqrt(s2);
    cx = (txx / s) * tzz * u - (tyy / s) * w + txx * cost;
    cy = (tyy / s) * tzz * u + (txx / s) * w + tyy * cost;
    cz = tzz * cost - s * u;
  }
  const double t = cx * cx + cy * cy + cz * cz - 1;
  if (std::fabs(t) > 2e-15) {
    if (std::fabs(t) > warn) {
      rt::write_l(iounit::lunerr, label, std::sqrt(1 + t), txx, tyy, tzz);
      rt::write_l(iounit::lunerr, "    Sinps2", s2);
    }
    const double f = 1 - t / 2 + 0.375 * t * t;
    cx *= f;
    cy *= f;
    cz *= f;
  }
}

} // namespace voran::radiation
