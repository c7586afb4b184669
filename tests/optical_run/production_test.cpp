// Cherenkov and scintillation photons of charged steps and point deposits in the slab.
#include <gtest/gtest.h>

#include <cmath>

#include "input/checks_support.hpp"
#include "optical_run/optical_slab.hpp"
#include "records/iounit.hpp"
#include "records/mulbou.hpp"

namespace voran {
namespace {

using test::optical_hooks;

class OpticalProduction : public test::OpticalSlabTest {
protected:
  static constexpr int kMuon = 10;

  // A straight step of `length` cm along +z from (0, 0, z0) in the slab, cut into `segments`
  // equal segments, with deposits dep[i] per segment, of particle ij with kinetic energy ekin.
  static void step(int ij, double ekin, double z0, double length, int segments,
                   const std::vector<double>& dep) {
    Trackr& t = trackr;
    const double am = paprop.am(ij);
    t.jtrack = ij;
    t.etrack = ekin + am;
    t.ptrack = std::sqrt(ekin * (ekin + 2 * am));
    t.atrack = 1e-9;
    t.wtrack = t.wscrng = 1;
    t.ltrack = 1;
    t.llouse = 0;
    t.ctrack = length;
    t.cxtrck = t.cytrck = 0;
    t.cztrck = 1;
    t.ntrack = segments;
    for (int i = 0; i <= segments; ++i) {
      t.xtrack(i) = t.ytrack(i) = 0;
      t.ztrack(i) = z0 + length * i / segments;
      if (i > 0) t.ttrack(i) = length / segments;
    }
    t.mtrack = static_cast<int>(dep.size());
    for (std::size_t i = 0; i < dep.size(); ++i) t.dtrack(static_cast<int>(i) + 1) = dep[i];
    t.lt1trk = t.lt2trk = 0;
    mulbou.nulttc = 0;
    mulbou.multtc(0) = 0;
    mulbou.tslttc(0) = length;
  }
  static double beta() { return trackr.ptrack / trackr.etrack; }
};

TEST_F(OpticalProduction, CherenkovYieldAngleAndPolarisation) {
  optical(kSlab, 1.5);
  opphcm.lcrnkv(kSlab) = true;
  const Opphcm& o = opphcm;
  constexpr int kSteps = 200;
  long total = 0;
  for (int n = 0; n < kSteps; ++n) {
    step(kMuon, 10.0, 4.0, 1.0, 1, {0.0});
    const double b = beta();
    double dedxck = 0;
    crnkvp(kSlab, kSlab, 10.0, false, dedxck);
    double sum = 0;
    for (int i = 1; i <= opphst.lstopp; ++i) {
      const double tx = opphst.txopph(i), ty = opphst.tyopph(i), tz = opphst.tzopph(i);
      const double px = opphst.txpopp(i), py = opphst.typopp(i), pz = opphst.tzpopp(i);
      ASSERT_NEAR(tz, 1 / (b * 1.5), 1e-9);
      ASSERT_NEAR(tx * tx + ty * ty + tz * tz, 1.0, 1e-13);
      ASSERT_NEAR(px * tx + py * ty + pz * tz, 0.0, 1e-13);
      ASSERT_NEAR(px * px + py * py + pz * pz, 1.0, 1e-13);
      ASSERT_GT(pz, 0.0); // on the particle's side
      ASSERT_GE(opphst.poptph(i), o.emncer(kSlab));
      ASSERT_LE(opphst.poptph(i), o.emxcer(kSlab));
      ASSERT_GE(opphst.zoptph(i), 4.0);
      ASSERT_LE(opphst.zoptph(i), 5.0);
      ASSERT_EQ(opphst.ipropp(i), kMuon);
      ASSERT_EQ(opphst.loopph(i), 2);
      sum += opphst.poptph(i);
    }
    EXPECT_NEAR(dedxck, sum, 1e-20);
    total += opphst.lstopp;
    opphst.lstopp = 0;
  }
  const double b = beta();
  const double mean =
      optc::kCrnkc0 * (o.emxcer(kSlab) - o.emncer(kSlab)) * (1 - 1 / (b * 1.5 * b * 1.5));
  EXPECT_NEAR(double(total) / kSteps, mean, 4 * std::sqrt(mean / kSteps));
  EXPECT_EQ(optical_hooks.pushed, total);
  EXPECT_EQ(optical_hooks.ustckv_calls, kSteps);
  EXPECT_EQ(sumcou.numoph, total);
  EXPECT_DOUBLE_EQ(sumcou.woptph, double(total));
  EXPECT_DOUBLE_EQ(o.rmxcer(kSlab), 1.5);
}

TEST_F(OpticalProduction, BelowThresholdNothingAndNoHook) {
  optical(kSlab, 1.5);
  opphcm.lcrnkv(kSlab) = true;
  step(1, 0.1, 4.0, 1.0, 1, {1e-3}); // a 100 MeV proton: beta n = 0.64
  double dedxck = 1;
  crnkvp(kSlab, kSlab, 10.0, false, dedxck);
  EXPECT_EQ(dedxck, 0.0);
  EXPECT_EQ(opphst.lstopp, 0);
  EXPECT_EQ(optical_hooks.ustckv_calls, 0);
  // An index of 1 switches the material off for good.
  optical(kSlab2, 1.0);
  opphcm.lcrnkv(kSlab2) = true;
  step(kMuon, 10.0, 14.0, 1.0, 1, {0.0});
  crnkvp(kSlab2, kSlab2, 10.0, false, dedxck);
  EXPECT_EQ(opphst.lstopp, 0);
  EXPECT_FALSE(opphcm.lcrnkv(kSlab2));
}

TEST_F(OpticalProduction, UserIndexBelowOneSwitchesCherenkovOff) {
  optical(kSlab, -100); // the user's index
  opphcm.lcrnkv(kSlab) = true;
  optical_hooks.user_index = 0.9;
  EXPECT_NEAR(rfndmx(kSlab), 1 - 0.1 * 1.02, 1e-15);
  EXPECT_FALSE(opphcm.lcrnkv(kSlab));
}

TEST_F(OpticalProduction, FullStackIsEmptiedMidStep) {
  // A long step gives more photons than the stack holds: the photons are transported in the
  // middle of the step and the production goes on.
  optical(kSlab, 1.5, 10.0);
  opphcm.lcrnkv(kSlab) = true;
  step(kMuon, 10.0, 1.0, 8.0, 4, {0, 0, 0, 0});
  opphst.lstopp = 1500; // photons of earlier steps
  for (int i = 1; i <= 1500; ++i) {
    opphst.poptph(i) = kEnergy;
    opphst.wtopph(i) = 1;
    opphst.xoptph(i) = opphst.yoptph(i) = 0;
    opphst.zoptph(i) = 0.5;
    opphst.txopph(i) = opphst.tyopph(i) = 0;
    opphst.tzopph(i) = 1;
    opphst.txpopp(i) = -2;
    opphst.nregop(i) = kSlab;
    opphst.nlatop(i) = 0;
  }
  double dedxck = 0;
  crnkvp(kSlab, kSlab, 10.0, false, dedxck);
  const double absorbed = sumcou.wophsc(1, 1) + sumcou.wophsc(3, 1);
  EXPECT_GE(absorbed, 1500.0);
  EXPECT_EQ(absorbed + opphst.lstopp, 1500.0 + optical_hooks.pushed);
  EXPECT_GT(optical_hooks.pushed, 4000);
  // The step's records came back for the rest of the production.
  EXPECT_EQ(trackr.ntrack, 4);
  EXPECT_EQ(trackr.jtrack, kMuon);
}

TEST_F(OpticalProduction, EveryPhotonOfAStepMeetsAFate) {
  // Cherenkov light of muon steps in an absorbing, diffusing slab of index 1.5, transported to
  // the end: absorbed, escaped and time-killed weights add up to the weight generated.
  optical(kSlab, 1.5, 0.5, 0.5);
  opphcm.lcrnkv(kSlab) = true;
  cmtime.tctffp(7) = 1.1e-9; // some photons outlive the cut (the muon starts at 1 ns)
  for (int n = 0; n < 20; ++n) {
    step(kMuon, 10.0, 4.0, 1.0, 1, {2e-3});
    trackr.wtrack = 0.5 + 0.1 * n;
    double dedxck = 0;
    crnkvp(kSlab, kSlab, 4.0, false, dedxck);
    kasoph(false);
  }
  const double ended = sumcou.wophsc(1, 1) + sumcou.wophsc(3, 1) + sumcou.wophsc(4, 1);
  EXPECT_GT(sumcou.wophsc(4, 1), 0.0);
  EXPECT_GT(sumcou.wophsc(2, 1), 0.0);
  EXPECT_NEAR(ended, sumcou.woptph, 1e-9 * sumcou.woptph);
}

class Scintillation : public OpticalProduction {
protected:
  void SetUp() override {
    OpticalProduction::SetUp();
    optical(kSlab, 1.5);
    opphcm.lscntl(kSlab) = true;
    opphcm.escint(1, kSlab) = 3e-9;
    opphcm.fscint(1, kSlab) = 0.1;
    step(kMuon, 1.0, 4.0, 1.0, 1, {1e-3});
  }
  // A point deposit of ed GeV at (0, 0, 5) through the production driver.
  static double point(double ed, int newreg = kSlab) {
    double dedxck = 0, dedxsc = ed, avddsc = 0;
    propph(kSlab, newreg, 1.0, false, dedxck, dedxsc, avddsc, 2, 0, 0, 5);
    return dedxsc;
  }
};

TEST_F(Scintillation, PointDepositGivesItsMeanNumberWithDelays) {
  opphcm.tscint(1, kSlab) = 1e-9;
  opphcm.ltscnt(1, kSlab) = true;
  constexpr int kDeposits = 2000;
  long total = 0;
  double delay = 0;
  for (int n = 0; n < kDeposits; ++n) {
    const double dedxsc = point(3e-6);
    EXPECT_NEAR(dedxsc, opphst.lstopp * 3e-9, 1e-20);
    for (int i = 1; i <= opphst.lstopp; ++i) {
      ASSERT_EQ(opphst.zoptph(i), 5.0);
      ASSERT_EQ(opphst.txpopp(i), -2.0);
      ASSERT_EQ(opphst.ipropp(i), kMuon);
      delay += opphst.agopph(i) - trackr.atrack;
    }
    total += opphst.lstopp;
    opphst.lstopp = 0;
  }
  EXPECT_EQ(opphcm.sscint(1, kSlab), 1.0);
  EXPECT_NEAR(double(total) / kDeposits, 100.0, 4 * std::sqrt(100.0 / kDeposits));
  EXPECT_NEAR(delay / total, 1e-9, 4e-9 / std::sqrt(double(total)));
  // The driver put the step back.
  EXPECT_EQ(trackr.ntrack, 1);
  EXPECT_EQ(trackr.dtrack(1), 1e-3);
  EXPECT_EQ(trackr.ztrack(0), 4.0);
}

TEST_F(Scintillation, SampledLightNeverExceedsItsBound) {
  opphcm.fscint(1, kSlab) = 0.9;
  // A deposit of 3e-8 GeV: 9 photons on average; the tolerance is the 3e-9 GeV not emitted.
  for (int n = 0; n < 3000; ++n) {
    const double dedxsc = point(3e-8);
    ASSERT_LE(dedxsc, 2.7e-8 + 3e-9 * optc::kOnemns);
    opphst.lstopp = 0;
  }
}

TEST_F(Scintillation, TrackPathSkipsSegmentsWithoutDeposit) {
  // Two segments, the first without deposit: every photon comes from the second.
  constexpr int kSteps = 20;
  long total = 0;
  for (int n = 0; n < kSteps; ++n) {
    step(kMuon, 1.0, 4.0, 1.0, 2, {0.0, 3e-5});
    double dedxsc = 0, avddsc = 0;
    scntlp(kSlab, kSlab, 1.0, false, dedxsc, avddsc);
    EXPECT_DOUBLE_EQ(avddsc, 3e-5 * 0.1);
    for (int i = 1; i <= opphst.lstopp; ++i) ASSERT_GE(opphst.zoptph(i), 4.5);
    total += opphst.lstopp;
    opphst.lstopp = 0;
  }
  EXPECT_NEAR(double(total) / kSteps, 1000.0, 4 * std::sqrt(1000.0 / kSteps));
}

TEST_F(Scintillation, StopsOnRegionChangeAndSilentLines) {
  const test::Outcome out = test::run([] { point(3e-6, kSlab2); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("STOP:REGION-CHANGE"), std::string::npos);
  opphst.lstopp = 0;
  // A line outside the sensitivity window emits nothing.
  opphcm.sscint(1, kSlab) = -1;
  opphcm.wvmxsn = 1e-5;
  EXPECT_EQ(point(3e-6), 0.0);
  EXPECT_EQ(opphst.lstopp, 0);
}

} // namespace
} // namespace voran
