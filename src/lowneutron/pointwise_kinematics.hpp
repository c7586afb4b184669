// Kinematic helpers shared by the point-wise neutron events: masses, kinetic energy from a
// momentum without cancellation, the boost of a centre-of-mass emission to the laboratory, the
// turn of a direction given about an axis, and the stop on a full secondaries record.
#pragma once
#include <algorithm>
#include <cmath>

#include "numerics/random.hpp"

namespace voran::pwk {

inline constexpr double amntrn = 0.93956563;         // neutron mass
inline constexpr double amprtn = 0.93827231;         // proton mass
inline constexpr double amuc12 = 0.9312389069362119; // nuclear mass unit (C-12 / 12)
inline constexpr double bltzmn = 8.617385e-14;       // Boltzmann constant, GeV/K
inline constexpr double twomn = 1.87913126;          // twice the neutron mass
inline constexpr double amnsq = 0.8827835730772969;  // neutron mass squared
inline constexpr double sqpi2 = 1.1283791670955126;  // 2 / sqrt(pi)
inline constexpr int mxp = 30000;                    // entries of genstk

// Kinetic energy of mass m with momentum p: the series of sqrt(m^2 + p^2) - m for small p/m.
inline double kinetic(double p, double m) {
  const double y = p * p / (2 * m * m);
  if (y < 0.001) return m * y * (1 - 0.5 * y * (1 - y * (1 - 1.25 * y)));
  return std::sqrt(p * p + m * m) - m;
}

// Momentum of kinetic energy t and mass m.
inline double momentum(double t, double m) { return std::sqrt((2 * m + t) * t); }

// A system of total energy et and momentum (px, py, pz), invariant mass umo: gamma = et/umo,
// eta = p/umo. A product with centre-of-mass energy es and momentum ps * n goes to the lab.
struct Boost {
  double gam = 1, ex = 0, ey = 0, ez = 0;
  void set(double et, double px, double py, double pz, double umo) {
    gam = et / umo;
    ex = px / umo;
    ey = py / umo;
    ez = pz / umo;
  }
  // Lab momentum of the product (es, ps*n) in (qx, qy, qz); returns its lab total energy.
  double lab(double es, double psx, double psy, double psz, double& qx, double& qy,
             double& qz) const {
    const double s = ex * psx + ey * psy + ez * psz;
    const double q = s / (gam + 1) + es;
    qx = ex * q + psx;
    qy = ey * q + psy;
    qz = ez * q + psz;
    return gam * es + s;
  }
};

// Turns (up, vp, wp), given about the z axis, onto the axis of direction cosine cost0 whose
// transverse part has the azimuth (cosf0, sinf0) and polar sine sint0.
inline void turn(double up, double vp, double wp, double cost0, double sint0, double cosf0,
                 double sinf0, double& x, double& y, double& z) {
  x = up * cosf0 * cost0 - vp * sinf0 + wp * cosf0 * sint0;
  y = vp * cosf0 + up * sinf0 * cost0 + wp * sinf0 * sint0;
  z = wp * cost0 - up * sint0;
}

// (up, vp, wp), given about the z axis, turned about the direction of the momentum (px, py, pz)
// of length pt (left about the z axis, its sign that of pz, when pt is 0 or the momentum along z).
inline void turn_about(double up, double vp, double wp, double px, double py, double pz, double pt,
                       double& nx, double& ny, double& nz) {
  const double s2 = pt > 0 ? (px * px + py * py) / (pt * pt) : 0;
  const double ct0 = pt > 0 ? pz / pt : 1;
  if (s2 < 2.5e-31) {
    nx = up;
    ny = vp;
    nz = wp * ct0;
  } else {
    const double st0 = std::sqrt(s2);
    turn(up, vp, wp, ct0, st0, px / (pt * st0), py / (pt * st0), nx, ny, nz);
  }
}

// The direction (nx, ny, nz) at polar cosine cost, and a uniform azimuth, about the direction of
// the momentum (px, py, pz) of length pt (about the z axis when pt is 0). Inline: it turns the
// direction of every elastic collision.
inline void about_axis(double cost, double px, double py, double pz, double pt, double& nx,
                       double& ny, double& nz) {
  double sphi, cphi;
  sfecfe(sphi, cphi);
  const double sint = std::sqrt(std::max(0.0, (1 - cost) * (1 + cost)));
  turn_about(sint * cphi, sint * sphi, cost, px, py, pz, pt, nx, ny, nz);
}

// Azimuth from a point drawn uniformly in the unit disc: (cos, sin) of twice its angle.
void disc_azimuth(double& cphi, double& sphi);

// x (units of kT) from the flux Maxwellian x e^-x restricted to [xmin, xmax] (xmax <= 5 or so):
// exponential pairs until one falls inside, or, when the window holds under 5 % of the density,
// a uniform x accepted with the density (the sum of two exponentials would need tens of thousands
// of draws in the lowest groups). A thousand failed trials stop the run naming routine.
double maxwell_x(double xmin, double xmax, const char* routine);

// A full genstk: the routine's overflow line on the listing, then the run stops.
[[noreturn]] void genstk_full(const char* who, const char* during);

// Fills genstk entry k with a product of code kpart: kinetic energy, momentum, direction cosines
// and weight; unpolarised, age 0, no external flag, secondary group igs.
void genstk_set(int* igsec, int k, int kpart, double tki, double plr, double cx, double cy,
                double cz, double wei, int igs = 0);

// Appends such a product after the last entry and returns its index; the caller has checked
// that genstk has room.
int genstk_append(int* igsec, int kpart, double tki, double plr, double cx, double cy, double cz,
                  double wei, int igs = 0);

// The residual takes the system's totals of the balance record: its energy and momentum.
void residual_takes_totals();

// The invariant mass of the system in resnuc (its energy and momentum), 0 below rounding.
double residual_mass();

// No residual is left (it broke up or left as a particle): resnuc's residual cleared.
void residual_gone();

// Clears the event and sets up the target of point-wise set kpwxs at rest, the totals of the
// projectile (mass amp, kinetic energy ek, momentum p along (u, v, w)) on it, and the residual
// (ia + da, iz + dz) carrying the whole system. Returns the residual's nuclide column (-1: none).
int set_up_target(int kpwxs, double ek, double p, double u, double v, double w, double amp, int da,
                  int dz);

} // namespace voran::pwk
