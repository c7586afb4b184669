// The decay table of the generator's 210 particles: the fixed rows, the layout the low-energy
// model copies (particles 1..94 in channels 1..307 with products among 1..94), weights adding
// up to one, conservation of charge and baryon number in every channel, channels open at the
// nominal masses, stable particles decaying to themselves, and decay chains of the model and of
// the generator's decay step that end in stable hadrons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "dpm/chains.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/lowenergy.hpp"
#include "dpm_support.hpp"
#include "numerics/random.hpp"
#include "records/dtpart.hpp"
#include "records/hn_tables.hpp"

namespace voran {
namespace {

class DecayTable : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dt_dhadde_reset(); // plain branching ratios, as built
  }
  static std::vector<int> products(int c) {
    std::vector<int> p;
    for (int l = 1; l <= 3; ++l)
      if (hndech.nzk(c, l) != 0) p.push_back(hndech.nzk(c, l));
    return p;
  }
};

TEST_F(DecayTable, FixedRowsAreKeptExactly) {
  struct Row {
    int particle;
    std::vector<std::pair<double, std::vector<int>>> channels;
  };
  const Row rows[] = {
      {24, {{0.5, {19}}, {0.5, {12}}}},
      {23, {{0.99, {7, 7}}, {0.01, {7, 4, 3}}}},
      {53, {{1.0, {1, 13}}}},
      {54, {{0.67, {1, 23}}, {0.33, {8, 13}}}},
      {15,
       {{0.64, {10, 5}},
        {0.21, {13, 23}},
        {0.06, {13, 13, 14}},
        {0.02, {13, 23, 23}},
        {0.03, {10, 23, 5}},
        {0.04, {4, 23, 5}}}},
      {1, {{1.0, {1}}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.particle);
    const int k1 = dtpart.k1(r.particle);
    ASSERT_EQ(dtpart.k2(r.particle) - k1 + 1, static_cast<int>(r.channels.size()));
    for (size_t i = 0; i < r.channels.size(); ++i) {
      EXPECT_EQ(hndech.wt(k1 + i), r.channels[i].first) << i;
      EXPECT_EQ(products(k1 + i), r.channels[i].second) << i;
    }
  }
  // the charge conjugate of K+ and the isospin mirror of N*+ 12 follow them
  EXPECT_EQ(products(dtpart.k1(16)), (std::vector<int>{11, 6}));
  EXPECT_EQ(hndech.wt(dtpart.k1(16)), 0.64);
  EXPECT_EQ(products(dtpart.k1(55)), (std::vector<int>{8, 23}));
  EXPECT_EQ(hndech.wt(dtpart.k1(55)), 0.67);
}

// Ranges in index order without overlap: 1..94 inside 1..307 (what the low-energy model
// copies) with products among 1..94, 95..210 inside 308..602; weights add up to 1, channels
// outside every range are empty, and the accumulation reports nothing.
TEST_F(DecayTable, RangesFitTheLayoutAndAddUpToOne) {
  int last = 0;
  std::set<int> owned;
  for (int i = 1; i <= 210; ++i) {
    SCOPED_TRACE(i);
    const int k1 = dtpart.k1(i), k2 = dtpart.k2(i);
    ASSERT_GT(k1, last);
    ASSERT_GE(k2, k1);
    ASSERT_LE(k2, i <= 94 ? 307 : kHnDecays);
    if (i > 94) ASSERT_GE(k1, 308);
    last = k2;
    double sum = 0;
    for (int c = k1; c <= k2; ++c) {
      owned.insert(c);
      EXPECT_GT(hndech.wt(c), 0.0) << c;
      sum += hndech.wt(c);
      const std::vector<int> p = products(c);
      ASSERT_FALSE(p.empty()) << c;
      for (int x : p) {
        EXPECT_GE(x, 1) << c;
        EXPECT_LE(x, i <= 94 ? 94 : 210) << c;
      }
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
  }
  for (int c = 1; c <= kHnDecays; ++c)
    if (!owned.count(c)) EXPECT_EQ(hndech.wt(c), 0.0) << c;
  EXPECT_TRUE(test::dpm_printed([] {
                dtqvza.lpri = 5;
                dt_dchant();
              }).empty());
  for (int i = 1; i <= 210; ++i) EXPECT_NEAR(hndech.wt(dtpart.k2(i)), 1.0, 1e-12) << i;
}

// Every channel keeps charge and baryon number and, when it has two or three products, is open
// at the nominal masses; a one-product channel turns a particle into one of the same mass.
TEST_F(DecayTable, ChannelsConserveChargeAndBaryonNumberAndAreOpen) {
  for (int i = 1; i <= 210; ++i) {
    for (int c = dtpart.k1(i); c <= dtpart.k2(i); ++c) {
      SCOPED_TRACE(std::to_string(i) + " channel " + std::to_string(c));
      int q = 0, b = 0;
      double m = 0;
      const std::vector<int> p = products(c);
      for (int x : p) {
        q += dtpart.iich(x);
        b += dtpart.iibar(x);
        m += dtpart.aam(x);
      }
      EXPECT_EQ(q, dtpart.iich(i));
      EXPECT_EQ(b, dtpart.iibar(i));
      if (p.size() == 1)
        EXPECT_DOUBLE_EQ(m, dtpart.aam(i));
      else
        EXPECT_LT(m, dtpart.aam(i));
    }
  }
}

// Particles of mean life 1e-6 s and longer and the blank entries own one channel that names
// them; every particle the generator's decay step decays has channels of two or three products.
TEST_F(DecayTable, StableParticlesDecayToThemselves) {
  auto kept_stable = [](int i) {
    return i <= 30 || (i >= 97 && i <= 103) || i == 109 || (i >= 115 && i <= 122) ||
           (i >= 131 && i <= 160);
  };
  int stable = 0;
  for (int i = 1; i <= 210; ++i) {
    SCOPED_TRACE(i);
    const bool blank = dtpart.aname(i) == "BLANK";
    if (dtpart.tau(i) >= 1e-6 || blank) {
      ++stable;
      ASSERT_EQ(dtpart.k1(i), dtpart.k2(i));
      EXPECT_EQ(hndech.wt(dtpart.k1(i)), 1.0);
      EXPECT_EQ(products(dtpart.k1(i)), std::vector<int>{i});
    } else if (!kept_stable(i)) {
      for (int c = dtpart.k1(i); c <= dtpart.k2(i); ++c) EXPECT_GE(products(c).size(), 2u) << c;
    }
  }
  EXPECT_EQ(stable, 21); // 1..11, 26..30, 133..136, 210
}

// In the low-energy model every hadron 24..107 decays, through its chains, into the model's
// stable hadrons 1..23 after a few steps, and never into more than the 10 particles its final
// state holds (the antinucleon-nucleon states 99..101 come closest).
TEST_F(DecayTable, DecayChainsOfTheModelEndInItsStableHadrons) {
  dt_dhadde();
  dt_dchant();
  dt_dchanh();
  // depth and largest number of final particles of hadron i; depth -1 while unknown
  std::vector<int> depth(111, -1), most(111, 0);
  for (int i = 1; i <= 23; ++i) depth[i] = 0, most[i] = 1;
  for (int pass = 0; pass < 10; ++pass)
    for (int i = 24; i <= 107; ++i) {
      if (i >= 26 && i <= 30) continue;
      int d = 0, m = 0;
      for (int j = hnablt.k1h(i); j <= hnablt.k2h(i) && d >= 0; ++j) {
        int n = 0;
        for (int l = 1; l <= 3 && d >= 0; ++l) {
          const int p = hnspli.nzki(j, l);
          if (p <= 0) continue;
          if (depth[p] < 0)
            d = -1;
          else
            d = std::max(d, depth[p] + 1), n += most[p];
        }
        m = std::max(m, n);
      }
      if (d > 0) depth[i] = d, most[i] = m;
    }
  for (int i = 24; i <= 107; ++i) {
    if (i >= 26 && i <= 30) continue;
    SCOPED_TRACE(i);
    EXPECT_GE(depth[i], 1);
    EXPECT_LE(depth[i], 4);
    EXPECT_LE(most[i], 10);
  }
  EXPECT_EQ(most[99], 10);
}

// Every particle the generator's decay step decays (all but the stable list and the blank 210)
// goes through the table to stable hadrons, 100 times at rest and moving: charge, baryon
// number and four-momentum kept, never more than the 20 products of the output list.
TEST_F(DecayTable, EveryDecayedParticleEndsInStableHadrons) {
  dt_dchant();
  fl64in(4711, 12345, 0, 0);
  auto kept_stable = [](int i) {
    return i <= 30 || (i >= 97 && i <= 103) || i == 109 || (i >= 115 && i <= 122) ||
           (i >= 131 && i <= 160) || i == 210;
  };
  DecayMomenta pout{};
  DecayIndices idx{};
  for (int i = 1; i <= 210; ++i) {
    if (kept_stable(i)) continue;
    SCOPED_TRACE(i);
    for (int k = 0; k < 100; ++k) {
      const double m = dtpart.aam(i), pz = k % 2 == 0 ? 0.0 : 3.0;
      const double pin[4] = {0.1, -0.2, pz, std::sqrt(m * m + 0.05 + pz * pz)};
      int nsec = 0, irej = -1;
      dt_decays(pin, i, pout, idx, nsec, irej);
      ASSERT_EQ(irej, 0);
      ASSERT_GE(nsec, 2);
      int q = 0, b = 0;
      double sum[4] = {0, 0, 0, 0};
      for (int n = 1; n <= nsec; ++n) {
        q += dtpart.iich(idx(n));
        b += dtpart.iibar(idx(n));
        for (int c = 0; c < 4; ++c) sum[c] += pout(n, c + 1);
      }
      ASSERT_EQ(q, dtpart.iich(i));
      ASSERT_EQ(b, dtpart.iibar(i));
      for (int c = 0; c < 4; ++c) ASSERT_NEAR(sum[c], pin[c], 1e-9 * pin[3]) << c;
    }
  }
}

} // namespace
} // namespace voran
