// Neutrons followed by the group transport through the slabs of the transport-loop tests, the
// iron slab carrying a fixture library medium: the neutron's own weight closes over its
// collisions and its end, and the secondaries reach the main stack with their bookkeeping.
#include <gtest/gtest.h>

#include <cmath>

#include "lowneutron/kasneu.hpp"
#include "lowneutron/xsread.hpp"
#include "lowneutron/xtlwnt.hpp"
#include "numerics/random.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/lwnpwx.hpp"
#include "records/qvzstk.hpp"
#include "records/rm64cm.hpp"
#include "support/neutron_library.hpp"
#include "support/scoring_recorder.hpp"
#include "transport/stepping_support.hpp"

namespace voran {
namespace {

class KasneuTransport : public test::SteppingTest {
protected:
  static constexpr long kLibraryStart = 1000001;

  void SetUp() override {
    SteppingTest::SetUp();
    test::fresh_lowneu();
    lowneu.nmgp = 5;
    lowneu.nmtg = 7;
    lownpt = Lownpt{};
    lwnpwx = Lwnpwx{};
    test::FixtureLibrary lib;
    lib.media = {{"IRONLIB", 26, -2, 296, 3.0}};
    lib.write("neuxsc.bin");
    lowneu.iclmed = 1;
    lowneu.neumed(kIron) = 1;
    chlwnt.titlow(1) = "IRONLIB";
    lowneu.id1med(1) = 26;
    lowneu.id2med(1) = -2;
    lowneu.id3med(1) = 296;
    lowneu.neumed(1) = 2;
    lowneu.neumed(2) = 3;
    addrcm.kblnkl = kLibraryStart;
    xsread(9);
    lowneu.atolow(1) = 0.1; // about one collision per 2 cm
    lowneu.igrthn = 5;
    lowneu.igtmrt.fill(6);
    lowneu.ngctff = 6;
    lowneu.enlnth(1) = 2.5e-11;
    for (int m = 0; m <= dimpar::mxxmdf; ++m) lowneu.vllnth(1, m) = 2.2e5;
    addrcm.kgcbgn = addrcm.kglbgn = addrcm.kgdbgn = 0;
    flgsco.lbxflx = true;
    qvzstk.npqvza = 0;
    qvzstk.igroun = 0;
    paprop.amdisc(kNeutron) = 0;
    test::clear_scoring_calls();
  }
  void TearDown() override {
    qvzstk.npqvza = 0;
    blnkcm.zero_words(kLibraryStart, addrcm.kblnkl + 2);
    SteppingTest::TearDown();
  }
  static constexpr int kNeutron = 8;
  test::Saved<Lowneu> s1_{lowneu};
  test::Saved<Lownpt> s2_{lownpt};
  test::Saved<Chlwnt> s3_{chlwnt};
  test::Saved<Lwnpwx> s4_{lwnpwx};
  test::Saved<Addrcm> s5_{addrcm};
  test::Saved<Qvzstk> s6_{qvzstk};
};

TEST_F(KasneuTransport, WeightClosesAndSecondariesAreStacked) {
  double collided = 0, survived = 0, escaped = 0, ends = 0;
  int histories_with_products = 0;
  for (int h = 0; h < 200; ++h) {
    SCOPED_TRACE(h);
    const double w0 = 1 + 0.5 * (h % 3);
    double ekin = 0.01, pla = std::sqrt((2 * paprop.am(kNeutron) + ekin) * ekin), wate = w0;
    double u = 0, v = 0, w = 1, x = 0, y = 0, z = 20;
    int llo = 1, mreg = kTarget, ierr = 0;
    bool ldcynt = false;
    const double wint0 = sumcou.wneulw, wout0 = sumcou.wlwnsc(1, 1);
    const double wstop0 = sumcou.westop(kNeutron, 1);
    const int np0 = qvzstk.npqvza;
    test::clear_scoring_calls();
    kasneu(ekin, pla, wate, u, v, w, x, y, z, llo, mreg, ldcynt, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_FALSE(ldcynt);
    double wesc = 0;
    for (const test::ScoringCall& c : test::scoring_calls())
      if (c.entry == "geobdx" && c.reg2 == kBlack) wesc += c.amount;
    const double lost = (sumcou.wneulw - wint0) - (sumcou.wlwnsc(1, 1) - wout0);
    const double wstop = sumcou.westop(kNeutron, 1) - wstop0; // in the carbon, without data
    // What the neutron brought in ends lost in collisions, escaping or stopped.
    EXPECT_NEAR(lost + wesc + wstop, w0, 1e-12 * w0);
    collided += sumcou.wneulw - wint0;
    survived += sumcou.wlwnsc(1, 1) - wout0;
    escaped += wesc;
    ends += w0;
    // The secondaries of the collisions: one generation down, in the iron or beyond, neutrons
    // without a group (fission) or photons.
    for (int t = np0 + 1; t <= qvzstk.npqvza; ++t) {
      EXPECT_GE(qvzstk.loqvz(t), 2);
      EXPECT_GT(qvzstk.wtqvz(t), 0);
      const int code = qvzstk.iloqvz(t);
      EXPECT_TRUE(code == 7 || code == kNeutron) << code;
      if (code == kNeutron) {
        EXPECT_EQ(qvzstk.igroup(t), 0);
        EXPECT_GT(qvzstk.tkeqvz(t), 0);
      }
      EXPECT_EQ(qvzstk.txpol(t), -2);
    }
    if (qvzstk.npqvza > np0) ++histories_with_products;
    if (qvzstk.npqvza > 30000) qvzstk.npqvza = 0;
  }
  EXPECT_GT(collided, 2 * ends); // several collisions per history
  EXPECT_GT(survived, 0);
  EXPECT_GT(histories_with_products, 0);
  // Every weight stacked is booked by kind: fission neutrons without a group, photons.
  double stacked_n = 0, stacked_g = 0;
  for (int t = 1; t <= qvzstk.npqvza; ++t)
    (qvzstk.iloqvz(t) == kNeutron ? stacked_n : stacked_g) += qvzstk.wtqvz(t);
  EXPECT_NEAR(sumcou.wlwnsc(4, 1), stacked_n, 1e-9 * (1 + stacked_n));
  EXPECT_NEAR(sumcou.wlwnsc(2, 1), stacked_g, 1e-9 * (1 + stacked_g));
  (void)escaped;
}

// The carbon slab has no library medium: a neutron there ends at once, its own kinetic energy
// deposited as that of a neutron stopped below the group cut-off.
TEST_F(KasneuTransport, MaterialWithoutGroupDataEndsTheNeutron) {
  double ekin = 2e-3, pla = std::sqrt((2 * paprop.am(kNeutron) + ekin) * ekin), wate = 0.5;
  double u = 0, v = 0, w = 1, x = 0, y = 0, z = 50;
  int llo = 1, mreg = kTarget2, ierr = 0;
  bool ldcynt = false;
  kasneu(ekin, pla, wate, u, v, w, x, y, z, llo, mreg, ldcynt, ierr);
  EXPECT_EQ(sumcou.westop(kNeutron, 1), 0.5);
  EXPECT_DOUBLE_EQ(sumcou.edpsco(4, 1), 1e-3);
  EXPECT_EQ(sumcou.neulow, 0);
  ASSERT_FALSE(test::scoring_calls().empty());
  const test::ScoringCall& c = test::scoring_calls().back();
  EXPECT_EQ(c.entry, "geoden");
  EXPECT_EQ(c.icall, 1007);
  EXPECT_EQ(c.mreg, kTarget2);
  EXPECT_DOUBLE_EQ(c.amount, 1e-3);
}

// The iron slab's medium made point-wise, with the built-in hydrogen-1 set: a neutron that
// carries an energy of its own flies with the point-wise total, also when its stack entry gives
// its group, as that of a copy made by splitting does; one at its group's mean energy stands for
// the group and flies with the group total. The mean length of the first flight (from deep in
// the slab, along it) is the inverse of the total it took.
TEST_F(KasneuTransport, EachFlightTakesTheTotalsOfTheNeutronsEnergy) {
  test::Saved<Rm64cm> rng{rm64cm};
  fl64in(4711, 0, 0, 0);
  lwnpwx.nmpwxs = 1;
  lwnpwx.iazpwx(1) = 10010;
  lwnpwx.tmppwx(1) = 293;
  lwnpwx.emnpwx(1) = 1e-14;
  lwnpwx.emxpwx(1) = 0.02;
  lwnpwx.kngpwx(1) = lwnpwx.kinpwx(1) = lwnpwx.kicpwx(1) = -1;
  lowneu.icnmed(1) = 1001;
  lowneu.tmnmln(kIron) = 293;
  flgsco.ltrflx = true;
  const int ig = 1;
  const double emean = blnkcm.dget(lowneu.isenav + ig);
  const double eown = 1e-4; // 0.1 MeV, inside group 1 and not its mean energy
  ASSERT_GT(std::fabs(eown - emean), 0.01 * emean);
  double sgroup = 0, spoint = 0, pn = 0;
  bool pw = false;
  xtlwnt(ig, emean, false, 1, sgroup, pn, pw);
  xtlwnt(ig, eown, true, 1, spoint, pn, pw);
  ASSERT_TRUE(pw);
  // The two totals differ by far more than the test resolves.
  ASSERT_GT(std::fabs(spoint / sgroup - 1), 0.3);
  struct Case {
    const char* what;
    int igroun; // the group on the stack entry (0: none)
    double ekin, total;
  };
  const Case cases[] = {
      {"a copy of a point-wise neutron (group on its entry)", ig, eown, spoint},
      {"a point-wise neutron without a group on its entry", 0, eown, spoint},
      {"a neutron at its group's mean energy", ig, emean, sgroup},
  };
  constexpr int kHistories = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double sum = 0;
    int flights = 0;
    for (int h = 0; h < kHistories; ++h) {
      double ekin = c.ekin, pla = std::sqrt((2 * paprop.am(kNeutron) + ekin) * ekin), wate = 1;
      double u = 1, v = 0, w = 0, x = -99, y = 0, z = 20;
      int llo = 2, mreg = kTarget, ierr = 0;
      bool ldcynt = false;
      qvzstk.igroun = c.igroun;
      qvzstk.npqvza = 0;
      test::clear_scoring_calls();
      kasneu(ekin, pla, wate, u, v, w, x, y, z, llo, mreg, ldcynt, ierr);
      const std::vector<test::ScoringCall> steps = test::scoring_calls_of("geotrk");
      ASSERT_FALSE(steps.empty());
      sum += steps.front().amount; // step length x weight 1
      ++flights;
    }
    const double mean = sum / flights;
    const double expected = 1 / (c.total * lowneu.atolow(1));
    // An exponential flight: its standard deviation equals its mean.
    EXPECT_NEAR(mean, expected, 4 * expected / std::sqrt(flights));
  }
}

} // namespace
} // namespace voran
