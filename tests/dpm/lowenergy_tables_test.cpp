// Tables of the low-energy hadron-nucleon model after the set-up: hadron table, the model's
// own states and channels, cumulative channel weights that reproduce the channel cross
// sections, inelastic cross sections, thresholds and the weight-sum checks.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/dpm_setup.hpp"
#include "dpm/lowenergy.hpp"
#include "dpm_support.hpp"
#include "records/dtpart.hpp"
#include "records/hn_tables.hpp"

namespace voran {
namespace {

class LowEnergyTables : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dt_dhadde_reset();
    dt_dhadde();
    dt_dchant();
    dt_dchanh();
  }
  // Weight entry of channel k (from 1) at point j (from 1) of reaction r.
  static int at(int r, int k, int j) {
    const Hnredv& v = hnredv;
    return v.irii(r) + (k - 1) * (v.ieii(r + 1) - v.ieii(r)) + j;
  }
};

TEST_F(LowEnergyTables, HadronTableKeepsTheGeneratorsMassesExceptTheNucleons) {
  EXPECT_DOUBLE_EQ(hnablt.amh(1), 0.9383);
  EXPECT_DOUBLE_EQ(hnablt.amh(2), 0.9383);
  EXPECT_NEAR(dtpart.aam(1), 0.93827, 1e-6); // the generator's own proton is untouched
  EXPECT_DOUBLE_EQ(hnablt.amh(31), dtpart.aam(31));
  EXPECT_DOUBLE_EQ(hnablt.amh(53), dtpart.aam(53));
  EXPECT_EQ(hnablt.ichh(53), 2);
  // a later call only puts back the model's lighter eta
  dt_dhadde();
  EXPECT_DOUBLE_EQ(hnablt.amh(31), 0.48);
  EXPECT_DOUBLE_EQ(hnablt.amh(1), 0.9383);
  for (int i = 26; i <= 30; ++i) EXPECT_EQ(hnablt.k1h(i), 452) << i;
}

TEST_F(LowEnergyTables, OwnStatesAndTheirChannels) {
  struct Row {
    int state;
    double m, g;
    int q, b, k1, k2;
  };
  const Row rows[] = {{95, 2.2, 0.2, 0, 2, 308, 309},     {98, 0.9576, 0.1, 0, 0, 317, 321},
                      {99, 1.887, 0.2, 0, 0, 322, 364},   {100, 1.887, 0.2, 1, 0, 365, 392},
                      {101, 1.887, 0.2, -1, 0, 393, 420}, {103, 2.03, 0.18, 1, 1, 425, 433},
                      {107, 1.7, 0.15, 1, 1, 449, 451},   {108, 0.0, 0.0, 0, 0, 460, 460}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    EXPECT_DOUBLE_EQ(hnablt.amh(r.state), r.m);
    EXPECT_DOUBLE_EQ(hnablt.gah(r.state), r.g);
    EXPECT_EQ(hnablt.ichh(r.state), r.q);
    EXPECT_EQ(hnablt.ibarh(r.state), r.b);
    EXPECT_EQ(hnablt.k1h(r.state), r.k1);
    EXPECT_EQ(hnablt.k2h(r.state), r.k2);
    EXPECT_DOUBLE_EQ(hnablt.tauh(r.state), 0.0);
  }
  // state 95: 0.17 n n pi0, 0.83 p n pi-, as cumulative weights
  EXPECT_NEAR(hnspli.wti(308), 0.17, 1e-12);
  EXPECT_NEAR(hnspli.wti(309), 1.0, 1e-12);
  EXPECT_EQ(hnspli.nzki(309, 1), 1);
  EXPECT_EQ(hnspli.nzki(309, 2), 8);
  EXPECT_EQ(hnspli.nzki(309, 3), 14);
  // state 103: first channel p anti-K0 with 0.2, then Lambda pi+ with 0.2
  EXPECT_NEAR(hnspli.wti(425), 0.2, 1e-12);
  EXPECT_NEAR(hnspli.wti(426), 0.4, 1e-12);
  EXPECT_EQ(hnspli.nzki(426, 1), 17);
  EXPECT_EQ(hnspli.nzki(426, 2), 13);
  for (int j = 452; j <= 460; ++j) {
    EXPECT_EQ(hnspli.nzki(j, 1), 0) << j;
    EXPECT_EQ(hnspli.nzki(j, 2), 0) << j;
  }
}

// Every decay of the model's own states 95..107 keeps charge and baryon number, and the
// weights of each state sum to 1.
TEST_F(LowEnergyTables, OwnStatesDecayConservingChargeAndBaryonNumber) {
  for (int s = 95; s <= 107; ++s) {
    SCOPED_TRACE(s);
    EXPECT_NEAR(hnspli.wti(hnablt.k2h(s)), 1.0, 1e-9);
    for (int j = hnablt.k1h(s); j <= hnablt.k2h(s); ++j) {
      int q = 0, b = 0;
      for (int l = 1; l <= 3; ++l) {
        const int p = hnspli.nzki(j, l);
        if (p <= 0) continue;
        q += hnablt.ichh(p);
        b += hnablt.ibarh(p);
      }
      EXPECT_EQ(q, hnablt.ichh(s)) << "channel " << j;
      EXPECT_EQ(b, hnablt.ibarh(s)) << "channel " << j;
    }
  }
}

TEST_F(LowEnergyTables, ChannelWeightsFollowTheInelasticCrossSections) {
  const Hnredv& v = hnredv;
  for (int r = 1; r <= 16; ++r) {
    const int d = v.ieii(r + 1) - v.ieii(r), c = v.ikii(r + 1) - v.ikii(r);
    // first point: all cross sections 0, every weight 1
    for (int k = 1; k <= c; ++k) EXPECT_DOUBLE_EQ(hnreac.wk(at(r, k, 1)), 1.0) << r << " " << k;
    for (int j = 2; j <= d; ++j) {
      double prev = 0.0;
      for (int k = 1; k <= c; ++k) {
        const double w = hnreac.wk(at(r, k, j));
        EXPECT_GE(w, prev - 1e-15) << r << " " << k << " " << j;
        prev = w;
      }
      if (hnreac.siin(v.ieii(r) + j) > 1e-12) { EXPECT_NEAR(prev, 1.0, 1e-12) << r << " " << j; }
    }
  }
  // reaction 1 (pi+ p): elastic and (K+, Sigma+) never chosen; (pi N)++ first positive
  for (int j = 2; j <= 21; ++j) {
    EXPECT_EQ(hnreac.wk(at(1, 1, j)), 0.0) << j;
    EXPECT_EQ(hnreac.wk(at(1, 2, j)), 0.0) << j;
  }
  // at 0.6 GeV/c the (pi N)++ system (1.35 mb) takes its share of the inelastic cross section
  const double sin4 = hnreac.siin(4);
  EXPECT_GE(sin4, 1.35);
  EXPECT_NEAR(hnreac.wk(at(1, 3, 4)), 1.35 / sin4, 1e-12);
  EXPECT_DOUBLE_EQ(hnreac.siin(1), 1e-14);
}

TEST_F(LowEnergyTables, Thresholds) {
  const Hnredv& v = hnredv;
  // two-body channels: the sum of the product masses
  EXPECT_DOUBLE_EQ(v.thresh(2), hnablt.amh(15) + hnablt.amh(21)); // pi+ p -> K+ Sigma+
  EXPECT_DOUBLE_EQ(v.thresh(v.ikii(9) + 1), 2.0 * 0.9383);        // p p elastic
  for (int r = 1; r <= 16; ++r) {
    const double e0 = hnreac.umo(v.ieii(r) + 1);
    for (int k = v.ikii(r) + 1; k <= v.ikii(r + 1); ++k) {
      if (hnreac.nrk(2, k) != 0) continue;
      EXPECT_GE(v.thresh(k), e0) << k;
      EXPECT_LE(v.thresh(k), std::max(5.0, e0)) << k;
    }
  }
}

TEST_F(LowEnergyTables, DecayTableSumCheckNamesTheChannel) {
  dt_dhadde_reset();
  const int saved = dtpart.k2(1);
  dtpart.k2(1) = 2; // the proton's range now also holds the antiproton's channel
  const auto lines = test::dpm_printed([] { dt_dchant(); });
  dtpart.k2(1) = saved;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "   ERROR IN HWT =   2.00000 J,I,K1=    2    1    1");
  EXPECT_DOUBLE_EQ(hndech.wt(1), 1.0);
}

TEST_F(LowEnergyTables, WeightSumCheckNamesTheHadron) {
  dt_dhadde_reset();
  dt_dhadde();
  hnspli.wti(309) = 0.73; // state 95 now sums to 0.90
  const auto lines = test::dpm_printed([] { dt_dchanh(); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " ERROR IN HWT, FALSE USE OF CHANWH     95   309      0.90");
  // with the fixed data no message at all
  dt_dhadde_reset();
  dt_dhadde();
  EXPECT_TRUE(test::dpm_printed([] {
                dt_dchant();
                dt_dchanh();
              }).empty());
}

} // namespace
} // namespace voran
