// The rest frame of a struck nucleon shared by the inelastic collision handlers: the momentum
// of a product across the projectile's direction is the one of the nucleon's rest frame,
// whatever the nucleon's motion.
#include "cascade/inelastic_products.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace voran {
namespace {

struct Four {
  double e, p[3];
};

// Four-momentum of mass m and rest-frame momentum q seen where the frame moves with eta =
// gamma beta (gamma gam).
Four boost(double m, const double* q, const double* eta, double gam) {
  const double es = std::sqrt(m * m + q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  const double eq = eta[0] * q[0] + eta[1] * q[1] + eta[2] * q[2];
  const double h = es + eq / (gam + 1);
  return {gam * es + eq, {q[0] + eta[0] * h, q[1] + eta[1] * h, q[2] + eta[2] * h}};
}

TEST(InelasticProducts, MomentumAcrossTheProjectileIsTheOneOfTheNucleonRestFrame) {
  const double mn = 0.938, mpi = 0.14;
  // In the nucleon's rest frame the projectile runs along y and the product has (0.3, 1, 0.4):
  // 0.5 across the projectile.
  const double qproj[3] = {0, 2, 0}, qprod[3] = {0.3, 1.0, 0.4};
  for (const double px : {0.0, 0.5, -1.7}) {
    const double pn[3] = {px, 0.2 * px, -0.3 * px};
    const double en = std::sqrt(mn * mn + pn[0] * pn[0] + pn[1] * pn[1] + pn[2] * pn[2]);
    const double eta[3] = {pn[0] / mn, pn[1] / mn, pn[2] / mn};
    const Four proj = boost(mpi, qproj, eta, en / mn), prod = boost(mpi, qprod, eta, en / mn);
    NucleonFrame f;
    f.set(mn, en, pn[0], pn[1], pn[2], proj.e, proj.p[0], proj.p[1], proj.p[2]);
    EXPECT_NEAR(f.cp[0], 0, 1e-12);
    EXPECT_NEAR(f.cp[1], 1, 1e-12);
    EXPECT_NEAR(f.cp[2], 0, 1e-12);
    EXPECT_NEAR(f.across(prod.e, prod.p[0], prod.p[1], prod.p[2]), 0.5, 1e-12) << px;
    // The projectile itself has nothing across its own direction.
    EXPECT_NEAR(f.across(proj.e, proj.p[0], proj.p[1], proj.p[2]), 0, 1e-12) << px;
  }
}

TEST(InelasticProducts, ProjectileWithoutMomentumInTheNucleonFrameTakesTheBeamAxis) {
  // A nucleon at rest and a projectile at rest: no direction, z is taken.
  NucleonFrame f;
  f.set(0.938, 0.938, 0, 0, 0, 0.14, 0, 0, 0);
  EXPECT_EQ(f.cp[0], 0);
  EXPECT_EQ(f.cp[1], 0);
  EXPECT_EQ(f.cp[2], 1);
  EXPECT_DOUBLE_EQ(f.across(1.0, 0.3, 0.4, 0.9), 0.5);
}

} // namespace
} // namespace voran
