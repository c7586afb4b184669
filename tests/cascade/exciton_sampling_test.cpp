// The sampler of the excitation left to an exciton configuration: the choice of the mode, the
// number of trials, the windows the piecewise modes clamp, the acceptance of the envelope modes,
// the order of the sampling calls, and the distributions of every mode against their densities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cascade/exciton.hpp"
#include "numerics/random.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using Npart = rt::FArray<int, rt::Dim{1, 2}>;

struct Config {
  int nneu, npro, nhole, nextot, jemiss;
  double f, e, u0, u1, lam;
};

struct Trials {
  int iflag = 0, ntent = 0, isampl = -1;
  double uumax = 0, flammx = 0;
  bool lsprej = false;
};

Npart npart_of(const Config& c) {
  Npart n;
  n(1) = c.nneu;
  n(2) = c.npro;
  return n;
}

Trials setup(const Config& c) {
  Trials s;
  s.uumax = c.u1;
  s.flammx = c.lam;
  double uurnd = 0;
  prusmp(s.iflag, s.ntent, s.isampl, uurnd, c.nhole, npart_of(c), c.nextot, c.jemiss, s.lsprej, 0.0,
         0.0, s.flammx, c.f, c.e, 0.0, s.uumax, c.u0);
  return s;
}

// One sampling call after a set-up; returns U and whether the trial was accepted.
bool sample(const Config& c, Trials& s, int k, double& u) {
  int iflag = k;
  prusmp(iflag, s.ntent, s.isampl, u, c.nhole, npart_of(c), c.nextot, c.jemiss, s.lsprej, 0.0, 0.0,
         s.flammx, c.f, c.e, 0.0, s.uumax, c.u0);
  return iflag > 0;
}

class Prusmp : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fl64in(7713, 41, 0, 0);
  }
};

TEST_F(Prusmp, OneParticleWithoutHoleGivesOneTrialAtTheLowerEnd) {
  const Config c{1, 0, 0, 1, 1, 0.03, 0.05, 0.0123, 0.04, 0.37};
  Trials s = setup(c);
  EXPECT_EQ(s.isampl, 0);
  EXPECT_EQ(s.ntent, 1);
  EXPECT_EQ(s.flammx, 1.0);
  for (int k = 1; k <= 5; ++k) {
    double u = -1;
    EXPECT_TRUE(sample(c, s, k, u));
    EXPECT_EQ(u, c.u0);
  }
}

TEST_F(Prusmp, ModesByConfiguration) {
  struct Case {
    Config c;
    int mode;
    bool lsprej;
  };
  const Case cases[] = {
      {{0, 1, 1, 2, 2, 0.03, 0.05, 0.0, 0.04, 1}, 1, false},
      {{1, 0, 2, 3, 1, 0.03, 0.05, 0.0, 0.04, 1}, 2, false},
      {{1, 1, 1, 3, 1, 0.03, 0.05, 0.0, 0.04, 1}, 3, false},
      {{1, 1, 2, 4, 1, 0.03, 0.05, 0.0, 0.04, 1}, 4, true},
      {{1, 1, 2, 4, 1, 0.06, 0.05, 0.0, 0.04, 1}, 7, false}, // the sea deeper than E
      {{2, 1, 1, 4, 1, 0.03, 0.05, 0.0, 0.04, 1}, 5, false},
      {{2, 1, 2, 5, 1, 0.01, 0.05, 0.0, 0.04, 1}, 6, true},
      {{2, 1, 2, 5, 1, 0.05, 0.05, 0.0, 0.04, 1}, 6, false}, // U1 below F: exact
      {{2, 2, 2, 6, 1, 0.03, 0.05, 0.0, 0.04, 1}, 7, false},
      {{1, 0, 3, 4, 1, 0.03, 0.05, 0.0, 0.04, 1}, 7, false},
      {{0, 2, 0, 2, 2, 0.03, 0.05, 0.0, 0.04, 1}, 7, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    const Trials s = setup(k.c);
    EXPECT_EQ(s.isampl, k.mode);
    EXPECT_EQ(s.lsprej, k.lsprej);
  }
}

TEST_F(Prusmp, PiecewiseModesClampTheUpperEnd) {
  // Mode 1: no hole deeper than F, so U1 becomes F; mode 2: two holes, 2F.
  const Config m1{1, 0, 1, 2, 1, 0.02, 0.05, 0.001, 0.04, 1};
  const Config m2{1, 0, 2, 3, 1, 0.015, 0.05, 0.001, 0.045, 1};
  Trials s1 = setup(m1);
  EXPECT_EQ(s1.uumax, 0.02);
  for (int k = 1; k <= 1000; ++k) {
    double u = 0;
    sample(m1, s1, k, u);
    ASSERT_GE(u, m1.u0);
    ASSERT_LE(u, 0.02 * (1 + 1e-14));
  }
  EXPECT_EQ(setup(m2).uumax, 0.03);
  // Below the clamp the window stays.
  const Config low{1, 0, 1, 2, 1, 0.05, 0.05, 0.001, 0.04, 1};
  EXPECT_EQ(setup(low).uumax, 0.04);
}

TEST_F(Prusmp, TrialCountIsRoundedStochastically) {
  // Mode 7 with U1 above E: Nt = N * flammx = 5 * 0.46 = 2.3.
  const Config c{5, 0, 3, 8, 1, 0.03, 0.05, 0.0, 0.06, 0.46};
  constexpr int kDraws = 100000;
  int three = 0;
  for (int n = 0; n < kDraws; ++n) {
    const Trials s = setup(c);
    ASSERT_EQ(s.isampl, 7);
    ASSERT_TRUE(s.ntent == 2 || s.ntent == 3) << s.ntent;
    three += s.ntent == 3;
  }
  const double sd = std::sqrt(kDraws * 0.3 * 0.7);
  EXPECT_NEAR(three, 0.3 * kDraws, 5 * sd);
}

TEST_F(Prusmp, OverflowAndEmptyConfigurationsAreFlagged) {
  // Mode 6 inside the sea with U1 above E: Nt = N (U1/E)^4 = 1.6 N exceeds N, the trials are
  // still drawn.
  const Config over{2, 1, 2, 5, 1, 0.05, 0.04, 0.0, 0.045, 1};
  const Trials o = setup(over);
  EXPECT_EQ(o.isampl, 6);
  EXPECT_EQ(o.iflag, -1);
  EXPECT_TRUE(o.ntent == 3 || o.ntent == 4) << o.ntent;
  // Within the bound no flag.
  const Config within{2, 1, 2, 5, 1, 0.05, 0.04, 0.0, 0.03, 1};
  EXPECT_EQ(setup(within).iflag, 0);
  // Mode 7 with no excitation: no trial.
  const Config none{3, 2, 3, 8, 1, 0.03, 0.0, 0.0, 0.0, 1};
  const Trials s = setup(none);
  EXPECT_EQ(s.iflag, -2);
  EXPECT_EQ(s.ntent, 0);
  // Two particles and two holes with the sea deeper than E and an exciton number below 2.
  const Config thin{1, 1, 2, 1, 1, 0.06, 0.05, 0.0, 0.04, 1};
  const Trials t = setup(thin);
  EXPECT_EQ(t.isampl, 7);
  EXPECT_EQ(t.iflag, -2);
  EXPECT_EQ(t.ntent, 0);
  // Two particles and two holes without excitation.
  const Config cold{1, 1, 2, 4, 1, 0.03, 0.0, 0.0, 0.0, 1};
  const Trials k = setup(cold);
  EXPECT_EQ(k.isampl, 7);
  EXPECT_EQ(k.iflag, -2);
  EXPECT_EQ(k.ntent, 0);
}

TEST_F(Prusmp, EnvelopeSampleAtTwiceTheDepthIsAcceptedHalfTheTime) {
  // Mode 4 with the window shrunk to U = 2F.
  const Config c{1, 1, 2, 4, 1, 0.0125, 0.05, 0.025, 0.025, 1};
  constexpr int kDraws = 100000;
  int accepted = 0;
  for (int n = 0; n < kDraws; ++n) {
    Trials s = setup(c);
    ASSERT_EQ(s.isampl, 4);
    double u = 0;
    accepted += sample(c, s, 1, u);
    ASSERT_NEAR(u, 0.025, 1e-15);
  }
  EXPECT_NEAR(accepted, kDraws / 2, 5 * std::sqrt(kDraws * 0.25));
}

TEST_F(Prusmp, SamplingOutOfSequenceStops) {
  const Config c{1, 1, 1, 3, 1, 0.02, 0.05, 0.0, 0.04, 1};
  Trials s = setup(c);
  double u = 0;
  sample(c, s, 1, u);
  testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    sample(c, s, 3, u);
  } catch (const rt::Stop&) { stopped = true; }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(stopped);
  EXPECT_NE(out.find("ICOUNT!=IFLAG"), std::string::npos);
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  EXPECT_NE(err.find("Abort called from PRUSMP reason ICOUNT!=IFLAG"), std::string::npos) << err;
}

// Accepted U of every mode against the density the mode stands for.
TEST_F(Prusmp, DistributionsFollowTheirDensities) {
  struct Case {
    Config c;
    int mode;
    double hi; // upper end of the window after the set-up
    std::function<double(double)> density;
  };
  const auto pw = [](double u, int n) { return std::pow(u, n); };
  const double f4 = 0.015, f6 = 0.012;
  const Case cases[] = {
      {{1, 0, 1, 2, 1, 0.03, 0.05, 0.002, 0.04, 1},
       1,
       0.03,
       [](double u) { return (0.03 + 0.002 - u) * (0.03 + 0.002 - u); }},
      {{1, 0, 2, 3, 1, 0.02, 0.05, 0.005, 0.05, 1},
       2,
       0.04,
       [](double u) { return u <= 0.02 ? u : 0.04 - u; }},
      {{1, 1, 1, 3, 1, 0.02, 0.05, 0.003, 0.045, 1},
       3,
       0.045,
       [](double u) { return std::min(u, 0.02); }},
      {{1, 1, 2, 4, 1, f4, 0.05, 0.001, 0.05, 1},
       4,
       0.05,
       [&](double u) {
         const double a = u <= f4       ? 1
                          : u <= 2 * f4 ? (u * u - 2 * (u - f4) * (u - f4)) / (u * u)
                                        : 2 * f4 * f4 / (u * u);
         return u * u * a;
       }},
      {{2, 1, 1, 4, 1, 0.02, 0.06, 0.004, 0.05, 1},
       5,
       0.05,
       [](double u) { return u <= 0.02 ? u * u : 0.02 * (2 * u - 0.02); }},
      {{2, 1, 2, 5, 1, f6, 0.06, 0.002, 0.05, 1},
       6,
       0.05,
       [&](double u) {
         if (u <= f6) return pw(u, 3);
         if (u <= 2 * f6) return pw(u, 3) - 2 * pw(u - f6, 3);
         return 6 * f6 * f6 * (u - f6);
       }},
      {{3, 2, 3, 8, 1, 0.03, 0.06, 0.01, 0.05, 1}, 7, 0.05, [&](double u) { return pw(u, 6); }},
  };
  constexpr int kSamples = 100000, kBins = 20;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    std::vector<double> counts(kBins, 0.0), weights(kBins, 0.0);
    const double lo = k.c.u0, width = (k.hi - lo) / kBins;
    int got = 0;
    while (got < kSamples) {
      Trials s = setup(k.c);
      ASSERT_EQ(s.isampl, k.mode);
      double u = 0;
      if (!sample(k.c, s, 1, u)) continue;
      ASSERT_GE(u, lo * (1 - 1e-12));
      ASSERT_LE(u, k.hi * (1 + 1e-12));
      const int b = std::min(kBins - 1, static_cast<int>((u - lo) / width));
      counts[b] += 1;
      ++got;
    }
    for (int b = 0; b < kBins; ++b) {
      // Simpson's rule over the bin.
      constexpr int kSteps = 40;
      const double h = width / kSteps;
      double sum = 0;
      for (int i = 0; i <= kSteps; ++i) {
        const double w = (i == 0 || i == kSteps) ? 1 : (i % 2 ? 4 : 2);
        sum += w * k.density(lo + b * width + i * h);
      }
      weights[b] = sum * h / 3;
    }
    // 19 degrees of freedom: 0.1 % of the chi-square distribution lies above 43.8.
    EXPECT_LT(test::chi2(counts, weights), 43.8);
  }
}

} // namespace
} // namespace voran
