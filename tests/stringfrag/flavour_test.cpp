// Flavour choice at string breaks: derived weights, popcorn meson counts, hadron selection
// in every baryon model and in the tabulated mode.
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "records/rm64cm.hpp"
#include "stringfrag_support.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using test::StringfragTest;

void fresh() {
  test::reset_stringfrag();
  pydat1.mstu(12) = 0;
}

// Chi-square bound well beyond the 1e-6 tail for ndf degrees of freedom.
double chi2_bound(int ndf) { return ndf + 7 * std::sqrt(2.0 * ndf) + 10; }

// Three times the charge and three times the baryon number of a flavour or hadron code; a
// popcorn digit of a diquark does not count.
int charge3(int kf) {
  const int a = std::abs(kf) > 10000 && std::abs(kf) < 100000 ? std::abs(kf) % 10000 : std::abs(kf);
  return pychge(kf >= 0 ? a : -a);
}
int baryon3(int kf) {
  int a = std::abs(kf);
  if (a > 10000 && a < 100000 && (a / 10) % 10 == 0) a %= 10000; // diquark with popcorn digit
  int b = 0;
  if (a <= 8)
    b = 1;
  else if (a >= 1000 && a <= 9999 && (a / 10) % 10 == 0)
    b = 2; // diquark
  else if (a % 10000 >= 1000)
    b = 3; // baryon
  return kf >= 0 ? b : -b;
}

TEST_F(StringfragTest, DerivedWeightsAtStartValues) {
  pykfin();
  const auto& parf = pydat2.parf;
  EXPECT_EQ(pydat1.mstu(123), 1);
  const double want[] = {1.0789, 2.3635, 1.5807, 1.0220, 0.3790, 0.6919, 1.1038};
  for (int i = 0; i < 7; ++i) { EXPECT_NEAR(parf(131 + i), want[i], 5e-5) << 131 + i; }
  EXPECT_DOUBLE_EQ(parf(138), 0.5);
  const double su6[] = {0.75, 0.75, 0.75, 0.75, 1.0};
  for (int i = 0; i < 5; ++i) { EXPECT_NEAR(parf(141 + i), su6[i], 1e-4) << 141 + i; }
  EXPECT_DOUBLE_EQ(parf(146), 1.0);
  EXPECT_NEAR(parf(157), 0.15, 1e-12);
  EXPECT_EQ(parf(139), 0.0);
  EXPECT_EQ(parf(140), 0.0);
  for (int i = 181; i <= 187; ++i) { EXPECT_EQ(parf(i), 0.0) << i; }
  for (int i = 201; i <= 1400; ++i) { ASSERT_EQ(parf(i), 0.0) << i; }
  // The flavour choice builds the weights on its first call only.
  pydat1.mstu(123) = 0;
  pydat2.parf(131) = 0;
  int kfl3 = 0, kf = 0;
  pykfdi(2, 0, kfl3, kf);
  EXPECT_NEAR(parf(131), 1.0789, 5e-5);
  pydat2.parf(131) = 7;
  pykfdi(2, 0, kfl3, kf);
  EXPECT_EQ(parf(131), 7.0);
}

TEST_F(StringfragTest, AdvancedPopcornTables) {
  pydat1.mstj(12) = 5;
  pykfin();
  const auto& parf = pydat2.parf;
  EXPECT_GT(parf(139), 0.0);
  EXPECT_LT(parf(139), 1.0);
  EXPECT_GT(parf(140), 0.0);
  EXPECT_LT(parf(140), 1.0);
  EXPECT_NEAR(parf(146), 1.0, 1e-12); // 3 D/(2 D + 1) at D = 1
  // Every filled table holds the weights of mesons; the KFQOLD = 4, 5 tables of the diquark
  // end leave their last two diagonal slots of each multiplet empty.
  for (int b = 15; b <= 39; ++b) {
    const int kfqold = b < 35 ? (b - 15) % 5 + 1 : b - 34;
    double sum = 0;
    for (int s = 1; s <= 30; ++s) {
      sum += parf(200 + 30 * b + s);
      if (kfqold >= 4 && (s % 5 == 4 || s % 5 == 0)) {
        EXPECT_EQ(parf(200 + 30 * b + s), 0.0) << b << " " << s;
      }
    }
    EXPECT_GT(sum, 0.0) << b;
  }
}

TEST_F(StringfragTest, PopcornMesonCounts) {
  // No popcorn without the popcorn models.
  pydat1.mstj(12) = 1;
  pykfin();
  for (int i = 0; i < 100; ++i) {
    pynmes(2101);
    ASSERT_EQ(pydat1.mstu(121), 0);
  }
  // Simple popcorn at a spin-0 ud diquark: one meson with probability p/(1+p).
  fresh();
  pykfin();
  const double p = pydat2.parf(132) * std::sqrt(pydat1.parj(4));
  const int n = 100000;
  double ones = 0;
  for (int i = 0; i < n; ++i) {
    pynmes(2101);
    ones += pydat1.mstu(121);
  }
  EXPECT_LT(test::chi2({ones, n - ones}, {p / (1 + p), 1 / (1 + p)}), chi2_bound(1));
  // Advanced popcorn at a diquark end: geometric counts.
  pydat1.mstj(12) = 5;
  pykfin();
  pydat2.parf(140) = 0.5;
  std::vector<double> counts(8, 0), weights(8, 0);
  for (int m = 0; m < 8; ++m) weights[m] = std::pow(0.5, m + 1);
  weights[7] *= 2; // the last bin gathers m >= 7
  for (int i = 0; i < n; ++i) {
    pynmes(2101);
    ASSERT_EQ(pydat1.mstu(122), 180);
    counts[std::min(pydat1.mstu(121), 7)] += 1;
  }
  EXPECT_LT(test::chi2(counts, weights), chi2_bound(7));
  // Too large a popcorn probability is refused with a warning.
  pydat2.parf(140) = 0.999999;
  const auto lines = test::printed([] { pynmes(2101); });
  EXPECT_EQ(pydat1.mstu(121), 0);
  EXPECT_TRUE(
      test::contains_line(lines, "     (PYNMES:) Neglecting too large popcorn possibility"));
}

TEST_F(StringfragTest, FlavourInputCases) {
  struct Case {
    int kfl1, kfl2;
    std::set<int> kf;
  } cases[] = {{0, 0, {0}},           {0, 2, {0}},
               {2, 2, {0}},           {2101, -2, {0}},
               {2101, 2103, {0}},     {2, -1, {211, 213}},
               {-2, 1, {-211, -213}}, {1, -1, {111, 113, 221, 223, 331}},
               {2101, 2, {0, 2212}},  {2103, 2, {0, 2212, 2214}}};
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int kfl3 = 99, kf = 99;
      pykfdi(c.kfl1, c.kfl2, kfl3, kf);
      ASSERT_EQ(kfl3, 0) << c.kfl1 << " " << c.kfl2;
      seen.insert(kf);
    }
    EXPECT_EQ(seen, c.kf) << c.kfl1 << " " << c.kfl2;
  }
}

TEST_F(StringfragTest, FlavourDiagonalMixingAndEtaSuppression) {
  // Pseudoscalars only: u-ubar is 111, 221, 331 as 0.5 : 0.25 : 0.25, and an eta' survives
  // with probability 0.4, the rejected ones redrawn.
  pydat1.parj(11) = 0;
  std::map<int, double> seen;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    int kfl3 = 0, kf = 0;
    pykfdi(2, -2, kfl3, kf);
    seen[kf] += 1;
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_LT(test::chi2({seen[111], seen[221], seen[331]}, {0.5, 0.25, 0.1}), chi2_bound(2));
  // A strange-antistrange vector is always the phi.
  pydat1.parj(12) = 1;
  for (int i = 0; i < 1000; ++i) {
    int kfl3 = 0, kf = 0;
    pykfdi(3, -3, kfl3, kf);
    ASSERT_EQ(kf, 333);
  }
}

TEST_F(StringfragTest, BreaksConserveChargeAndBaryonNumber) {
  // In every baryon model the hadron is the string end plus the new flavour, and the new
  // flavour is a quark or diquark of the opposite colour.
  const int ends[] = {1, 2, 3, 4, 5, -1, -2, -3, 2101, 2103, 1103, 3201, 3303, -2101, -3203};
  for (int model : {0, 1, 2, 3, 5}) {
    pydat1.mstj(12) = model;
    pydat1.mstu(123) = 0;
    pydat1.mstu(121) = 0;
    int baryons = 0, popcorn = 0;
    for (int kfl1 : ends) {
      for (int i = 0; i < 3000; ++i) {
        int kfl3 = 0, kf = 0;
        pykfdi(kfl1, 0, kfl3, kf);
        if (kf == -111 && pydat1.mstu(121) == -1) continue; // advanced popcorn rejection
        ASSERT_NE(kf, 0) << model << " " << kfl1;
        ASSERT_NE(pycomp(kf), 0) << model << " " << kfl1 << " -> " << kf;
        ASSERT_EQ(charge3(kf), charge3(kfl1) + charge3(kfl3)) << kfl1 << " " << kfl3 << " " << kf;
        ASSERT_EQ(baryon3(kf), baryon3(kfl1) + baryon3(kfl3)) << kfl1 << " " << kfl3 << " " << kf;
        const bool baryon = std::abs(baryon3(kf)) == 3;
        if (baryon) ++baryons;
        if (std::abs(kfl1) > 10 && !baryon) ++popcorn; // a meson first at a diquark end
        if (model == 0 && std::abs(kfl1) <= 10) {
          ASSERT_LE(std::abs(kfl3), 3);
          ASSERT_LT(kfl1 * kfl3, 0);
        }
      }
      pydat1.mstu(121) = 0;
    }
    if (model == 0) { EXPECT_EQ(baryons, 7 * 3000) << "only the diquark ends give baryons"; }
    if (model == 1) { EXPECT_GT(baryons, 7 * 3000); }
    if (model >= 2) { EXPECT_GT(popcorn, 0) << model; }
    if (model <= 1) { EXPECT_EQ(popcorn, 0) << model; }
  }
}

TEST_F(StringfragTest, TabulatedFlavours) {
  pydat1.mstj(15) = 1;
  // A u end with only the weight of a new s-quark with vector spin: always K*+ (u sbar).
  pydat2.parf(120 + 80 * 2 + 25 * 1 + 3) = 1;
  for (int i = 0; i < 200; ++i) {
    int kfl3 = 0, kf = 0;
    pykfdi(2, 0, kfl3, kf);
    ASSERT_EQ(kf, 323);
    ASSERT_EQ(kfl3, -3);
  }
  // A flavour without a table code falls back to the ordinary choice.
  int kfl3 = 0, kf = 0;
  pykfdi(5, 0, kfl3, kf);
  EXPECT_NE(kf, 0);
  // Tables together with the advanced popcorn model stop the run.
  pydat1.mstj(12) = 5;
  bool stopped = false;
  const auto lines = test::printed(
      [] {
        int a = 0, b = 0;
        pykfdi(2, 0, a, b);
      },
      &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(test::contains_line(lines, "     Fatal error type 9 has occured after"));
  EXPECT_TRUE(test::contains_line(lines, "     (PYKFDI:) Sorry, option MSTJ(15)=1 not available "
                                         "together with MSTJ(12)>=5 modification"));
}

TEST_F(StringfragTest, ZeroDivisorsOfTheWeightsStop) {
  for (int j : {2, 7}) {
    fresh();
    pydat1.parj(j) = 0;
    bool stopped = false;
    const auto lines = test::printed([] { pykfin(); }, &stopped);
    EXPECT_TRUE(stopped) << j;
    EXPECT_TRUE(
        test::contains_line(lines, "     (PYKFIN:) PARJ(" + std::to_string(j) + ") must not be 0"));
  }
}

} // namespace
} // namespace voran
