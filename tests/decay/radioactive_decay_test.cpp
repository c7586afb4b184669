#include "decay/radioactive_decay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "decay/tim1o2.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/prvsdc.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "records/resnuc.hpp"
#include "records/wydswt.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class RadioactiveDecay : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    reset_particle_tables();
    derive_particle_properties();
    wydswt.lwydon = true;
    prvsdc.emctml(2) = 1.0;
    rdcycm.lardcy = true;
    cmtime.tcutof = 1e38;
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  static int slot(int a, int z) { return z - isotop.inwaps(a) + 1; }
  // Decays (a, z) in its ground state with its tabulated half-life.
  static void decay(int a, int z, bool ldordy = true, bool lstkrs = false) {
    int izz0 = 0;
    const double exm = 0.001 * exmsaz(a, z, false, izz0);
    rdcyev(a, z, 0, isotop.t12nuc(a, slot(a, z)), exm, slot(a, z), 1.0, ldordy, lstkrs);
  }
  test::Saved<Genstk> gs_{genstk};
  test::Saved<Resnuc> rs_{resnuc};
  test::Saved<Rddgtr> rd_{rddgtr};
  test::Saved<Rdcycm> rc_{rdcycm};
  test::Saved<Cmtime> ct_{cmtime};
  test::Saved<Wydswt> wy_{wydswt};
  test::Saved<Prvsdc> pr_{prvsdc};
  test::Saved<Fheavy> fh_{fheavy};
};

// Half-lives and daughters from the tables, the isomer count, and the alpha half-life fit.
TEST_F(RadioactiveDecay, HalfLivesAndDaughters) {
  int ka[4], kz[4], is = 0;
  double t12[4], br[4];
  const double t = tim1o2(60, 27, ka, kz, t12, br, is);
  EXPECT_NEAR(t, 1.663e8, 0.01e8);
  EXPECT_EQ(ka[0], 60);
  EXPECT_EQ(kz[0], 28);
  EXPECT_NEAR(br[0] + br[1] + br[2] + br[3], 1.0, 1e-12);
  EXPECT_GE(t12[0], 1e30); // 60-Ni is stable
  is = -1;
  tim1o2(60, 27, ka, kz, t12, br, is);
  EXPECT_LE(is, -1); // 60m-Co
  is = 0;
  EXPECT_GT(tim1o2(56, 26, ka, kz, t12, br, is), 0.8e30);
  EXPECT_EQ(ka[0], -1);
  EXPECT_EQ(br[0], 1.0);
  EXPECT_NEAR(std::log10(alpt12(210, 84, 5.4)), 6.0502, 1e-4);
  EXPECT_NEAR(std::log10(alpt12(210, 85, 5.6)), 6.4609, 1e-4);
}

// Beta-plus decays whose table lists the positron and electron-capture shares of the decay: the
// daughters and branchings read back from the nuclear data file are one branch of 1 to (A, Z-1)
// (beta-delayed protons apart, and the share that ends in the daughter's first isomer, a branch
// of its own: 119-I feeds 119m-Te with 0.95 % of its decays), so that no daughter gets more
// decays than its parent has.
// (142-Dy, whose mass the table does not tabulate, takes the estimated decay of its Q values.)
TEST_F(RadioactiveDecay, BetaPlusWithItsCaptureShareIsOneBranch) {
  struct Case {
    int a, z;
    double delayed_p;     // beta-delayed proton branch to (A-1, Z-2)
    double to_isomer = 0; // branch to the first isomer of (A, Z-1)
  };
  const Case cases[] = {{22, 11, 0},      {58, 27, 0},  {119, 53, 0, 0.0094933},
                        {119, 54, 0},     {122, 53, 0}, {140, 59, 0},
                        {140, 63, 0},     {140, 64, 0}, {142, 61, 0},
                        {142, 63, 0},     {143, 62, 0}, {100, 45, 0},
                        {117, 52, 0},     {119, 52, 0}, {141, 60, 0},
                        {142, 64, 0},     {164, 69, 0}, {168, 72, 0},
                        {142, 65, 2.2e-5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A=" << c.a << " Z=" << c.z);
    int ka[4], kz[4], is = 0;
    double t12[4], br[4];
    tim1o2(c.a, c.z, ka, kz, t12, br, is);
    EXPECT_EQ(ka[0], c.a);
    EXPECT_EQ(kz[0], c.z - 1);
    EXPECT_NEAR(br[0], 1.0 - c.delayed_p - c.to_isomer, 1e-12);
    double rest = 0, isomer = 0;
    for (int i = 1; i < 4; ++i) {
      if (ka[i] <= 0) continue;
      EXPECT_FALSE(ka[i] == c.a && kz[i] == c.z - 1) << "a second branch to the same daughter";
      if (ka[i] == c.a + 1000) {
        EXPECT_EQ(kz[i], c.z - 1);
        isomer += br[i];
        continue;
      }
      EXPECT_EQ(ka[i], c.a - 1);
      EXPECT_EQ(kz[i], c.z - 2);
      rest += br[i];
    }
    EXPECT_NEAR(rest, c.delayed_p, 1e-12);
    EXPECT_NEAR(isomer, c.to_isomer, 1e-12);
  }
  // 164-Ho: electron capture (61 %) and beta-plus (39 %) listed as two modes, to one daughter.
  int ka[4], kz[4], is = 0;
  double t12[4], br[4];
  tim1o2(164, 67, ka, kz, t12, br, is);
  EXPECT_EQ(kz[0], 66);
  EXPECT_NEAR(br[0], 0.61, 1e-12);
  EXPECT_EQ(kz[1], 66);
  EXPECT_NEAR(br[1], 0.39, 1e-12);
}

// 60-Co: its gamma lines, a beta particle, and 60-Ni recorded as the only daughter.
TEST_F(RadioactiveDecay, SemiAnalogueCobaltEmitsItsLinesAndRecordsNickel) {
  int with_both = 0;
  for (int ev = 0; ev < 100; ++ev) {
    decay(60, 27);
    ASSERT_EQ(rddgtr.ndaugh, 1);
    EXPECT_EQ(rddgtr.iadgtr(1), 60);
    EXPECT_EQ(rddgtr.izdgtr(1), 28);
    EXPECT_EQ(rddgtr.brctot(1), 1.0);
    std::multiset<int> kinds;
    bool g1 = false, g2 = false;
    for (int i = 1; i <= genstk.np; ++i) {
      kinds.insert(genstk.kpart(i));
      EXPECT_GT(genstk.agesec(i), 0.0);
      EXPECT_EQ(genstk.agesec(i), genstk.agesec(1));
      if (genstk.kpart(i) == 7) {
        g1 |= std::fabs(genstk.tki(i) - 1.173228e-3) < 1e-9;
        g2 |= std::fabs(genstk.tki(i) - 1.332492e-3) < 1e-9;
      }
    }
    with_both += g1 && g2;
    EXPECT_EQ(kinds.count(6), 1u); // the antineutrino of the one beta particle
  }
  EXPECT_GE(with_both, 95);
}

// A run started earlier in the process clears the storage pool, the file's decay lines with
// it: the nuclear data of the next test put them back, and 60-Co again emits its two lines.
TEST_F(RadioactiveDecay, LinesComeBackAfterAnEarlierRunClearedThePool) {
  // The bounds of the sections as the read of the file set them (the pool pointers of a test
  // may be those of a run started before it).
  const test::NuclearRecords& file = *test::nuclear_snapshot();
  ASSERT_GT(file.kbblst_, file.kcebgn_);
  blnkcm.zero_words(file.kcebgn_ + 1, file.kbblst_);
  test::load_nuclear_data();
  int with_both = 0;
  for (int ev = 0; ev < 20; ++ev) {
    decay(60, 27);
    bool g1 = false, g2 = false;
    for (int i = 1; i <= genstk.np; ++i) {
      if (genstk.kpart(i) != 7) continue;
      g1 |= std::fabs(genstk.tki(i) - 1.173228e-3) < 1e-9;
      g2 |= std::fabs(genstk.tki(i) - 1.332492e-3) < 1e-9;
    }
    with_both += g1 && g2;
  }
  EXPECT_GE(with_both, 15);
}

// 90-Sr -> 90-Y -> 90-Zr: two decays with increasing ages, two recorded members; without
// emission the chain is still followed; a time cut-off before the first decay ends it at once.
TEST_F(RadioactiveDecay, ChainsFollowTheirDaughtersUntilStableOrTheCutOff) {
  decay(90, 38);
  ASSERT_EQ(rddgtr.ndaugh, 2);
  EXPECT_EQ(rddgtr.izdgtr(1), 39);
  EXPECT_EQ(rddgtr.izdgtr(2), 40);
  ASSERT_EQ(genstk.np, 4);
  EXPECT_LT(genstk.agesec(1), genstk.agesec(3));
  decay(90, 38, false);
  EXPECT_EQ(rddgtr.ndaugh, 2);
  EXPECT_EQ(genstk.np, 0);
  cmtime.tcutof = 1e-3;
  decay(90, 38);
  EXPECT_EQ(rddgtr.ndaugh, 0);
  EXPECT_EQ(genstk.np, 0);
}

// A stable nucleus clears the secondaries and sets the target; with lstkrs the final nuclide of
// a chain becomes a heavy fragment at rest.
TEST_F(RadioactiveDecay, StableNucleusAndFinalNuclideAsFragment) {
  genstk.np = 3;
  rdcyev(56, 26, 0, 1e30, -0.0606, slot(56, 26), 1.0, true, false);
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(resnuc.ibtar, 56);
  EXPECT_EQ(resnuc.ichtar, 26);
  EXPECT_NEAR(resnuc.ammtar, 56 * 0.93149432 - 0.0606, 1e-12);
  fheavy.npheav = 0;
  genstk.np = 0;
  decay(60, 27, true, true);
  ASSERT_EQ(fheavy.npheav, 1);
  const int kp = fheavy.kheavy(1);
  EXPECT_EQ(kp, 7);
  EXPECT_EQ(fheavy.ibheav(kp), 60);
  EXPECT_EQ(fheavy.icheav(kp), 28);
  EXPECT_EQ(fheavy.czheav(1), 1.0);
}

// Evolution at definite times: the chain is evaluated over the irradiation profile, folded with
// the intensities, stored in the decay-matrix cache and emitted nrpdcy times per member with
// minus the member number as age; the chain in hand is reused without a look-up, a chain met
// again comes from the cache.
class RadioactiveEvolution : public RadioactiveDecay {
protected:
  void SetUp() override {
    RadioactiveDecay::SetUp();
    Rdcycm& c = rdcycm;
    c.lardcy = false;
    c.nirrdt = 1;
    c.tirrdt(0) = 0;
    c.tirrdt(1) = 10;
    c.birrdt(1) = 1e10;
    c.cirrdt(1) = 1e11;
    c.ntrdcy = 2;
    c.tirdcy(1) = 0;
    c.tirdcy(2) = 1e7;
    c.nxidau = 110;
    c.nrpdcy = 3;
    cmtime.tcutof = 1e30;
    rddgtr.iacact = rddgtr.izcact = rddgtr.iscact = -1;
    allocate(3);
  }
  static void allocate(int slots) {
    Rddgxb& x = rddgxb;
    const long kmem = 220L * (rdcycm.ntrdcy + 1) + 110;
    x.nactxb = 0;
    x.mactxb = slots;
    for (int ix = 1; ix <= slots; ++ix) {
      x.kactxb(ix) = static_cast<int>(2000 + (ix - 1) * kmem);
      x.wactxb(ix) = 0;
    }
  }
  test::Saved<Rddgxb> rx_{rddgxb};
};

TEST_F(RadioactiveEvolution, ChainsAreEvaluatedCachedAndEmitted) {
  decay(60, 27);
  const Rddgtr& d = rddgtr;
  ASSERT_EQ(d.ndaugh, 1);
  EXPECT_EQ(d.iadgtr(1), 60);
  EXPECT_EQ(d.izdgtr(1), 27);
  EXPECT_EQ(d.brctot(1), 1.0);
  int is = 0, ka[4], kz[4];
  double t12d[4], br[4];
  const double lam = 0.6931471805599453 / tim1o2(60, 27, ka, kz, t12d, br, is);
  for (int t = 1; t <= 2; ++t)
    EXPECT_NEAR(d.actxbm(t, 1), 1e10 * -std::expm1(-lam * 10) * std::exp(-lam * rdcycm.tirdcy(t)),
                1e-9 * d.actxbm(t, 1));
  EXPECT_EQ(rddgxb.nactxb, 1);
  EXPECT_EQ(rddgxb.iiactx(1), 27060);
  EXPECT_EQ(rddgxb.wactxb(1), 1.0);
  // Three emissions of a third of the weight: six gamma lines and three beta particles.
  int gammas = 0;
  for (int i = 1; i <= genstk.np; ++i) {
    EXPECT_EQ(genstk.agesec(i), -1.0);
    EXPECT_DOUBLE_EQ(genstk.wei(i), 1.0 / 3);
    gammas += genstk.kpart(i) == 7;
  }
  EXPECT_GE(gammas, 5);
  EXPECT_LE(gammas, 7);

  // The same nuclide again: no look-up.
  rddgxb.wactmn = -7;
  decay(60, 27);
  EXPECT_EQ(rddgxb.wactmn, -7.0);
  EXPECT_EQ(rddgxb.wactxb(1), 1.0);
  // Another chain, then the first one back from the cache.
  decay(90, 38);
  ASSERT_EQ(d.ndaugh, 2);
  EXPECT_EQ(d.izdgtr(2), 39);
  EXPECT_EQ(rddgxb.nactxb, 2);
  const double a1 = d.actxbm(1, 1);
  decay(60, 27);
  EXPECT_EQ(rddgxb.wactxb(1), 2.0);
  EXPECT_EQ(d.ndaugh, 1);
  EXPECT_NE(d.actxbm(1, 1), a1);
  EXPECT_NEAR(d.actxbm(1, 1), 1e10 * -std::expm1(-lam * 10), 1e-9 * d.actxbm(1, 1));
  // Without emission the chain is still evaluated.
  genstk.np = 0;
  rddgtr.iacact = -1;
  decay(60, 27, false);
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(d.ndaugh, 1);
}

// With every slot in use the least used one (the first of equals) takes the new chain with its
// weight raised by 0.5, and a look-up adds 1; without slots nothing is stored.
TEST_F(RadioactiveEvolution, CacheReplacesTheLeastUsedSlot) {
  Rddgxb& x = rddgxb;
  x.nactxb = 3;
  const double w[3] = {1, 1, 3};
  for (int ix = 1; ix <= 3; ++ix) {
    x.wactxb(ix) = w[ix - 1];
    x.iiactx(ix) = 1000 * ix + 7;
    x.ndactx(ix) = 0;
  }
  decay(60, 27);
  EXPECT_EQ(x.iiactx(1), 27060);
  EXPECT_EQ(x.wactxb(1), 1.5);
  EXPECT_EQ(x.wactxb(2), 1.0);
  rddgtr.iacact = -1;
  decay(60, 27);
  EXPECT_EQ(x.wactxb(1), 2.5);
  EXPECT_EQ(rddgtr.ndaugh, 1);

  allocate(0);
  rddgtr.iacact = -1;
  decay(60, 27);
  EXPECT_EQ(x.nactxb, 0);
  EXPECT_EQ(rddgtr.ndaugh, 1);
  EXPECT_GT(genstk.np, 0);
}

// Without irradiation intervals every folded activity, and so every time-window weight, is 0.
TEST_F(RadioactiveEvolution, NoIrradiationGivesZeroWeights) {
  rdcycm.nirrdt = 0;
  decay(90, 38);
  ASSERT_EQ(rddgtr.ndaugh, 2);
  for (int m = 1; m <= 2; ++m) {
    stdcyw(m, 0);
    for (int t = 1; t <= 2; ++t) {
      EXPECT_EQ(rddgtr.actxbm(t, m), 0.0);
      EXPECT_EQ(rdcycm.werdcy(t), 0.0);
    }
  }
}

} // namespace
} // namespace voran
