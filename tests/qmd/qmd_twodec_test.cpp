// Two-hadron decay of a light string: no pair below threshold leaves the record alone, the pair
// is back to back and closes charge, baryon number and energy in the string frame, a diquark end
// makes the baryon, and in the boosted mode the energies add up to the string's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "oldstring/oldstring_support.hpp"
#include "qmd/qmd_strings.hpp"
#include "records/qmdrun.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

struct TwodecTest : test::OldstringTest {
  void SetUp() override {
    test::OldstringTest::SetUp();
    iounits = Iounits();
    resampling = Resampling();
  }
};

int baryon3(int kf) {
  int fa, fb, fc, ksp;
  luiflv(kf, fa, fb, fc, ksp);
  return ksp >= 2 ? (kf > 0 ? 3 : -3) : 0;
}

TEST_F(TwodecTest, NoPairBelowThresholdLeavesTheRecordUntouched) {
  lujets.nlund = 7;
  for (int i = 1; i <= 13; ++i) lujets.k(i, 1) = 1000 + i;
  const Lujets before = lujets;
  int kay = 5, kt = -1;
  twodec(kay, -2, 1, 7, kt, 2, 0.2f, 0.1f, 0.2f, 0.3f);
  EXPECT_EQ(kay, 0);
  EXPECT_EQ(kt, -1);
  EXPECT_EQ(lujets.nlund, 7);
  for (int i = 1; i <= 13; ++i) {
    EXPECT_EQ(lujets.k(i, 1), before.k(i, 1));
    EXPECT_EQ(lujets.k(i, 2), before.k(i, 2));
  }
}

TEST_F(TwodecTest, PairIsBackToBackAndClosesTheQuantumNumbers) {
  struct Case {
    int ifla, iflb;
    float emjs;
  } cases[] = {{1, -1, 1.2f}, {-2, 1, 0.9f}, {1, 21, 2.0f}, {-1, -21, 2.2f}, {3, -1, 1.5f}};
  for (const auto& c : cases) {
    for (int rep = 0; rep < 20; ++rep) {
      int kay = 0, kt = 0;
      twodec(kay, c.ifla, c.iflb, 3, kt, 1, c.emjs, 0, 0, 0);
      ASSERT_EQ(kay, 1) << c.ifla << " " << c.iflb;
      EXPECT_EQ(kt, 2);
      EXPECT_EQ(lujets.nlund, 7);
      EXPECT_EQ(lujets.k(6, 1), 4);
      EXPECT_EQ(lujets.k(7, 1), 5);
      EXPECT_EQ(lujets.k(4, 1), 20000);
      const int kf1 = lujets.k(6, 2), kf2 = lujets.k(7, 2);
      // Quark charges times 3: u 2, d -1, s -1; a diquark adds its two.
      auto q3 = [](int f) {
        const int a = std::abs(f);
        auto one = [](int q) { return q == 1 ? 2 : -1; };
        const int v = a > 10 ? one(a / 10) + one(a % 10) : one(a);
        return f < 0 ? -v : v;
      };
      EXPECT_EQ(luchge(kf1) + luchge(kf2), q3(c.ifla) + q3(c.iflb)) << kf1 << " " << kf2;
      const int b3 = (std::abs(c.ifla) > 10 ? (c.ifla > 0 ? 2 : -2) : (c.ifla > 0 ? 1 : -1)) +
                     (std::abs(c.iflb) > 10 ? (c.iflb > 0 ? 2 : -2) : (c.iflb > 0 ? 1 : -1));
      EXPECT_EQ(baryon3(kf1) + baryon3(kf2), b3) << kf1 << " " << kf2;
      if (std::abs(c.iflb) > 10) {
        EXPECT_NE(baryon3(kf1), 0) << "the diquark end makes the baryon";
      }
      for (int m = 1; m <= 3; ++m) EXPECT_FLOAT_EQ(lujets.plund(6, m), -lujets.plund(7, m));
      EXPECT_NEAR(lujets.plund(6, 4) + lujets.plund(7, 4), c.emjs, 2e-5f * c.emjs);
      EXPECT_EQ(luopt1.lbreak(2), c.ifla);
      EXPECT_EQ(lupobk.ilund, 2);
    }
  }
}

TEST_F(TwodecTest, BoostedModeCarriesTheStringEnergyAndFormationPoints) {
  const float b[3] = {0.3f, -0.2f, 0.6f};
  const float gam = 1.0f / std::sqrt(1 - (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
  for (int rep = 0; rep < 20; ++rep) {
    lupobk = Lupobk();
    int kay = 0, kt = 0;
    const float emjs = 2.5f;
    twodec(kay, 2, 21, 10, kt, 2, emjs, b[0], b[1], b[2]);
    ASSERT_EQ(kay, 1);
    EXPECT_NEAR(lujets.plund(13, 4) + lujets.plund(14, 4), gam * emjs, 1e-4f);
    for (int m = 1; m <= 3; ++m)
      EXPECT_NEAR(lujets.plund(13, m) + lujets.plund(14, m), gam * b[m - 1] * emjs, 1e-4f);
    EXPECT_NEAR(lujets.plund(11, 4), gam * emjs, 1e-4f); // the string line is boosted too
    // Formation points are boosted as events: t' = gamma (t + b.x).
    for (int l = 1; l <= 2; ++l) {
      const float t = lupobk.xpos(0, l);
      const float bx =
          b[0] * lupobk.xpos(1, l) + b[1] * lupobk.xpos(2, l) + b[2] * lupobk.xpos(3, l);
      EXPECT_NEAR(lujets.plund(14 + l, 4), gam * (t + bx), 1e-4f);
    }
    EXPECT_EQ(ludat1.mst(1), 0);
    EXPECT_EQ(ludat1.mst(2), 0);
  }
}

TEST_F(TwodecTest, PairFliesApartIsotropically) {
  // In the string's rest frame the direction of the pair is uniform over the sphere: the cosine
  // of its polar angle is flat on [-1, 1] and its azimuth flat on [0, 2 pi).
  constexpr int kBins = 10, kPairs = 20000;
  std::vector<double> cosines(kBins, 0.0), azimuths(kBins, 0.0), flat(kBins, 1.0);
  for (int k = 0; k < kPairs; ++k) {
    int kay = 0, kt = 0;
    twodec(kay, 1, -1, 3, kt, 1, 1.2f, 0, 0, 0);
    ASSERT_EQ(kay, 1);
    const double px = lujets.plund(6, 1), py = lujets.plund(6, 2), pz = lujets.plund(6, 3);
    const double c = pz / std::sqrt(px * px + py * py + pz * pz);
    const double phi = std::atan2(py, px) + (py < 0 ? 2 * std::numbers::pi : 0);
    cosines[std::clamp(int((c + 1) / 2 * kBins), 0, kBins - 1)] += 1;
    azimuths[std::clamp(int(phi / (2 * std::numbers::pi) * kBins), 0, kBins - 1)] += 1;
  }
  EXPECT_LT(test::chi2(cosines, flat), 27.9); // 9 dof, p = 1e-3
  EXPECT_LT(test::chi2(azimuths, flat), 27.9);
}

} // namespace
} // namespace voran
