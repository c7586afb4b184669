// Kinematic helpers shared by the point-wise neutron events.
#include "lowneutron/pointwise_kinematics.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/iounit.hpp"
#include "run/random.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran::pwk {

void disc_azimuth(double& cphi, double& sphi) {
  // Acceptance pi/4 per trial: a thousand failures do not happen with a working generator.
  for (int tries = 0; tries < 1000; ++tries) {
    const double r1 = 2 * flrndm() - 1;
    const double r2 = 2 * flrndm() - 1;
    const double r = r1 * r1 + r2 * r2;
    if (r <= 1 && r > 0) {
      cphi = (r1 * r1 - r2 * r2) / r;
      sphi = 2 * r1 * r2 / r;
      return;
    }
  }
  flabrt("DISC_AZIMUTH", "NO POINT IN THE UNIT DISC IN 1000 DRAWS");
}

double maxwell_x(double xmin, double xmax, const char* routine) {
  const auto cdf = [](double x) { return 1 - (1 + x) * std::exp(-x); };
  const auto dens = [](double x) { return x * std::exp(-x); };
  if (cdf(xmax) - cdf(xmin) >= 0.05) {
    for (int tries = 0; tries < 1000; ++tries) {
      const double x = -std::log((1 - flrndm()) * (1 - flrndm()));
      if (x >= xmin && x <= xmax) return x;
    }
  } else {
    const double bound = dens(std::clamp(1.0, xmin, xmax));
    for (int tries = 0; tries < 1000; ++tries) {
      const double x = xmin + flrndm() * (xmax - xmin);
      if (flrndm() * bound <= dens(x)) return x;
    }
  }
  flabrt(routine, "MAXWELLIAN ENERGY NOT FOUND IN THE GROUP IN 1000 DRAWS");
}

void genstk_full(const char* who, const char* during) {
  rt::write_l(iounit::lunout, who, during);
  rt::stop({}, rt::kExitError);
}

} // namespace voran::pwk
