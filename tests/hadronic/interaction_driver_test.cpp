#include "hadronic/interaction_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class InteractionDriver : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fheavy = Fheavy{};
    resnuc = Resnuc{};
  }

  // A residual nucleus with momentum (px, py, pz) and kinetic energy ek.
  static void residual(int a, int z, int ism, double px, double py, double pz, double ek) {
    resnuc.ibres = a;
    resnuc.icres = z;
    resnuc.ismres = ism;
    resnuc.ihyres = 0;
    resnuc.pxres = px;
    resnuc.pyres = py;
    resnuc.pzres = pz;
    resnuc.ptres = std::sqrt(px * px + py * py + pz * pz);
    resnuc.ekres = ek;
    resnuc.amnres = 0.9315 * a;
    resnuc.ammres = 0.9315 * a + 0.000511 * z;
  }

  // Runs stckrs, which must stop the run; returns the status it stopped with.
  static int stckrs_stops() {
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      stckrs(2, 1.0);
    } catch (const rt::Stop& s) { status = s.status; }
    testing::internal::GetCapturedStdout();
    return status;
  }

  test::Saved<Fheavy> saved_fh_{fheavy};
  test::Saved<Resnuc> saved_rn_{resnuc};
  test::Saved<Genstk> saved_gs_{genstk};
  test::Saved<Qvzmat> saved_mat_{qvzmat};
  test::Saved<Qvzcmp> saved_cmp_{qvzcmp};
};

TEST_F(InteractionDriver, ResidualBecomesOneMoreFragment) {
  // Two fragments of an interaction are already listed (a deuteron and an alpha).
  fheavy.npheav = 2;
  fheavy.kheavy(1) = 3;
  fheavy.kheavy(2) = 6;
  struct Case {
    int a, z, ism;
    double px, py, pz, ek;
    int type; // fragment type it must get
  };
  const Case cases[] = {
      {55, 26, 0, 0.03, -0.04, 0.12, 1.1e-4, 7}, // first heavy nucleus: first free type
      {27, 13, 0, 0.0, 0.2, 0.0, 7.5e-4, 8},     // a different one: the next free type
      {55, 26, 0, -0.1, 0.0, 0.0, 9.0e-5, 7},    // the same nucleus again shares its type
      {55, 26, 1, 0.0, 0.0, -0.05, 2.0e-5, 9},   // its isomer is a different type
      {4, 2, 0, 0.0, 0.0, 0.3, 1.2e-2, 6},       // an alpha takes the fixed light type
      {12, 6, 0, 0.0, 0.0, 0.0, 0.0, 10},        // at rest: still listed, with zero momentum
  };
  int n = 2;
  for (const Case& c : cases) {
    residual(c.a, c.z, c.ism, c.px, c.py, c.pz, c.ek);
    genstk.tvrecl = c.ek;
    stckrs(2, 0.625);
    ++n;
    ASSERT_EQ(fheavy.npheav, n);
    const int t = fheavy.kheavy(n);
    EXPECT_EQ(t, c.type) << "A " << c.a;
    EXPECT_EQ(fheavy.ibheav(t), c.a);
    EXPECT_EQ(fheavy.icheav(t), c.z);
    if (t >= 7) {
      EXPECT_EQ(fheavy.imheav(t), c.ism);
      EXPECT_EQ(fheavy.amnhea(t), 0.9315 * c.a);
      EXPECT_EQ(fheavy.amheav(t), 0.9315 * c.a + 0.000511 * c.z);
    }
    const double p = std::sqrt(c.px * c.px + c.py * c.py + c.pz * c.pz);
    EXPECT_NEAR(fheavy.pheavy(n), p, 1e-15);
    if (p > 0) {
      EXPECT_NEAR(fheavy.cxheav(n), c.px / p, 1e-15);
      EXPECT_NEAR(fheavy.cyheav(n), c.py / p, 1e-15);
      EXPECT_NEAR(fheavy.czheav(n), c.pz / p, 1e-15);
    } else {
      const double u = fheavy.cxheav(n), v = fheavy.cyheav(n), w = fheavy.czheav(n);
      EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-15);
    }
    EXPECT_EQ(fheavy.tkheav(n), c.ek);
    EXPECT_EQ(fheavy.wheavy(n), 0.625);
    EXPECT_EQ(fheavy.agheav(n), 0.0);
    // The residual and its recoil tally are gone.
    EXPECT_EQ(resnuc.ibres, 0);
    EXPECT_EQ(resnuc.icres, 0);
    EXPECT_EQ(resnuc.ismres, 0);
    EXPECT_EQ(resnuc.ekres, 0.0);
    EXPECT_EQ(resnuc.pxres, 0.0);
    EXPECT_EQ(resnuc.pyres, 0.0);
    EXPECT_EQ(resnuc.pzres, 0.0);
    EXPECT_EQ(resnuc.ptres, 0.0);
    EXPECT_EQ(genstk.tvrecl, 0.0);
  }
  // Earlier fragments keep their types and data.
  EXPECT_EQ(fheavy.kheavy(1), 3);
  EXPECT_EQ(fheavy.kheavy(2), 6);
  EXPECT_EQ(fheavy.ibheav(7), 55);
  EXPECT_EQ(fheavy.ibheav(8), 27);
}

TEST_F(InteractionDriver, NoResidualNothingAppended) {
  fheavy.npheav = 1;
  fheavy.kheavy(1) = 7;
  resnuc.ekres = 0.2;
  genstk.tvrecl = 0.2;
  stckrs(1, 1.0);
  EXPECT_EQ(fheavy.npheav, 1);
  EXPECT_EQ(resnuc.ekres, 0.0);
  EXPECT_EQ(genstk.tvrecl, 0.0);
}

TEST_F(InteractionDriver, FullTablesStopTheRun) {
  // The fragment list is full.
  fheavy.npheav = dimpar::mxheav;
  for (int i = 1; i <= dimpar::mxheav; ++i) fheavy.kheavy(i) = 6;
  residual(56, 26, 0, 0.1, 0, 0, 1e-4);
  EXPECT_NE(stckrs_stops(), 0);
  // Every per-interaction type is in use by a different nucleus.
  fheavy = Fheavy{};
  for (int t = 7; t <= dimpar::kxheav; ++t) {
    const int i = ++fheavy.npheav;
    fheavy.kheavy(i) = t;
    fheavy.ibheav(t) = 100 + t;
    fheavy.icheav(t) = 40;
  }
  residual(56, 26, 0, 0.1, 0, 0, 1e-4);
  EXPECT_NE(stckrs_stops(), 0);
  // The same nucleus as one of them still fits.
  residual(107, 40, 0, 0.1, 0, 0, 1e-4);
  stckrs(2, 1.0);
  EXPECT_EQ(fheavy.kheavy(fheavy.npheav), 7);
}

TEST_F(InteractionDriver, StoppedMuonDecaysOnTheTargetElement) {
  constexpr int iron = 11, hydrog = 3, oxygen = 8, water = 26;
  qvzmat.nmat = water;
  qvzmat.icomp(water) = 1;
  qvzcmp.icompl(water) = 2;
  qvzcmp.matnum(1) = hydrog;
  qvzcmp.matnum(2) = oxygen;
  qvzcmp.aocmbc(1) = 2 * 0.0334;
  qvzcmp.aocmbc(2) = 0.0334;
  struct Case {
    int m, a, z;
  };
  const Case cases[] = {{iron, 56, 26}, {water, 16, 8}, {2, 0, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    int ia = -1, iz = -1;
    double rdec = 0, rcap = -1;
    mumrat(c.m, ia, iz, rdec, rcap);
    EXPECT_EQ(ia, c.a) << c.m;
    EXPECT_EQ(iz, c.z) << c.m;
    EXPECT_NEAR(rdec * 2.1969811e-6, 1.0, 1e-15) << c.m;
    EXPECT_EQ(rcap, 0.0) << c.m;
  }
}

TEST_F(InteractionDriver, NeutrinoGoesOnUnchanged) {
  genstk.np = 5;
  genstk.np0 = 2;
  nutrev(27, 3.5, 3.5, 0.6, 0.0, 0.8, -2.0, 0.0, 0.0, 0.25, 11);
  ASSERT_EQ(genstk.np, 1);
  EXPECT_EQ(genstk.np0, 0);
  EXPECT_EQ(genstk.kpart(1), 27);
  EXPECT_EQ(genstk.tki(1), 3.5);
  EXPECT_EQ(genstk.plr(1), 3.5);
  EXPECT_EQ(genstk.cxr(1), 0.6);
  EXPECT_EQ(genstk.cyr(1), 0.0);
  EXPECT_EQ(genstk.czr(1), 0.8);
  EXPECT_EQ(genstk.wei(1), 0.25);
}

} // namespace
} // namespace voran
