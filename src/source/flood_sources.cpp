#include "source/flood_sources.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/random.hpp"

namespace voran {

namespace {

constexpr double kZero = 5e-16;     // sines and lengths below count as 0
constexpr double kThin = 1e-30;     // summed wall thicknesses below: a shell of zero thickness
constexpr double kThinWall = kZero; // wall thickness that weights the faces of a thin shell
constexpr double kPi = std::numbers::pi;

// Derived dimensions of the box shell: half extents, wall thicknesses, and the volumes of the
// six slabs (lower and upper x wall, lower and upper y wall, lower and upper z wall) with their
// running sums.
struct BoxShell {
  bool ready = false;
  double hx = 0, hy = 0, hz = 0;
  double tx = 0, ty = 0, tz = 0;
  double vol[6] = {};
  double cum[6] = {};
};
BoxShell box_shell;

// Derived dimensions of the cylindrical shell: radii, half height, cap thickness, and the
// volumes of the lateral shell and of the lower and upper end discs with their running sums.
struct CylinderShell {
  bool ready = false;
  double r1 = 0, r2 = 0, hz = 0, tz = 0;
  double vol[3] = {};
  double cum[3] = {};
};
CylinderShell cylinder_shell;

// The part that w (uniform over the summed volume) falls in, the first whose running sum
// exceeds w, and in f the fraction of w inside that part (0 to 1).  Rounding may leave w at the
// very end; it then belongs to the end of the last part with a volume.  Returns -1 when no
// part has a volume.
template <int N>
int pick_part(const double (&vol)[N], const double (&cum)[N], double w, double& f) {
  for (int i = 0; i < N; ++i) {
    if (cum[i] > w) {
      const double below = i > 0 ? cum[i - 1] : 0.0;
      f = std::clamp((w - below) / vol[i], 0.0, 1.0);
      return i;
    }
  }
  f = 1;
  for (int i = N - 1; i >= 0; --i)
    if (vol[i] > 0) return i;
  return -1;
}

void set_box(double dxvlmn, double dxvlmx, double dyvlmn, double dyvlmx, double dzvlmn,
             double dzvlmx) {
  BoxShell& s = box_shell;
  s.hx = dxvlmx / 2;
  s.hy = dyvlmx / 2;
  s.hz = dzvlmx / 2;
  s.tx = (dxvlmx - dxvlmn) / 2;
  s.ty = (dyvlmx - dyvlmn) / 2;
  s.tz = (dzvlmx - dzvlmn) / 2;
  const bool thin = std::fabs(s.tx) + std::fabs(s.ty) + std::fabs(s.tz) < kThin;
  // A shell of zero thickness: equally thin walls weight the faces by their areas, and the
  // points are then put on the faces themselves.
  const double tx = thin ? kThinWall : s.tx;
  const double ty = thin ? kThinWall : s.ty;
  const double tz = thin ? kThinWall : s.tz;
  if (thin) s.tx = s.ty = s.tz = 0;
  const double vx = std::max(0.0, (2 * s.hy) * (2 * s.hz) * tx);
  const double vy = std::max(0.0, (2 * s.hz) * (2 * s.hx - 2 * tx) * ty);
  const double vz = std::max(0.0, (2 * s.hy - 2 * ty) * (2 * s.hx - 2 * tx) * tz);
  const double v[6] = {vx, vx, vy, vy, vz, vz};
  double sum = 0;
  for (int i = 0; i < 6; ++i) {
    s.vol[i] = v[i];
    sum += v[i];
    s.cum[i] = sum;
  }
  s.ready = true;
}

void set_cylinder(double rvlmin, double rvlmax, double dzvlmn, double dzvlmx) {
  CylinderShell& s = cylinder_shell;
  s.r1 = rvlmin;
  s.r2 = rvlmax;
  s.hz = dzvlmx / 2;
  s.tz = (dzvlmx - dzvlmn) / 2;
  double lateral, disc;
  if (std::fabs(s.r2 - s.r1) + std::fabs(s.tz) < kThin) {
    // Zero thickness: the lateral surface and the end discs weighted by their areas.
    lateral = 2 * kPi * s.r2 * (2 * s.hz);
    disc = kPi * s.r2 * s.r2;
    s.tz = 0;
  } else {
    lateral = kPi * (s.r2 * s.r2 - s.r1 * s.r1) * (2 * s.hz - 2 * s.tz);
    disc = kPi * s.r2 * s.r2 * s.tz;
  }
  const double v[3] = {std::max(0.0, lateral), std::max(0.0, disc), std::max(0.0, disc)};
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    s.vol[i] = v[i];
    sum += v[i];
    s.cum[i] = sum;
  }
  s.ready = true;
}

} // namespace

void sflood_point(double ctheta, double sphi, double cphi, double xi, double spsi, double cpsi,
                  double& xxx, double& yyy, double& zzz, double& uxxx, double& vyyy, double& wzzz) {
  const double stheta = std::sqrt((1 - ctheta) * (1 + ctheta));
  xxx = cphi * stheta;
  yyy = stheta * sphi;
  zzz = ctheta;
  // Cosine law about the inward normal: the density of cos(alpha) is proportional to it.
  const double salpha = std::sqrt(xi);
  const double calpha = std::sqrt(1 - xi);
  const double tt = -salpha * cpsi; // along the polar unit vector
  const double tp = -salpha * spsi; // along the azimuthal unit vector
  if (stheta > kZero) {
    uxxx = -calpha * xxx + (xxx * zzz * tt - tp * yyy) / stheta;
    vyyy = -calpha * yyy + (yyy * zzz * tt + tp * xxx) / stheta;
    wzzz = -calpha * zzz - tt * stheta;
  } else {
    uxxx = tt;
    vyyy = tp;
    wzzz = -calpha * zzz;
  }
}

void sflood(double& xxx, double& yyy, double& zzz, double& uxxx, double& vyyy, double& wzzz) {
  const double ctheta = 2 * flrndm() - 1;
  double sphi, cphi;
  sfecfe(sphi, cphi);
  const double xi = flrndm();
  double spsi, cpsi;
  sfecfe(spsi, cpsi);
  sflood_point(ctheta, sphi, cphi, xi, spsi, cpsi, xxx, yyy, zzz, uxxx, vyyy, wzzz);
}

void rncrvl(double& xxx, double& yyy, double& zzz, double dxvlmn, double dxvlmx, double dyvlmn,
            double dyvlmx, double dzvlmn, double dzvlmx, bool lnwxyz) {
  if (lnwxyz || !box_shell.ready) set_box(dxvlmn, dxvlmx, dyvlmn, dyvlmx, dzvlmn, dzvlmx);
  const BoxShell& s = box_shell;
  const double w = flrndm() * s.cum[5];
  double f;
  const int i = pick_part(s.vol, s.cum, w, f);
  if (i < 0) { // a box without volume: all its points are its centre
    xxx = yyy = zzz = 0;
    return;
  }
  switch (i) {
  case 0:
  case 1:
    xxx = i == 0 ? -s.hx + f * s.tx : s.hx - f * s.tx;
    yyy = -s.hy + flrndm() * (2 * s.hy);
    zzz = -s.hz + flrndm() * (2 * s.hz);
    break;
  case 2:
  case 3:
    yyy = i == 2 ? -s.hy + f * s.ty : s.hy - f * s.ty;
    xxx = -s.hx + s.tx + flrndm() * (2 * s.hx - 2 * s.tx);
    zzz = -s.hz + flrndm() * (2 * s.hz);
    break;
  default:
    zzz = i == 4 ? -s.hz + f * s.tz : s.hz - f * s.tz;
    xxx = -s.hx + s.tx + flrndm() * (2 * s.hx - 2 * s.tx);
    yyy = -s.hy + s.ty + flrndm() * (2 * s.hy - 2 * s.ty);
    break;
  }
}

void rncyvl(double& xxx, double& yyy, double& zzz, double rvlmin, double rvlmax, double dzvlmn,
            double dzvlmx, bool lnewrz) {
  if (lnewrz || !cylinder_shell.ready) set_cylinder(rvlmin, rvlmax, dzvlmn, dzvlmx);
  const CylinderShell& s = cylinder_shell;
  const double w = flrndm() * s.cum[2];
  double f;
  const int i = pick_part(s.vol, s.cum, w, f);
  if (i < 0) { // a cylinder without volume or surface: all its points are its centre
    xxx = yyy = zzz = 0;
    return;
  }
  // Uniform in area: r^2 uniform between the inner and outer radius squared.
  const double r = i == 0 ? std::sqrt(f * (s.r2 * s.r2 - s.r1 * s.r1) + s.r1 * s.r1)
                          : std::sqrt(f * s.r2 * s.r2);
  double sfe, cfe;
  sfecfe(sfe, cfe);
  xxx = r * cfe;
  yyy = r * sfe;
  if (i == 0)
    zzz = -s.hz + s.tz + flrndm() * (2 * s.hz - 2 * s.tz);
  else if (i == 1)
    zzz = -s.hz + flrndm() * s.tz;
  else
    zzz = s.hz - flrndm() * s.tz;
}

void rnspvl(double& xxx, double& yyy, double& zzz, double rvlmin, double rvlmax) {
  double u, v, w;
  raco(u, v, w);
  // r^3 uniform between rvlmin^3 and rvlmax^3, the difference of cubes factored so that a thin
  // shell keeps its precision.
  const double xi = flrndm();
  const double r3 = (rvlmax - rvlmin) * xi * (rvlmin * rvlmax + rvlmax * rvlmax + rvlmin * rvlmin) +
                    rvlmin * rvlmin * rvlmin;
  const double r = r3 > 0 ? std::pow(r3, 0.3333333333333333) : 0.0;
  xxx = r * u;
  yyy = r * v;
  zzz = r * w;
}

} // namespace voran
