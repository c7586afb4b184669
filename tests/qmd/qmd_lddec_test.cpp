// Decays through the string package in the QMD generator: the final decays of an event, the
// one-step decays of the time evolution with the placement of the products, the alignment of
// a vector meson's decay with its string axis, the re-alignment of formation paths, and the
// decay step of the event loop that dispatches them.
#include <cmath>
#include <vector>

#include "qmd/qmd_evolve.hpp"
#include "qmd_decay_support.hpp"
#include "records/ludta3.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

class QmdLddecTest : public QmdDecayTest {
protected:
  void SetUp() override {
    QmdDecayTest::SetUp();
    idb_ = ludta3.idb;
  }
  void TearDown() override {
    ludta3.idb = idb_;
    QmdDecayTest::TearDown();
  }
  // A jet system of the hadron of serial s in entries 1, 2, its first end along (ax, ay, az).
  static void jet_system(int s, int klchar, float ax, float ay, float az) {
    Lujets& lj = lujets;
    lj.nlund = 2;
    lj.k(1, 1) = 400000 + s;
    lj.k(1, 2) = 1;
    lj.k(2, 1) = 400000;
    lj.k(2, 2) = klchar;
    const float e = 0.4f;
    lj.plund(1, 1) = e * ax, lj.plund(1, 2) = e * ay, lj.plund(1, 3) = e * az;
    lj.plund(2, 1) = -e * ax, lj.plund(2, 2) = -e * ay, lj.plund(2, 3) = -e * az;
    lj.plund(1, 4) = lj.plund(2, 4) = e;
    lj.plund(1, 5) = lj.plund(2, 5) = 0;
  }
  rt::Vec<int, 120> idb_;
};

TEST_F(QmdLddecTest, FinalStageLeavesStableParticlesAlone) {
  bl1.ifndnx = 1;
  cluster(1, 1, 40);
  place(1, 2, 0, 0.938f, 0.1f, 0, 0.3f);
  place(2, 8, 0, 0.138f, 0, 0.2f, 0);
  lujets.nlund = 3;
  const int idb23 = ludta3.idb(23);
  for (int l : {1, 2}) {
    int ntag = 0;
    lddec(l, ntag);
    EXPECT_EQ(ntag, 0);
    EXPECT_EQ(bl4.decay(l), 1.0e35f) << l;
    EXPECT_EQ(lujets.nlund, 3);
  }
  EXPECT_EQ(ludta3.idb(23), idb23);
  EXPECT_EQ(bl1.ityp(1), 2);
  EXPECT_EQ(bl1.ityp(2), 8);
  EXPECT_EQ(bl1.nprtcl, 2);
  EXPECT_FLOAT_EQ(bl4.p(1, 1), 0.1f);
}

TEST_F(QmdLddecTest, FinalStageDecaysAnEtaDownToStableParticles) {
  bl1.ifndnx = 1;
  bl1.kdt = nlist2.ndt + 1; // after the last time step, as at the end of an event
  cluster(0, 1, 40);
  place(1, 12, 0, 0.549f, 0.3f, 0.1f, 1.0f);
  const float p[4] = {bl4.p(0, 1), bl4.p(1, 1), bl4.p(2, 1), bl4.p(3, 1)};
  int ntag = 0;
  lddec(1, ntag);
  ASSERT_FALSE(resampling.lresamp);
  const int n = bl1.nrmes(1);
  ASSERT_GE(n, 2);
  float s[4] = {};
  int q = 0;
  for (int l = 1; l <= n; ++l) {
    for (int k = 0; k <= 3; ++k) s[k] += bl4.p(k, l);
    q += charge3(l);
    EXPECT_NE(bl1.ityp(l), 12);
  }
  for (int k = 0; k <= 3; ++k) EXPECT_NEAR(s[k], p[k], 1e-3f) << k;
  EXPECT_EQ(q, 0);
  EXPECT_EQ(lujets.nlund, 0);
  EXPECT_EQ(bl1.nprtcl, n);
}

TEST_F(QmdLddecTest, RecordFullStopsTheRun) {
  cluster(0, 1, 40);
  place(1, 8, 2, 0.77f);
  lujets.nlund = 1999;
  expect_errex_stop(
      [] {
        int ntag = 0;
        lddec(1, ntag);
      },
      "lund storage too small, abort in lddec");
  // One entry less: the particle goes to entry 1999 and the record ends as it was.
  bl1.ifndnx = 1;
  place(1, 2, 0, 0.938f);
  lujets.nlund = 1998;
  for (int i = 1; i <= 1998; ++i) lujets.k(i, 1) = 30000;
  int ntag = 0;
  lddec(1, ntag);
  EXPECT_EQ(lujets.nlund, 1998);
  EXPECT_EQ(bl4.decay(1), 1.0e35f);
}

TEST_F(QmdLddecTest, RhoDecayFollowsItsStringAxis) {
  parmbl.ida(50) = 1;
  for (int i = 0; i < 200; ++i) {
    cluster(0, 1, 40);
    place(1, 8, 2, 0.77f);
    jet_system(1, 1, 0.6f, 0.0f, 0.8f);
    int ntag = 0;
    lddec(1, ntag);
    ASSERT_EQ(ntag, 0);
    ASSERT_EQ(lujets.nlund, 0); // the jet system is consumed
    ASSERT_EQ(bl1.nrmes(1), 2);
    // Back to back along the axis (0.6, 0, 0.8).
    for (int l : {1, 2}) {
      ASSERT_NEAR(bl4.p(2, l), 0, 1e-4f);
      ASSERT_NEAR(bl4.p(1, l) * 0.8f - bl4.p(3, l) * 0.6f, 0, 1e-4f);
    }
    ASSERT_NEAR(bl4.p(1, 1) + bl4.p(1, 2), 0, 1e-4f);
    ASSERT_NEAR(bl4.p(0, 1) + bl4.p(0, 2), 0.77f, 1e-4f);
    ASSERT_EQ(charge3(1) + charge3(2), 0);
  }
  // With the character code 2 the angle to the axis follows cos^2.
  const int n = 6000, nb = 10;
  std::vector<double> c(nb, 0), w(nb, 0);
  for (int i = 0; i < n; ++i) {
    cluster(0, 1, 40);
    place(1, 8, 2, 0.77f);
    jet_system(1, 2, 0, 0, 1);
    int ntag = 0;
    lddec(1, ntag);
    const float pz = bl4.p(3, 1);
    const float pa = std::sqrt(bl4.p(1, 1) * bl4.p(1, 1) + bl4.p(2, 1) * bl4.p(2, 1) + pz * pz);
    const float ct = pz / pa;
    c[std::min(nb - 1, int((ct + 1) / 2 * nb))] += 1;
  }
  for (int b = 0; b < nb; ++b) {
    const double lo = -1 + 2.0 * b / nb, hi = -1 + 2.0 * (b + 1) / nb;
    w[b] = hi * hi * hi - lo * lo * lo;
  }
  EXPECT_LT(chi2(c, w), 27.9); // p = 0.001, 9 degrees of freedom
  // Without a jet system the record is untouched.
  cluster(0, 1, 40);
  place(1, 8, 2, 0.77f);
  jet_system(7, 1, 0, 0, 1);
  int ntag = 0;
  lddec(1, ntag);
  EXPECT_EQ(lujets.nlund, 2);
  EXPECT_EQ(lujets.k(1, 1), 400007);
}

TEST_F(QmdLddecTest, NeutralRhoGivesNeutralPionsInAThirdOfItsDecays) {
  // A neutral rho taken from the string package's rho0 decays into two charged pions, replaced
  // by two neutral pions in one decay of three: the isospin share of the pi0 pi0 channel that
  // the package's table leaves out.
  const int n = 6000;
  int neutral = 0;
  for (int i = 0; i < n; ++i) {
    cluster(0, 1, 40);
    place(1, 8, 1, 0.77f);
    lujets.nlund = 0;
    int ntag = 0;
    lddec(1, ntag);
    ASSERT_EQ(bl1.nrmes(1), 2);
    ASSERT_EQ(charge3(1) + charge3(2), 0);
    if (charge3(1) == 0) ++neutral;
  }
  EXPECT_NEAR(neutral, n / 3.0, 4 * std::sqrt(n * (1 / 3.0) * (2 / 3.0)));
}

TEST_F(QmdLddecTest, ProductsStartInsideTheLightConeOfTheDecayPoint) {
  parmbl.ida(50) = 0;
  for (int i = 0; i < 300; ++i) {
    cluster(0, 1, 40);
    place(1, 9, 2, 0.77f, 0.5f, 0.0f, 2.0f);
    int ntag = 0;
    lddec(1, ntag);
    ASSERT_EQ(bl1.nrmes(1), 2);
    // Slot 1 reused with its serial, the second product new; both decay never (pions).
    ASSERT_EQ(bl1.issn(1), 1);
    ASSERT_EQ(bl1.issn(2), 2);
    ASSERT_EQ(bl4.decay(2), 1.0e35f);
    ASSERT_EQ(charge3(1) + charge3(2), 3);
    // The reused slot stays at the decay point (the origin); the new product starts inside
    // its future light cone.
    ASSERT_EQ(bl4.x(0, 1), 0.0f);
    const float t = bl4.x(0, 2);
    const float r2 =
        bl4.x(1, 2) * bl4.x(1, 2) + bl4.x(2, 2) * bl4.x(2, 2) + bl4.x(3, 2) * bl4.x(3, 2);
    ASSERT_GT(t, 0.0f);
    ASSERT_GT(t * t - r2, 0.0f);
  }
  // Decays off: nothing decays.
  nlist2.switch_(19) = true;
  cluster(0, 1, 40);
  place(1, 9, 2, 0.77f);
  int ntag = 0;
  lddec(1, ntag);
  EXPECT_EQ(ntag, -1);
  EXPECT_EQ(bl4.decay(1), 1.0e35f);
  EXPECT_EQ(bl1.nrmes(1), 1);
}

TEST_F(QmdLddecTest, FormationPathTurnsOntoTheMomentum) {
  cluster(0, 1, 40);
  place(1, 9, 0, 0.138f, 0, 0, 1.0f);
  Bl4& r = bl4;
  bl1.itdth(2, 1) = 3;
  r.tdtg(1) = 5.0f;
  r.tlast(1) = 1.0f;
  r.decay(1) = 5.0f;
  // Formation velocity along x, momentum along z, no frame motion: the velocity turns to z.
  r.qdot(0, 1) = 1.0f;
  r.qdot(1, 1) = 0.6f;
  qdrot(1, 1, 0, 0, 0);
  EXPECT_NEAR(r.qdot(1, 1), 0, 1e-6f);
  EXPECT_NEAR(r.qdot(3, 1), 0.6f, 1e-6f);
  EXPECT_NEAR(r.qdot(0, 1), 1.0f, 1e-6f);
  EXPECT_NEAR(r.tdtg(1), 5.0f, 1e-5f);
  EXPECT_EQ(r.decay(1), r.tdtg(1));
  EXPECT_EQ(lujets.nlund, 0);
  // No room for the three scratch entries.
  lujets.nlund = 1998;
  expect_errex_stop([] { qdrot(1, 1, 0, 0, 0); }, "n2dec:nlund>2000");
  lujets.nlund = 1997;
  qdrot(1, 1, 0.1f, 0, 0);
  EXPECT_EQ(lujets.nlund, 1997);
}

TEST_F(QmdLddecTest, DecayStepMakesNonDecayingParticlesStable) {
  cluster(1, 1, 40);
  place(1, 2, 0, 0.938f, 0, 0, 0.5f);
  place(2, 8, 0, 0.138f, 0.1f, 0, 0);
  for (int l : {1, 2}) {
    bl4.decay(l) = 0.5f;
    rqmdec(l);
    EXPECT_EQ(bl4.decay(l), 1.0e35f);
  }
  EXPECT_EQ(bl1.ityp(1), 2);
  EXPECT_EQ(bl1.ityp(2), 8);
  EXPECT_EQ(bl1.nprtcl, 2);
  EXPECT_FLOAT_EQ(bl4.p(3, 1), 0.5f);
}

TEST_F(QmdLddecTest, DecayStepDispatchesByKind) {
  // With decays off every executor makes the particle stable and counts a blocked decay; only
  // the resonance decay writes its version report first.
  iounits.ioflag = true;
  nlist2.switch_(19) = true;
  cluster(1, 1, 40);
  place(1, 99, -62, 1.232f);
  place(2, 99, -60, 2.3f);
  rqmdec(1);
  EXPECT_EQ(count_with(out(), "r e s d e c"), 1);
  EXPECT_EQ(bl4.decay(1), 1.0e35f);
  rqmdec(2);
  EXPECT_EQ(count_with(out(), "r e s d e c"), 1);
  EXPECT_EQ(bl4.decay(2), 1.0e35f);
  EXPECT_EQ(countb.xbldel, 2.0f);
  // With the stable switch a Delta of sub-code 1 never decays.
  nlist2.switch_(19) = false;
  parmbl.ida(1) = 1;
  place(1, 5, 1, 1.3f);
  rqmdec(1);
  EXPECT_EQ(bl4.decay(1), 1.0e35f);
  EXPECT_EQ(bl1.ityp(1), 5);
  EXPECT_EQ(bl1.nrmes(1), 1);
  // A Delta decays: nucleon + pion, counted.
  parmbl.ida(1) = 0;
  cluster(1, 0, 40);
  place(1, 5, 0, 1.3f);
  rqmdec(1);
  EXPECT_LE(bl1.ityp(1), 2);
  EXPECT_EQ(bl1.nrmes(1), 1);
  EXPECT_EQ(countb.idcntd, 1);
}

TEST_F(QmdLddecTest, EndOfFormationRenewsTheDecayTime) {
  cluster(0, 1, 40);
  place(1, 8, 2, 0.77f, 0, 0, 0.4f);
  bl1.itdth(2, 1) = 2;
  bl1.itdth(1, 1) = 9;
  bl4.tdtg(1) = 0.0f;
  bl4.decay(1) = 0.0f;
  rqmdec(1);
  EXPECT_EQ(bl1.itdth(1, 1), 0);
  EXPECT_EQ(bl1.itdth(2, 1), 0);
  EXPECT_EQ(bl1.ityp(1), 8); // no decay, only a new decay time
  EXPECT_GT(bl4.decay(1), 0.0f);
  EXPECT_LT(bl4.decay(1), 1.0e30f);
}

} // namespace
} // namespace voran::test
