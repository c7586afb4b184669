// Transport services: importance biasing at boundaries, ion splitting, roulette and splitting
// of the secondaries of an interaction, and the stand-ins for heavy-ion transport and the
// inelastic event.
#include "transport/photonuclear_requests.hpp"
#include "transport/transport_services.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/cmmdnr.hpp"
#include "records/crytrn.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genflg.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/lowneu.hpp"
#include "records/ltclcm.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/rrcoun.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/cascade_nuclei.hpp"
#include "support/chain_models.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

// Puts record r back to its start-up state; the blank copy lives on the heap because some
// records are too large for the stack.
template <typename R>
void reset(R& r) {
  static const std::unique_ptr<const R> blank = std::make_unique<const R>();
  r = *blank;
}

// The next n uniform numbers the generator will give, without consuming them.
std::vector<double> peek(int n) {
  const Rm64cm keep = rm64cm;
  std::vector<double> v(n);
  for (double& x : v) x = flrndm();
  rm64cm = keep;
  return v;
}

class TransportServicesTest : public test::TempDirTest {
protected:
  static constexpr long kImp = 1000; // 4-byte base of the region importances
  static constexpr int kCnt = 2000;  // double base of the importance counters
  static constexpr int kRegions = 5;

  Saved<Qvzstk> s1{qvzstk};
  Saved<Trackr> s2{trackr};
  Saved<Rrcoun> s3{rrcoun};
  Saved<Addrcm> s4{addrcm};
  Saved<Qvzmat> s5{qvzmat};
  Saved<Genstk> s6{genstk};
  Saved<Paprop> s7{paprop};
  Saved<Genthr> s8{genthr};
  Saved<Ltclcm> s9{ltclcm};
  Saved<Cmmdnr> s10{cmmdnr};
  Saved<Rdcycm> s11{rdcycm};
  Saved<Sumcou> s12{sumcou};
  Saved<Fheavy> s13{fheavy};
  Saved<Resnuc> s14{resnuc};
  Saved<Rm64cm> s15{rm64cm};

  void SetUp() override {
    TempDirTest::SetUp();
    derive_particle_properties();        // the exciton stage reads hadron-nucleon cross sections
    if (rm64cm.ntot < 0) (void)flrndm(); // start the generator so that draws can be counted
    reset(qvzstk);
    reset(trackr);
    reset(genstk);
    reset(rrcoun);
    rrcoun.extimp.fill(1.0);
    rrcoun.limprh = true;
    rrcoun.limpco = true;
    rrcoun.ichbgn = kCnt;
    addrcm.kihbgn = kImp;
    qvzmat.nregs = kRegions;
    clear_pool();
    for (int r = 1; r <= kRegions; ++r) blnkcm.iset(kImp + r, 10000);
  }
  void TearDown() override {
    clear_pool();
    TempDirTest::TearDown();
  }
  static void clear_pool() { blnkcm.zero_words(1, 2 * (kCnt + 6 * kRegions + 1)); }
  static double counter(int k, int r) { return blnkcm.dget(kCnt + k * kRegions + r); }
  static std::string unit_text(const char* name) {
    rt::close_all_units();
    return slurp(name);
  }
};

// ---- dohimb -----------------------------------------------------------------------------------

TEST_F(TransportServicesTest, DohimbSplitsOrPlaysRouletteByTheImportanceRatio) {
  struct Case {
    const char* what;
    int iold, inew;   // stored importances of the region left and entered
    double ext;       // modifier of the particle type
    int draws;        // random numbers used
    int nsplit;       // copies in total on the splitting side (0: roulette side)
    double psurv;     // survival probability on the roulette side (1: nothing happens)
    bool count_split; // the pass is counted on the splitting side
    bool count_rr;    // the pass is counted on the roulette side
  } cases[] = {
      {"equal importances", 10000, 10000, 1.0, 0, 0, 1.0, false, true},
      {"ratio 1.00005", 20000, 20001, 1.0, 0, 1, 1.0, true, false},
      {"ratio 8 gives at most 5", 1250, 10000, 1.0, 1, 5, 1.0, true, false},
      {"ratio 2.5", 4000, 10000, 1.0, 1, -1, 1.0, true, false},
      {"ratio 0.1 survives with 0.2", 10000, 1000, 1.0, 1, 0, 0.2, false, true},
      {"ratio 0.5, modifier 2", 10000, 5000, 2.0, 1, 0, 0.25, false, true},
      {"equal, modifier 2", 10000, 10000, 2.0, 1, 0, 0.5, false, true},
      {"ratio 8, modifier 0", 1250, 10000, 0.0, 0, 1, 1.0, false, false},
      {"ratio 0.1, modifier 0", 10000, 1000, 0.0, 0, 0, 1.0, false, false},
  };
  const int ij = 13;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_pool();
    blnkcm.iset(kImp + 2, c.iold);
    blnkcm.iset(kImp + 4, c.inew);
    rrcoun.extimp(ij) = c.ext;
    qvzstk.npqvza = 10;
    trackr.wtrack = trackr.wscrng = 3.0;
    trackr.jtrack = ij;
    ltclcm.newlat = 7;
    const double r = peek(1)[0];
    const int ntot = rm64cm.ntot;
    double wee = 3.0;
    dohimb(ij, 0.5, 2, 4, 1.0, 2.0, 3.0, 0.0, 0.6, 0.8, wee);
    EXPECT_EQ(rm64cm.ntot - ntot, c.draws);
    if (c.nsplit != 0) {
      const int n = c.nsplit > 0 ? c.nsplit : (0.5 > r ? 3 : 2);
      EXPECT_DOUBLE_EQ(wee, 3.0 / n);
      ASSERT_EQ(qvzstk.npqvza, 10 + n - 1);
      for (int k = 11; k <= 10 + n - 1; ++k) {
        EXPECT_DOUBLE_EQ(qvzstk.wtqvz(k), 3.0 / n);
        EXPECT_EQ(qvzstk.nrgqvz(k), 4); // entering across the boundary
        EXPECT_EQ(qvzstk.nlattc(k), 7);
        EXPECT_EQ(qvzstk.dfnear(k), 0.0);
        EXPECT_EQ(qvzstk.tzqvz(k), 0.8);
        EXPECT_EQ(qvzstk.iloqvz(k), ij);
        EXPECT_EQ(qvzstk.zqvz(k), 3.0);
      }
      if (n > 1) { EXPECT_DOUBLE_EQ(trackr.wtrack, 3.0 / n); }
      EXPECT_EQ(counter(3, 4), c.count_split ? 1.0 : 0.0);
      EXPECT_EQ(counter(4, 4), c.count_split ? 3.0 : 0.0);
      EXPECT_DOUBLE_EQ(counter(5, 4), c.count_split ? 3.0 / n : 0.0);
      EXPECT_EQ(counter(0, 4), 0.0);
    } else {
      EXPECT_EQ(qvzstk.npqvza, 10);
      const bool survives = c.psurv >= 1.0 || r <= c.psurv;
      EXPECT_DOUBLE_EQ(wee, survives ? 3.0 / c.psurv : 0.0);
      EXPECT_DOUBLE_EQ(trackr.wscrng, wee);
      EXPECT_EQ(counter(0, 4), c.count_rr ? 1.0 : 0.0);
      EXPECT_EQ(counter(1, 4), c.count_rr ? 3.0 : 0.0);
      EXPECT_EQ(counter(2, 4), c.count_rr && !survives ? 3.0 : 0.0);
      EXPECT_EQ(counter(3, 4), 0.0);
    }
    // Nothing is ever counted under the region left.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(counter(k, 2), 0.0);
  }
}

// The copies of a split are the particle where it stands: its path so far and its channelling
// state, whatever an earlier entry left in their stack slots, and no forced interaction pending.
TEST_F(TransportServicesTest, SplitCopiesAreTheParticleNotWhatTheirSlotsHeld) {
  Saved<Crytrn> keep{crytrn};
  for (int k = 11; k <= 14; ++k) {
    qvzstk.cmpath(k) = 99.0;
    qvzstk.lchqvz(k) = true;
    qvzstk.dchqvz(k) = 5.0;
    qvzstk.lfrphn(k) = true;
    qvzstk.frcphn(k) = 7.0;
  }
  blnkcm.iset(kImp + 2, 1250);
  blnkcm.iset(kImp + 4, 10000); // ratio 8: five copies
  qvzstk.npqvza = 10;
  trackr.wtrack = trackr.wscrng = 1.0;
  trackr.jtrack = 13;
  trackr.cmtrck = 12.5;
  crytrn.lchnnl = false;
  crytrn.dechnl = 0.25;
  double wee = 1.0;
  dohimb(13, 0.5, 2, 4, 1.0, 2.0, 3.0, 0.0, 0.6, 0.8, wee);
  ASSERT_EQ(qvzstk.npqvza, 14);
  for (int k = 11; k <= 14; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(qvzstk.cmpath(k), 12.5);
    EXPECT_FALSE(qvzstk.lchqvz(k));
    EXPECT_EQ(qvzstk.dchqvz(k), 0.25);
    EXPECT_FALSE(qvzstk.lfrphn(k));
  }
}

TEST_F(TransportServicesTest, DohimbSplitOfTwoAndAHalfGivesThreeInHalfOfTheCases) {
  blnkcm.iset(kImp + 1, 4000);
  int three = 0;
  const int trials = 4000;
  for (int i = 0; i < trials; ++i) {
    qvzstk.npqvza = 0;
    double wee = 1.0;
    dohimb(8, 0.1, 1, 2, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, wee);
    ASSERT_TRUE(wee == 0.5 || wee == 1.0 / 3.0) << wee;
    three += wee < 0.4;
  }
  EXPECT_NEAR(three / static_cast<double>(trials), 0.5, 0.04);
}

TEST_F(TransportServicesTest, DohimbLeavesAloneWhatItMustNotBias) {
  blnkcm.iset(kImp + 4, 80000);
  // A primary while primaries are excluded; no crossing without the user routine; counters off.
  rrcoun.limppr = false;
  trackr.ltrack = 1;
  double wee = 2.0;
  dohimb(1, 1.0, 2, 4, 0, 0, 0, 1, 0, 0, wee);
  EXPECT_EQ(wee, 2.0);
  EXPECT_EQ(qvzstk.npqvza, 0);
  trackr.ltrack = 2;
  dohimb(1, 1.0, 4, 4, 0, 0, 0, 1, 0, 0, wee);
  EXPECT_EQ(wee, 2.0);
  EXPECT_EQ(qvzstk.npqvza, 0);
  rrcoun.limpco = false;
  dohimb(1, 1.0, 2, 4, 0, 0, 0, 1, 0, 0, wee);
  EXPECT_DOUBLE_EQ(wee, 0.4);
  EXPECT_EQ(qvzstk.npqvza, 4);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(counter(k, 4), 0.0);
}

TEST_F(TransportServicesTest, DohimbRefusesToSplitWithoutRoomOnTheStack) {
  blnkcm.iset(kImp + 3, 40000); // ratio 4: exactly four copies
  for (int npqvza : {39896, 39897}) {
    SCOPED_TRACE(npqvza);
    qvzstk.npqvza = npqvza;
    double wee = 1.0;
    dohimb(1, 1.0, 1, 3, 0, 0, 0, 1, 0, 0, wee);
    const bool room = npqvza + 4 <= 39900;
    EXPECT_EQ(wee, room ? 0.25 : 1.0);
    EXPECT_EQ(qvzstk.npqvza, room ? npqvza + 3 : npqvza);
  }
  EXPECT_EQ(counter(3, 3), 1.0); // only the split that was done
  EXPECT_EQ(unit_text("fort.15"), " *** Dohimb: importance splitting  not performed for missing "
                                  "room in Voran stack ***\n");
}

TEST_F(TransportServicesTest, DohimbStopsWhenImportanceBiasingIsOff) {
  rrcoun.limprh = false;
  double wee = 1.0;
  EXPECT_THROW(dohimb(1, 1.0, 1, 2, 0, 0, 0, 1, 0, 0, wee), rt::Stop);
  EXPECT_NE(unit_text("fort.11").find("Abort called from DOHIMB reason .NOT.LIMPRH"),
            std::string::npos);
}

// ---- doiosp -----------------------------------------------------------------------------------

TEST_F(TransportServicesTest, DoiospReplacesTheIonByItsNucleons) {
  genthr.lionsp = true;
  paprop.ibarch(-6) = 4;
  paprop.ichrge(-6) = 2;
  cmmdnr.ddnear = 0.75;
  ltclcm.newlat = 3;
  trackr.cxtrck = 0.6, trackr.cytrck = 0.0, trackr.cztrck = 0.8;
  trackr.atrack = 2e-9;
  trackr.ltrack = 3;
  trackr.llouse = 9;
  trackr.ispusr(4) = 44;
  qvzstk.nparma = 21;
  // Split at a boundary, inside a region, and just after being taken from the stack.
  struct Case {
    int mreg, newreg, stored_region;
    double dnear;
  } cases[] = {{2, 5, 5, 0.0}, {5, 5, -5, 0.75}, {-5, 5, 5, 0.75}};
  const double pp = std::sqrt(1.0 * (1.0 + 2 * 0.93827231));
  const double pn = std::sqrt(1.0 * (1.0 + 2 * 0.93956563));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mreg);
    qvzstk.npqvza = 6;
    double wee = 1.5;
    doiosp(-6, 4.0, c.mreg, c.newreg, 1.0, 2.0, 3.0, wee);
    EXPECT_EQ(wee, 0.0);
    ASSERT_EQ(qvzstk.npqvza, 10);
    EXPECT_EQ(qvzstk.nparma, 21);
    for (int n = 7; n <= 10; ++n) {
      const bool proton = n <= 8;
      EXPECT_EQ(qvzstk.iloqvz(n), proton ? 1 : 8);
      EXPECT_DOUBLE_EQ(qvzstk.tkeqvz(n), 1.0);
      EXPECT_NEAR(qvzstk.pmoqvz(n), proton ? pp : pn, 1e-12);
      EXPECT_EQ(qvzstk.wtqvz(n), 1.5);
      EXPECT_EQ(qvzstk.nrgqvz(n), c.stored_region);
      EXPECT_EQ(qvzstk.dfnear(n), c.dnear);
      EXPECT_EQ(qvzstk.nlattc(n), 3);
      EXPECT_EQ(qvzstk.tzqvz(n), 0.8);
      EXPECT_EQ(qvzstk.yqvz(n), 2.0);
      EXPECT_EQ(qvzstk.agestk(n), 2e-9);
      EXPECT_EQ(qvzstk.loqvz(n), 3);
      EXPECT_EQ(qvzstk.louse(n), 9);
      EXPECT_EQ(qvzstk.ispark(4, n), 44);
      EXPECT_EQ(qvzstk.numpar(n), 21);
    }
  }
}

TEST_F(TransportServicesTest, DoiospNeedsRoomForAllNucleons) {
  genthr.lionsp = true;
  paprop.ibarch(-3) = 2;
  paprop.ichrge(-3) = 1;
  for (int npqvza : {39988, 39989}) {
    SCOPED_TRACE(npqvza);
    qvzstk.npqvza = npqvza;
    double wee = 1.0;
    doiosp(-3, 1.0, 1, 2, 0, 0, 0, wee);
    const bool room = npqvza == 39988;
    EXPECT_EQ(wee, room ? 0.0 : 1.0);
    EXPECT_EQ(qvzstk.npqvza, room ? 39990 : 39989);
  }
  EXPECT_EQ(unit_text("fort.15"),
            " *** Doiosp: ion splitting  not performed for missing room in Voran stack ***\n");
  genthr.lionsp = false;
  double wee = 1.0;
  EXPECT_THROW(doiosp(-3, 1.0, 1, 2, 0, 0, 0, wee), rt::Stop);
  EXPECT_NE(unit_text("fort.11").find("Abort called from DOIOSP reason .NOT.LIONSP"),
            std::string::npos);
}

// ---- rrinis -----------------------------------------------------------------------------------

// Secondaries of code 1 (energy = kinetic energy, not discarded) with the given energies and
// weights, after np0 leading entries.
void fill_products(int np0, const std::vector<double>& tk, double w = 1.0) {
  genstk.np0 = np0;
  genstk.np = np0 + static_cast<int>(tk.size());
  for (int i = 1; i <= genstk.np; ++i) {
    genstk.kpart(i) = 1;
    genstk.tki(i) = i <= np0 ? 50.0 : tk[i - np0 - 1];
    genstk.wei(i) = w * (1.0 + 0.1 * i);
    genstk.plr(i) = 2.0 * genstk.tki(i);
    genstk.cxr(i) = 0.01 * i;
    genstk.kpart(i) = 1;
    genstk.infext(i) = i;
  }
}

TEST_F(TransportServicesTest, RrinisPlaysRouletteWithEnergyDependentSurvival) {
  paprop.amdisc(1) = 0.0;
  paprop.ijdisc(1) = 0;
  paprop.ijdisc(5) = 1;
  // Entry 1 is the projectile, entry 2 the leading secondary; entries 3..7 have mean energy 1
  // (survival 0.3 for f = 0.3, capped at 0.6, floored at 0.03); a neutrino and a product at
  // rest close the list.
  fill_products(1, {10.0, 1.0, 3.0, 0.01, 0.49, 0.5, 0.8, 0.0});
  genstk.kpart(8) = 5;
  const double p[] = {0.3, 0.6, 0.03, 0.147, 0.15};
  std::vector<double> w0(11);
  for (int i = 1; i <= genstk.np; ++i) w0[i] = genstk.wei(i);
  // A place in the sequence where some secondary survives (all killed is tested separately).
  auto some_survive = [&p](const std::vector<double>& r) {
    for (int k = 0; k < 5; ++k)
      if (r[k] < p[k]) return true;
    return false;
  };
  std::vector<double> r = peek(5);
  for (int guard = 0; !some_survive(r); ++guard) {
    ASSERT_LT(guard, 1000);
    (void)flrndm();
    r = peek(5);
  }
  int npsecn = genstk.np;
  rrinis(0.3, npsecn);
  EXPECT_EQ(npsecn, 9);
  for (int i : {1, 2, 8, 9}) EXPECT_EQ(genstk.wei(i), w0[i]) << i;
  double p0 = 1.0;
  for (double q : p) p0 *= 1.0 - q;
  double wkil = 0, wsur = 0, wnor = w0[2];
  for (int k = 0; k < 5; ++k) {
    const int i = 3 + k;
    SCOPED_TRACE(i);
    if (r[k] < p[k]) {
      EXPECT_NEAR(genstk.wei(i), w0[i] / (p[k] + p0 / 5), 1e-12);
      wsur += w0[i];
      wnor += genstk.wei(i);
    } else {
      EXPECT_EQ(genstk.wei(i), -w0[i]);
      wkil += w0[i];
    }
  }
  EXPECT_NEAR(rrcoun.weikil, wkil, 1e-12);
  EXPECT_NEAR(rrcoun.weisur, wsur, 1e-12);
  EXPECT_NEAR(rrcoun.weinor, wnor, 1e-12);
}

TEST_F(TransportServicesTest, RrinisKeepsTheExpectedWeightOfEverySecondary) {
  paprop.amdisc(1) = 0.0;
  paprop.ijdisc(1) = 0;
  // Survival probabilities for f = 0.3 around a mean energy of 1, and the chance that all five
  // are killed and one of them is brought back.
  const double p[] = {0.3, 0.6, 0.03, 0.147, 0.15};
  double p0 = 1.0;
  for (double q : p) p0 *= 1.0 - q;
  int survived[5] = {};
  double wsum[5] = {};
  const int trials = 20000;
  for (int t = 0; t < trials; ++t) {
    fill_products(0, {10.0, 1.0, 3.0, 0.01, 0.49, 0.5});
    int npsecn = genstk.np;
    rrinis(0.3, npsecn);
    for (int k = 0; k < 5; ++k) {
      const double w = genstk.wei(2 + k);
      survived[k] += w > 0.0;
      if (w > 0.0) wsum[k] += w;
    }
  }
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const double w0 = 1.0 + 0.1 * (2 + k);
    const double q = p[k] + p0 / 5; // survival, forced survivals included
    const double sd_freq = std::sqrt(q * (1 - q) / trials);
    EXPECT_NEAR(survived[k] / static_cast<double>(trials), q, 4 * sd_freq);
    const double sd_w = w0 * std::sqrt((1 / q - 1) / trials);
    EXPECT_NEAR(wsum[k] / trials, w0, 4 * sd_w);
  }
}

TEST_F(TransportServicesTest, RrinisBringsOneBackWhenAllOthersAreKilled) {
  paprop.amdisc(1) = 0.0;
  paprop.ijdisc(1) = 0;
  // Two secondaries besides the leading one: f = 0.1 is raised to 1/2, both survive with 0.5.
  // Find a place in the sequence where both are killed.
  std::vector<double> r = peek(3);
  for (int guard = 0; !(r[0] >= 0.5 && r[1] >= 0.5); ++guard) {
    ASSERT_LT(guard, 1000);
    (void)flrndm();
    r = peek(3);
  }
  fill_products(0, {5.0, 1.0, 1.0});
  const double w2 = genstk.wei(2), w3 = genstk.wei(3);
  int npsecn = 3;
  rrinis(0.1, npsecn);
  const int back = r[2] < 0.5 ? 2 : 3;
  const int dead = 5 - back;
  const double wback = back == 2 ? w2 : w3;
  // Survivor weight w / (p + P0/m) = w / (0.5 + 0.25/2).
  EXPECT_NEAR(genstk.wei(back), wback / 0.625, 1e-12);
  EXPECT_EQ(genstk.wei(dead), -(back == 2 ? w3 : w2));
  EXPECT_NEAR(rrcoun.weikil, back == 2 ? w3 : w2, 1e-12);
  EXPECT_NEAR(rrcoun.weisur, wback, 1e-12);
}

TEST_F(TransportServicesTest, RrinisLeavesEventsItCannotHandle) {
  paprop.amdisc(1) = 0.0;
  paprop.ijdisc(1) = 0;
  struct Case {
    const char* what;
    std::vector<double> tk;
    int odd_code; // entry given code 70 (0: none)
  } cases[] = {{"two secondaries", {3.0, 1.0}, 0},
               {"a product of unknown kind", {3.0, 1.0, 1.0, 2.0}, 3},
               {"nothing besides the leading secondary", {3.0, 0.0, 0.0}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_products(0, c.tk);
    if (c.odd_code) genstk.kpart(c.odd_code) = 70;
    const int ntot = rm64cm.ntot;
    int npsecn = genstk.np;
    rrinis(0.2, npsecn);
    EXPECT_EQ(rm64cm.ntot, ntot);
    for (int i = 1; i <= genstk.np; ++i) EXPECT_DOUBLE_EQ(genstk.wei(i), 1.0 + 0.1 * i);
    EXPECT_EQ(rrcoun.weinor, 0.0);
  }
}

// ---- spinis -----------------------------------------------------------------------------------

TEST_F(TransportServicesTest, SpinisRepeatsEverySecondaryTheSameNumberOfTimes) {
  fill_products(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const double r = peek(1)[0];
  int npsecn = 11;
  spinis(2.5, npsecn);
  const int k = 0.5 > r ? 3 : 2;
  ASSERT_EQ(npsecn, 1 + 10 * k);
  EXPECT_EQ(genstk.np, npsecn);
  EXPECT_DOUBLE_EQ(genstk.wei(1), 1.1); // the projectile is not a product
  for (int i = 2; i <= 11; ++i) {
    EXPECT_DOUBLE_EQ(genstk.wei(i), (1.0 + 0.1 * i) / k);
    for (int c = 1; c < k; ++c) {
      const int n = 11 + (i - 2) * (k - 1) + c;
      EXPECT_EQ(genstk.wei(n), genstk.wei(i));
      EXPECT_EQ(genstk.tki(n), genstk.tki(i));
      EXPECT_EQ(genstk.plr(n), genstk.plr(i));
      EXPECT_EQ(genstk.cxr(n), genstk.cxr(i));
      EXPECT_EQ(genstk.infext(n), i);
    }
  }
}

TEST_F(TransportServicesTest, SpinisRefusesWhenTheCopiesDoNotFit) {
  std::vector<double> tk(15000, 1.0);
  fill_products(1, tk);
  int npsecn = genstk.np;
  spinis(2.0, npsecn);
  EXPECT_EQ(npsecn, 15001);
  EXPECT_EQ(genstk.np, 15001);
  EXPECT_DOUBLE_EQ(genstk.wei(2), 1.2);
  EXPECT_EQ(unit_text("fort.15"),
            " *** Spinis: splitting not performed for missing room in common Genstk ***\n");
}

// ---- eventx ------------------------------------------------------------------------------------

TEST_F(TransportServicesTest, EventxKeepsTheProjectileAsTheBiasingFactorSays) {
  // The Glauber stage of the fast hadrons shares their momentum with the chain models'
  // parameters, at the defaults a run starts with.
  test::SavedResonanceTables resonance_tables;
  test::load_resonance_tables(); // the hadron-nucleon collisions' channels, as START loads them
  test::ChainModelRecords chain_models;
  test::load_chain_models();
  test::start_nuclear_models(); // the cascade events need the nuclear-model start-up
  Saved<Genflg> keep{genflg};
  genflg.laltgn = false;
  genflg.levpgn = true;
  trackr.wscrng = 1.0;
  // b = 0.3: the projectile always goes on with 0.7 in entry 1; the event's products follow it
  // with the share 0.3.
  double b = 0.3;
  eventx(13, 1.7, 1.0, 0, 0.6, 0.8, -2, 0, 0, 1.0, 5, b);
  EXPECT_EQ(genstk.np0, 1);
  EXPECT_EQ(genstk.kpart(1), 13);
  EXPECT_DOUBLE_EQ(genstk.wei(1), 0.7);
  EXPECT_DOUBLE_EQ(genstk.tki(1), 1.0);
  EXPECT_DOUBLE_EQ(genstk.czr(1), 0.8);
  for (int k = 2; k <= genstk.np; ++k) EXPECT_DOUBLE_EQ(genstk.wei(k), 0.3);
  // b = 0: no projectile, products with the full weight.
  b = 0.0;
  eventx(13, 1.7, 1.0, 0, 0, 1, -2, 0, 0, 1.0, 5, b);
  EXPECT_EQ(genstk.np0, 0);
  for (int k = 1; k <= genstk.np; ++k) EXPECT_DOUBLE_EQ(genstk.wei(k), 1.0);
  // b = -0.3: the projectile survives with its full weight in about 70 % of the calls and the
  // factor reads +0.3 afterwards.
  int nsurv = 0;
  const int ncall = 4000;
  for (int i = 0; i < ncall; ++i) {
    b = -0.3;
    eventx(13, 1.7, 1.0, 0, 0, 1, -2, 0, 0, 1.0, 5, b);
    EXPECT_EQ(b, 0.3);
    if (genstk.np0 == 1) {
      ++nsurv;
      EXPECT_EQ(genstk.wei(1), 1.0);
    }
  }
  EXPECT_NEAR(nsurv / double(ncall), 0.7, 4 * std::sqrt(0.21 / ncall));
}

TEST_F(TransportServicesTest, EventxGivesASurvivingCarbonIonItsFullIdentity) {
  Saved<Genflg> keep{genflg};
  genflg.laltgn = genflg.levpgn = false;
  paprop.ibarch(-2) = 12;
  paprop.ichrge(-2) = 6;
  double b = 0.5;
  eventx(-2, 5.3, 1.2, 0, 0, 1, -2, 0, 0, 2.0, 5, b);
  EXPECT_EQ(genstk.np0, 1);
  EXPECT_EQ(genstk.kpart(1), -601230);
  EXPECT_DOUBLE_EQ(genstk.wei(1), 1.0);
}

TEST_F(TransportServicesTest, EventxWithTheDefaultUserGeneratorStops) {
  Saved<Genflg> keep{genflg};
  genflg.laltgn = true;
  double b = 0.0;
  try {
    eventx(1, 1.7, 1.0, 0, 0, 1, -2, 0, 0, 1.0, 5, b);
    FAIL() << "no stop";
  } catch (const rt::Stop& e) { EXPECT_NE(e.status, 0); }
  EXPECT_NE(unit_text("fort.11").find("DUMMY EVENTU CALLED"), std::string::npos);
}

// ---- donimb -------------------------------------------------------------------------------------

TEST_F(TransportServicesTest, DonimbUsesTheNeutronImportancesAndCounters) {
  Saved<Lowneu> keep{lowneu};
  constexpr long kNeuImp = kImp + 100;
  constexpr int kNeuCnt = kCnt + 100;
  addrcm.kinbgn = kNeuImp;
  rrcoun.icnbgn = kNeuCnt;
  blnkcm.zero_words(2L * kNeuCnt + 1, 2L * (kNeuCnt + 6 * kRegions + 1));
  for (int r = 1; r <= kRegions; ++r) blnkcm.iset(kNeuImp + r, 10000);
  blnkcm.iset(kNeuImp + 2, 80000); // ratio 8 from region 1, 0.125 back to region 1
  lowneu.limprn = false;
  double wee = 1.0;
  try {
    donimb(1e-8, 1, 2, 0, 0, 0, 0, 0, 1, wee);
    FAIL() << "no stop";
  } catch (const rt::Stop&) {}
  lowneu.limprn = true;
  // Same region without the user routine: nothing happens.
  donimb(1e-8, 2, 2, 0, 0, 0, 0, 0, 1, wee);
  EXPECT_EQ(wee, 1.0);
  EXPECT_EQ(qvzstk.npqvza, 0);
  // Ratio 8: five copies of weight 1/5 (the particle itself and four on the stack), counted
  // with the neutron counters only.
  trackr.wtrack = 1.0;
  donimb(1e-8, 1, 2, 0, 0, 0, 0, 0, 1, wee);
  EXPECT_DOUBLE_EQ(wee, 0.2);
  EXPECT_EQ(qvzstk.npqvza, 4);
  EXPECT_EQ(blnkcm.dget(kNeuCnt + 3 * kRegions + 2), 1.0);
  EXPECT_DOUBLE_EQ(blnkcm.dget(kNeuCnt + 5 * kRegions + 2), 0.2);
  EXPECT_EQ(counter(3, 2), 0.0);
  // Ratio 0.125 is played as 0.2: survivors carry five times the weight.
  for (int i = 0; i < 50; ++i) {
    double w = 1.0;
    donimb(1e-8, 2, 1, 0, 0, 0, 0, 0, 1, w);
    EXPECT_TRUE(w == 0.0 || w == 5.0) << w;
  }
  EXPECT_EQ(blnkcm.dget(kNeuCnt + 0 * kRegions + 1), 50.0);
  blnkcm.zero_words(2L * kNeuCnt + 1, 2L * (kNeuCnt + 6 * kRegions + 1));
}

// ---- pphnev -------------------------------------------------------------------------------------

TEST_F(TransportServicesTest, PphnevPushesThePhotonWithItsBiasedWeight) {
  const double spa[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const int isp[11] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  constexpr int kMat = 5;
  qvzmat.medqvz(3, 1) = kMat;
  trackr.iprodc = 1;
  paprop.lprbsi = false;
  const auto request = [&](double& wee, bool& lpsurv) {
    int h = 0;
    resnuc.ichbln = 1;
    pphnev(0.02, 0, 0, 1, -2, 0, 0, 1.0, 2.0, 3.0, 3, 0, wee, 0.5, 1e-9, 2, 4, spa, isp, h, 0.03,
           lpsurv);
    EXPECT_EQ(resnuc.ichbln, 0);
  };
  // Factor 0.2 in a flagged material: entry of weight 0.2 w, the photon goes on with 0.8 w.
  paprop.biasin(7) = 0.2;
  qvzmat.libsnm(kMat) = true;
  double wee = 1.5;
  bool lpsurv = false;
  request(wee, lpsurv);
  EXPECT_TRUE(lpsurv);
  EXPECT_DOUBLE_EQ(wee, 1.2);
  ASSERT_EQ(qvzstk.npqvza, 1);
  EXPECT_DOUBLE_EQ(qvzstk.wtqvz(1), 0.3);
  EXPECT_EQ(qvzstk.iloqvz(1), 7);
  EXPECT_TRUE(qvzstk.lfrphn(1));
  EXPECT_EQ(qvzstk.frcphn(1), -0.03);
  EXPECT_EQ(qvzstk.tkeqvz(1), 0.02);
  EXPECT_EQ(qvzstk.loqvz(1), 2);
  EXPECT_EQ(qvzstk.louse(1), 4);
  EXPECT_EQ(qvzstk.sparek(11, 1), 11.0);
  EXPECT_EQ(qvzstk.ispark(1, 1), 11);
  EXPECT_EQ(qvzstk.numpar(1), qvzstk.nparma);
  // Material without the flag: full-weight entry, the photon leaves the shower.
  qvzmat.libsnm(kMat) = false;
  wee = 1.5;
  request(wee, lpsurv);
  EXPECT_FALSE(lpsurv);
  EXPECT_EQ(qvzstk.wtqvz(2), 1.5);
  // Factor -0.2: entry of 0.2 w, the photon keeps w in about 80 % of the calls.
  paprop.biasin(7) = -0.2;
  qvzmat.libsnm(kMat) = true;
  int nsurv = 0;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    qvzstk.npqvza = 2;
    wee = 1.0;
    request(wee, lpsurv);
    EXPECT_EQ(wee, 1.0);
    EXPECT_DOUBLE_EQ(qvzstk.wtqvz(3), 0.2);
    nsurv += lpsurv;
  }
  EXPECT_NEAR(nsurv / double(n), 0.8, 4 * std::sqrt(0.16 / n));
}

TEST_F(TransportServicesTest, PphnevRefusesWhenTheStackIsFull) {
  pphnev_reset();
  const double spa[11] = {};
  const int isp[11] = {};
  paprop.biasin(7) = 0.0;
  qvzmat.medqvz(3, 1) = 5;
  const auto request = [&](int ntop) {
    qvzstk.npqvza = ntop;
    double wee = 1.0;
    bool lpsurv = true;
    int h = 0;
    pphnev(0.02, 0, 0, 1, -2, 0, 0, 0, 0, 0, 3, 0, wee, 0.0, 0.0, 1, 0, spa, isp, h, 0.03, lpsurv);
    EXPECT_FALSE(lpsurv);
    return qvzstk.npqvza - ntop;
  };
  EXPECT_EQ(request(39970), 1);
  const int before = pphnev_refusals();
  EXPECT_EQ(request(39971), 0);
  // One list-directed line: a leading blank and a blank between the two texts.
  const std::string line = "  **** Photonuclear interaction not performed  because of missing "
                           "room in VORAN stack ***\n";
  rt::flush_all_units();
  EXPECT_EQ(slurp("fort.11"), line);
  EXPECT_EQ(slurp("fort.15"), line);
  // More than 1000 refusals in a run stop it.
  bool stopped = false;
  for (int i = before + 1; i <= 1001 && !stopped; ++i) {
    try {
      request(39971);
    } catch (const rt::Stop& e) {
      stopped = true;
      EXPECT_NE(e.status, 0);
      EXPECT_GT(pphnev_refusals(), 1000);
      EXPECT_EQ(e.message, "PPHNEV_NMSSRM");
    }
  }
  EXPECT_TRUE(stopped);
  qvzstk.npqvza = 0;
  pphnev_reset();
}

} // namespace
} // namespace voran
