// Beta-distributed numbers for the parton samplers.
#include <cmath>

#include "dpm/kinematics.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

// Gamma number of shape a > 0 and unit scale: Marsaglia-Tsang squeeze for a >= 1, and for a < 1
// the shape a + 1 scaled by u^(1/a).
double gamma_shape(double a) {
  if (a < 1.0) {
    const double u = dt_rndm(0.0);
    return gamma_shape(a + 1.0) * std::pow(u, 1.0 / a);
  }
  const double d = a - 1.0 / 3.0, c = 1.0 / std::sqrt(9.0 * d);
  for (int k = 0; k < 1000000; ++k) {
    double x = 0, y = 0;
    dt_rannor(x, y);
    const double v1 = 1.0 + c * x;
    if (v1 <= 0.0) continue;
    const double v = v1 * v1 * v1, u = dt_rndm(0.0);
    if (std::log(u) < 0.5 * x * x + d - d * v + d * std::log(v)) return d * v;
  }
  rt::stop_error(" DBETAR: no gamma number accepted in 1000000 draws");
}

} // namespace

// Minimal version: a Beta(gam, eta) number as y/(y + z) of two gamma numbers drawn by the
// squeeze method; the generator's own gamma and beta variates replace it (other draw order).
double dt_dbetar(double gam, double eta) {
  const double y = gamma_shape(gam), z = gamma_shape(eta);
  return y / (y + z);
}

} // namespace voran
