#include "nuclear/level_density.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "nuclear/deexcitation_services.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/higfis.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kGsmall = 0.9999950000172396;

// Option word: formula f, pairing option p, shell option s, pairing use u, saddle option m.
int word(int f, int p = 0, int s = 0, int u = 0, int m = 0) {
  return f + 100 * p + 10000 * s + 1000000 * u + 10000000 * m;
}

// The built-in parameter sets, the cube roots and a smooth tabulated parameter; no energy
// dependence unless a test installs one.
class LevelDensity : public ::testing::Test {
protected:
  void SetUp() override {
    cmshpr = Cmshpr{};
    higfis = Higfis{};
    for (int a = 1; a <= 400; ++a) evapix.a21o3(a) = std::cbrt(a);
    for (int a = 1; a <= 250; ++a) cmshpr.aprime(a) = 0.1 * a;
    evaflg.jmssfr = 6; // the start-up's pairing formula of the level estimates
  }
  // The RIPL-2 self-consistent energy dependence (set 9).
  static void ripl2() {
    cmshpr.alpign = -0.1125;
    cmshpr.betign = 0.000122;
    cmshpr.gamign = -0.325;
    cmshpr.powign = 0.0;
  }
  static double standard(int z, int n) {
    const double a = z + n, i = (a - 2 * z) / a;
    return a * (1 + 1.5 * i * i) / 8;
  }
  double hi = 0, lo = 0;
  Saved<Cmshpr> cs_{cmshpr};
  Saved<Evapix> ev_{evapix};
  Saved<Evaflg> ef_{evaflg};
  Saved<Higfis> hf_{higfis};
};

TEST_F(LevelDensity, StandardParameterWithoutEnergyDependence) {
  const int mode[2] = {word(1), 0};
  // Pure neutron or proton systems: A / 8.
  EXPECT_EQ(geta(10.0, 0, 5, mode, 0, hi, lo), 5.0 / 8.0);
  EXPECT_EQ(geta(10.0, 3, 0, mode, 0, hi, lo), 3.0 / 8.0);
  EXPECT_EQ(hi, 3.0 / 8.0);
  EXPECT_EQ(lo, 3.0 / 8.0);
  for (int z : {20, 50, 82}) {
    const int n = z + 20;
    EXPECT_NEAR(geta(30.0, z, n, mode, 0, hi, lo), standard(z, n), 1e-13);
    EXPECT_EQ(hi, lo);
    // The single-particle level density is 6 a / pi^2.
    EXPECT_NEAR(getg(30.0, z, n, mode, 0, hi, lo), 6 / (M_PI * M_PI) * standard(z, n), 1e-13);
    EXPECT_NEAR(hi, lo, 1e-15);
  }
  // Formulas 5 and 6 need the asymptotic parameter of an energy dependence; without one they
  // fall back to the standard parameter rather than to zero.
  for (int f : {5, 6}) {
    const int m6[2] = {word(f, 0, 13), 0};
    EXPECT_NEAR(geta(10.0, 40, 50, m6, 0, hi, lo), standard(40, 50), 1e-13) << f;
  }
}

TEST_F(LevelDensity, ParametersInstalledByTheNuclearDataRead) {
  // The read of the build's nuclear data with the initial options (energy dependence 9)
  // installs the RIPL-2 set, the cube roots and the tabulated parameter A / 8.
  Saved<Evaflg> ef{evaflg};
  evaflg = Evaflg{};
  test::load_nuclear_data();
  cmshpr = test::NuclearRecordsOf<Cmshpr>();
  evapix = test::NuclearRecordsOf<Evapix>();
  const int z = 50, n = 70, a = 120;
  const double atilde = 0.1125 + 0.000122 * a; // asymptotic a / A
  const double gamma = 0.325 / std::cbrt(a);   // -gamign / A^(1/3)
  const double u = 20.0, x = gamma * (u - pairng(z, n, 0));
  const double g = (1 - std::exp(-x)) / x;
  for (int f : {1, 3}) {
    const int mode[2] = {word(f), 0};
    EXPECT_NEAR(geta(u, z, n, mode, 0, hi, lo), g * standard(z, n) + (1 - g) * atilde * a, 1e-12)
        << f;
    EXPECT_NEAR(hi, atilde * a, 1e-12) << f;
    EXPECT_NEAR(lo, standard(z, n), 1e-12) << f;
  }
  // Pure neutron systems: A / 8 with the built-in divisor.
  const int mode[2] = {word(1), 0};
  EXPECT_EQ(geta(u, 0, 4, mode, 0, hi, lo), 0.5);
}

TEST_F(LevelDensity, TabulatedParameterUpToMass250) {
  const int mode[2] = {word(3), 0};
  const struct {
    int z, n;
    double want;
  } cases[] = {
      {50, 70, 0.1 * 120 * (1 + 1.5 * (20.0 / 120) * (20.0 / 120))},
      {96, 154, 25.0 * (1 + 1.5 * (58.0 / 250) * (58.0 / 250))}, // A = 250: 25 whatever aprime
      {96, 155, standard(96, 155)},                              // A = 251: the standard one
  };
  for (const auto& c : cases)
    EXPECT_NEAR(geta(5.0, c.z, c.n, mode, 0, hi, lo), c.want, 1e-12) << c.z + c.n;
}

TEST_F(LevelDensity, ShellAndDeformationTerms) {
  bool meas = false;
  // Gilbert & Cameron beyond the flag tables: Z = 100, N = 155 is deformed (constant 0.12).
  const int gc[2] = {word(2, 0, 13), 0};
  double pairus = -1000.0;
  const double s = shlltr(100, 155, pairus, 13, meas);
  EXPECT_NEAR(geta(8.0, 100, 155, gc, 0, hi, lo) / 255 - 0.00917 * s, 0.12, 1e-14);
  // Brancazio & Cameron: the shell term counts the distance to the nearest magic number,
  // 0 for Z = 50, N = 70 and 4 for Z = 40, N = 54 (unless the shell term is measured).
  const int bc[2] = {word(4, 0, 13), 0};
  const struct { int z, n, distance; } cases[] = {{50, 70, 0}, {40, 54, 4}, {26, 30, 2}};
  for (const auto& c : cases) {
    pairus = -1000.0;
    const double sh = shlltr(c.z, c.n, pairus, 13, meas);
    const double d = meas ? 0.0 : c.distance;
    EXPECT_NEAR(geta(8.0, c.z, c.n, bc, 0, hi, lo) / (c.z + c.n), 0.0091 * (sh - 0.23 * d) + 0.143,
                1e-14)
        << c.z;
  }
  // Light nuclei take the tabulated parameter.
  EXPECT_NEAR(geta(8.0, 6, 6, bc, 0, hi, lo), 0.1 * 12, 1e-14);
}

TEST_F(LevelDensity, ShellEffectFadesWithExcitation) {
  ripl2();
  const int mode[2] = {word(6, 13, 13, 1), 0};
  const int z = 82, n = 126, a = 208;
  const double atilde = 0.1125 + 0.000122 * a; // asymptotic a / A
  const double gamma = 0.325 / std::cbrt(a);
  bool meas = false;
  double delta = pairng(z, n, 13);
  const double s = shlltr(z, n, delta, 13, meas);
  const double r = std::max(1 + gamma * s, 0.05) * atilde;
  // At zero excitation the effective energy is not positive: the damping takes its small-x
  // value, so a lies next to, not on, its zero-excitation value.
  const double a0 = geta(0.0, z, n, mode, 0, hi, lo);
  EXPECT_NEAR(hi, atilde * a, 1e-12);
  EXPECT_NEAR(lo, r * a, 1e-12);
  EXPECT_NEAR(a0, (kGsmall * r + (1 - kGsmall) * atilde) * a, 1e-12);
  // Far above the shell effects a tends to its asymptotic value.
  const double ahigh = geta(1e6, z, n, mode, 0, hi, lo);
  EXPECT_NEAR(ahigh / (atilde * a), 1.0, 1e-3);
  // In between, a (U - delta) with the damping (1 - exp(-gamma U)) / (gamma U).
  const double u = 20.0, x = gamma * (u - delta);
  const double g = (1 - std::exp(-x)) / x;
  EXPECT_NEAR(geta(u, z, n, mode, 0, hi, lo), (g * r + (1 - g) * atilde) * a, 1e-12);
  // Formula 5: the Brancazio & Cameron shell term with the distance to the magic numbers (4 for
  // Z = 46, N = 64), damped in the same way.
  const int m5[2] = {word(5, 13, 13, 1), 0};
  const double a5 = 110, at5 = 0.1125 + 0.000122 * a5, g5 = 0.325 / std::cbrt(a5);
  double p5 = pairng(46, 64, 13);
  const double s5 = shlltr(46, 64, p5, 13, meas);
  const double r5 = ((s5 - 0.23 * (meas ? 0 : 4)) * g5 + 1) * at5;
  const double a50 = geta(0.0, 46, 64, m5, 0, hi, lo);
  EXPECT_NEAR(lo, r5 * a5, 1e-12);
  EXPECT_NEAR(a50, (kGsmall * r5 + (1 - kGsmall) * at5) * a5, 1e-12);
  EXPECT_NE(a50, lo);
  // A negative word does not reduce the excitation by the pairing energy.
  const int unreduced[2] = {-word(6, 13, 13, 1), 0};
  const double gu = (1 - std::exp(-gamma * u)) / (gamma * u);
  EXPECT_NEAR(geta(u, z, n, unreduced, 0, hi, lo), (gu * r + (1 - gu) * atilde) * a, 1e-12);
}

TEST_F(LevelDensity, SaddleParameter) {
  const double an = 25.0, ainf = 30.0;
  const struct {
    const char* what;
    int z, n, iafflg, m;
    double want;
  } cases[] = {
      {"option 2 above Z 88", 90, 140, 0, 2, 1.14 * an},
      {"option 2 below Z 82", 80, 120, 0, 2, 1.3 * an},
      {"option 8 between", 84, 130, 0, 8, (1.03 + 0.04 * 2) * an},
      {"option 0, U-238 beyond the fissility", 92, 146, 0, 0, 1.04 * an},
      {"reduced above Z 83", 92, 146, 1, 0, an + 0.04 * an * 0.77},
      {"reduced below Z 83", 80, 110, 1, 0, an + 0.08 * an * (0.77 + 0.23 * 3 / 3.75)},
      {"reference at infinity", 90, 140, 0, 12, 1.14 * ainf},
  };
  for (const auto& c : cases) {
    higfis.iafflg = c.iafflg;
    const int mode[2] = {word(1, 0, 0, 0, c.m), 0};
    const double af = getaf(15.0, c.z, c.n, an, ainf, mode, 0, hi, lo);
    EXPECT_NEAR(af, c.want, 1e-12) << c.what;
    EXPECT_EQ(hi, af) << c.what;
    EXPECT_EQ(lo, af) << c.what;
  }
  // An odd saddle option gives the saddle value its own damping towards the reference value.
  higfis.iafflg = 0;
  higfis.ebfiss = 5.0;
  const int odd[2] = {word(1, 0, 0, 0, 3), 0};
  const double af = getaf(1e7, 90, 140, an, ainf, odd, 0, hi, lo);
  EXPECT_NEAR(hi, an, 1e-12);
  EXPECT_NEAR(lo, 1.14 * an, 1e-12);
  EXPECT_NEAR(af, an, 1e-3 * an);
}

} // namespace
} // namespace voran
