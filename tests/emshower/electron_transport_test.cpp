// Electron and positron transport: the ends before any step (energy cut of the region with the
// positron's annihilation on the spot) and the weight window at the start of a particle.
#include "emshower/electron_transport.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "emshower/shower_services.hpp"
#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/opphst.hpp"
#include "records/prvsdc.hpp"
#include "records/rdcycm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wwindw.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"

namespace voran {
namespace {

constexpr double kM = 0.51099906;

// Region 1 of medium 1 (material 3) with an electron cut of 2 MeV kinetic energy and a photon
// cut of 1 MeV, region 2 of the same medium with an electron cut of 5 MeV; density factors 1.
class ElectronTransport : public ::testing::Test {
protected:
  static constexpr long kBase = 4000000;
  void SetUp() override {
    addrcm.krfbgn = 2 * (kBase + 100);
    for (int k = 1; k <= 4; ++k) blnkcm.dset(kBase + 100 + k, 1.0);
    wydmat.metofl(1) = 3;
    wydrgn.medwyd(1, 1) = wydrgn.medwyd(1, 2) = 1;
    wydrgn.medwyd(2, 1) = wydrgn.medwyd(2, 2) = 1;
    wydrgn.elethr(1) = 2 + kM;
    wydrgn.elethr(2) = 5 + kM;
    wydrgn.phothr(1) = wydrgn.phothr(2) = 1.0;
    wydthr.eepmin(1) = 0.6;
    wydthr.ecutme(1) = 1e30;
    // The cuts as given, whatever multipliers and electron mass an earlier test left.
    prvsdc = Prvsdc{};
    wydswt.amewyd = kM;
    opphst.lstopp = 0; // no optical photons waiting to be flushed at the start
    // Energy deposits scored alone: no displacement damage, momentum or charge scoring left on
    // by an earlier test.
    flgsco.lniels = flgsco.lumomb = flgsco.lntchr = false;
    cmtime.tcutof = 1e30;
    sumcou = Sumcou{};
    wydstk.npwyd = 0;
    test::clear_scoring_calls();
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  // Puts an electron (ich -1) or positron (+1) of kinetic energy ekin (MeV) on the empty stack,
  // in region reg, a product of radioactive decay when decay.
  static void push(int ich, double ekin, double wt = 1.0, int reg = 1, bool decay = false) {
    Wydstk& w = wydstk;
    w.npwyd = 1;
    w.etwyd(1) = ekin + kM;
    w.xwyd(1) = 1;
    w.ywyd(1) = 2;
    w.zwyd(1) = 3;
    w.uwyd(1) = w.vwyd(1) = 0;
    w.wwyd(1) = 1;
    w.upol(1) = -2;
    w.dnear(1) = 1e30;
    w.irwyd(1) = reg;
    w.lrdwyd(1) = decay;
    w.ichwyd(1) = ich;
    w.wtwyd(1) = wt;
    w.agwyd(1) = 0;
  }
  test::Saved<Sumcou> s1_{sumcou};
  test::Saved<Wydstk> s2_{wydstk};
  test::Saved<Wydrgn> s3_{wydrgn};
  test::Saved<Wydmat> s4_{wydmat};
  test::Saved<Wydthr> s5_{wydthr};
  test::Saved<Cmtime> s6_{cmtime};
  test::Saved<Addrcm> s7_{addrcm};
  test::Saved<Wwindw> s8_{wwindw};
  test::Saved<Trackr> s9_{trackr};
  test::Saved<Prvsdc> s10_{prvsdc};
  test::Saved<Rdcycm> s11_{rdcycm}; // a decay product's flag, which electr sets
  test::Saved<Wydswt> s12_{wydswt};
  test::Saved<Opphst> s13_{opphst};
  test::Saved<Flgsco> s14_{flgsco};
};

// Below the region's cut the particle ends on the spot: the electron leaves its kinetic
// energy, the positron (photon cut above the electron mass) its kinetic energy and both rest
// masses, as a local deposit (code 1 above the medium's lowest energy, 2 below); no photon.
TEST_F(ElectronTransport, BelowTheCutDepositsOnTheSpot) {
  struct Case {
    int ich;
    double ekin, wt;
    double deposit; // MeV per unit weight
  } const cases[] = {
      {-1, 1.5, 1.0, 1.5},
      {1, 1.5, 0.5, 1.5 + 2 * kM},
      {1, 0.01, 2.0, 0.01 + 2 * kM}, // below eepmin - m: code 2
  };
  for (const Case& c : cases) {
    sumcou = Sumcou{};
    test::clear_scoring_calls();
    push(c.ich, c.ekin, c.wt);
    electr();
    EXPECT_EQ(wydstk.npwyd, 0) << c.ich << " " << c.ekin;
    ASSERT_EQ(test::scoring_calls().size(), 1u) << c.ich << " " << c.ekin;
    const test::ScoringCall& s = test::scoring_calls().back();
    EXPECT_EQ(s.entry, "geoden");
    EXPECT_EQ(s.ij, 211);
    EXPECT_EQ(s.icall, -3);
    EXPECT_NEAR(s.amount, c.deposit * c.wt * 1e-3, 1e-15);
    EXPECT_NEAR(sumcou.edpsco(2, 1), c.deposit * c.wt * 1e-3, 1e-15);
    EXPECT_EQ(s.z, 3.0);
  }
}

// The cut that ends a track is the one of the particle's own region and production kind, one
// particle after the other: each of these lies below its own cut but above the cut of the
// particle before (a cut kept from that one would send it into a step).
TEST_F(ElectronTransport, CutOfEachParticlesRegionAndKind) {
  prvsdc.emctml(2) = 2; // decay products: twice the cut
  struct Case {
    int reg;
    bool decay;
    double ekin; // MeV, below the cut of (reg, decay) and above the one of the case before
  } const cases[] = {
      {1, false, 1.5}, // cut 2 MeV
      {1, true, 3.0},  // cut 2 x 2 MeV
      {2, false, 4.5}, // cut 5 MeV
      {2, true, 7.0},  // cut 2 x 5 MeV
  };
  for (const Case& c : cases) {
    test::clear_scoring_calls();
    push(-1, c.ekin, 1.0, c.reg, c.decay);
    electr();
    EXPECT_EQ(wydstk.npwyd, 0) << c.reg << " " << c.decay;
    ASSERT_EQ(test::scoring_calls().size(), 1u) << c.reg << " " << c.decay;
    EXPECT_NEAR(test::scoring_calls().back().amount, c.ekin * 1e-3, 1e-15);
  }
}

// The weight window: a negative lower bound switches it off whatever the weight; above the
// window the weight is halved at most three times; below it roulette keeps w / (1.3 W_low).
TEST_F(ElectronTransport, WeightWindow) {
  const long base = kBase + 200;
  wwindw.iwlbgn = static_cast<int>(base);
  wwindw.iwhbgn = static_cast<int>(base + 10);
  wwindw.iwmbgn = static_cast<int>(base + 20);
  blnkcm.dset(base + 11, 2.0);
  blnkcm.dset(base + 21, 1.0);
  for (int j : {3, 4}) {
    wwindw.extwwn(j) = 1;
    wwindw.ethww1(j) = 1e5;
    wwindw.ethww2(j) = 1e4;
  }
  prvsdc.lpvdem(3, 1) = true;
  trackr.iprodc = 1;
  trackr.etrack = 0.01 + kM * 1e-3;
  blnkcm.dset(base + 1, -1.0);
  for (double wt : {1e-6, 1e6}) {
    push(-1, 10, wt);
    ASSERT_TRUE(electron_weight_window(1, 3));
    EXPECT_EQ(wydstk.npwyd, 1) << wt;
    EXPECT_EQ(wydstk.wtwyd(1), wt);
  }
  blnkcm.dset(base + 1, 1e-3);
  push(1, 10, 1000.0);
  ASSERT_TRUE(electron_weight_window(1, 4));
  ASSERT_EQ(wydstk.npwyd, 4);
  const double want[] = {500, 250, 125, 125};
  for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(wydstk.wtwyd(k), want[k - 1]);
  push(-1, 10, 10.0);
  ASSERT_TRUE(electron_weight_window(1, 3));
  EXPECT_EQ(wydstk.npwyd, 2); // within 50 times the upper bound: one halving
  blnkcm.dset(base + 1, 1.0);
  const int n = 20000;
  int alive = 0;
  for (int i = 0; i < n; ++i) {
    push(-1, 10, 0.5);
    if (electron_weight_window(1, 3)) {
      ++alive;
      ASSERT_DOUBLE_EQ(wydstk.wtwyd(1), 1.3);
    } else {
      ASSERT_EQ(wydstk.npwyd, 0);
    }
  }
  const double pr = 0.5 / 1.3;
  EXPECT_LT(std::abs(static_cast<double>(alive) / n - pr), 5 * std::sqrt(pr * (1 - pr) / n));
}

} // namespace
} // namespace voran
