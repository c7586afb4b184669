// Angular distributions of nucleon-nucleon elastic scattering in the c.m. frame: hemisphere
// shares, the flat-plus-power form of low-energy np scattering, binned shares at the measured
// energies, pp symmetry and isotropy, and the answer for a particle that is no nucleon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dpm/lowenergy.hpp"
#include "dpm_support.hpp"

namespace voran {
namespace {

class NnElasticAngles : public ::testing::Test {
protected:
  void SetUp() override { test::reset_dpm_setup(); }
  static std::vector<double> sample(int kproj, double ekin, int n) {
    std::vector<double> v(n);
    for (double& c : v) {
      dt_tsamcs(kproj, ekin, c);
      EXPECT_LE(std::abs(c), 1.0);
    }
    return v;
  }
  template <typename F>
  static double ks(std::vector<double> v, F cdf) {
    std::sort(v.begin(), v.end());
    const double n = v.size();
    double d = 0;
    for (std::size_t k = 0; k < v.size(); ++k)
      d = std::max({d, std::abs(cdf(v[k]) - k / n), std::abs(cdf(v[k]) - (k + 1) / n)});
    return d * std::sqrt(n);
  }
};

TEST_F(NnElasticAngles, LowEnergyNeutronProtonIsFlatPlusAPower) {
  constexpr int n = 40000;
  // 0.2 GeV: row 11, backward share 0.5317; forward A = 0.6897 with x^3 (density A + B x^3)
  const auto v = sample(8, 0.2, n);
  std::vector<double> fwd, bwd;
  for (double c : v) (c < 0 ? bwd : fwd).push_back(std::abs(c));
  EXPECT_NEAR(bwd.size() / double(n), 0.5317, 4 * std::sqrt(0.25 / n));
  EXPECT_LT(ks(fwd, [](double x) { return 0.6897 * x + (1 - 0.6897) * std::pow(x, 4); }), 1.95);
  EXPECT_LT(ks(bwd, [](double x) { return 0.6075 * x + (1 - 0.6075) * std::pow(x, 5); }), 1.95);
  // from 0.3 GeV the backward hemisphere follows x^6: at 0.31 rows 17 and 18 half and half
  const auto w = sample(8, 0.31, n);
  std::vector<double> b2;
  for (double c : w)
    if (c < 0) b2.push_back(-c);
  const double a = 0.5 * (0.598 + 0.5969);
  EXPECT_NEAR(b2.size() / double(n), 0.5 * (0.5223 + 0.5202), 4 * std::sqrt(0.25 / n));
  EXPECT_LT(ks(b2, [&](double x) { return a * x + (1 - a) * std::pow(x, 7); }), 1.95);
}

TEST_F(NnElasticAngles, BinnedSharesAtMeasuredEnergies) {
  constexpr int n = 40000;
  const double tol = 4 * std::sqrt(0.25 / n);
  // np at 1.54 GeV: backward share from dchn, forward bin [0.975, 1] holds 0.2225 of forward
  const auto v = sample(8, 1.54, n);
  int fwd = 0, top = 0;
  for (double c : v) {
    fwd += c >= 0;
    top += c >= 0.975;
  }
  const double pb = 0.172; // entry 44 of the backward probabilities (0.66 + 0.88 GeV)
  EXPECT_NEAR(1.0 - fwd / double(n), pb, tol);
  EXPECT_NEAR(top / double(fwd), 0.2225, tol);
  // pp at 2.9 GeV: |cos| in [0.96, 0.98] holds 0.225, symmetric about 0
  const auto p = sample(1, 2.9, n);
  int bin9 = 0, neg = 0;
  for (double c : p) {
    bin9 += std::abs(c) >= 0.96 && std::abs(c) < 0.98;
    neg += c < 0;
  }
  EXPECT_NEAR(bin9 / double(n), 0.225, tol);
  EXPECT_NEAR(neg / double(n), 0.5, tol);
  // pp below 0.5 GeV is isotropic
  EXPECT_LT(ks(sample(1, 0.3, n), [](double c) { return 0.5 * (c + 1); }), 1.95);
}

TEST_F(NnElasticAngles, OutsideTheModel) {
  double c = 0;
  dt_tsamcs(8, 3.6, c);
  EXPECT_EQ(c, 1.0);
  const auto lines = test::dpm_printed([&] { dt_tsamcs(13, 1.0, c); });
  EXPECT_EQ(c, 1.0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " INVALID PARTICLE TYPE IN DNUPRE - KPROJ=   13");
  EXPECT_EQ(lines[1], " COS(THETA) = 1D0 RETURNED");
}

} // namespace
} // namespace voran
