// The end of a QMD event on a hand-made final state: slow nucleons attached to the projectile,
// the identities of the entries and the prefragment masses.
#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd_support.hpp"
#include "records/kstorbk.hpp"

namespace voran::test {
namespace {

class QmdEndOfEventTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    Nlist2& l2 = nlist2;
    l2.n1 = 1, l2.iz1 = 1, l2.n2 = 1, l2.iz2 = 0;
    l2.ndt = 10;
    l2.nprint = 11;
    l2.switch_(16) = true; // no final decays
    parmbl.ida(5) = 0;
    bl3.n1old = bl3.n2old = 1;
    // Projectile, QMD and laboratory frames coincide: a kinetic energy is the same in all.
    nnccss.gamtra = 1.0f;
    nnccss.bettra = 0.0f;
    qmdkeep.preequi = true;
    qmdkeep.threh = 0.05f;
    qmdevt.fmpr = qmdevt.fmtg = 0.938f;
    dtevt1.nhkk = 2;
    for (int k = 1; k <= 2; ++k) {
      dtevt1.isthkk(k) = 9;
      dtevt1.phkk(4, k) = dtevt1.phkk(5, k) = 0.938;
    }
  }
  // Row l of serial number s that collided once, its momentum pz (GeV) after the collision.
  static void collided(int l, int ityp, int npidec, float m, float pz) {
    bl1.ityp(l) = ityp;
    bl1.npidec(l) = npidec;
    bl1.issn(l) = l;
    bl1.nclcnt(l) = 1;
    bl4.em(l) = m;
    bl4.p(3, l) = pz;
    bl4.p(0, l) = std::sqrt(m * m + pz * pz);
    kstorbk.kstor(l, 1) = 1;
    kstorbk.stork(l, 8) = pz;
  }
  static float momentum(float m, float t) { return std::sqrt((m + t) * (m + t) - m * m); }
  void final_state(float tproton) {
    collided(1, 2, 0, 0.938f, momentum(0.938f, tproton));
    collided(2, 1, 0, 0.938f, momentum(0.938f, 0.3f));
    collided(3, 99, 35, 1.02f, 0.5f);
    collided(4, 99, -70, 1.672f, 0.5f);
    collided(5, -9999, 0, 0.0f, 0.0f);
    bl1.nt = 2;
    bl1.npion = 3;
    bl1.nrbar(1) = 2;
    bl1.nrmes(1) = 3;
    bl1.nrclst = 1;
  }
};

TEST_F(QmdEndOfEventTest, SlowProtonJoinsTheProjectile) {
  final_state(0.04f);
  endev();
  const Dtevt1& e = dtevt1;
  ASSERT_EQ(e.nhkk, 2 + 5 + 3);
  EXPECT_EQ(e.isthkk(3), 15);
  EXPECT_EQ(e.isthkk(4), 1);
  EXPECT_EQ(bl1.lastcl(1), -5);
  // The projectile prefragment: the proton, with its kinetic energy as excitation.
  const int kp = 8;
  EXPECT_EQ(e.isthkk(kp), 1005);
  EXPECT_EQ(e.jmohkk(1, kp), 1);
  EXPECT_EQ(e.jmohkk(2, kp), 1);
  int iz = 0;
  const double excess = 0.001 * exmsaz(1, 1, true, iz);
  EXPECT_NEAR(e.phkk(5, kp), 0.9312389 + 0.04 + qmdevt.bindingpr + excess, 2e-6);
  EXPECT_EQ(e.isthkk(9), 1000);
  EXPECT_EQ(dtevt2.idres(9), 1);
  EXPECT_EQ(dtevt2.idres(10), 0);
  EXPECT_EQ(dtevt2.idxres(10), 0);
  const struct {
    int k, pdg, index;
  } ids[] = {{3, 2212, 1}, {4, 2112, 8}, {5, 333, 96}, {6, -3334, 115}, {7, 22, 0}};
  for (const auto& c : ids) {
    EXPECT_EQ(e.idhkk(c.k), c.pdg) << c.k;
    EXPECT_EQ(dtevt2.idbam(c.k), c.index) << c.k;
    EXPECT_EQ(dtevt2.idch(c.k), c.k - 2);
  }
}

TEST_F(QmdEndOfEventTest, FasterProtonStaysAFinalParticle) {
  final_state(0.06f);
  endev();
  const Dtevt1& e = dtevt1;
  EXPECT_EQ(e.isthkk(3), 1);
  EXPECT_EQ(e.jmohkk(1, 8), 0);
  // Without the pre-equilibrium mode a slow proton stays as well.
  dtevt1.nhkk = 2;
  qmdkeep.preequi = false;
  final_state(0.04f);
  endev();
  EXPECT_EQ(e.isthkk(3), 1);
}

TEST_F(QmdEndOfEventTest, RemovedRowsGetNoEntry) {
  // Removal mode 2 drops neutrons, neutral pions and uncollided initial nucleons: the neutron
  // of row 2 and the neutral pion appended as row 6 (a produced particle).
  parmbl.ida(52) = 2;
  final_state(0.3f);
  collided(6, 8, 0, 0.138f, 0.2f);
  bl1.npion = 4;
  bl1.nrmes(1) = 4;
  endev();
  const Dtevt1& e = dtevt1;
  ASSERT_EQ(e.nhkk, 2 + 4 + 3);
  const int rows[] = {1, 3, 4, 5};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(dtevt2.idch(3 + j), rows[j]);
  for (int k = 3; k <= 6; ++k) {
    EXPECT_NE(e.idhkk(k), 2112);
    EXPECT_NE(e.idhkk(k), 111);
  }
  EXPECT_EQ(bl1.npion, 3); // the produced pion comes off the count
  EXPECT_EQ(bl1.ierror, 0);
}

TEST_F(QmdEndOfEventTest, ProjectileSpectatorMustBeANucleon) {
  // An uncollided projectile row (moving toward -z) of a pion type is no spectator nucleon.
  final_state(0.3f);
  bl1.nclcnt(1) = 0;
  kstorbk.kstor(1, 1) = 0;
  bl1.ityp(1) = 8;
  bl4.p(3, 1) = -0.5f;
  const rt::Stop s = stopped([] { endev(); });
  EXPECT_NE(s.status, -1);
  rt::flush_all_units();
  EXPECT_GE(count_with(read_lines("fort.15"), "particle in the projectile?"), 1);
}

} // namespace
} // namespace voran::test
