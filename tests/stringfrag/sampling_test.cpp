// Kinematics of string breaks: transverse momentum of the new pair and light-cone fraction of
// the hadron, against the densities they sample.
#include <cmath>
#include <functional>
#include <vector>

#include "records/rm64cm.hpp"
#include "stringfrag_support.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using test::StringfragTest;

double chi2_bound(int ndf) { return ndf + 7 * std::sqrt(2.0 * ndf) + 10; }

// Chi-square of n samples of z in 50 bins of (0, 1) against the density f, in units of its
// bound (a value below 1 passes).
double z_chi2(const std::function<double()>& draw, const std::function<double(double)>& f,
              int n = 100000) {
  constexpr int nb = 50;
  std::vector<double> counts(nb, 0), weights(nb, 0);
  for (int b = 0; b < nb; ++b) {
    // Midpoint rule on 200 sub-intervals of the bin.
    const double lo = static_cast<double>(b) / nb;
    constexpr int ns = 200;
    for (int s = 0; s < ns; ++s) weights[b] += f(lo + (s + 0.5) / (nb * ns));
  }
  for (int i = 0; i < n; ++i) {
    const double z = draw();
    EXPECT_GT(z, 0.0);
    EXPECT_LT(z, 1.0);
    counts[std::min(nb - 1, static_cast<int>(z * nb))] += 1;
  }
  // Merge bins with too few expected entries into their neighbours.
  double tw = 0;
  for (double w : weights) tw += w;
  std::vector<double> mc, mw;
  double ac = 0, aw = 0;
  for (int b = 0; b < nb; ++b) {
    ac += counts[b];
    aw += weights[b];
    if (aw / tw * n >= 20) {
      mc.push_back(ac);
      mw.push_back(aw);
      ac = aw = 0;
    }
  }
  if (aw > 0 && !mw.empty()) {
    mc.back() += ac;
    mw.back() += aw;
  }
  EXPECT_GT(mc.size(), 5u);
  return test::chi2(mc, mw) / chi2_bound(static_cast<int>(mc.size()) - 1);
}

TEST_F(StringfragTest, TransverseMomentum) {
  const double sigma = pydat1.parj(21);
  // Zero for KFL 0 without width, three numbers drawn all the same.
  pydat1.mstj(13) = 0;
  pyr(0); // the generator is set up at its first draw
  const int before = rm64cm.ntot;
  double px = 1, py = 1;
  pyptdi(0, px, py);
  EXPECT_EQ(px, 0.0);
  EXPECT_EQ(py, 0.0);
  EXPECT_EQ(rm64cm.ntot - before, 3);
  pyptdi(2, px, py);
  EXPECT_EQ(rm64cm.ntot - before, 6);
  // Without the widened tail pT^2 is exponential with mean sigma^2 and pT stays below the
  // floor of the logarithm, 4.7985 sigma.
  pydat1.parj(23) = 0;
  constexpr int nb = 20;
  const double width = 4 * sigma * sigma / nb;
  std::vector<double> counts(nb + 1, 0), weights(nb + 1, 0);
  for (int b = 0; b < nb; ++b)
    weights[b] =
        std::exp(-b * width / (sigma * sigma)) - std::exp(-(b + 1) * width / (sigma * sigma));
  weights[nb] = std::exp(-nb * width / (sigma * sigma));
  double pmax = 0, sumx = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    pyptdi(1, px, py);
    const double pt2 = px * px + py * py;
    pmax = std::max(pmax, std::sqrt(pt2));
    sumx += px;
    counts[std::min(nb, static_cast<int>(pt2 / width))] += 1;
  }
  EXPECT_LT(test::chi2(counts, weights), chi2_bound(nb));
  EXPECT_LE(pmax, 4.7985 * sigma * (1 + 1e-5));
  EXPECT_LT(std::abs(sumx / n), 5 * sigma / std::sqrt(2.0 * n)); // azimuth uniform
  // Every break widened and the gluon-jet factor: mean pT^2 scales by the square of both.
  pydat1.parj(23) = 1;
  pydat1.parj(22) = 1.5;
  pydat1.mstj(91) = 1;
  double m2 = 0;
  for (int i = 0; i < n; ++i) {
    pyptdi(1, px, py);
    m2 += px * px + py * py;
  }
  EXPECT_NEAR(m2 / n, sigma * sigma * 9, 5 * sigma * sigma * 9 / std::sqrt(1.0 * n));
}

TEST_F(StringfragTest, HeavyQuarkPowerOfTheLundFunction) {
  // With a = 0.3 and b = 0.58 the heavy-quark term gives c = 2.4848 (c end) and 15.5 (b end);
  // the mean of z then follows from the density with that c.
  struct Case {
    int kfl1;
    double pr, c;
  } cases[] = {{4, 3.0, 2.4848}, {5, 28.0, 15.5}};
  for (const auto& cs : cases) {
    const double fb = 0.58 * cs.pr;
    auto f = [&](double z) {
      return std::pow(z, -cs.c) * std::pow(1 - z, 0.3) * std::exp(-fb / z);
    };
    const double c2 = z_chi2(
        [&] {
          double z = 0;
          pyzdis(cs.kfl1, -2, cs.pr, z);
          return z;
        },
        f);
    EXPECT_LT(c2, 1.0) << cs.kfl1;
  }
}

TEST_F(StringfragTest, LightConeFractionFollowsItsDensity) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    int kfl1, kfl2;
    double pr;
    std::function<double(double)> f;
  };
  auto lund = [](double a, double c, double fb) {
    return [=](double z) { return std::pow(z, -c) * std::pow(1 - z, a) * std::exp(-fb / z); };
  };
  const std::vector<Case> cases = {
      {"u end", [] {}, 2, -1, 0.3, lund(0.3, 1, 0.58 * 0.3)},
      {"u end, light system (peak near 0)", [] {}, 2, -1, 0.02, lund(0.3, 1, 0.58 * 0.02)},
      {"diquark end", [] {}, 2101, -2, 1.2, lund(0.3, 0.5, 0.58 * 1.2)},
      {"new diquark", [] {}, 2, 2101, 1.0, lund(0.8, 1.5, 0.58)},
      {"c end", [] {}, 4, -2, 4.0, lund(0.3, 2.4848, 0.58 * 4.0)},
      {"b end (peak near 1)", [] {}, 5, -1, 30.0, lund(0.3, 15.5, 0.58 * 30.0)},
      {"gluon-jet set", [] { pydat1.mstj(91) = 1; }, 1, -2, 0.4, lund(0.5, 1, 0.9 * 0.4)},
      {"a below 0.02", [] { pydat1.parj(41) = 0.01; }, 2, -1, 0.3, lund(0, 1, 0.58 * 0.3)},
      {"|c-1| at the boundary", [] { pydat1.parj(45) = 0.01; }, 2, 2101, 0.02,
       lund(0.31, 1.01, 0.58 * 0.02)},
      {"parametrised light", [] { pydat1.mstj(11) = 2; }, 2, -1, 0.3,
       [](double z) { return 0.23 + 2.31 * (1 - z) * (1 - z); }},
      {"parametrised gluon",
       [] {
         pydat1.mstj(11) = 2;
         pydat1.mstj(91) = 1;
       },
       2, -1, 0.3, [](double z) { return 3 * (1 - z) * (1 - z); }},
      {"Peterson c", [] { pydat1.mstj(11) = 3; }, 4, -1, 3.0,
       [](double z) {
         const double q = 1 - 1 / z - 0.05 / (1 - z);
         return 1 / (z * q * q);
       }},
      {"eps 0",
       [] {
         pydat1.mstj(11) = 2;
         pydat1.parj(52) = 0;
       },
       2, -1, 0.3, [](double) { return 1.0; }},
      {"eps -1",
       [] {
         pydat1.mstj(11) = 2;
         pydat1.parj(52) = -1;
       },
       2, -1, 0.3, [](double) { return 1.0; }},
      {"eps 2.5",
       [] {
         pydat1.mstj(11) = 2;
         pydat1.parj(52) = 2.5;
       },
       2, -1, 0.3, [](double z) { return std::pow(1 - z, 1.5); }},
      {"eps -3",
       [] {
         pydat1.mstj(11) = 2;
         pydat1.parj(52) = -3;
       },
       2, -1, 0.3, [](double z) { return z * z; }},
  };
  for (const auto& cs : cases) {
    test::reset_stringfrag();
    cs.setup();
    const double c2 = z_chi2(
        [&] {
          double z = 0;
          pyzdis(cs.kfl1, cs.kfl2, cs.pr, z);
          return z;
        },
        cs.f);
    EXPECT_LT(c2, 1.0) << cs.what;
  }
}

TEST_F(StringfragTest, LundFunctionNeedsPositiveParameters) {
  for (int j : {42, 44}) {
    test::reset_stringfrag();
    pydat1.parj(j) = 0;
    if (j == 44) pydat1.mstj(91) = 1;
    bool stopped = false;
    const auto lines = test::printed(
        [] {
          double z = 0;
          pyzdis(2, -1, 0.3, z);
        },
        &stopped);
    EXPECT_TRUE(stopped) << j;
    EXPECT_TRUE(test::contains_line(lines, "     (PYZDIS:) PARJ(" + std::to_string(j) +
                                               ") must be positive"));
  }
}

} // namespace
} // namespace voran
