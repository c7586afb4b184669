// Effective charge of ions: the limits of the mean charge, continuity of its velocity blends,
// the width of the charge-state distribution and the integer charge states that keep the mean
// square charge.
#include "dedx/effective_charge.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "records/dpdxcm.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kEtaHigh = 0.09158090052145346;
constexpr double kEtaLow = 0.05494854031287208;

// eta of an ion of kinetic energy e MeV per atomic mass unit.
double eta_of(double e) {
  const double g = 1 + e / 931.49432;
  return std::sqrt(g * g - 1);
}

class EffectiveChargeTest : public ::testing::Test {
protected:
  Saved<Dpdxcm> s1{dpdxcm};
};

TEST_F(EffectiveChargeTest, FastIonsAreBareAndSingleChargesStayWhole) {
  for (int iz : {-1, 1, 2, -3, 3, 8, 26, -54, 92}) {
    SCOPED_TRACE(iz);
    EXPECT_EQ(zffctv(iz, 4.0001, 29), iz);
    EXPECT_EQ(zffctv(iz, 50, 82), iz);
  }
  for (double eta : {0.0, 1e-4, 0.01, 0.07, 0.5, 3.9})
    for (int iz : {1, -1}) EXPECT_EQ(zffctv(iz, eta, 6), 1.0) << eta;
}

TEST_F(EffectiveChargeTest, MeanChargeGrowsWithVelocityTowardsTheBareCharge) {
  for (bool lbarks : {false, true}) {
    dpdxcm.lzl1bk = lbarks;
    for (int n : {2, 3, 6, 18, 54, 92}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " barkas " << lbarks);
      double last = 0;
      for (double e : {0.01, 0.03, 0.1, 0.3, 1.0, 2.0, 3.0, 5.0, 10.0, 30.0, 100.0, 1000.0}) {
        const double q = zffctv(n, eta_of(e), 13);
        EXPECT_GT(q, 0.0) << e;
        EXPECT_LE(q, n) << e;
        EXPECT_GE(q, last - 1e-9 * n) << e;
        last = q;
      }
      EXPECT_GT(last / n, 0.99); // 1 GeV/u: practically stripped
      EXPECT_EQ(zffctv(-n, eta_of(1.0), 13), -zffctv(n, eta_of(1.0), 13));
    }
    // Well-known orders of magnitude: helium at 1 MeV/u is nearly bare, uranium at 1 MeV/u
    // keeps less than half of its charge, carbon at 10 MeV/u is nearly bare.
    EXPECT_GT(zffctv(2, eta_of(1.0), 6), 1.95);
    EXPECT_LT(zffctv(92, eta_of(1.0), 6), 46.0);
    EXPECT_GT(zffctv(6, eta_of(10.0), 6), 5.9);
  }
}

TEST_F(EffectiveChargeTest, LightIonsTurnBareWhereTheirFractionRoundsToOne) {
  // Helium and lithium keep a fraction 1 - exp(-h) of their charge: a few MeV/u short of the
  // bare charge, exactly bare once exp(-h) falls below half an ulp of 1.
  struct Case {
    int n;
    double mev_per_u;
    bool bare;
  };
  const Case cases[] = {{2, 3.0, false},  {2, 4.0, false},  {2, 8.2, true},  {2, 20.0, true},
                        {2, 400.0, true}, {3, 3.0, false},  {3, 4.0, false}, {3, 5.3, true},
                        {3, 50.0, true},  {3, 1000.0, true}};
  for (bool lbarks : {false, true}) {
    dpdxcm.lzl1bk = lbarks;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.n << " at " << c.mev_per_u << " barkas " << lbarks);
      for (int sign : {1, -1}) {
        const double q = zffctv(sign * c.n, eta_of(c.mev_per_u), 8);
        if (c.bare)
          EXPECT_EQ(q, sign * c.n);
        else
          EXPECT_LT(std::fabs(q), c.n);
      }
    }
  }
  // No step where the fraction turns bare: it only grows with the energy.
  for (int n : {2, 3}) {
    double last = 0;
    for (double e = 1.0; e < 30.0; e *= 1.0005) {
      const double q = zffctv(n, eta_of(e), 8);
      ASSERT_GE(q, last) << n << " at " << e;
      ASSERT_LE(q, n) << n << " at " << e;
      last = q;
    }
  }
}

TEST_F(EffectiveChargeTest, VelocityBlendsAreContinuous) {
  for (bool lbarks : {false, true}) {
    dpdxcm.lzl1bk = lbarks;
    for (int n : {4, 10, 36, 82}) {
      for (double z2 : {1.0, 7.42, 29.0, 82.0}) {
        SCOPED_TRACE(testing::Message() << n << " in " << z2 << " barkas " << lbarks);
        for (double edge : {kEtaLow, kEtaHigh}) {
          const double below = zffctv(n, edge * (1 - 1e-9), z2);
          const double above = zffctv(n, edge * (1 + 1e-9), z2);
          EXPECT_NEAR(below, above, 1e-6 * n);
        }
      }
    }
  }
}

TEST_F(EffectiveChargeTest, ChargeAndMediumOfEachCallDecideTheFitAlone) {
  // Calls that change only the medium, only the ion or only the Barkas switch from one to the
  // next give what the same call gives after an unrelated one.
  struct Call {
    int n;
    double z2;
    bool lbarks;
  };
  const Call calls[] = {{6, 7.42, true},   {6, 82, true},   {26, 82, true},  {26, 82, false},
                        {26, 6, false},    {6, 6, false},   {6, 7.42, true}, {92, 7.42, true},
                        {92, 7.42, false}, {6, 7.42, false}};
  const auto fresh = [](const Call& c, double eta) {
    dpdxcm.lzl1bk = !c.lbarks;
    zffctv(50, eta, 50.5);
    dpdxcm.lzl1bk = c.lbarks;
    return zffctv(c.n, eta, c.z2);
  };
  // Slow ions (the low-velocity forms and their floors) as well as fast ones.
  for (double e : {0.002, 0.05, 0.5, 2.0, 10.0, 200.0}) {
    const double eta = eta_of(e);
    for (const Call& c : calls) {
      dpdxcm.lzl1bk = c.lbarks;
      const double q = zffctv(c.n, eta, c.z2);
      EXPECT_EQ(q, fresh(c, eta)) << c.n << " in " << c.z2 << " barkas " << c.lbarks << " " << e;
    }
  }
}

// The step path's interpolated charge against the fits: over the whole range of its nodes,
// at both ends, at the velocity blends and between, for light and heavy ions in light and
// heavy media with either Barkas parametrisation (one after the other for the same ion and
// medium, so that a table taken for the wrong key shows); outside the nodes and for charges
// below 4 it is the fit itself.
TEST_F(EffectiveChargeTest, TabulatedChargeFollowsTheFitsOverItsWholeRange) {
  const double first = std::ldexp(1.0, -12);
  std::vector<double> etas = {first, std::nextafter(first, 1.0), 0.1, std::nextafter(4.0, 0.0)};
  for (double edge : {kEtaLow, kEtaHigh})
    for (double f : {1 - 1e-3, 1 - 1e-9, 1.0, 1 + 1e-9, 1 + 1e-3}) etas.push_back(edge * f);
  // A sweep in steps of ln eta that fall on every part of the intervals.
  for (double l = std::log(first); l < std::log(4.0); l += 7.3e-4) etas.push_back(std::exp(l));
  for (int iz : {4, -6, 26, 92}) {
    for (double z2 : {0.0, 7.42, 82.0}) {
      for (bool lbarks : {false, true}) {
        dpdxcm.lzl1bk = lbarks;
        SCOPED_TRACE(testing::Message() << iz << " in " << z2 << " barkas " << lbarks);
        double worst = 0, at = 0;
        for (double eta : etas) {
          const double direct = zffctv(iz, eta, z2);
          const double d = std::fabs(zffctv_table(iz, eta, z2) - direct) / std::fabs(direct);
          if (d > worst) worst = d, at = eta;
        }
        EXPECT_LE(worst, 2e-7) << " at eta " << at;
      }
    }
  }
  for (double eta : {0.0, -0.3, 0.5 * first, 4.0, 4.5, 80.0}) {
    EXPECT_EQ(zffctv_table(8, eta, 7.42), zffctv(8, eta, 7.42)) << eta;
    EXPECT_EQ(zffctv_table(-8, eta, 7.42), zffctv(-8, eta, 7.42)) << eta;
  }
  for (int iz : {0, 1, -2, 2, 3})
    for (double eta : {0.003, 0.07, 0.5})
      EXPECT_EQ(zffctv_table(iz, eta, 7.42), zffctv(iz, eta, 7.42)) << iz << " " << eta;
}

// Between two nodes (32 per octave of eta) the step path's charge is either the fit itself or,
// to the bit, the straight line through the fit at the two nodes; both occur. The charges are
// powers of 2, so that the fraction is the charge over the ion's charge exactly.
TEST_F(EffectiveChargeTest, TabulatedChargeIsTheFitAtTheNodesJoinedByLines) {
  for (int iz : {8, -32}) {
    for (double z2 : {7.42, 82.0}) {
      for (bool lbarks : {false, true}) {
        dpdxcm.lzl1bk = lbarks;
        SCOPED_TRACE(testing::Message() << iz << " in " << z2 << " barkas " << lbarks);
        int lines = 0, fits = 0;
        for (double l = std::log(std::ldexp(1.0, -12)); l < std::log(4.0); l += 2.3e-3) {
          const double eta = std::exp(l);
          int e = 0;
          const double m = std::frexp(eta, &e);
          const double a = std::ldexp(std::floor(64 * m) / 64, e);
          const double b = a + std::ldexp(1.0 / 64, e);
          const double fa = zffctv(iz, a, z2) / iz, fb = zffctv(iz, b, z2) / iz;
          const double line = iz * (fa + (eta - a) / (b - a) * (fb - fa));
          const double fit = zffctv(iz, eta, z2);
          const double q = zffctv_table(iz, eta, z2);
          ASSERT_TRUE(q == fit || q == line) << "eta " << eta << ": " << q << " fit " << fit;
          (q == fit ? fits : lines) += 1;
        }
        EXPECT_GT(lines, 200);
        EXPECT_GT(fits, 10);
      }
    }
  }
}

// Each interval of the step path's table is laid out on its first use: the charge at a given
// velocity is the same to the bit whichever velocities were asked for before, in whatever
// order, for the same ion and medium or for others.
TEST_F(EffectiveChargeTest, TabulatedChargeDoesNotDependOnTheOrderOfUse) {
  std::vector<double> etas;
  for (double l = std::log(std::ldexp(1.0, -12)); l < std::log(4.0); l += 3.1e-3)
    etas.push_back(std::exp(l));
  struct Key {
    int iz;
    double z2;
    bool lbarks;
  };
  const Key keys[] = {{26, 26, true}, {-6, 7.42, false}, {92, 82, true}, {26, 26, false}};
  // In rising eta, one ion and medium after the other.
  zffctv_table_reset();
  std::vector<std::vector<double>> rising;
  for (const Key& k : keys) {
    dpdxcm.lzl1bk = k.lbarks;
    std::vector<double>& q = rising.emplace_back();
    for (double eta : etas) q.push_back(zffctv_table(k.iz, eta, k.z2));
  }
  // From the fastest down, every seventh velocity, the ions taking turns.
  zffctv_table_reset();
  const std::size_t n = etas.size();
  for (std::size_t j = 0; j < n; ++j) {
    const std::size_t i = n - 1 - (j * 7) % n;
    for (std::size_t k = 0; k < std::size(keys); ++k) {
      dpdxcm.lzl1bk = keys[k].lbarks;
      ASSERT_EQ(zffctv_table(keys[k].iz, etas[i], keys[k].z2), rising[k][i])
          << keys[k].iz << " in " << keys[k].z2 << " barkas " << keys[k].lbarks << " at eta "
          << etas[i];
    }
  }
}

TEST_F(EffectiveChargeTest, WidthStaysBelowTheMeanAndCentreKeepsTheMeanSquare) {
  for (int n : {3, 8, 30, 92}) {
    for (double f : {0.05, 0.2, 0.5, 0.8, 0.95, 0.999}) {
      const double q = f * n;
      double centre = -1, k = -1;
      const double sigma = zffsgm(n, q, centre, k);
      EXPECT_GE(sigma, 0.0);
      EXPECT_LE(sigma, 0.95 * q);
      EXPECT_NEAR(centre * centre + sigma * sigma, q * q, 1e-9 * q * q);
      EXPECT_GE(k, 0.0);
    }
  }
}

TEST_F(EffectiveChargeTest, ChargeStatesKeepTheMeanSquareCharge) {
  // Nearly bare: returned unchanged.
  EXPECT_EQ(zffcrt(10, 9.99, 0.2, 6), 9.99);
  EXPECT_EQ(zffcrt(-10, -9.985, 0.2, 6), -9.985);
  // A distribution far from 0 and from the bare charge: integer states whose mean square is
  // the square of the mean effective charge.
  constexpr int kDraws = 40000;
  for (int sign : {1, -1}) {
    double sum2 = 0;
    for (int i = 0; i < kDraws; ++i) {
      const double c = zffcrt(sign * 20, sign * 12.0, 0.05, 13);
      ASSERT_EQ(c, std::round(c));
      ASSERT_EQ(c * sign > 0, true);
      ASSERT_LE(std::fabs(c), 20);
      sum2 += c * c;
    }
    EXPECT_NEAR(sum2 / kDraws, 144.0, 1.0);
  }
}

} // namespace
} // namespace voran
