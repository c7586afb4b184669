#include "emshower/photon_transport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "emshower/shower_services.hpp"
#include "emshower/zerwyd.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/atffac.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/eleinp.hpp"
#include "records/evtflg.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/prvsdc.hpp"
#include "records/rm64cm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wwindw.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

// Medium 1 of material 3 in region 1 with constant photon cross sections on the grid
// index ln E + 1 = 0..4 (E in MeV): total 0.2/cm, split into pair in the nuclear and the electron
// field, photoelectric and Compton; Rayleigh 0. Region 2 has no medium.
class PhotonTransport : public ::testing::Test {
protected:
  // zerwyd clears the metal flags of the elements' nuclear data.
  test::Saved<Isotop> isotop_{isotop};
  static constexpr long kBase = 4000000;
  static constexpr double kPairNuc = 0.05, kPairEl = 0.03, kPhoto = 0.02, kCompton = 0.1;
  void SetUp() override {
    zerwyd();
    wydcmp.ic0wyd(1) = 0; // lead: the interactions choose their target in it
    wydcmp.iclwyd(1) = 1;
    wydcmp.zetwyd(1) = 82;
    wydcmp.pzwyd(1) = 1;
    wydcmp.aocmbe(1) = 0.033;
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
  test::Saved<Wydtrn> s12_{wydtrn};
  test::Saved<Wydaux> s13_{wydaux};
  test::Saved<Wydcmp> s14_{wydcmp};
  test::Saved<Atffac> s15_{atffac};
  test::Saved<Cmpwyd> s16_{cmpwyd};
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
// interactions share out as the partial cross sections. The photon cut just below the photon's
// energy removes every scattered photon, so that each history ends at its first interaction.
TEST_F(PhotonTransport, UncollidedFractionAndInteractionShares) {
  const double x = 5.0, me = 0.51099906;
  cmtime.tcutof = x / 2.99792458e10;
  wydrgn.phothr(1) = 10.0 * (1 - 1e-9);
  const int n = 20000;
  int uncollided = 0, pairs = 0, photo = 0, compton = 0;
  double ebal = 0;
  for (int i = 0; i < n; ++i) {
    push_photon(10, 1);
    const double before = sumcou.edpsco(9, 1), removed = sumcou.edpsco(2, 1);
    photon();
    const Wydstk& w = wydstk;
    if (w.npwyd == 0 && sumcou.edpsco(9, 1) - before > 9.999e-3) {
      ++uncollided;
      continue;
    }
    // One interaction: its products are on the stack or were removed below the photon cut.
    double e = 1e3 * (sumcou.edpsco(2, 1) - removed);
    for (int k = 1; k <= w.npwyd; ++k) e += w.etwyd(k) + w.ichwyd(k) * me;
    ebal = std::max(ebal, std::abs(e - 10.0));
    if (w.npwyd == 2 && w.ichwyd(1) * w.ichwyd(2) == -1)
      ++pairs;
    else if (evtflg.lphoel)
      ++photo;
    else if (w.npwyd >= 1 && w.ichwyd(w.npwyd) == -1)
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

// A geometry step of zero or negative length is a crossing into the next region without moving:
// down to -1e-8 cm silently, beyond it with a message on the error unit. The photon takes the
// new region and its medium (none in region 2), or is removed below the new region's cut.
TEST_F(PhotonTransport, NegativeStepIsACrossing) {
  struct Case {
    double ustep;
    int irnew;
    double cut;
    NullStep want;
    bool message;
  };
  const Case cases[] = {
      {-1e-9, 1, 0.01, NullStep::same_medium, false},
      {0.0, 2, 0.01, NullStep::new_medium, false},
      {-1e-7, 2, 0.01, NullStep::new_medium, true},
      {-1e-7, 1, 20.0, NullStep::removed, true},
  };
  trackr.iprodc = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ustep);
    push_photon(10, 1);
    wydrgn.phothr(1) = c.cut;
    PhotonState p;
    p.ircur = 1;
    p.mmat = 1;
    p.ephot = 10;
    wydaux.ustep = c.ustep;
    wydtrn.irnew = c.irnew;
    const double below = sumcou.edpsco(2, 1);
    EXPECT_EQ(photon_null_step(p), c.want);
    EXPECT_EQ(wydaux.ustep, 0.0);
    const std::string err = test::drain(iounit::lunerr);
    EXPECT_EQ(err.find(" *** Photon really negative ustep") != std::string::npos, c.message) << err;
    if (c.want == NullStep::removed) {
      EXPECT_EQ(wydstk.npwyd, 0);
      EXPECT_NEAR(sumcou.edpsco(2, 1) - below, 10e-3, 1e-15);
    } else {
      EXPECT_EQ(wydstk.npwyd, 1);
      EXPECT_EQ(wydstk.irwyd(1), c.irnew);
      EXPECT_EQ(p.ircur, c.irnew);
      EXPECT_EQ(p.mmat, c.irnew == 1 ? 1 : 0);
    }
  }
}

// A photon that cannot move makes zero-length steps without end: here an infinite density
// factor of region 1 gives a zero mean free path, so that every step asks the geometry for 0 cm.
// The run stops at the kMaxNullSteps-th step in a row, naming the region and the position.
TEST_F(PhotonTransport, PhotonThatCannotMoveStops) {
  blnkcm.dset(kBase + 100 + 2, HUGE_VAL); // srhemo of region 1
  push_photon(10, 1);
  wydstk.xwyd(1) = 2.5;
  trackr.iprodc = 1;
  const auto o = test::run([] { photon(); });
  EXPECT_TRUE(o.stopped);
  const std::string out = test::drain(iounit::lunout);
  EXPECT_NE(out.find(std::to_string(kMaxNullSteps) +
                     " geometry steps of zero length in a row in region 1 at ( 2.50000E+00"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("ZERO-LENGTH STEPS WITHOUT END"), std::string::npos) << out;
  EXPECT_EQ(photon_state.nnull, kMaxNullSteps);
}

// A zero deviate gives a path of no mean free path: the photon interacts where it starts (the
// electrons it sets in motion sit at the start point) instead of making zero steps without end.
TEST_F(PhotonTransport, ZeroPathInteractsOnTheSpot) {
  test::Saved<Rm64cm> keep{rm64cm};
  (void)flrndm(); // an initialised generator
  Rm64cm& g = rm64cm;
  rm64::settle(g);             // the state itself is that of the next draw
  g.u(g.irn64) = g.u(g.jrn64); // the next difference is 0 ...
  g.c = rm64::cd;              // ... and so is the correction after its step: the draw is 0
  wydrgn.phothr(1) = 9.99;     // a scattered photon ends at once: only the electrons stay
  push_photon(10, 1);
  wydstk.xwyd(1) = 2.5;
  trackr.iprodc = 1;
  photon_state.nnull = kMaxNullSteps - 1; // the count of an earlier photon does not carry over
  const auto o = test::run([] { photon(); });
  ASSERT_FALSE(o.stopped) << test::drain(iounit::lunout);
  ASSERT_GE(wydstk.npwyd, 1);
  for (int k = 1; k <= wydstk.npwyd; ++k) {
    EXPECT_EQ(wydstk.xwyd(k), 2.5) << k;
    EXPECT_EQ(wydstk.zwyd(k), 0.0) << k;
  }
  EXPECT_EQ(photon_state.nnull, 1);
}

// Leading-particle biasing after Compton scattering and photoelectric absorption keeps one
// product, chosen with probability proportional to its energy (kinetic for electrons), with its
// weight times the energy shared over its own. A photoelectric absorption that leaves only the
// photoelectron keeps it unchanged.
TEST_F(PhotonTransport, LeadingParticleAfterComptonAndPhotoelectric) {
  wydbcm.lpbwyd(1) = 16 + 64;
  wydbcm.pthlpb(1) = 1e10;
  trackr.iprodc = 1;
  const double me = 0.51099906;
  struct Case {
    const char* what;
    bool compton;
    double ephot, edep;
    int n;             // products
    double et[2];      // their total energies
    int ich[2];        // and charges
    double share_last; // probability of keeping the last one
  };
  const Case cases[] = {
      {"compton, electron on top", true, 1.0, 0.0, 2, {0.7, 0.3 + me}, {0, -1}, 0.3},
      {"compton, photon on top", true, 1.0, 0.0, 2, {0.2 + me, 0.8}, {-1, 0}, 0.8},
      {"photoelectric with an X-ray",
       false,
       0.1,
       0.012,
       2,
       {0.05 + me, 0.038},
       {-1, 0},
       0.038 / 0.088},
  };
  const int n = 40000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhotonState p;
    p.ircur = 1;
    p.ephot = c.ephot;
    int last = 0;
    for (int i = 0; i < n; ++i) {
      Wydstk& w = wydstk;
      w.npstrt = 1;
      w.npwyd = c.n;
      for (int k = 1; k <= c.n; ++k) {
        w.etwyd(k) = c.et[k - 1];
        w.ichwyd(k) = c.ich[k - 1];
        w.wtwyd(k) = 2;
      }
      wydtrn.edep = c.edep;
      photon_lpb_select(p, c.compton ? 16 : 64, c.compton);
      ASSERT_EQ(w.npwyd, 1);
      const bool kept_last = w.etwyd(1) == c.et[1];
      last += kept_last ? 1 : 0;
      const double used = c.ephot - c.edep;
      const int k = kept_last ? 1 : 0;
      const double own = c.et[k] + c.ich[k] * me;
      ASSERT_NEAR(w.wtwyd(1), 2 * used / own, 1e-12);
      ASSERT_EQ(w.ichwyd(1), c.ich[k]);
    }
    const double pr = c.share_last;
    EXPECT_LT(std::abs(static_cast<double>(last) / n - pr), 5 * std::sqrt(pr * (1 - pr) / n));
  }
  // One photoelectron alone: nothing to choose.
  PhotonState p;
  p.ircur = 1;
  p.ephot = 0.1;
  wydstk.npstrt = wydstk.npwyd = 1;
  wydstk.etwyd(1) = 0.09 + me;
  wydstk.ichwyd(1) = -1;
  wydstk.wtwyd(1) = 2;
  wydtrn.edep = 0.01;
  photon_lpb_select(p, 64, false);
  EXPECT_EQ(wydstk.npwyd, 1);
  EXPECT_EQ(wydstk.wtwyd(1), 2.0);
}

} // namespace
} // namespace voran
