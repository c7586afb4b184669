// Isospin services of the QMD generator: the squared Clebsch-Gordan table, the isospin of QMD
// hadrons, the total-isospin weights of a pair and the draw of outgoing charge states.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "qmd/qmd_xsect.hpp"
#include "qmd_decay_support.hpp"
#include "records/cgkblk.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

using QmdIsospinTest = QmdDecayTest;

TEST_F(QmdIsospinTest, CoefficientTableBlocksAndValues) {
  // First block (1/2 x 1/2): j = 0 then j = 1.
  const float first[8] = {0, 0.5f, 0.5f, 0, 1, 0.5f, 0.5f, 1};
  for (int e = 1; e <= 8; ++e) EXPECT_EQ(cgkblk.cgksq(e), first[e - 1]) << e;
  struct Case {
    int j1, j2, j, m1, m2;
    float v;
  } cases[] = {{1, 1, 0, 1, -1, 0.5f},     {1, 1, 2, 1, 1, 1.0f},      {2, 2, 2, 0, 0, 0.0f},
               {2, 1, 1, 2, -1, 0.66667f}, {2, 2, 4, 2, -2, 0.16667f}, {0, 2, 2, 0, 2, 1.0f},
               {1, 1, 1, 1, 1, 0.0f},      {3, 2, 5, 3, 2, 1.0f},      {3, 3, 0, 1, -1, 0.25f},
               {3, 1, 2, 1, -1, 0.5f},     {2, 3, 1, 0, 1, 0.33333f},  {3, 2, 3, 1, 0, 0.06667f},
               {1, 1, 4, 1, 1, 0.0f},      {2, 2, 2, 3, -1, 0.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(cgks(c.j1, c.j2, c.j, c.m1, c.m2), c.v)
        << c.j1 << c.j2 << c.j << " " << c.m1 << " " << c.m2;
  // Completeness: for every pair of projections the weights over j add up to 1, and every
  // value is one of the rounded fractions.
  const std::vector<float> allowed = {0,        0.05f, 0.06667f, 0.1f,  0.16667f, 0.2f,
                                      0.25f,    0.3f,  0.33333f, 0.4f,  0.45f,    0.5f,
                                      0.53333f, 0.6f,  0.66667f, 0.75f, 1.0f};
  for (int j1 = 1; j1 <= 3; ++j1)
    for (int j2 = 1; j2 <= 3; ++j2)
      for (int m1 = -j1; m1 <= j1; m1 += 2)
        for (int m2 = -j2; m2 <= j2; m2 += 2) {
          float s = 0;
          for (int j = std::abs(j1 - j2); j <= j1 + j2; j += 2) {
            const float v = cgks(j1, j2, j, m1, m2);
            s += v;
            bool ok = false;
            for (float a : allowed) ok = ok || v == a;
            EXPECT_TRUE(ok) << v;
          }
          EXPECT_NEAR(s, 1.0f, 4e-5f) << j1 << j2 << " " << m1 << " " << m2;
        }
  EXPECT_EQ(cgkblk.cgksq(227), 1.0f); // the stretched state closes the last block
}

TEST_F(QmdIsospinTest, HalfIntegerPairCoupledToIsospinOne) {
  EXPECT_EQ(cgksq1(1, 1), 1.0f);
  EXPECT_EQ(cgksq1(-1, -1), 1.0f);
  EXPECT_EQ(cgksq1(1, -1), 0.5f);
  EXPECT_EQ(cgksq1(3, -1), 0.0f);
}

TEST_F(QmdIsospinTest, IsospinOfQmdHadrons) {
  struct Case {
    int it, np, j, m;
  } cases[] = {{1, 0, 1, -1},   {2, 0, 1, 1},     {3, 0, 3, -3},   {6, -5, 3, 3},   {7, 4, 2, -2},
               {8, 0, 2, 0},    {9, 2, 2, 2},     {10, -1, 1, -1}, {11, 0, 1, 1},   {12, 2, 0, 0},
               {13, 0, 0, 0},   {14, 2, 1, 1},    {14, 1, 1, -1},  {14, -2, 1, -1}, {14, -1, 1, 1},
               {15, -1, 2, -2}, {99, -17, 2, -2}, {86, 63, 3, -1}, {99, 23, 2, 0}};
  for (const Case& c : cases) {
    int j = -7, m = -7;
    float cg = -1;
    retcgk(c.it, c.np, j, m, -1, cg);
    EXPECT_EQ(j, c.j) << c.it << " " << c.np;
    EXPECT_EQ(m, c.m) << c.it << " " << c.np;
    EXPECT_EQ(cg, -1.0f); // not set in this form
  }
  // p n coupled to isospin 1 and 0; pi+ pi- to isospin 2.
  float cg = 0;
  int it2 = 1, np2 = 0;
  retcgk(2, 0, it2, np2, 2, cg);
  EXPECT_EQ(cg, 0.5f);
  it2 = 7, np2 = 0;
  retcgk(9, 0, it2, np2, 4, cg);
  EXPECT_FLOAT_EQ(cg, 0.16667f);
  EXPECT_TRUE(resampled([] {
    int a = 0, b = 0;
    float c = 0;
    retcgk(0, 0, a, b, -1, c);
  }));
  EXPECT_NE(errex_log().find("retcgk:wrong input"), std::string::npos);
}

TEST_F(QmdIsospinTest, TotalIsospinWeightsOfAPionPair) {
  int m1new = 77, m2new = 88, itag = -100;
  isocgk(2, 2, -2, 2, 2, 2, m1new, m2new, itag);
  EXPECT_EQ(itag, 0);
  EXPECT_NEAR(pjbk.pjin(1), 0.33333f, 1e-5f);
  EXPECT_NEAR(pjbk.pjin(2), 0.5f, 1e-5f);
  EXPECT_NEAR(pjbk.pjin(3), 0.16667f, 1e-5f);
  EXPECT_NEAR(pjbk.pjin(1) + pjbk.pjin(2) + pjbk.pjin(3), 1.0f, 1e-6f);
  EXPECT_EQ(m1new, 77);
  EXPECT_EQ(m2new, 88);
  // No common total isospin: Delta++ pi+ (m = 5) into two isospin-1/2 hadrons.
  itag = 0;
  isocgk(3, 3, 2, 2, 1, 1, m1new, m2new, itag);
  EXPECT_EQ(itag, -1);
  EXPECT_EQ(m1new, 77);
  // One isospin zero: the draw goes on and keeps itag.
  itag = -100;
  isocgk(0, 0, -2, 2, 0, 2, m1new, m2new, itag);
  EXPECT_EQ(itag, -100);
  EXPECT_EQ(pjbk.pjin(1), 1.0f);
  EXPECT_EQ(m1new, 0);
  EXPECT_EQ(m2new, -2);
}

TEST_F(QmdIsospinTest, KeptTotalIsospinWeightsBelongToTheirPair) {
  // Every pair of isospins 1..3 with every projection, coupled to outgoing isospins 1..3 that
  // can share its total isospin: the weights are kept after their first computation, so a
  // second sweep in the reverse order is served from the kept values; each must give the
  // weights of its own pair, those of the first sweep bit for bit and the normalised
  // coefficients of the table.
  struct Key {
    int j1, m1, j2, m2, j1new, j2new;
  };
  std::vector<Key> keys;
  for (int j1 = 1; j1 <= 3; ++j1)
    for (int j2 = 1; j2 <= 3; ++j2)
      for (int m1 = -j1; m1 <= j1; m1 += 2)
        for (int m2 = -j2; m2 <= j2; m2 += 2)
          for (int j1new = 1; j1new <= 3; ++j1new)
            for (int j2new = 1; j2new <= 3; ++j2new)
              if ((j1 + j2 + j1new + j2new) % 2 == 0) // integer and half-integer totals apart
                keys.push_back({j1, m1, j2, m2, j1new, j2new});
  auto weights = [](const Key& k, std::vector<float>& w) {
    int m1new = 0, m2new = 0, itag = -100;
    w.clear();
    isocgk(k.m1, k.j1, k.m2, k.j2, k.j1new, k.j2new, m1new, m2new, itag);
    if (itag != 0) return false;
    const int m = std::abs(k.m1 + k.m2);
    const int jmin = std::max({m, std::abs(k.j1 - k.j2), std::abs(k.j1new - k.j2new)});
    const int jmax = std::min(k.j1 + k.j2, k.j1new + k.j2new);
    for (int j = jmin, n = 1; j <= jmax; j += 2, ++n) w.push_back(pjbk.pjin(n));
    return true;
  };
  std::vector<std::vector<float>> first(keys.size());
  std::vector<bool> coupled(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) coupled[i] = weights(keys[i], first[i]);
  int checked = 0;
  std::vector<float> again;
  for (std::size_t i = keys.size(); i-- > 0;) {
    const Key& k = keys[i];
    ASSERT_EQ(weights(k, again), coupled[i]);
    if (!coupled[i]) continue;
    ASSERT_EQ(again.size(), first[i].size());
    const int m = std::abs(k.m1 + k.m2);
    const int jmin = std::max({m, std::abs(k.j1 - k.j2), std::abs(k.j1new - k.j2new)});
    float sum = 0;
    for (std::size_t n = 0; n < again.size(); ++n)
      sum += cgks(k.j1, k.j2, jmin + 2 * static_cast<int>(n), k.m1, k.m2);
    for (std::size_t n = 0; n < again.size(); ++n) {
      EXPECT_EQ(again[n], first[i][n]) << k.j1 << k.m1 << k.j2 << k.m2 << k.j1new << k.j2new;
      EXPECT_NEAR(again[n], cgks(k.j1, k.j2, jmin + 2 * static_cast<int>(n), k.m1, k.m2) / sum,
                  1e-6f)
          << k.j1 << " " << k.m1 << " " << k.j2 << " " << k.m2 << " " << k.j1new << k.j2new;
    }
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

TEST_F(QmdIsospinTest, NucleonDeltaWeightsMatchTheGeneralCouplingInAnyOrder) {
  // Doubled projections of the Delta (md) and the nucleon (mn); the weights of the two Delta
  // state: p Delta++ and n Delta- couple to isospin 2 only, the others share 1 and 2.
  struct Case {
    int md, mn;
    float w1, w2;
  } cases[] = {{-3, -1, 1, 0},        {-3, 1, 0.75f, 0.25f}, {-1, -1, 0.25f, 0.75f},
               {-1, 1, 0.5f, 0.5f},   {1, -1, 0.5f, 0.5f},   {1, 1, 0.25f, 0.75f},
               {3, -1, 0.75f, 0.25f}, {3, 1, 1, 0}};
  auto general = [](int md, int mn, float w[2]) {
    int m1new = 0, m2new = 0, itag = -100;
    isocgk(md, 3, mn, 1, 3, 3, m1new, m2new, itag);
    ASSERT_EQ(itag, 0);
    w[0] = pjbk.pjin(1), w[1] = std::abs(md + mn) == 4 ? 0.0f : pjbk.pjin(2);
  };
  // Forward, backward and every other case twice over: each call after the first of its pair
  // is served from the kept outcome, which must be that of its own pair.
  std::vector<int> order;
  for (int i = 0; i < 8; ++i) order.push_back(i);
  for (int i = 7; i >= 0; --i) order.push_back(i);
  for (int i = 0; i < 16; ++i) order.push_back((5 * i + 3) % 8);
  for (const int i : order) {
    const Case& c = cases[i];
    float ref[2] = {-1, -1};
    general(c.md, c.mn, ref);
    pjbk.pjin(1) = pjbk.pjin(2) = -1;
    isocgk_nd(c.md, c.mn);
    const float w2 = std::abs(c.md + c.mn) == 4 ? 0.0f : pjbk.pjin(2);
    EXPECT_EQ(pjbk.pjin(1), ref[0]) << c.md << " " << c.mn;
    EXPECT_EQ(w2, ref[1]) << c.md << " " << c.mn;
    EXPECT_NEAR(pjbk.pjin(1), c.w1, 1e-5f) << c.md << " " << c.mn;
    EXPECT_NEAR(w2, c.w2, 1e-5f) << c.md << " " << c.mn;
    if (std::abs(c.md + c.mn) == 4) {
      EXPECT_EQ(pjbk.pjin(2), -1.0f); // one weight only
    }
    // The projection of the state it leaves: a later draw of the two Deltas of total
    // isospin 2 (left by a first draw at another projection) conserves md + mn.
    int m1new = 0, m2new = 0, itag = -50;
    isonew(4, -(c.md + c.mn), 3, 3, m1new, m2new, itag);
    isocgk_nd(c.md, c.mn);
    itag = 0;
    isonew(4, 0, 3, 3, m1new, m2new, itag);
    EXPECT_EQ(m1new + m2new, c.md + c.mn) << c.md << " " << c.mn;
  }
  // Projections outside the pair go to the general routine: no common total isospin.
  pjbk.pjin(1) = -1;
  isocgk_nd(5, 1);
  EXPECT_EQ(pjbk.pjin(1), -1.0f);
}

TEST_F(QmdIsospinTest, ChargeDrawsFollowTheCoefficients) {
  const int n = 12000;
  // p n into Delta N: Delta0 p and Delta+ n equally; charge conserved in every draw.
  std::vector<double> dn(2, 0);
  for (int i = 0; i < n; ++i) {
    int m1new = 0, m2new = 0, itag = 0;
    isocgk(1, 1, -1, 1, 3, 1, m1new, m2new, itag);
    ASSERT_EQ(m1new + m2new, 0);
    ASSERT_TRUE(m1new == -1 || m1new == 1);
    dn[(m1new + 1) / 2] += 1;
  }
  EXPECT_LT(chi2(dn, {1, 1}), 10.8); // p = 0.001, one degree of freedom
  // A state of isospin 0 into two pions: pi+ pi-, pi0 pi0, pi- pi+ equally.
  std::vector<double> pp(3, 0);
  for (int i = 0; i < n; ++i) {
    int m1new = 0, m2new = 0, itag = -50;
    isonew(0, 0, 2, 2, m1new, m2new, itag);
    ASSERT_EQ(itag, 0);
    ASSERT_EQ(m1new + m2new, 0);
    pp[(m1new + 2) / 2] += 1;
  }
  EXPECT_LT(chi2(pp, {1, 1, 1}), 13.8);
  // pi+ p (isospin 3/2 only) elastic: stays pi+ p.
  for (int i = 0; i < 100; ++i) {
    int m1new = 0, m2new = 0, itag = 0;
    isocgk(2, 2, 1, 1, 2, 1, m1new, m2new, itag);
    ASSERT_EQ(m1new, 2);
    ASSERT_EQ(m2new, 1);
  }
}

} // namespace
} // namespace voran::test
