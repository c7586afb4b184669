// Direct hard scattering of a parton configuration: the energy limit, the photon-pair process
// without spectators, the resolved side's spectators closing its momentum fraction, and the
// remnant that never fits.
#include <cmath>

#include "cross_section_support.hpp"
#include "photohadron/hard.hpp"
#include "records/pockin.hpp"
#include "records/pohslt.hpp"
#include "records/posoft.hpp"

namespace voran::test {
namespace {

struct HardDirectTest : CrossSectionTest {
  void prepare(int a, int b, double ecm) {
    collide(a, b, ecm);
    pohtab.ih_ecm_up(1) = 3;
    wkt_harmci(1, ecm);
    popcms.ecmp = ecm;
    popcms.pcmp = 0.5 * ecm;
    popcms.idbam1 = iwkt_pdg2id(a);
    popcms.idbam2 = iwkt_pdg2id(b);
    wkt_harint(1, ecm, 0.0, 0.0, -1, 16, 3, 4, 1);
    for (int s = 1; s <= 2; ++s) pocsec.fsup(s) = pocsec.fsuh(s) = 1.0;
  }
  struct Out {
    int ival1 = -1, ival2 = -1, mspar1 = -1, mspar2 = -1, mhpar1 = -1, mhpar2 = -1, irej = -1;
  };
  Out run(int ii = 1) {
    Out o;
    wkt_hardir(ii, o.ival1, o.ival2, o.mspar1, o.mspar2, o.mhpar1, o.mhpar2, o.irej);
    return o;
  }
};

TEST_F(HardDirectTest, TooLittleEnergyGivesUpBeforeSampling) {
  prepare(22, 2212, 50.0);
  pohslt.lscahd = 7;
  popcms.ecmp = 2.0 * pockin.ptwant + 0.1 - 1e-9;
  const int before = poloop.ifail(18), tried = pohrcs.mh_tried(15, 1);
  const Out o = run();
  EXPECT_EQ(o.irej, 50);
  EXPECT_EQ(poloop.ifail(18), before + 1);
  EXPECT_EQ(pohslt.lscahd, 7);
  EXPECT_EQ(pohrcs.mh_tried(15, 1), tried);
}

TEST_F(HardDirectTest, PhotonPairHasNoSpectators) {
  prepare(22, 22, 50.0);
  for (int m = 10; m <= 13; ++m) pohrcs.mh_pro_on(m, 1) = 0;
  const Out o = run();
  ASSERT_EQ(o.irej, 0);
  EXPECT_EQ(pohslt.nprohd(1), 14);
  EXPECT_EQ(o.mspar1, 0);
  EXPECT_EQ(o.mspar2, 0);
  EXPECT_EQ(podebg.ksoft, 0);
  EXPECT_EQ(podebg.khard, 1);
  EXPECT_EQ(podebg.khdir, 3);
  EXPECT_EQ(pohslt.ninhd(1, 1), 22);
  EXPECT_EQ(pohslt.ninhd(1, 2), 22);
}

TEST_F(HardDirectTest, SpectatorsCarryWhatTheResolvedSideLeaves) {
  prepare(22, 2212, 50.0);
  int gluons = 0, valence = 0, sea = 0, done = 0;
  for (int i = 0; i < 300; ++i) {
    const Out o = run();
    if (o.irej != 0) continue;
    ++done;
    const auto& h = pohslt;
    ASSERT_LE(h.nprohd(1), 11); // the photon of side 1 enters whole
    EXPECT_EQ(h.ninhd(1, 1), 22);
    EXPECT_EQ(o.mspar1, 0);
    EXPECT_EQ(o.mhpar1, 1);
    EXPECT_EQ(o.mhpar2, 1);
    double sum = h.xhd(1, 2);
    for (int s = 1; s <= o.mspar2; ++s) {
      EXPECT_GE(posoft.xs2(s), pockin.as);
      EXPECT_NEAR(posoft.psoft2(4, s), 25.0 * posoft.xs2(s), 1e-12);
      EXPECT_NEAR(posoft.psoft2(3, s), -25.0 * posoft.xs2(s), 1e-12);
      sum += posoft.xs2(s);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12); // the proton's momentum fraction is closed
    if (h.ninhd(1, 2) == 0) {
      ++gluons; // two spectators: quark and diquark
      EXPECT_EQ(o.mspar2, 2);
      EXPECT_EQ(o.ival2, 1);
    } else if (o.mspar2 == 1) {
      ++valence; // the diquark alone
      EXPECT_EQ(o.ival2, 1);
    } else {
      ++sea; // the antiquark partner and the valence quark and diquark
      EXPECT_EQ(o.mspar2, 3);
      EXPECT_EQ(o.ival2, 0);
    }
  }
  EXPECT_GT(gluons, 0);
  EXPECT_GT(valence, 0);
  EXPECT_GT(sea, 0);
  EXPECT_GT(done, 100);
}

TEST_F(HardDirectTest, SpectatorsWithoutRoomEndAfterNineAttempts) {
  prepare(22, 2212, 50.0);
  pohrcs.mh_pro_on(10, 1) = 0; // only photon-gluon fusion: a gluon leaves two spectators
  pomdls.parmdl(44) = 1e-6;    // no drawn spectator may be that small
  const int before = poloop.ifail(16), sp2 = poloop.ifail(14), sampled = pohrcs.mh_acc_1(11, 1);
  const Out o = run();
  EXPECT_EQ(o.irej, 1);
  EXPECT_EQ(poloop.ifail(16), before + 1);
  EXPECT_EQ(poloop.ifail(14), sp2 + 9);
  EXPECT_EQ(pohrcs.mh_acc_1(11, 1), sampled + 9); // one sampled scattering per attempt
}

TEST_F(HardDirectTest, TwoSpectatorsShareTheRestByTheParticlesShape) {
  // Second spectator's share z of the rest: Beta(1/2, 5/2) for a baryon (mean 1/6), Beta(1/2,
  // 1/2) for a meson (mean 1/2, variance 1/8).
  struct Case {
    int id;
    double mean, var;
  };
  pockin.as = 0.0;
  for (const Case c : {Case{2212, 1.0 / 6.0, 5.0 / 144.0}, Case{211, 0.5, 0.125}}) {
    SCOPED_TRACE(c.id);
    const int n = 20000;
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
      double xs1 = 0.3, xs[3] = {0, 0, 0};
      int irej = -1;
      wkt_hadsp2(iwkt_pdg2id(c.id), xs1, 1.0, xs, irej);
      ASSERT_EQ(irej, 0);
      EXPECT_NEAR(xs[0] + xs[1] + 0.3, 1.0, 1e-12);
      EXPECT_NEAR(xs1, 0.3 + xs[1], 1e-12);
      s += xs[1] / 0.7;
    }
    EXPECT_NEAR(s / n, c.mean, 4.0 * std::sqrt(c.var / n));
  }
}

TEST_F(HardDirectTest, ThreeSpectatorsOfASeaQuarkCloseTheRestAboveTheirLimits) {
  // A baryon's first spectator (its valence diquark) at least 1.6/ECMP, the others 0.3/ECMP;
  // a meson's three at least 0.3/ECMP; the three always close the side's momentum fraction.
  popcms.ecmp = 50.0;
  pockin.as = 1e-4;
  for (const int id : {2212, 211}) {
    SCOPED_TRACE(id);
    const double first = id == 2212 ? 1.6 / 50.0 : 0.3 / 50.0;
    int ok = 0;
    for (int i = 0; i < 2000; ++i) {
      double xs1 = 0.2, xs[50] = {};
      int irej = -1;
      wkt_hadsp3(iwkt_pdg2id(id), xs1, 0.95, xs, irej);
      if (irej != 0) continue;
      ++ok;
      EXPECT_NEAR(xs[0] + xs[1] + xs[2], 0.8, 1e-12);
      EXPECT_NEAR(xs1, 1.0 - xs[0], 1e-12);
      EXPECT_GE(xs[0], first);
      EXPECT_GE(xs[1], 0.3 / 50.0);
      EXPECT_GE(xs[2], 0.3 / 50.0);
    }
    EXPECT_GT(ok, 1000);
  }
  // No room for three spectators above their limits: every call fails and is counted.
  const int before = poloop.ifail(15);
  double xs1 = 1.0 - 0.5 / 50.0, xs[50] = {};
  int irej = 0;
  wkt_hadsp3(iwkt_pdg2id(2212), xs1, 0.95, xs, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(poloop.ifail(15), before + 1);
  EXPECT_EQ(xs1, 1.0 - 0.5 / 50.0);
}

} // namespace
} // namespace voran::test
