// Random azimuths and normal pairs of the generator, drawn from the host's sequence.
#include <cmath>

#include "dpm/kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_dsfecf(double& sfe, double& cfe) {
  // A point of the unit quarter disc is accepted with probability pi/4; the bound is never
  // reached by a working generator.
  for (int attempt = 0; attempt < 100000; ++attempt) {
    const double u1 = dt_rndm(0.0);
    const double u2 = dt_rndm(0.0);
    const double xx = u1 * u1, yy = u2 * u2, r2 = xx + yy;
    if (r2 > 1.0) continue;
    cfe = (xx - yy) / r2;
    sfe = 2.0 * u1 * u2 / r2;
    if (dt_rndm(0.0) < 0.5) sfe = -sfe;
    return;
  }
  flabrt("DT_DSFECF", "NO POINT OF THE UNIT DISC IN 100000 DRAWS");
}

void dt_rannor(double& x, double& y) {
  double sfe = 0, cfe = 0;
  dt_dsfecf(sfe, cfe);
  const double v = dt_rndm(0.0);
  const double a = v > 1.0e-10 ? std::sqrt(-2.0 * std::log(v)) : 6.786140424415112;
  x = sfe * a;
  y = cfe * a;
}

} // namespace voran

namespace voran {

double dt_dgamrn(double alam, double eta) {
  const int n = static_cast<int>(eta); // truncated toward zero
  const double f = eta - n;
  double y = 0.0;
  if (f != 0.0) {
    // Fractional shape below 1 by rejection (Ahrens-Dieter); ten attempts at most.
    for (int attempt = 1;; ++attempt) {
      if (attempt > 10) {
        y = 0.0;
        break;
      }
      const double r = dt_rndm(0.0);
      bool accepted;
      if (r < f / (2.71828 + f)) {
        y = 1.0 - std::log(dt_rndm(0.0) + 1.0e-9);
        const double v = dt_rndm(0.0);
        accepted = !(v > std::pow(y, f - 1.0));
      } else {
        const double t = std::log(dt_rndm(0.0) + 1.0e-9) / f;
        if (std::abs(t) > 50.0) {
          y = 0.0;
          break;
        }
        y = std::exp(t);
        const double v = dt_rndm(0.0);
        accepted = !(std::log(v + 1.0e-9) > -y);
      }
      if (accepted) {
        if (n == 0) return y / alam;
        break;
      }
    }
  }
  double z = 1.0;
  for (int i = 0; i < n; ++i) z *= dt_rndm(0.0);
  y -= std::log(z + 1.0e-9);
  return y / alam;
}

double dt_dbetar(double gam, double eta) {
  const double y = dt_dgamrn(1.0, gam);
  const double z = dt_dgamrn(1.0, eta);
  return y / (y + z);
}

int idt_npoiss(double avn) {
  // Above a mean of 700 exp(-avn) comes close to underflow, where the product of uniforms
  // could never fall below it: the count is the sum of Poisson counts of means up to 700,
  // which has the same distribution.
  constexpr double kLargest = 700.0;
  int total = 0;
  double rest = avn;
  while (rest > kLargest) {
    total += idt_npoiss(kLargest);
    rest -= kLargest;
  }
  const double limit = std::exp(-rest);
  int k = 0;
  double a = 1.0;
  // A mean of at most 700 ends after about 700 draws; the bound is never reached by a working
  // generator.
  for (int draw = 0; draw < 1000000; ++draw) {
    a *= dt_rndm(0.0);
    if (a < limit) return total + k;
    ++k;
  }
  flabrt("IDT_NPOISS", "NO POISSON COUNT IN 1000000 DRAWS");
}

} // namespace voran
