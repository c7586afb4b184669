// The droplet deformation, the folding kernel and the root function of the symmetrised-Fermi
// potential radius used by the isotope tabulation.
#include <gtest/gtest.h>

#include <cmath>

#include "nuclear/density_functions.hpp"
#include "nuclear/droplet_shell.hpp"
#include "nuclear/folded_potential.hpp"
#include "records/ncdnvp.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

TEST(DensityHelpers, SphericalDroplet) {
  const int nuclei[][2] = {{1, 0}, {0, 1}, {8, 8}, {126, 82}, {146, 92}};
  for (const auto& n : nuclei)
    EXPECT_EQ(adrpmd(n[0], n[1], std::cbrt(n[0] + n[1]), 0.16, 0.17, 11), 0.0);
}

// Its normalisation and radius are checked with the other folding kernels.
TEST(DensityHelpers, ExponentialKernelAtTheCentre) {
  for (double rms : {0.5, 0.875, 1.75}) {
    const double b = rms / std::sqrt(12.0);
    EXPECT_NEAR(fparff(0.0, rms), 1 / (8 * M_PI * b * b * b), 1e-12 / (b * b * b));
  }
}

TEST(DensityHelpers, PotentialRadiusRootFunction) {
  test::Saved<Ncdnvp> keep{ncdnvp};
  auto& n = ncdnvp;
  n.jnrhvp = 2, n.jbouvp = 1;
  const double a = 0.6, r = 5.0, vd = -0.05, ve = -0.01;
  n.vpapsf(2, 1) = a, n.vprdsf(2, 1) = r, n.vpdpsf(2, 1) = vd, n.vpedsf(2, 1) = ve;
  double c = 4.5;
  const double x = c / a;
  const double sh = std::sinh(x), ch = std::cosh(x), cy = std::cosh(r / a);
  const double v0 = vd * (1 + ch) / sh;
  EXPECT_NEAR(finvpc(c), ve - v0 * sh / (ch + cy), 1e-15);
  EXPECT_EQ(n.vpcpsf(2, 1), 4.5);
  EXPECT_NEAR(n.vp0psf(2, 1), v0, 1e-15);
  // Beyond c/a = ln 1e30 the hyperbolic functions are taken as 1e30.
  c = a * 69.08;
  const double f = finvpc(c);
  EXPECT_EQ(n.vp0psf(2, 1), vd * (1 + 1e30) / 1e30);
  EXPECT_NEAR(f, ve - n.vp0psf(2, 1) * 1e30 / (1e30 + cy), 1e-15);
  // Just below it they are computed: the profile at R is the plain symmetrised-Fermi value.
  c = a * 69.07;
  const double s2 = std::sinh(69.07), c2 = std::cosh(69.07);
  EXPECT_NEAR(finvpc(c), ve - vd * (1 + c2) / s2 * s2 / (c2 + cy), 1e-15);
}

} // namespace
} // namespace voran
