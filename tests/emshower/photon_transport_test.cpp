#include "emshower/photon_transport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "emshower/shower_services.hpp"
#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/prvsdc.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wwindw.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "run/random.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

// Medium 1 of material 3 in region 1 with constant photon cross sections on the grid
// index ln E + 1 = 0..4 (E in MeV): total 0.2/cm, split into pair in the nuclear and the electron
// field, photoelectric and Compton; Rayleigh 0. Region 2 has no medium.
class PhotonTransport : public ::testing::Test {
protected:
  static constexpr long kBase = 4000000;
  static constexpr double kPairNuc = 0.05, kPairEl = 0.03, kPhoto = 0.02, kCompton = 0.1;
  void SetUp() override {
    phoinp.ge1(1) = 1;
    phoinp.ge0(1) = 1; // grid index ln E + 1
    wydmat.mxtbge(1) = 4;
    wydmat.iekedg(1) = 0;
    wydmat.metofl(1) = 3;
    wydmat.amswyd(1) = 18;
    wydmat.lxfluo(1) = false;
    const double values[] = {0.2, kCompton, kPairNuc, kPairEl, kPhoto, 0.0};
    int* ptrs[] = {&phoinp.igsigt(1), &phoinp.igcmpt(1), &phoinp.igprnt(1),
                   &phoinp.igpret(1), &phoinp.igphet(1), &phoinp.igrayt(1)};
    for (int t = 0; t < 6; ++t) {
      *ptrs[t] = static_cast<int>(kBase + 10 * t);
      for (int k = 0; k <= 4; ++k) blnkcm.dset(*ptrs[t] + k, values[t]);
    }
    phoinp.igprmt(1) = -2140000000;
    addrcm.krfbgn = 2 * (kBase + 100);
    for (int k = 1; k <= 4; ++k) blnkcm.dset(kBase + 100 + k, 1.0);
    wydrgn.medwyd(1, 1) = wydrgn.medwyd(1, 2) = 1;
    wydrgn.medwyd(2, 1) = wydrgn.medwyd(2, 2) = 0;
    wydrgn.phothr(1) = wydrgn.phothr(2) = 0.01;
    wydrgn.elethr(1) = 1.0;
    wydrgn.iraylr(1) = 0;
    cmtime.tcutof = 1e30;
    sumcou = Sumcou{};
    wydstk.npwyd = 0;
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  // Puts a photon of energy e (MeV) in region reg on an otherwise empty shower stack.
  static void push_photon(double e, int reg, double wt = 1.0) {
    Wydstk& w = wydstk;
    w.npwyd = 1;
    w.etwyd(1) = w.pmwyd(1) = e;
    w.xwyd(1) = w.ywyd(1) = w.zwyd(1) = 0;
    w.uwyd(1) = w.vwyd(1) = 0;
    w.wwyd(1) = 1;
    w.upol(1) = -2;
    w.dnear(1) = 1e30; // far from every boundary: no geometry call
    w.irwyd(1) = reg;
    w.ichwyd(1) = 0;
    w.wtwyd(1) = wt;
    w.agwyd(1) = 0;
    w.lrdwyd(1) = false;
  }
  test::Saved<Phoinp> s1_{phoinp};
  test::Saved<Wydmat> s2_{wydmat};
  test::Saved<Wydrgn> s3_{wydrgn};
  test::Saved<Cmtime> s4_{cmtime};
  test::Saved<Sumcou> s5_{sumcou};
  test::Saved<Wydstk> s6_{wydstk};
  test::Saved<Trackr> s7_{trackr};
  test::Saved<Addrcm> s8_{addrcm};
  test::Saved<Wwindw> s9_{wwindw};
  test::Saved<Wydbcm> s10_{wydbcm};
  test::Saved<Wydthr> s11_{wydthr};
};

// Ends before any step: at the threshold (equality included) the energy is deposited on the spot
// (shower energy); at the time limit it is out-of-time energy. A region without a medium never
// interacts.
TEST_F(PhotonTransport, EndsByThresholdTimeAndNoMedium) {
  push_photon(0.01, 1, 2.0);
  photon();
  EXPECT_EQ(wydstk.npwyd, 0);
  EXPECT_NEAR(sumcou.edpsco(2, 1), 2.0 * 0.01e-3, 1e-18);
  EXPECT_EQ(sumcou.edpsco(4, 1), 0.0);
  push_photon(10, 1);
  cmtime.tcutof = 0;
  photon();
  EXPECT_EQ(wydstk.npwyd, 0);
  EXPECT_NEAR(sumcou.edpsco(9, 1), 10e-3, 1e-15);
  EXPECT_NEAR(sumcou.edpsco(2, 1), 2.0 * 0.01e-3, 1e-18);
  // No medium: 1e8 cm steps until the time limit, never an interaction.
  cmtime.tcutof = 0.05;
  for (int i = 0; i < 100; ++i) {
    push_photon(10, 2);
    photon();
    ASSERT_EQ(wydstk.npwyd, 0);
  }
  EXPECT_NEAR(sumcou.edpsco(9, 1), 101 * 10e-3, 1e-12);
  EXPECT_NEAR(sumcou.edpsco(2, 1), 2.0 * 0.01e-3, 1e-18);
}

// Uncollided photons over a path x (ended there by the time limit) are exp(-x sigma); the
// interactions share out as the partial cross sections.
TEST_F(PhotonTransport, UncollidedFractionAndInteractionShares) {
  const double x = 5.0;
  cmtime.tcutof = x / 2.99792458e10;
  const int n = 20000;
  int uncollided = 0, pairs = 0, photo = 0, compton = 0;
  double ebal = 0;
  for (int i = 0; i < n; ++i) {
    push_photon(10, 1);
    const double before = sumcou.edpsco(9, 1);
    photon();
    if (wydstk.npwyd == 0 && sumcou.edpsco(9, 1) - before > 9.999e-3) {
      ++uncollided;
      continue;
    }
    // One interaction: the products are on the stack.
    const Wydstk& w = wydstk;
    double e = 0;
    for (int k = 1; k <= w.npwyd; ++k)
      e += w.etwyd(k) + (w.ichwyd(k) != 0 ? w.ichwyd(k) : 0) * 0.51099906;
    ebal = std::max(ebal, std::abs(e - 10.0));
    if (w.npwyd == 1 && w.ichwyd(1) == -1)
      ++photo;
    else if (w.npwyd == 2 && w.ichwyd(1) == 1 && w.ichwyd(2) == -1)
      ++pairs;
    else if (w.npwyd == 2 && w.ichwyd(1) == 0 && w.ichwyd(2) == -1)
      ++compton;
  }
  auto within = [](int k, int m, double p) {
    const double se = std::sqrt(p * (1 - p) / m);
    return std::abs(static_cast<double>(k) / m - p) < 5 * se;
  };
  EXPECT_TRUE(within(uncollided, n, std::exp(-0.2 * x))) << uncollided;
  const int m = n - uncollided;
  EXPECT_EQ(pairs + photo + compton, m);
  EXPECT_TRUE(within(pairs, m, (kPairNuc + kPairEl) / 0.2)) << pairs;
  EXPECT_TRUE(within(photo, m, kPhoto / 0.2)) << photo;
  EXPECT_TRUE(within(compton, m, kCompton / 0.2)) << compton;
  EXPECT_LT(ebal, 1e-9); // energy conserved by every interaction
}

// Pair production below its threshold is not performed: a 1.5 MeV photon in a medium of
// electron-field pair production only (threshold 2.044 MeV) travels to the time limit.
TEST_F(PhotonTransport, NoPairBelowThreshold) {
  for (int k = 0; k <= 4; ++k) {
    blnkcm.dset(phoinp.igsigt(1) + k, 0.08);
    blnkcm.dset(phoinp.igcmpt(1) + k, 0.0);
    blnkcm.dset(phoinp.igphet(1) + k, 0.0);
    blnkcm.dset(phoinp.igprnt(1) + k, 0.0);
    blnkcm.dset(phoinp.igpret(1) + k, 0.08);
  }
  cmtime.tcutof = 100.0 / 2.99792458e10;
  for (int i = 0; i < 200; ++i) {
    push_photon(1.5, 1);
    photon();
    ASSERT_EQ(wydstk.npwyd, 0);
  }
  EXPECT_NEAR(sumcou.edpsco(9, 1), 200 * 1.5e-3, 1e-12);
}

// Partial cross sections that do not add up to the total stop the run.
TEST_F(PhotonTransport, SpoiledTableStops) {
  for (int k = 0; k <= 4; ++k) {
    blnkcm.dset(phoinp.igprnt(1) + k, 0.0);
    blnkcm.dset(phoinp.igpret(1) + k, 0.0);
    blnkcm.dset(phoinp.igphet(1) + k, 0.0);
  }
  push_photon(10, 1);
  const auto o = test::run([] { photon(); });
  EXPECT_TRUE(o.stopped);
  const std::string out = test::drain(iounit::lunout);
  EXPECT_NE(out.find("PHOTON"), std::string::npos);
  EXPECT_NE(out.find("GMFPR0"), std::string::npos);
}

// The weight window: splitting halves at most three times while the top weight exceeds
// 50 W_up; Russian roulette lets a light photon survive with w / (1.3 W_low).
TEST_F(PhotonTransport, WeightWindowSplitsAndRoulettes) {
  const long base = kBase + 200;
  wwindw.iwlbgn = static_cast<int>(base);
  wwindw.iwhbgn = static_cast<int>(base + 10);
  wwindw.iwmbgn = static_cast<int>(base + 20);
  blnkcm.dset(base + 1, 1.0e-3);
  blnkcm.dset(base + 11, 2.0);
  blnkcm.dset(base + 21, 1.0);
  wwindw.ethww1(7) = 1e5;
  wwindw.ethww2(7) = 1e4;
  PhotonState p;
  p.ircur = 1;
  trackr.iprodc = 1;
  trackr.etrack = 0.01;
  push_photon(10, 1, 1000.0);
  ASSERT_TRUE(photon_weight_window(p, 1));
  ASSERT_EQ(wydstk.npwyd, 4);
  const double want[] = {500, 250, 125, 125};
  for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(wydstk.wtwyd(k), want[k - 1]);
  push_photon(10, 1, 10.0);
  ASSERT_TRUE(photon_weight_window(p, 1));
  EXPECT_EQ(wydstk.npwyd, 2);
  EXPECT_DOUBLE_EQ(wydstk.wtwyd(2), 5.0);
  blnkcm.dset(base + 1, 1.0);
  const int n = 20000;
  int alive = 0;
  for (int i = 0; i < n; ++i) {
    push_photon(10, 1, 0.5);
    if (photon_weight_window(p, 1)) {
      ++alive;
      ASSERT_DOUBLE_EQ(wydstk.wtwyd(1), 1.3);
    } else {
      ASSERT_EQ(wydstk.npwyd, 0);
    }
  }
  const double pr = 0.5 / 1.3;
  EXPECT_LT(std::abs(static_cast<double>(alive) / n - pr), 5 * std::sqrt(pr * (1 - pr) / n));
}

// Pair leading-particle biasing: a 10 MeV photon gives a 3 MeV electron on top of a 7 MeV
// positron; the electron survives with probability 2.489/10 with weight x 10/2.489.
TEST_F(PhotonTransport, PairLeadingParticle) {
  wydbcm.lpbwyd(1) = 4;
  wydbcm.pthlpb(1) = 1e10;
  PhotonState p;
  p.ircur = 1;
  p.ephot = 10;
  trackr.iprodc = 1;
  const int n = 100000;
  int electrons = 0;
  for (int i = 0; i < n; ++i) {
    Wydstk& w = wydstk;
    w.npwyd = 2;
    w.npstrt = 1;
    w.ichwyd(1) = 1;
    w.etwyd(1) = 7;
    w.ichwyd(2) = -1;
    w.etwyd(2) = 3;
    w.wtwyd(1) = w.wtwyd(2) = 1;
    photon_lpb_pair(p);
    ASSERT_EQ(w.npwyd, 1);
    if (w.ichwyd(1) == -1) {
      ++electrons;
      ASSERT_NEAR(w.wtwyd(1), 10 / 2.48900094, 1e-12);
    } else {
      ASSERT_NEAR(w.wtwyd(1), 10 / 7.51099906, 1e-12);
    }
  }
  const double pr = 0.248900094;
  EXPECT_LT(std::abs(static_cast<double>(electrons) / n - pr), 5 * std::sqrt(pr * (1 - pr) / n));
}

} // namespace
} // namespace voran
