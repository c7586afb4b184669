#include "lowneutron/group_services.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "records/lowneu.hpp"
#include "support/chi2.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

TEST(Igsttn, FindsTheGroupOfAnEnergy) {
  // Upper energies of 6 groups, and the lower limit of the last one.
  const std::vector<double> top = {0, 20, 10, 5, 2, 1, 0.5, 0.1};
  auto upper = [&top](int g) { return top[static_cast<std::size_t>(g)]; };
  struct Case {
    double e;
    int g;
  };
  const Case cases[] = {
      {10, 2},   // at a group's upper energy: that group (search downwards)
      {5, 3},    // the middle group's own top
      {2, 4},    // at a group top below the middle
      {15, 1},   // upper half: upward search from the middle
      {0.7, 5},  // inside the lowest groups
      {0.5, 6},  // top of the last group
      {0.01, 6}, // below the structure: the last group
  };
  for (const Case& c : cases) EXPECT_EQ(igsttn(c.e, 1, 6, upper), c.g) << c.e;
}

class GroupServicesOut : public test::TempDirTest {};

TEST_F(GroupServicesOut, AboveTheStructureIsReportedAndPutInGroupOne) {
  const std::vector<double> top = {0, 20, 10, 5, 2};
  EXPECT_EQ(igsttn(25.0, 1, 3, [&top](int g) { return top[static_cast<std::size_t>(g)]; }), 1);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" **** Kasneu: above max. en. neutron"), std::string::npos);
  EXPECT_NE(slurp("fort.11").find(" **** Kasneu: above max. en. neutron"), std::string::npos);
}

// Watt spectrum of U-235: the parameters of the table at 1 MeV and at 14 MeV and beyond, and
// samples that follow exp(-aE) sinh(sqrt(bE)).
TEST(Fisspc, Uranium235WattSpectrum) {
  double a = 0, b = 0;
  fisspc(0.001, 92, 235);
  fisspc_parameters(a, b);
  EXPECT_DOUBLE_EQ(a, 1012.15);
  EXPECT_DOUBLE_EQ(b, 2249.0);
  fisspc(0.02, 92, 235);
  fisspc_parameters(a, b);
  EXPECT_DOUBLE_EQ(a, 972.76);
  EXPECT_DOUBLE_EQ(b, 2084.0);
  // Pu-241 and natural uranium take the U-238 set.
  for (const int ia : {241, -2}) {
    fisspc(1e-4, ia == 241 ? 94 : 92, ia);
    fisspc_parameters(a, b);
    const double acof =
        (-6.907755278982137 - std::log(1e-4)) / (-6.907755278982137 - -21.60515514210323);
    EXPECT_NEAR(a, 1134.93 * acof + 1117.24 * (1 - acof), 1e-9);
  }
  constexpr int kBins = 20;
  constexpr double kTop = 0.01; // GeV
  std::vector<double> counts(kBins, 0), weights(kBins, 0);
  double sum = 0;
  const int n = 100000;
  fisspc(0.001, 92, 235);
  for (int i = 0; i < n; ++i) {
    const double e = i == 0 ? fisspc(0.001, 92, 235) : fisdum(0.001);
    sum += e;
    if (e < kTop) counts[static_cast<std::size_t>(e / kTop * kBins)] += 1;
  }
  // Expected content of each bin by Simpson's rule; the tail above 10 MeV is left out of both.
  for (int bn = 0; bn < kBins; ++bn) {
    const double lo = bn * kTop / kBins, hi = lo + kTop / kBins;
    auto f = [](double e) { return std::exp(-1012.15 * e) * std::sinh(std::sqrt(2249.0 * e)); };
    double s = 0;
    for (int j = 0; j < 100; ++j) {
      const double x0 = lo + (hi - lo) * j / 100, x1 = x0 + (hi - lo) / 100;
      s += (x1 - x0) / 6 * (f(x0) + 4 * f(0.5 * (x0 + x1)) + f(x1));
    }
    weights[static_cast<std::size_t>(bn)] = s;
  }
  EXPECT_LT(test::chi2(counts, weights), 45.3); // 19 degrees of freedom, p = 0.001
  // Mean energy 3/(2a) + b/(4a^2), near 2 MeV.
  EXPECT_NEAR(sum / n, 1.5 / 1012.15 + 2249.0 / (4 * 1012.15 * 1012.15), 2e-5);
}

class Stfspr : public test::TempDirTest {
protected:
  test::Saved<Lowneu> saved_{lowneu};
};

TEST_F(Stfspr, UnphysicalFissionDepositIsReplaced) {
  lowneu.lexkrp = false;
  lowneu.lexnnu = false;
  double probel = 0.5, tvfiss = 0, tvnxn = 0, tvoine = 0, anudly = -1;
  double cst[6] = {};
  int ncsdly = 6;
  // No scattering, no other reaction: the whole kerma 0.3 GeV would go to fission.
  stfspr(3, 1e-3, 0.04, false, 235, 92, 1, 1.0, probel, 0.0, 0.0, 1.0, 0.3, 0.0, tvfiss, tvnxn,
         tvoine, 2.4, anudly, cst, ncsdly);
  EXPECT_DOUBLE_EQ(tvfiss, 0.168);
  EXPECT_LE(tvnxn, 0.0168);
  EXPECT_EQ(tvnxn, tvoine);
  EXPECT_EQ(ncsdly, 0);
  EXPECT_EQ(anudly, 0.0);
  EXPECT_EQ(probel, 0.0);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" *** Unphysical Tvfiss: "), std::string::npos);
  // Without partial kerma and at rest the (n,xn) deposit is 0 and the other one (0.008)^2/2MA.
  probel = 0.2;
  stfspr(3, 0.0, 0.0, false, 235, 92, 1, 1.0, probel, 0.3, 0.1, 0.5, 0.2 * 0.2 + 0.5 * 0.17, 0.2,
         tvfiss, tvnxn, tvoine, 2.4, anudly, cst, ncsdly);
  EXPECT_EQ(tvnxn, 0.0);
  EXPECT_DOUBLE_EQ(tvoine, 0.008 * 0.008 / (2 * 235 * 0.93149432));
}

} // namespace
} // namespace voran
