// Rotation and boost of the momenta or positions of a range of particles.
#include <cmath>

#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: the rotation (single precision) and boost (double precision) of the
// scattering-angle and range-transformation code, which replaces this file.
void trobo(int idec, int imin, int imax, float the, float phi, float bex, float bey, float bez) {
  if (imin < 1 || imax > ntotma) {
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8- wrong imin,imax in trobo", imin, imax);
    errex("stop");
    return;
  }
  Bl4& r = bl4;
  auto v = [&](int mu, int i) -> float& { return idec == 1 ? r.p(mu, i) : r.x(mu, i); };
  if (the * the + phi * phi > 1.0e-20f) {
    const float ct = std::cos(the), st = std::sin(the), cp = std::cos(phi), sp = std::sin(phi);
    for (int i = imin; i <= imax; ++i) {
      const float a = v(1, i), b = v(2, i), c = v(3, i);
      v(1, i) = ct * cp * a - sp * b + st * cp * c;
      v(2, i) = ct * sp * a + cp * b + st * sp * c;
      v(3, i) = -st * a + ct * c;
    }
  }
  const double bx = bex, by = bey, bz = bez;
  const double bb = bx * bx + by * by + bz * bz;
  if (bb > 1.0e-20) {
    const double g = 1 / std::sqrt(1 - bb);
    for (int i = imin; i <= imax; ++i) {
      const double e = v(0, i), wx = v(1, i), wy = v(2, i), wz = v(3, i);
      const double bp = bx * wx + by * wy + bz * wz;
      const double k = g * (g * bp / (1 + g) + e);
      v(1, i) = static_cast<float>(wx + k * bx);
      v(2, i) = static_cast<float>(wy + k * by);
      v(3, i) = static_cast<float>(wz + k * bz);
      v(0, i) = static_cast<float>(g * (e + bp));
    }
  }
}

} // namespace voran
