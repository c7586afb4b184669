// The discrete interactions of electrons and positrons as the transport loop hands them out:
// refused processes, whole-interaction biasing, leading-particle biasing of the products, the
// relaxed boundary approach of the product left below, and the positron at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "emshower/bremsstrahlung.hpp"
#include "emshower/bremsstrahlung_data.hpp"
#include "emshower/electron_step.hpp"
#include "emshower/electron_transport.hpp"
#include "emshower/zerwyd.hpp"
#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/breang.hpp"
#include "records/dcdrbs.hpp"
#include "records/eleinp.hpp"
#include "records/evtflg.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/prvsdc.hpp"
#include "records/resnuc.hpp"
#include "records/trackr.hpp"
#include "records/usplc.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kM = 0.51099906;

// Shower medium 1 (material 3) in regions 1 and 2, with constant tables on its energy grid:
// total discrete cross section 1/cm of which bremsstrahlung and Moller or Bhabha take the
// shares given per test; the positron's rest is annihilation.
class ElectronInteractionDispatch : public ::testing::Test {
protected:
  static constexpr long kBase = 9000000;
  static constexpr int kPoints = 301;
  void SetUp() override {
    eleinp.eke1(1) = 10;
    eleinp.eke0(1) = 100;
    wydmat.mxtbek(1) = kPoints - 1;
    wydmat.metofl(1) = 3;
    wydmat.malwyd(1) = 0;
    int ptr = static_cast<int>(kBase);
    for (int* p : {&eleinp.iesigt(1), &eleinp.ipsigt(1), &eleinp.iebrst(1), &eleinp.ipbrst(1),
                   &eleinp.ieinst(1), &eleinp.ipinst(1)}) {
      *p = ptr;
      ptr += kPoints;
    }
    fill(eleinp.iesigt(1), 1.0);
    fill(eleinp.ipsigt(1), 1.0);
    shares(0.0, 0.0);
    wydthr.eepmin(1) = kM + 0.01;
    wydthr.thmoll(1) = kM + 0.02;
    wydbrm.thbrem(1) = kM + 0.01;
    wydthr.uebhml(3) = wydthr.ueannh(3) = wydthr.uebrms(3) = 0;
    wydrgn.phothr(1) = wydrgn.phothr(2) = 0.01;
    usplc.mesnsc(3) = 0;
    wydbcm.lpbwyd(1) = 0;
    wydbcm.ethlpb(1) = wydbcm.pthlpb(1) = 1e30;
    wydbcm.ilbwyd(3, 1) = 0;
    wydbcm.rlbwyd(3, 1) = 0;
    wydbcm.nlbwyd(3, 1) = 1000;
    prvsdc.lpvdem(2, 1) = true;
    trackr.iprodc = 1;
    trackr.ihspnt = -1;
    mgddcm.ludraw = false;
    dcdrbs.ldcdrb(4) = false;
    wydaux.srhemi = wydaux.srhemo = 1;
    elbapp.rhalf = 1;
    elintr = Elintr{};
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  static void fill(int ptr, double v) {
    for (int k = 0; k < kPoints; ++k) blnkcm.dset(ptr + k, v);
  }
  // Bremsstrahlung and Moller (electrons) or Bhabha (positrons) shares of the cross section.
  static void shares(double brems, double scatter) {
    fill(eleinp.iebrst(1), brems);
    fill(eleinp.ipbrst(1), brems);
    fill(eleinp.ieinst(1), scatter);
    fill(eleinp.ipinst(1), scatter);
  }
  // A particle of charge q and kinetic energy ekin (MeV) alone on the stack in region 1.
  static void push(int q, double ekin, double wt = 1.0) {
    Wydstk& w = wydstk;
    w.npwyd = 1;
    w.ichwyd(1) = q;
    w.etwyd(1) = ekin + kM;
    w.pmwyd(1) = std::sqrt(ekin * (ekin + 2 * kM));
    w.uwyd(1) = w.vwyd(1) = 0;
    w.wwyd(1) = 1;
    w.upol(1) = -2;
    w.vpol(1) = w.wpol(1) = 0;
    w.xwyd(1) = w.ywyd(1) = w.zwyd(1) = 0;
    w.irwyd(1) = 1;
    w.irlatt(1) = 0;
    w.wtwyd(1) = wt;
    w.llowyd(1) = 1;
    w.agwyd(1) = 0;
    w.dnear(1) = 1;
    wydaux.eke = ekin;
    wydaux.elke = std::log(ekin);
    trackr.wtrack = trackr.wscrng = wt;
  }
  // The interaction of the top particle with the step's biasing set up as the loop does it.
  static ElectronNext interact() {
    const int q = wydstk.ichwyd(wydstk.npwyd);
    const double sig0 = electron_step_sigma(1, q);
    int ihsint = -1;
    return electron_interaction(1, q, wydstk.etwyd(wydstk.npwyd), 1, sig0, ihsint);
  }
  test::Saved<Wydstk> s1_{wydstk};
  test::Saved<Trackr> s2_{trackr};
  test::Saved<Eleinp> s3_{eleinp};
  test::Saved<Wydmat> s4_{wydmat};
  test::Saved<Wydthr> s5_{wydthr};
  test::Saved<Wydbrm> s6_{wydbrm};
  test::Saved<Wydrgn> s7_{wydrgn};
  test::Saved<Wydbcm> s8_{wydbcm};
  test::Saved<Usplc> s9_{usplc};
  test::Saved<Prvsdc> s10_{prvsdc};
  test::Saved<Mgddcm> s11_{mgddcm};
  test::Saved<Elbapp> s12_{elbapp};
  test::Saved<Mulbou> s13_{mulbou};
  test::Saved<Dcdrbs> s14_{dcdrbs};
  test::Saved<Resnuc> s15_{resnuc};
};

// A process whose material threshold lies above the particle's energy does not happen: the
// particle flies on unchanged with a new number of mean free paths. Above it, the products
// replace the particle and the loop goes on with a charged top or returns for a photon.
TEST_F(ElectronInteractionDispatch, ProcessesBelowTheirMaterialThresholds) {
  struct Case {
    const char* what;
    int q;
    double brems, scatter;
    double uebhml, ueannh;
    ElectronNext next;
    int entries, top_charge;
  } const cases[] = {
      {"annihilation refused", 1, 0, 0, 0, 100, ElectronNext::step, 1, 1},
      {"annihilation in flight", 1, 0, 0, 0, 0, ElectronNext::done, 2, 0},
      {"Bhabha refused", 1, 0, 1, 100, 0, ElectronNext::step, 1, 1},
      {"Bhabha", 1, 0, 1, 0, 0, ElectronNext::particle, 2, 0},
      {"Moller refused", -1, 0, 1, 100, 0, ElectronNext::step, 1, -1},
      {"Moller", -1, 0, 1, 0, 0, ElectronNext::particle, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shares(c.brems, c.scatter);
    wydthr.uebhml(3) = c.uebhml;
    wydthr.ueannh(3) = c.ueannh;
    for (int rep = 0; rep < 20; ++rep) {
      push(c.q, 10.0);
      const ElectronNext next = interact();
      ASSERT_EQ(next, c.next);
      ASSERT_EQ(wydstk.npwyd, c.entries);
      if (c.next == ElectronNext::step) {
        ASSERT_EQ(wydstk.etwyd(1), 10.0 + kM);
        ASSERT_EQ(wydstk.ichwyd(1), c.q);
        ASSERT_EQ(wydstk.irwyd(1), 1);
      } else if (c.q < 0 || c.scatter == 0) {
        ASSERT_EQ(wydstk.ichwyd(2), c.top_charge);
      }
    }
  }
}

// Whole-interaction biasing without roulette (cross section x 4): the copy that interacts carries
// a quarter of the weight, the entry below it goes on without interacting with the rest.
TEST_F(ElectronInteractionDispatch, WholeInteractionBiasingSplitsTheWeight) {
  shares(0, 1);
  wydbcm.ilbwyd(3, 1) = 2;
  wydbcm.rlbwyd(3, 1) = 0.25;
  push(-1, 10.0, 0.8);
  EXPECT_DOUBLE_EQ(electron_step_sigma(1, -1), 4.0);
  int ihsint = -1;
  ASSERT_EQ(electron_interaction(1, -1, 10 + kM, 1, 4.0, ihsint), ElectronNext::particle);
  const Wydstk& w = wydstk;
  ASSERT_EQ(w.npwyd, 3);
  EXPECT_EQ(w.etwyd(1), 10 + kM);
  EXPECT_DOUBLE_EQ(w.wtwyd(1), 0.6);
  EXPECT_DOUBLE_EQ(w.wtwyd(2), 0.2);
  EXPECT_DOUBLE_EQ(w.wtwyd(3), 0.2);
  EXPECT_DOUBLE_EQ(w.wtwyd(1) + w.wtwyd(2), 0.8);
  EXPECT_NEAR(w.etwyd(2) + w.etwyd(3) - 2 * kM, 10.0, 1e-12);
  EXPECT_DOUBLE_EQ(trackr.wscrng, 0.2);
}

// Leading-particle biasing of the two Moller products: the one kept is chosen with the
// probability of its share of the kinetic energy and carries weight x T/T1.
TEST_F(ElectronInteractionDispatch, LeadingParticleKeepsOneProductByEnergyShare) {
  shares(0, 1);
  wydbcm.lpbwyd(1) = 32;
  const double t = 10.0;
  const int n = 20000;
  double slow_kept = 0, slow_share = 0;
  for (int i = 0; i < n; ++i) {
    push(-1, t, 0.5);
    ASSERT_EQ(interact(), ElectronNext::particle);
    const Wydstk& w = wydstk;
    ASSERT_EQ(w.npwyd, 1);
    const double t1 = w.etwyd(1) - kM;
    ASSERT_NEAR(w.wtwyd(1) * t1, 0.5 * t, 1e-9);
    slow_kept += t1 < 0.5 * t ? 1 : 0;
    slow_share += std::min(t1, t - t1) / t;
  }
  const double p = slow_share / n;
  EXPECT_LT(std::abs(slow_kept / n - p), 5 * std::sqrt(p * (1 - p) / n));
}

// Far from boundaries the faster scattering product, left below, will start its boundary
// approach relaxed (negative region); near a boundary, or with leading-particle biasing, it does
// not.
TEST_F(ElectronInteractionDispatch, ProductBelowIsMarkedFarFromBoundaries) {
  struct Case {
    int q;
    double rhalf;
    int lpb;
    int region_below;
  } const cases[] = {{-1, 1.0, 0, -1}, {1, 1.0, 0, -1}, {-1, 0.01, 0, 1}, {1, 0.01, 0, 1}};
  shares(0, 1);
  for (const Case& c : cases) {
    elbapp.rhalf = c.rhalf;
    wydbcm.lpbwyd(1) = c.lpb;
    push(c.q, 10.0);
    interact();
    ASSERT_EQ(wydstk.npwyd, 2) << c.q << " " << c.rhalf;
    EXPECT_EQ(wydstk.irwyd(1), c.region_below) << c.q << " " << c.rhalf;
    EXPECT_EQ(wydstk.irwyd(2), 1) << c.q << " " << c.rhalf;
  }
}

// A positron at rest: two photons of one electron mass, or one of twice the weight with
// leading-particle biasing; right behind a boundary the photon heading back over it starts in
// the old region.
TEST_F(ElectronInteractionDispatch, PositronAtRest) {
  struct Case {
    int lpb;
    int irold, irnew0;
    int photons;
    double weight;
  } const cases[] = {{0, 1, 1, 2, 0.5}, {8, 1, 1, 1, 1.0}, {0, 2, 1, 2, 0.5}};
  for (const Case& c : cases) {
    wydbcm.lpbwyd(1) = c.lpb;
    mulbou.lnorml = true;
    mulbou.unorml = mulbou.vnorml = 0;
    mulbou.wnorml = -1; // back into region irold lies along -z
    for (int rep = 0; rep < 50; ++rep) {
      push(1, 0.0, 0.5);
      wydstk.etwyd(1) = kM;
      int ihsint = -1;
      positron_at_rest(1, c.irold, c.irnew0, ihsint);
      const Wydstk& w = wydstk;
      ASSERT_EQ(w.npwyd, c.photons) << c.lpb;
      for (int k = 1; k <= w.npwyd; ++k) {
        ASSERT_EQ(w.ichwyd(k), 0);
        ASSERT_NEAR(w.etwyd(k), kM, 1e-12);
        ASSERT_DOUBLE_EQ(w.wtwyd(k), c.weight);
        const int want = c.irold == c.irnew0 || w.wwyd(k) > 0 ? c.irnew0 : c.irold;
        ASSERT_EQ(w.irwyd(k), want) << k << " " << w.wwyd(k);
      }
    }
  }
}

// Lead with the bremsstrahlung sampling tables of a run (10 keV photon cut).
class LeadBremsstrahlung : public ElectronInteractionDispatch {
protected:
  // zerwyd clears the metal flags of the elements' nuclear data.
  test::Saved<Isotop> isotop_{isotop};
  static constexpr long kFirstWord = 2 * 4000000L;
  void SetUp() override {
    zerwyd();
    cmpwyd.lbrslf = cmpwyd.lpored = true;
    ASSERT_FALSE(test::run([] { bersel(); }).stopped) << test::drain(iounit::lunout);
    cmpwyd.lmigd1 = cmpwyd.lmigd2 = false;
    wydcmp.ic0wyd(1) = 0;
    wydcmp.iclwyd(1) = 1;
    wydcmp.zetwyd(1) = 82;
    wydcmp.pzwyd(1) = 1;
    wydmat.amswyd(1) = 207.2;
    wydmat.rhowyd(1) = 11.35;
    wydmat.rlcwyd(1) = 0.5612;
    addrcm.kblnkl = kFirstWord;
    wydbrm.ebrmrt(1) = 1.333521432163324;
    wydthr.eepmin(1) = kM + 0.1;
    wydthr.eepmax(1) = kM + 2e4;
    wydbrm.thbrem(1) = kM + 0.01;
    wydbrm.althbr(1) = std::log(0.01);
    cmpwyd.mdpmf = 1;
    brmset();
    brmmem();
    ElectronInteractionDispatch::SetUp();
    wydtrn.idisc = 0;
  }
  void TearDown() override {
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    wydtrn.idisc = 0;
    ElectronInteractionDispatch::TearDown();
  }
  test::Saved<Breang> b1_{breang};
  test::Saved<Wydcmp> b2_{wydcmp};
  test::Saved<Addrcm> b3_{addrcm};
  test::Saved<Evtflg> b4_{evtflg};
};

// Bremsstrahlung interaction-length biasing (factor 4 on a bremsstrahlung share of 0.2, no
// roulette): half the interactions radiate, each with a quarter of the weight while the rest of
// it goes on without radiating; the other processes keep their physical rates, a positron's
// Bhabha scattering (0.3) and annihilation (0.5) in their own proportion.
TEST_F(LeadBremsstrahlung, BremsstrahlungBiasing) {
  struct Case {
    int q;
    double brems, scatter, annihilation; // shares of the interactions
  } const cases[] = {{-1, 0.5, 0.5, 0.0}, {1, 0.5, 0.3 / 1.6, 0.5 / 1.6}};
  shares(0.2, 0.3);
  wydbcm.ilbwyd(3, 1) = 1;
  wydbcm.rlbwyd(3, 1) = 0.25;
  const int n = 20000;
  for (const Case& c : cases) {
    push(c.q, 5.0);
    EXPECT_DOUBLE_EQ(electron_step_sigma(1, c.q), 1.6);
    int nb = 0, ns = 0, na = 0;
    for (int i = 0; i < n; ++i) {
      push(c.q, 5.0);
      evtflg = Evtflg{};
      ASSERT_NE(interact(), ElectronNext::step);
      const Wydstk& w = wydstk;
      if (evtflg.lbrmsp) {
        ++nb;
        ASSERT_EQ(w.npwyd, 3);
        ASSERT_DOUBLE_EQ(w.wtwyd(1), 0.75);
        ASSERT_EQ(w.etwyd(1), 5.0 + kM);
        ASSERT_EQ(w.ichwyd(1), c.q);
        ASSERT_DOUBLE_EQ(w.wtwyd(2), 0.25);
        ASSERT_DOUBLE_EQ(w.wtwyd(3), 0.25);
      } else {
        ns += evtflg.ldltry ? 1 : 0;
        na += evtflg.lannfl ? 1 : 0;
        ASSERT_EQ(w.npwyd, 2);
        ASSERT_EQ(w.wtwyd(1), 1.0);
      }
    }
    const double got[] = {static_cast<double>(nb) / n, static_cast<double>(ns) / n,
                          static_cast<double>(na) / n};
    const double want[] = {c.brems, c.scatter, c.annihilation};
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(got[k], want[k], 5 * std::sqrt(want[k] * (1 - want[k]) / n) + 1e-12)
          << c.q << " " << k;
  }
}

// Photon-angle screening so negative that no angle is ever accepted: the sampling gives up, and
// the particle is discarded with its energy (a positron's with both rest masses) and a message on
// the listing and the error unit.
TEST_F(LeadBremsstrahlung, SamplingFailureDiscardsTheParticle) {
  for (int i = 1; i <= 100; ++i) breang.phiytb(i) = -1e6;
  breang.yphimx = 100;
  breang.alymin = std::log(0.1);
  breang.alyrat = std::log(1000.0) / 99;
  breang.phib00 = -1e10;
  breang.phic0 = -1e6;
  breang.phid0 = 0;
  shares(1, 0);
  for (int q : {-1, 1}) {
    push(q, 5.0, 0.5);
    EXPECT_EQ(interact(), ElectronNext::done) << q;
    EXPECT_EQ(wydstk.npwyd, 0) << q;
    const double edep = 5.0 + kM + q * kM;
    const std::string listing = test::drain(iounit::lunout);
    const std::string error = test::drain(iounit::lunerr);
    for (const std::string& text : {listing, error}) {
      // List-directed records: each begins with a blank.
      const std::string head = "  *** Problem in Bremnw: a possible oo loop has been ***\n"
                               "  *** detected and the energy deposited on spot      ***\n";
      const std::size_t at = text.find(head);
      ASSERT_NE(at, std::string::npos) << text;
      const std::string last = text.substr(at + head.size());
      EXPECT_NEAR(std::stod(last), edep, 1e-5) << last;
      EXPECT_EQ(last.substr(last.find_first_of('\n') - 4, 4), " MeV") << last;
    }
    EXPECT_NEAR(wydtrn.edep, edep, 1e-12) << q;
    EXPECT_DOUBLE_EQ(trackr.wcinou, q * 0.5);
    wydtrn.idisc = 0;
  }
}

} // namespace
} // namespace voran
