#include "nuclear/density_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "records/currpt.hpp"
#include "records/ncdnvp.hpp"
#include "records/nucgeo.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

class DensityFunctions : public testing::Test {
protected:
  Saved<Ncdnvp> d_{ncdnvp};
  Saved<Nucgeo> g_{nucgeo};
  Saved<Currpt> c_{currpt};

  void SetUp() override {
    ncdnvp.jrhodn = 5;
    // Protons: symmetrised Fermi of 56Fe-like size; neutrons slightly larger.
    ncdnvp.rhcpsf(1, 5) = 4.1, ncdnvp.rhapsf(1, 5) = 0.55, ncdnvp.rh0psf(1, 5) = 0.075;
    ncdnvp.rhcpsf(2, 5) = 4.3, ncdnvp.rhapsf(2, 5) = 0.57, ncdnvp.rh0psf(2, 5) = 0.09;
  }
  // Shell form of a light nucleus: s and p shells of different widths.
  static void shell_model() {
    ncdnvp.lshmdu = true;
    ncdnvp.rhapsf(1, 5) = 1.6, ncdnvp.rhcpsf(1, 5) = 1.8, ncdnvp.rh0psf(1, 5) = 1.2;
    ncdnvp.sshlnc(1) = 2, ncdnvp.pshlnc(1) = 4;
  }
  static double numeric_derivative(double r) {
    const double h = 1e-4;
    return (frhopn(r + h, 1) - frhopn(r - h, 1)) / (2 * h);
  }
  static double numeric_laplacian(double r) {
    const double h = 1e-3;
    const double d2 = (frhopn(r + h, 1) - 2 * frhopn(r, 1) + frhopn(r - h, 1)) / (h * h);
    return d2 + 2 * numeric_derivative(r) / r;
  }
};

TEST_F(DensityFunctions, DerivativeAndLaplacianMatchTheProfile) {
  for (bool shell : {false, true}) {
    if (shell) shell_model();
    for (double r : {0.3, 1.0, 2.5, 4.1, 6.0}) {
      const double scale = std::abs(frhopn(0, 1));
      EXPECT_NEAR(frhppn(r, 1), numeric_derivative(r), 1e-6 * scale) << shell << " r=" << r;
      EXPECT_NEAR(flappn(r, 1), numeric_laplacian(r), 1e-4 * scale) << shell << " r=" << r;
    }
    // At the centre the Laplacian is three times the second derivative, reached continuously.
    EXPECT_NEAR(flappn(0.0, 1), flappn(1e-3, 1), 1e-5 * std::abs(flappn(0.0, 1)));
  }
}

TEST_F(DensityFunctions, SymmetrisedFermiHalfDensityAndNormalisation) {
  // Half of the central density at c (to the symmetrisation term, small for c/a >> 1).
  EXPECT_NEAR(frhopn(4.1, 1) / frhopn(0, 1), 0.5, 1e-3);
  // The volume integral equals (4 pi/3) rho0 c (c^2 + (pi a)^2) exactly for this form.
  double sum = 0;
  const double dr = 1e-3;
  for (double r = dr / 2; r < 40; r += dr) sum += 4 * M_PI * r * r * frhopn(r, 1) * dr;
  const double c = 4.1, a = 0.55;
  EXPECT_NEAR(sum, 4 * M_PI / 3 * 0.075 * c * (c * c + M_PI * M_PI * a * a), 1e-6 * sum);
}

TEST_F(DensityFunctions, CutDensityAndShapes) {
  currpt.iptcur = 2;
  nucgeo.rdttnc(1, 2) = 6.0;
  nucgeo.rdttnc(2, 2) = 7.0;
  EXPECT_DOUBLE_EQ(frhonc(5.0), frhosf(5.0));
  EXPECT_DOUBLE_EQ(frhonc(6.5), frhopn(6.5, 2));
  EXPECT_EQ(frhonc(7.5), 0.0);

  ncdnvp.jbouvp = 2;
  ncdnvp.vpcpsf(1, 2) = 4.0, ncdnvp.vpapsf(1, 2) = 0.6, ncdnvp.vp0psf(1, 2) = 1.0;
  const double s = std::sinh(4.0 / 0.6), ch = std::cosh(4.0 / 0.6);
  EXPECT_DOUBLE_EQ(fscsws(0.0, 1), s / (ch + 1));
  EXPECT_NEAR(fscsws(4.0, 1), 0.5, 2e-3);

  // (1 - exp(-x))/x on both sides of the series' range.
  for (double x : {-0.5, -1e-3, -1e-6, 0.0, 1e-6, 9.99e-4, 1e-3, 2.0}) {
    const double want = x == 0 ? 1.0 : -std::expm1(-x) / x;
    EXPECT_NEAR(fsatpn(x), want, 1e-12) << x;
  }
}

} // namespace
} // namespace voran
