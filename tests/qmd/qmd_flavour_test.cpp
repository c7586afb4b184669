// Flavour splits of hadrons against their quark-content shares, and the strangeness and
// annihilation classes of colliding pairs.
#include <map>
#include <utility>

#include "qmd_support.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

using QmdFlavourTest = QmdTest;

// Shares of the flavour splits of code j over n draws against the expected shares.
double split_chi2(int j, const std::vector<std::pair<std::pair<int, int>, double>>& expect, int n) {
  std::map<std::pair<int, int>, int> seen;
  for (int i = 0; i < n; ++i) {
    int a = 0, b = 0;
    bele(a, b, j);
    ++seen[{a, b}];
  }
  std::vector<double> counts, weights;
  int found = 0;
  for (const auto& [split, share] : expect) {
    counts.push_back(seen[split]);
    weights.push_back(share);
    found += seen[split];
  }
  EXPECT_EQ(found, n) << "a split outside the table for code " << j;
  return chi2(counts, weights);
}

TEST_F(QmdFlavourTest, SplitsComeInTheSharesOfTheQuarkContent) {
  const int n = 30000;
  // Antiproton: anti-u with anti-(du), anti-d with anti-(uu), anti-u with anti-(ud).
  EXPECT_LT(split_chi2(-41, {{{-1, -21}, 0.167}, {{-2, -11}, 0.333}, {{-1, -12}, 0.5}}, n),
            13.8); // 2 degrees of freedom, 0.1 %
  // Eta: u, d and s pairs alike, quark or antiquark first.
  EXPECT_LT(split_chi2(24,
                       {{{1, -1}, 0.1667},
                        {{-1, 1}, 0.1666},
                        {{-2, 2}, 0.1667},
                        {{2, -2}, 0.1667},
                        {{3, -3}, 0.1666},
                        {{-3, 3}, 0.1667}},
                       n),
            20.5); // 5 degrees of freedom
  // K-: s with anti-u.
  EXPECT_LT(split_chi2(-18, {{{-1, 3}, 0.5}, {{3, -1}, 0.5}}, n), 10.8);
  EXPECT_LT(split_chi2(70, {{{3, 33}, 1.0}}, 100), 1e-9);
}

TEST_F(QmdFlavourTest, UnknownCodesGoToTheFailureExit) {
  parmbl.ida(43) = 0;
  int a = 7, b = 8;
  bele(a, b, 50);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
}

TEST_F(QmdFlavourTest, StrangenessBaryonClassesAndAnnihilation) {
  struct Case {
    int kl1, kl2, istra1, istra2, imeso1, imeso2, ibry1, ibry2, iann;
  };
  const Case cases[] = {
      {41, -17, 0, 0, 0, 1, 1, 0, 1},  // p pi-: non-strange meson-baryon
      {-17, 41, 0, 0, 1, 0, 0, 1, 1},  // the same pair in the other order
      {-41, 17, 0, 0, 0, 1, -1, 0, 1}, // antiproton pi+
      {57, 18, 1, 1, 0, 1, 2, 0, 1},   // Lambda K+: the meson carries the anti-s
      {41, 42, 0, 0, 0, 0, 1, 1, 0},   // two baryons
      {17, 23, 0, 0, 1, 1, 0, 0, 0},   // two mesons
      {70, 35, 3, 2, 0, 1, 2, 0, 4},   // Omega phi
  };
  for (const Case& c : cases) {
    int s1, s2, m1, m2, b1, b2, an;
    contnt(c.kl1, c.kl2, s1, s2, m1, m2, b1, b2, an);
    EXPECT_EQ(s1, c.istra1) << c.kl1 << " " << c.kl2;
    EXPECT_EQ(s2, c.istra2) << c.kl1 << " " << c.kl2;
    EXPECT_EQ(m1, c.imeso1) << c.kl1 << " " << c.kl2;
    EXPECT_EQ(m2, c.imeso2) << c.kl1 << " " << c.kl2;
    EXPECT_EQ(b1, c.ibry1) << c.kl1 << " " << c.kl2;
    EXPECT_EQ(b2, c.ibry2) << c.kl1 << " " << c.kl2;
    EXPECT_EQ(an, c.iann) << c.kl1 << " " << c.kl2;
  }
  // The classes by the strange quarks of the pair and the flavour sum (baryon first).
  EXPECT_EQ(ianout(43, 1, 1, 1, 3, -17, 0, 2, -1), 2); // Sigma+ pi-: sum 6
  EXPECT_EQ(ianout(43, 1, 1, 1, 3, 17, 0, 1, -2), 0);  // Sigma+ pi+: sum 4
  EXPECT_EQ(ianout(41, 0, 1, 1, 2, 18, 1, 1, -3), 0);  // p K+: no anti-s partner
  EXPECT_EQ(ianout(41, 0, 1, 1, 2, -18, 1, 3, -1), 2); // p K-: s carried, sum 6
  EXPECT_EQ(ianout(46, 2, 1, 3, 3, 18, 1, 1, -3), 2);  // Xi0 K+: anti-s
  EXPECT_EQ(ianout(41, 0, 1, 1, 2, 24, 2, 3, -3), 1);  // p with an s s-bar meson of code 24
  EXPECT_EQ(ianout(41, 0, 1, 1, 2, 35, 2, 3, -3), 0);  // but not of code 35
}

} // namespace
} // namespace voran::test
