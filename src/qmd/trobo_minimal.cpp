// Rotation and boost of a range of particle-table rows.
#include <cmath>

#include "qmd/qmd_scatter.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: the four-momenta of rows imin..imax are rotated by the polar angle the (about
// y) and the azimuth phi (about z) and boosted by the velocity (bex, bey, bez); with idec other
// than 1 the space-time points are transformed too. The Lorentz transformation of particle
// ranges replaces it.
void trobo(int idec, int imin, int imax, float the, float phi, float bex, float bey, float bez) {
  if (imin < 1 || imax > ntotma || imin > imax) {
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8- wrong imin,imax in trobo", imin, imax);
    return;
  }
  Bl4& r = bl4;
  const double ct = std::cos(the), st = std::sin(the), cp = std::cos(phi), sp = std::sin(phi);
  const double rot[3][3] = {{ct * cp, -sp, st * cp}, {ct * sp, cp, st * sp}, {-st, 0.0, ct}};
  const bool turn = the * the + phi * phi > 1e-20f;
  const double bx = bex, by = bey, bz = bez, b2 = bx * bx + by * by + bz * bz;
  const bool boost = b2 > 1e-20;
  const double ga = boost ? 1.0 / std::sqrt(1.0 - b2) : 1.0;
  auto apply = [&](rt::FArray<float, Bl4::mu, Bl4::row>& v, int i) {
    double a[4] = {v(0, i), v(1, i), v(2, i), v(3, i)};
    if (turn) {
      const double q[3] = {a[1], a[2], a[3]};
      for (int j = 0; j < 3; ++j) a[j + 1] = rot[j][0] * q[0] + rot[j][1] * q[1] + rot[j][2] * q[2];
    }
    if (boost) {
      const double bp = bx * a[1] + by * a[2] + bz * a[3];
      const double g = ga * (ga * bp / (1.0 + ga) + a[0]);
      a[1] += g * bx;
      a[2] += g * by;
      a[3] += g * bz;
      a[0] = ga * (a[0] + bp);
    }
    for (int mu = 0; mu <= 3; ++mu) v(mu, i) = static_cast<float>(a[mu]);
  };
  for (int i = imin; i <= imax; ++i) {
    apply(r.p, i);
    if (idec != 1) apply(r.x, i);
  }
}

} // namespace voran
