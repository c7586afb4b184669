#include "lowneutron/group_services.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "records/blnkcm.hpp"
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

// The bisection finds the group a scan of the structure finds: the last group whose upper energy
// is at or above the energy, for structures of even and odd sizes, at, just above and just
// below every group's upper energy and at the ends.
TEST(Igsttn, BisectionFindsTheGroupOfTheScan) {
  for (const int nmgp : {2, 3, 7, 72, 260, 261}) {
    std::vector<double> top(static_cast<std::size_t>(nmgp) + 2);
    for (int g = 1; g <= nmgp + 1; ++g)
      top[static_cast<std::size_t>(g)] = 0.02 * std::pow(1e-12, (g - 1.0) / nmgp);
    auto upper = [&top](int g) { return top[static_cast<std::size_t>(g)]; };
    for (int g = 1; g <= nmgp + 1; ++g) {
      const double t = upper(g);
      for (const double e : {t, std::nextafter(t, 1.0), std::nextafter(t, 0.0), 0.0}) {
        int scan = 0;
        for (int h = 1; h <= nmgp; ++h)
          if (e <= upper(h)) scan = h;
        if (scan == 0) continue; // above the structure: the test below
        EXPECT_EQ(igsttn(e, 1, nmgp, upper), scan) << nmgp << " " << e;
      }
    }
  }
}

// The search that starts next to the group before a collision finds the group of the whole
// search, whatever that group was: at, just above and just below every group's upper energy,
// below the structure, for every starting group (and one outside the structure).
TEST(Igsttn, SearchNextToAGroupFindsTheGroupOfTheWholeSearch) {
  test::Saved<Lowneu> saved_lowneu{lowneu};
  constexpr long kBase = 1000; // double words of the pool the test's structure takes
  for (const int nmgp : {7, 260}) {
    std::vector<double> kept(static_cast<std::size_t>(nmgp) + 2);
    lowneu.idxsec = kBase;
    lowneu.nmgp = nmgp;
    for (int g = 1; g <= nmgp + 1; ++g) {
      kept[static_cast<std::size_t>(g)] = blnkcm.dget(kBase + g);
      blnkcm.dset(kBase + g, 0.02 * std::pow(1e-12, (g - 1.0) / nmgp));
    }
    long differ = 0;
    for (int g = 1; g <= nmgp + 1; ++g) {
      const double t = blnkcm.dget(kBase + g);
      for (const double e : {t, std::nextafter(t, 1.0), std::nextafter(t, 0.0), 0.0}) {
        if (!(e <= blnkcm.dget(kBase + 1))) continue;
        const int whole = igsttn_library(e);
        for (int g0 = 0; g0 <= nmgp + 1; ++g0)
          if (igsttn_library_near(e, g0) != whole) ++differ;
      }
    }
    EXPECT_EQ(differ, 0) << nmgp;
    for (int g = 1; g <= nmgp + 1; ++g) blnkcm.dset(kBase + g, kept[static_cast<std::size_t>(g)]);
  }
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

// A cosine drawn within its bin keeps the bin and the bin's mean, and follows the law of that
// mean: linear in the cosine where a non-negative linear law holds it (|mean - centre| <= width/6),
// otherwise n x^(n-1) in the distance x from the far end (over the width), n = s / (1 - s) for
// the mean at the fraction s.  Evaluated on an even grid of the uniform number, the draws are the
// law's quantiles: their mean and their share below every tenth of the bin are the law's to the
// grid's resolution.
TEST(CosineInBin, KeepsTheBinAndItsMeanWithTheLawOfThatMean) {
  struct Case {
    double lo, hi, mean;
  };
  const Case cases[] = {
      {-1.0, -0.8, -0.9},          // the centre: uniform
      {-1.0, -0.8, -0.88},         // linear, rising
      {-0.2, 0.0, -0.2 + 0.2 / 3}, // linear, falling to zero at the high end
      {0.8, 1.0, 0.8 + 0.4 / 3},   // linear, zero at the low end (the two laws meet)
      {0.8, 1.0, 0.97},            // a forward peak: the power law
      {0.8, 1.0, 0.999},           // nearly all at the end
      {-0.2, 0.0, -0.19},          // the power law toward the high end of a bin below 0
      {0.0, 0.2, 0.012},           // the power law toward the low end
  };
  constexpr int kN = 200000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mean);
    const double h = c.hi - c.lo, c0 = 0.5 * (c.lo + c.hi), d = c.mean - c0;
    // the law's probability below c.lo + f h
    auto cdf = [&](double f) {
      if (6 * std::fabs(d) <= h) return f + 6 * d / h * (f - 0.5) * (f - 0.5) - 1.5 * d / h;
      const double s = std::fabs(d) / h + 0.5, n = s / (1 - s);
      return d > 0 ? std::pow(f, n) : 1 - std::pow(1 - f, n);
    };
    double sum = 0;
    std::vector<int> below(11, 0);
    for (int i = 0; i < kN; ++i) {
      const double mu = cosine_in_bin(c.lo, c.hi, c.mean, (i + 0.5) / kN);
      ASSERT_GE(mu, c.lo);
      ASSERT_LE(mu, c.hi);
      sum += mu;
      for (int k = 0; k <= 10; ++k)
        if (mu < c.lo + 0.1 * k * h) ++below[static_cast<std::size_t>(k)];
    }
    EXPECT_NEAR(sum / kN, c.mean, 2e-5 * h);
    for (int k = 1; k < 10; ++k)
      EXPECT_NEAR(below[static_cast<std::size_t>(k)] / double(kN), cdf(0.1 * k), 2e-4) << k;
  }
  // A mean at the end is that end; a bin without width gives its mean.
  EXPECT_EQ(cosine_in_bin(0.8, 1.0, 1.0, 0.3), 1.0);
  EXPECT_EQ(cosine_in_bin(0.5, 0.5, 0.5, 0.3), 0.5);
}

// A forward bin drawn in its cells (the forward shapes of the library): the row of lead-208's
// elastic transfer 5 -> 5 from 14 MeV, bin [0.8, 1] (cells of 0.05 with a minimum at 0.85-0.9).
// On an even grid of both uniform numbers the draws keep the bin, give each cell its probability
// and its mean cosine, and the bin its mean (the cells' together); the first cell whose cumulative
// probability exceeds r1 is chosen, also at r1 just below 1, and a cell's mean outside it is
// brought back inside.
TEST(CosineInCells, KeepsTheBinsMeanAndEachCellsShare) {
  const float cum[4] = {0.0324074291f, 0.0705448166f, 0.244284749f, 1.0f};
  const float mean[4] = {0.823378086f, 0.879026413f, 0.931561053f, 0.980411768f};
  double bin_mean = 0;
  for (int c = 0; c < 4; ++c) bin_mean += (cum[c] - (c > 0 ? cum[c - 1] : 0.0f)) * double(mean[c]);
  constexpr int kN1 = 1000, kN2 = 5000;
  std::vector<double> count(4, 0), sum(4, 0);
  double total = 0;
  for (int i = 0; i < kN1; ++i) {
    const double r1 = (i + 0.5) / kN1;
    int c = 0; // the cell r1 chooses
    while (c < 3 && !(r1 < cum[c])) ++c;
    for (int j = 0; j < kN2; ++j) {
      const double mu = cosine_in_cells(0.8, 1.0, cum, mean, 4, r1, (j + 0.5) / kN2);
      ASSERT_GE(mu, 0.8 + 0.05 * c - 1e-12);
      ASSERT_LE(mu, 0.85 + 0.05 * c + 1e-12);
      count[static_cast<std::size_t>(c)] += 1;
      sum[static_cast<std::size_t>(c)] += mu;
      total += mu;
    }
  }
  constexpr double n = double(kN1) * kN2;
  EXPECT_NEAR(total / n, bin_mean, 2e-5);
  for (int c = 0; c < 4; ++c) {
    const auto k = static_cast<std::size_t>(c);
    EXPECT_NEAR(count[k] / n, cum[c] - (c > 0 ? cum[c - 1] : 0.0f), 1.0 / kN1) << c;
    EXPECT_NEAR(sum[k] / count[k], mean[c], 1e-4) << c;
  }
  // r1 below the first cumulative probability: the first cell; just below 1: the last one
  EXPECT_LT(cosine_in_cells(0.8, 1.0, cum, mean, 4, 0.03, 0.5), 0.85);
  EXPECT_GE(cosine_in_cells(0.8, 1.0, cum, mean, 4, 0.999999, 0.5), 0.95);
  // a cell's mean beyond its limits is drawn at the limit (a single-precision rounding)
  const float off[4] = {0.84f, 0.9f, 0.9f, 0.94f};
  EXPECT_EQ(cosine_in_cells(0.8, 1.0, cum, off, 4, 0.5, 0.7), 0.95);
}

// Cosines one per bin are told from a Gauss rule and from cosines outside their bins.
TEST(BinCosines, TellsBinMeansFromOtherCosines) {
  struct Case {
    const char* what;
    std::vector<double> c;
    bool bins;
  };
  const std::vector<Case> cases = {
      {"the bins' mean cosines", {-0.95, -0.7, -0.5, -0.3, -0.1, 0.1, 0.3, 0.5, 0.7, 0.95}, true},
      {"means on the bins' limits, rounded",
       {-1, -0.8, -0.4 - 1e-8, -0.4, -0.1, 0, 0.2 + 1e-8, 0.5, 0.8, 0.99999994},
       true},
      {"a three-point Gauss rule, its last cosine repeated",
       {-0.7, 0.1, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8},
       false},
      {"one cosine beyond its bin",
       {-0.95, -0.7, -0.5, -0.3, -0.1, 0.1, 0.3, 0.5, 0.7, 0.7999},
       false},
      {"one cosine before its bin",
       {-0.95, -0.81, -0.5, -0.3, -0.1, 0.1, 0.3, 0.5, 0.7, 0.9},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bin_cosines([&](int j) { return c.c[static_cast<std::size_t>(j - 1)]; },
                          static_cast<int>(c.c.size())),
              c.bins);
  }
  EXPECT_FALSE(bin_cosines([](int) { return 0.0; }, 1)); // one cosine is no bin structure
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
