#include "nuclear/density_functions.hpp"

#include "nuclear/density_fits.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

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
    ncdnvp = Ncdnvp{}; // the density sets as a run starts them (no shell-model form)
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
  static double numeric_second(double r) {
    const double h = 1e-3;
    return (frhopn(r + h, 1) - 2 * frhopn(r, 1) + frhopn(r - h, 1)) / (h * h);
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
      EXPECT_NEAR(frhspn(r, 1), numeric_second(r), 1e-4 * scale) << shell << " r=" << r;
    }
    // At the centre the Laplacian is three times the second derivative, reached continuously;
    // just above 5e-16 a the general formula takes over.
    EXPECT_NEAR(flappn(0.0, 1), 3 * frhspn(0.0, 1), 1e-15 * std::abs(flappn(0.0, 1)));
    EXPECT_NEAR(flappn(0.0, 1), flappn(1e-3, 1), 1e-5 * std::abs(flappn(0.0, 1)));
    const double tiny = 1e-15 * ncdnvp.rhapsf(1, 5);
    EXPECT_NEAR(flappn(tiny, 1), flappn(0.0, 1), 1e-9 * std::abs(flappn(0.0, 1)));
  }
  // An empty p shell needs no p width: the s term alone, in the density and its derivatives.
  ncdnvp.pshlnc(1) = 0;
  ncdnvp.rhcpsf(1, 5) = 0;
  const double bs = 1.6, e = std::exp(-1.0);
  EXPECT_DOUBLE_EQ(frhopn(bs, 1), 0.17958712212516656 * 2 * e / (bs * bs * bs));
  EXPECT_NEAR(frhspn(bs, 1), numeric_second(bs), 1e-6);
  EXPECT_NEAR(flappn(0.0, 1), 3 * frhspn(0.0, 1), 1e-15);
}

// The folding kernels are normalised and have the mean-square radius they are given; the folding
// integrands give the folded central density (a Gaussian folded with a Gaussian is known).
TEST_F(DensityFunctions, TermsOfOneRadiusEqualTheNamedFunctions) {
  // Bit for bit, for both kinds: the symmetrised-Fermi form, the shell form with and without a
  // filled p shell, at the centre, next to it (the limit of the Laplacian) and out in the tail.
  auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  for (const int form : {0, 1, 2}) {
    if (form >= 1) shell_model();
    if (form == 2) ncdnvp.pshlnc(1) = 0;
    ncdnvp.rhapsf(2, 5) = 1.45, ncdnvp.rhcpsf(2, 5) = 1.9, ncdnvp.rh0psf(2, 5) = 1.1;
    ncdnvp.sshlnc(2) = 2, ncdnvp.pshlnc(2) = 3;
    for (const int k : {1, 2}) {
      const DensityTerms t = DensityTerms::of(k, 5);
      for (const double r : {0.0, 1e-17, 3e-16, 0.3, 1.7, 4.1, 9.0, 30.0}) {
        const DensityTerms::Values v = t.at(r);
        EXPECT_TRUE(same(v.rho, frhopn(r, k))) << form << " " << k << " r=" << r;
        EXPECT_TRUE(same(v.d1, frhppn(r, k))) << form << " " << k << " r=" << r;
        EXPECT_TRUE(same(v.lap, flappn(r, k))) << form << " " << k << " r=" << r;
      }
    }
  }
}

TEST_F(DensityFunctions, FoldingKernels) {
  for (double rms : {0.875, 1.75}) {
    double n_exp = 0, m_exp = 0, n_yuk = 0, m_yuk = 0;
    const double dr = 1e-4;
    for (double r = dr / 2; r < 60; r += dr) {
      n_exp += 4 * M_PI * r * r * fparff(r, rms) * dr;
      m_exp += 4 * M_PI * r * r * r * r * fparff(r, rms) * dr;
      n_yuk += 4 * M_PI * r * frvyuk(r, rms) * dr; // frvyuk leaves out the kernel's 1/r
      m_yuk += 4 * M_PI * r * r * r * frvyuk(r, rms) * dr;
    }
    EXPECT_NEAR(n_exp, 1, 1e-7) << rms;
    EXPECT_NEAR(m_exp, rms * rms, 1e-6) << rms;
    EXPECT_NEAR(n_yuk, 1, 1e-6) << rms;
    EXPECT_NEAR(m_yuk, rms * rms, 1e-5) << rms;
  }
  // Shell-model s Gaussian of width 1.6 and a kernel of rms 1: the folded centre by the integrand.
  shell_model();
  ncdnvp.pshlnc(1) = 0;
  ncdnvp.jnrhvp = 1;
  ncdnvp.jrhofl = 6;
  ncdnvp.rrmssf(1, 5) = 1.5 * 1.6 * 1.6;
  ncdnvp.rrmssf(1, 6) = ncdnvp.rrmssf(1, 5) + 1.0; // the order of the sets does not matter
  double folded = 0;
  const double dr = 1e-4;
  for (double r = dr / 2; r < 40; r += dr) {
    double x = r;
    folded += 1e-5 * frhflr(x) * dr;
  }
  double direct = 0; // 4 pi int r^2 rho(r) K(r): the same integral written out
  for (double r = dr / 2; r < 40; r += dr)
    direct += 4 * M_PI * r * r * frhopn(r, 1) * fparff(r, 1.0) * dr;
  EXPECT_NEAR(folded, direct, 1e-12);
}

// The fit functions: the potential shape at its mean-square and sharp radius; beyond c/a =
// ln 1e30 the hyperbolic functions are 1e30, the central factor 1 and R = c (1 + (pi a/c)^2)^(1/3).
TEST_F(DensityFunctions, SymmetrisedFermiFits) {
  ncdnvp.jnrhvp = 1;
  ncdnvp.jbouvp = 2;
  ncdnvp.vrmssf(1, 2) = 10;
  ncdnvp.vreqsf(1, 2) = 0;
  double c = 0.999999 * std::sqrt(5 * 10.0 / 3);
  const double r = fincvp(c);
  const double a = ncdnvp.vpapsf(1, 2), q = M_PI * a / c;
  EXPECT_NEAR(a, 0.0012, 1e-4);
  EXPECT_GT(c / a, 69.07755278982137);
  EXPECT_EQ(ncdnvp.vp0psf(1, 2), 1.0);
  EXPECT_NEAR(r, c * std::cbrt(1 + q * q), 1e-14);
  // A moderate shape: the stored parameters reproduce the mean-square radius, and the residual
  // is its sharp radius minus the target.
  ncdnvp.vreqsf(1, 2) = 4.0;
  c = 3.5;
  const double res = fincvp(c);
  const double a2 = ncdnvp.vpapsf(1, 2), q2 = M_PI * a2 / c;
  EXPECT_NEAR(0.6 * c * c + 1.4 * M_PI * M_PI * a2 * a2, 10.0, 1e-12);
  EXPECT_NEAR(res + 4.0, std::cbrt(c * c * c * ncdnvp.vp0psf(1, 2) * (1 + q2 * q2)), 1e-12);
  const double g = c / a2;
  EXPECT_NEAR(ncdnvp.vp0psf(1, 2), (1 + std::cosh(g)) / std::sinh(g), 1e-12);

  // finfpn: set 2 at its central density with the nucleons of set 5 (the fixture's protons).
  ncdnvp.jrhodn = 2;
  ncdnvp.jrhofl = 5;
  ncdnvp.rrmssf(1, 2) = 0.6 * 4.3 * 4.3 * (1 + 7.0 / 3 * std::pow(M_PI * 0.6 / 4.3, 2));
  ncdnvp.rhcesf(1, 2) = 0.07;
  double c2 = 4.2;
  const double diff = finfpn(c2);
  auto nucleons = [](int s) {
    double sum = 0;
    const double dr = 1e-3;
    ncdnvp.jrhodn = s;
    for (double x = dr / 2; x < 40; x += dr) sum += 4 * M_PI * x * x * frhopn(x, 1) * dr;
    return sum;
  };
  EXPECT_NEAR(4 * M_PI / 3 * diff, nucleons(2) - nucleons(5), 1e-6);
  ncdnvp.jrhodn = 2;
  EXPECT_NEAR(frhopn(0, 1), 0.07, 1e-14);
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
