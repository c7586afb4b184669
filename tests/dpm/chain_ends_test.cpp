// Multiple scattering of chain ends, the single-chain probability of valence-valence pairs, and
// the listing of changed string-package parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "chain_fusion_support.hpp"
#include "dpm/chain_fusion.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtchai.hpp"
#include "records/dtglcp.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"
#include "records/dtrejc.hpp"
#include "records/pydat1.hpp"

namespace voran {
namespace {

class DpmChainEnds : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_cards();
    dtevno = Dtevno();
    dtevt1.nhkk = 0;
    dt_evtini();
    dtrejc = Dtrejc();
    dtglcp = Dtglcp();
    dt_cromsc_reset();
    dt_vv2sch_reset();
    // Lab frame = collision frame: no boost between them.
    dtltra.gacms(1) = dtltra.gacms(2) = 1.0;
    dtltra.bgcms(1) = dtltra.bgcms(2) = 0.0;
  }
  void TearDown() override { test::reset_dpm_cards(); }
};

TEST_F(DpmChainEnds, ScatteringKeepsTheEventFourMomentumOnTheValenceEnds) {
  dtglcp.rtarg = 7.0;
  dtglcp.bimpac = 0.0;
  dtchai.cronco = 0.64;
  // A target nucleon at the centre and four chain ends in the nucleus: two valence (-21, -22),
  // two sea (-31, -32).
  dt_evtput(10, 2212, 0, 0, 0, 0, -10, 10.04, 0, 0, 0);
  dtevt2.npoint(2) = 2;
  const struct {
    int ist;
    double px, py, pz;
  } ends[] = {{-21, 0.2, 0.1, 60.0},
              {-22, -0.3, 0.0, -20.0},
              {-31, 0.1, 0.4, 35.0},
              {-32, 0.0, -0.2, -25.0}};
  for (const auto& e : ends) {
    const double en = std::sqrt(e.px * e.px + e.py * e.py + e.pz * e.pz);
    dt_evtput(e.ist, 2, 1, 0, e.px, e.py, e.pz, en, 0, 0, 0);
  }
  double before[4] = {0, 0, 0, 0};
  for (int i = 2; i <= 5; ++i)
    for (int k = 0; k < 4; ++k) before[k] += dtevt1.phkk(k + 1, i);
  const double pz_sea = dtevt1.phkk(3, 4);
  dt_cronin(2);
  double after[4] = {0, 0, 0, 0};
  for (int i = 2; i <= 5; ++i)
    for (int k = 0; k < 4; ++k) after[k] += dtevt1.phkk(k + 1, i);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(after[k], before[k], 1e-9) << k;
  EXPECT_EQ(dtrejc.ircron(1), 4);
  // Every end is above 8 GeV/c inside the nucleus and scatters: the sea end at 35 GeV/c changed
  // its direction, not the size of its momentum (only valence ends take the correction).
  EXPECT_NE(dtevt1.phkk(3, 4), pz_sea);
  const double p2 = dtevt1.phkk(1, 4) * dtevt1.phkk(1, 4) + dtevt1.phkk(2, 4) * dtevt1.phkk(2, 4) +
                    dtevt1.phkk(3, 4) * dtevt1.phkk(3, 4);
  EXPECT_NEAR(std::sqrt(p2), std::sqrt(0.1 * 0.1 + 0.4 * 0.4 + 35.0 * 35.0), 1e-9);
}

TEST_F(DpmChainEnds, EndsThatDoNotScatterAreCountedByReason) {
  dtglcp.rproj = 5.0;
  struct Case {
    const char* what;
    double p[4];
    double r[3];
    int c2, c3;
  } cases[] = {
      {"slow", {0.0, 0.0, 8.0, 8.0}, {0, 0, 0}, 1, 0},
      {"on the surface", {0.0, 0.0, 50.0, 50.0}, {0, 0, 5.0}, 0, 0},
      {"outside", {0.0, 0.0, 50.0, 50.0}, {6.0, 0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dtrejc = Dtrejc();
    double out[4];
    dt_cromsc(c.p, c.r, out, 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], c.p[k]);
    EXPECT_EQ(dtrejc.ircron(1), 1);
    EXPECT_EQ(dtrejc.ircron(2), c.c2);
    EXPECT_EQ(dtrejc.ircron(3), c.c3);
  }
  // With a huge strength the width is capped at 0.1 rad: the angle exceeds 0.3 only for normal
  // deviates above 3, about 0.27 % of the ends, which are then left alone.
  dtchai.cronco = 1.0e6;
  dtrejc = Dtrejc();
  const double p[4] = {0.0, 0.0, 50.0, 50.0}, r[3] = {0.0, 0.0, 0.0};
  int unscattered = 0;
  for (int i = 0; i < 4000; ++i) {
    double out[4];
    dt_cromsc(p, r, out, 1);
    unscattered += out[2] == p[2];
  }
  EXPECT_EQ(unscattered, dtrejc.ircron(2));
  EXPECT_GT(unscattered, 0);
  EXPECT_LT(unscattered, 40);
}

TEST_F(DpmChainEnds, BannerOnTheFirstCallOnly) {
  dtqvza.lpri = 5;
  dtglcp.rproj = 5.0;
  const double p[4] = {0.0, 0.0, 5.0, 5.0}, r[3] = {0, 0, 0};
  double out[4];
  const auto lines = test::listing([&] {
    dt_cromsc(p, r, out, 1);
    dt_cromsc(p, r, out, 1);
  });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " CROMSC:  multiple scattering of chain ends treated");
  EXPECT_EQ(lines[2], "          with parameter CRONCO =  0.64");
}

// Single-chain probability of valence-valence pairs.
TEST_F(DpmChainEnds, SingleChainProbabilityByProjectile) {
  // Baryons, K+ and K0 never annihilate a valence quark with the nucleon.
  for (int kp : {1, 8, 17, 15, 24})
    for (double p : {2.0, 20.0, 500.0}) EXPECT_EQ(dt_phnsch(kp, 1, p), 0.0) << kp << " " << p;
  // pi+ p and pi- n share the fits and the weight, as do pi+ n and pi- p.
  for (double p : {3.0, 10.0, 40.0}) {
    EXPECT_EQ(dt_phnsch(13, 1, p), dt_phnsch(14, 8, p));
    EXPECT_EQ(dt_phnsch(13, 8, p), dt_phnsch(14, 1, p));
    EXPECT_GT(dt_phnsch(13, 1, p), 0.0);
    EXPECT_LE(dt_phnsch(13, 8, p), 1.0);
  }
  // Below 3 GeV/c the fits stay at 3 GeV/c; above 50 GeV/c the probability falls with the
  // energy and tends to zero.
  EXPECT_EQ(dt_phnsch(14, 1, 1.0), dt_phnsch(14, 1, 3.0));
  const double p50 = dt_phnsch(14, 1, 50.0), p500 = dt_phnsch(14, 1, 500.0),
               p5e7 = dt_phnsch(14, 1, 5.0e7);
  EXPECT_LT(p500, p50);
  EXPECT_LT(p5e7, p500);
  EXPECT_LT(p5e7, 0.01 * p50);
  // The single chain of pi+ on a proton: u with the two u quarks of the nucleon.
  dt_phnsch(13, 1, 10.0);
  int f1, f2, b1, b2;
  EXPECT_EQ(dt_schqua(f1, f2, b1, b2), 1.0);
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(f2, 0);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(b2, 1);
}

TEST_F(DpmChainEnds, SingleChainContentsCarryTheCollisionsQuantumNumbers) {
  // For each projectile the four flavours of the single chain add up to the charge and baryon
  // number of projectile plus target (nothing is printed on the standard output).
  const int third[13] = {-2, 1, -2, 1, 1, -2, 0, 2, -1, -1, 2, -1, 2}; // 3 x charge, -6..6
  for (int kp : {13, 14, 23, 16, 25, 2, 9})
    for (int kt : {1, 8}) {
      std::vector<std::string> out = test::stdout_lines([&] { (void)dt_phnsch(kp, kt, 10.0); });
      int f[4];
      dt_schqua(f[0], f[1], f[2], f[3]);
      int q3 = 0, nb = 0;
      for (int x : f) {
        q3 += third[x + 6];
        nb += x > 0 ? 1 : (x < 0 ? -1 : 0);
      }
      EXPECT_EQ(q3, 3 * (dtpart.iich(kp) + dtpart.iich(kt))) << kp << " on " << kt;
      EXPECT_EQ(nb, 3 * (dtpart.iibar(kp) + dtpart.iibar(kt))) << kp << " on " << kt;
      EXPECT_EQ(test::count_containing(out, "Phnsch,iqspro"), 0) << kp << " on " << kt;
    }
}

TEST_F(DpmChainEnds, NucleonProjectilesKeepTheirValencePairs) {
  // A proton on a proton: valence-valence pairs, but a baryon projectile never gives a single
  // chain; the scan walks both pairs and changes nothing.
  dt_evtput(9, 2212, 0, 0, 0, 0, 100.0, 100.004, 0, 0, 0);
  dt_evtput(10, 2212, 0, 0, 0, 0, -100.0, 100.004, 0, 0, 0);
  dtevt2.npoint(3) = 3;
  for (int pair = 0; pair < 2; ++pair)
    for (int c = 0; c < 2; ++c) {
      const int q = c == 0 ? 2 : 2101;
      dt_evtput(-21, c == 0 ? q : 2101, 1, 0, 0.2, 0, 30.0, std::hypot(0.2, 30.0), 0, 0, 0);
      dt_evtput(-22, c == 0 ? 2101 : 2, 2, 0, -0.2, 0, -30.0, std::hypot(0.2, 30.0), 0, 0, 0);
      dt_evtput(181 + c, 88888, -2, -1, 0, 0, 0, 2 * std::hypot(0.2, 30.0), 0, 0, 8);
    }
  const int n = dtevt1.nhkk;
  dt_vv2sch();
  EXPECT_EQ(dtevt1.nhkk, n);
  EXPECT_EQ(dtsta1.icvv2s, 0);
  for (int i = 3; i <= n; ++i) {
    if (i % 3 == 2) { EXPECT_EQ(dtevt1.idhkk(i), 88888) << i; }
  }
}

TEST_F(DpmChainEnds, NoChainEntryLeavesTheEventUnchanged) {
  dt_evtput(1, 211, 0, 0, 0, 0, 1, 1.1, 0, 0, 0);
  dtevt2.npoint(3) = 1;
  dt_vv2sch();
  EXPECT_EQ(dtevt1.nhkk, 1);
}

// Listing of the string-package parameters changed since the reference copy.
class DpmJspara : public DpmChainEnds {
protected:
  void SetUp() override {
    DpmChainEnds::SetUp();
    saved = pydat1;
    dt_jspara_reset();
  }
  void TearDown() override {
    pydat1 = saved;
    dt_jspara_reset();
    DpmChainEnds::TearDown();
  }
  Pydat1 saved;
};

TEST_F(DpmJspara, ListsChangesAgainstTheFirstCopy) {
  pydat1.parj(21) = 0.35;
  dtqvza.lpri = 0;
  EXPECT_TRUE(test::listing([] { dt_jspara(0); }).empty()); // reference only
  dtqvza.lpri = 5;
  pydat1.parj(21) = 0.36;
  pydat1.mstj(12) += 1;
  auto lines = test::listing([] { dt_jspara(0); });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " DT_JSPARA: new value (default value)");
  EXPECT_EQ(lines[1], "            MSTJ( 12): " + std::string(rt::format("(I6)", pydat1.mstj(12))) +
                          " (" + std::string(rt::format("(I6)", pydat1.mstj(12) - 1)) + ")");
  EXPECT_EQ(lines[2], "            PARJ( 21):  0.360 ( 0.350)");
  // A later call still compares with the first copy.
  pydat1.mstj(12) -= 1;
  lines = test::listing([] { dt_jspara(0); });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "            PARJ( 21):  0.360 ( 0.350)");
}

TEST_F(DpmJspara, EventCountersAndSmallChangesAreNotListed) {
  dtqvza.lpri = 5;
  (void)test::listing([] { dt_jspara(0); });
  pydat1.mstu(31) += 7;
  pydat1.paru(21) += 100.0;
  pydat1.paru(1) += 0.9e-5; // below the listing threshold
  auto lines = test::listing([] { dt_jspara(0); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " DT_JSPARA: new value (default value)");
  pydat1.parj(2) += 1.0e-4;
  lines = test::listing([] { dt_jspara(0); });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 22), "            PARJ(  2):");
}

} // namespace
} // namespace voran
