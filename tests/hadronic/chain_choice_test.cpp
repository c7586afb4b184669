// Hadron draw from the candidate lists of a chain break and the lightest hadrons of the chain
// ends, on the build-time hadron tables.
#include "hadronic/chain_choice.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/random.hpp"
#include "records/crqrks.hpp"
#include "records/finpar.hpp"
#include "records/hdslcm.hpp"
#include "records/inpdat.hpp"
#include "records/korvcm.hpp"
#include "records/part.hpp"
#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class ChainChoice : public test::TempDirTest {
protected:
  test::Saved<Finpar> finpar_{finpar};
  test::Saved<Chfnpr> chfnpr_{chfnpr};
  test::Saved<Hdslcm> hdslcm_{hdslcm};
  test::Saved<Crqrks> crqrks_{crqrks};
  void SetUp() override {
    TempDirTest::SetUp();
    fl64in(57, 0, 0, 0);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    TempDirTest::TearDown();
  }
  static long drawn() { return rm64cm.ntot; }
  // Candidate list 1 of hdslcm: codes, probabilities; masses from the hadron table.
  static void list(std::initializer_list<std::pair<int, double>> c, int side = 1) {
    int j = 0;
    for (auto [code, p] : c) {
      ++j;
      hdslcm.kidsel(j, side) = code;
      hdslcm.pidsel(j, side) = p;
      hdslcm.aidsel(j, side) = part.am(code);
      hdslcm.atdsel(j, side) = part.am(code) + 0.5;
      hdslcm.pxdsel(j, side) = 0.1 * j;
      hdslcm.pydsel(j, side) = 0.2 * j;
      hdslcm.pzdsel(j, side) = 0.3 * j;
    }
    hdslcm.nidsel(side) = j;
    hdslcm.nqdsel(side) = 2;
  }
};

TEST_F(ChainChoice, WeightedDrawNeverTakesAZeroProbabilityCandidate) {
  // Pi0 first with probability 0, then rho0 and eta: the pion must never come out.
  int counts[4] = {};
  for (int n = 0; n < 4000; ++n) {
    list({{23, 0.0}, {33, 0.75}, {31, 0.25}});
    bool lmnmss = false;
    const long before = drawn();
    hdsmpl(3, 0, 1, lmnmss);
    ASSERT_EQ(drawn() - before, 1);
    ASSERT_FALSE(lmnmss);
    const int j = hdslcm.jidsel(1);
    ASSERT_GE(j, 2);
    ++counts[j];
    // The entry is written from the drawn candidate.
    ASSERT_EQ(finpar.nref(3), hdslcm.kidsel(j, 1));
    ASSERT_EQ(finpar.hef(3), hdslcm.atdsel(j, 1));
    ASSERT_EQ(finpar.pzf(3), 0.3 * j);
    ASSERT_EQ(finpar.noqrk(3), 2);
    ASSERT_EQ(finpar.ichf(3), part.ich(hdslcm.kidsel(j, 1)));
  }
  EXPECT_NEAR(counts[2] / 4000.0, 0.75, 0.03);
  EXPECT_EQ(std::string(chfnpr.anf(3).view()).substr(0, 3), counts[3] > 0 ? "ETA" : "RHO");
}

TEST_F(ChainChoice, LightestCandidateWhenAllProbabilitiesVanishOrWhenAsked) {
  // Rho0, pi0, pi0 again (equal mass): the first pi0 is the lightest.
  list({{33, 0.0}, {23, 0.0}, {23, 0.0}});
  bool lmnmss = false;
  long before = drawn();
  hdsmpl(1, 0, 1, lmnmss);
  EXPECT_TRUE(lmnmss);
  EXPECT_EQ(drawn() - before, 1); // the weighted draw's deviate only
  EXPECT_EQ(hdslcm.jidsel(1), 2);
  EXPECT_EQ(finpar.nref(1), 23);

  list({{33, 0.9}, {31, 0.05}, {23, 0.05}}, 2);
  lmnmss = true;
  before = drawn();
  hdsmpl(2, 0, 2, lmnmss);
  EXPECT_TRUE(lmnmss);
  EXPECT_EQ(drawn(), before);
  EXPECT_EQ(hdslcm.jidsel(2), 3);
  EXPECT_EQ(finpar.amf(2), part.am(23));
}

TEST_F(ChainChoice, EmptyCandidateListStopsTheRunNamingHdsmpl) {
  // Both ways of drawing: weighted and lightest.  The entry must not be written.
  for (bool lightest : {false, true}) {
    list({{13, 1.0}});
    hdslcm.nidsel(1) = 0;
    finpar.nref(2) = 99;
    bool lmnmss = lightest;
    EXPECT_THROW(hdsmpl(2, 0, 1, lmnmss), rt::Stop);
    EXPECT_EQ(finpar.nref(2), 99);
  }
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find("Abort called from HDSMPL reason NO CANDIDATE HADRON"),
            std::string::npos)
      << slurp("fort.15");
}

TEST_F(ChainChoice, TracePrintsTheCodeAndTheNewEntry) {
  list({{13, 1.0}});
  bool lmnmss = false;
  hdsmpl(1, 1, 1, lmnmss);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_NE(out.find(" 13=INDEX"), std::string::npos) << out;
  // Three integers for four I3 fields: the record ends at the fourth, before the label.
  EXPECT_NE(out.find("\n PI+      0.140   1   0  13"), std::string::npos) << out;
  EXPECT_EQ(out.find("NAME,MASS"), std::string::npos) << out;
}

TEST_F(ChainChoice, LightestEndHadrons) {
  struct Case {
    int kfa[4], iopt;
    int ie00, ie01, iude, jh10;
    double am0, am1;
  };
  const double kp = part.am(15), prot = part.am(1), pi0 = part.am(23);
  EXPECT_DOUBLE_EQ(kp, 0.493646);
  EXPECT_DOUBLE_EQ(prot, 0.93827231);
  EXPECT_DOUBLE_EQ(pi0, 0.1349764);
  const Case cases[] = {
      {{3, 9, 0, 0}, 3, 0, 1, -7, -7, kp, kp},     // s s-bar: kaons; iude untouched
      {{8, 7, 7, 0}, 4, 1, 0, 2, 54, prot, pi0},   // d-bar against u-bar u-bar
      {{1, 2, 7, 8}, 5, 1, 0, 1, 54, prot, prot},  // ud against u-bar d-bar
      {{1, 2, 7, 8}, 1, 0, 1, -7, -7, -3.0, -3.0}, // kind 1: sides only
      {{1, 2, 7, 8}, 2, 1, 0, -7, -7, -3.0, -3.0}, // others: reversed sides only
  };
  for (const Case& c : cases) {
    int ie00 = -1, ie01 = -1, iude = -7, jh10 = -7, ja10 = -7;
    SideD amhdll;
    amhdll(0) = amhdll(1) = -3.0;
    const long before = drawn();
    hdllst(c.kfa[0], c.kfa[1], c.kfa[2], c.kfa[3], c.iopt, inpdat.imps, ie00, ie01, iude, jh10,
           ja10, amhdll);
    EXPECT_EQ(drawn(), before);
    EXPECT_EQ(ie00, c.ie00) << c.iopt;
    EXPECT_EQ(ie01, c.ie01) << c.iopt;
    EXPECT_EQ(iude, c.iude) << c.iopt;
    EXPECT_EQ(jh10, c.jh10) << c.iopt;
    EXPECT_DOUBLE_EQ(amhdll(0), c.am0) << c.iopt;
    EXPECT_DOUBLE_EQ(amhdll(1), c.am1) << c.iopt;
    if (c.iopt == 5) EXPECT_EQ(ja10, 54); // u u d: Delta+ partner of the proton
  }
}

TEST_F(ChainChoice, GivenTransverseMomentumKeepsTheSignOfTheLongitudinalOne) {
  struct Case {
    double hps, he, hma, hpz;
    int ll;
    double want_hpz, want_hps;
  };
  const Case cases[] = {
      {0.3, 1.0, 0.14, -0.1, 0, -std::sqrt(0.8904), 0.3},
      {0.3, 1.0, 0.14, 0.1, 1, -std::sqrt(0.8904), 0.3},
      {0.3, 1.0, 0.14, -0.0, 1, std::sqrt(0.8904), 0.3},
      {1.2, 1.0, 0.14, 0.5, 0, 0.0, std::sqrt(1.0 - 0.14 * 0.14)}, // too large: all transverse
  };
  for (const Case& c : cases) {
    double hps = c.hps, hpx = 9, hpy = 9, hpz = c.hpz;
    const long before = drawn();
    impuls(c.he, c.hma, hps, hpx, hpy, hpz, c.ll, 2.0, 0.0, 1.0, 0.0, 0.0, true, -1000, 0, 1,
           false);
    EXPECT_EQ(drawn(), before);
    EXPECT_NEAR(hpz, c.want_hpz, 1e-15) << c.hps << " " << c.ll;
    EXPECT_NEAR(hps, c.want_hps, 1e-15);
    EXPECT_EQ(hpx, 9.0); // with lctsqs the azimuth is left to the caller
  }
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find("IMPULS:EKTRN"), std::string::npos);
  // Without lctsqs the azimuth completes the vector.
  double hps = 0.3, hpx = 0, hpy = 0, hpz = 1;
  impuls(1.0, 0.14, hps, hpx, hpy, hpz, 1, 2.0, 0.0, 1.0, 0.0, 0.0, false, -1000, 0, 1, false);
  EXPECT_NEAR(std::hypot(hpx, hpy), 0.3, 1e-15);
  EXPECT_NEAR(hpx * hpx + hpy * hpy + hpz * hpz, 1.0 - 0.14 * 0.14, 1e-14);
}

TEST_F(ChainChoice, LowKineticEnergyGivesAUniformLongitudinalMomentum) {
  const double hma = 0.14, he = hma + 0.03;
  const double p = std::sqrt(0.03 * (hma + he));
  std::vector<double> counts(10, 0.0);
  for (int n = 0; n < 20000; ++n) {
    double hps = 0, hpx, hpy, hpz = 0;
    impuls(he, hma, hps, hpx, hpy, hpz, 0, 2.0, 0.0, 1.0, 0.0, 0.0, false, 2, 0, 1, false);
    ASSERT_GT(hpz, 0.0);
    ASSERT_LE(hpz, p * (1 + 1e-15));
    ASSERT_NEAR(hps * hps + hpz * hpz, p * p, 1e-14);
    counts[std::min(9, static_cast<int>(hpz / p * 10))] += 1;
  }
  EXPECT_LT(test::chi2(counts, std::vector<double>(10, 1.0)), 27.9); // 9 dof, 0.1 %
}

TEST_F(ChainChoice, CorrelatedJetPassesTheRecoilOfEachHadronToTheNext) {
  // First hadron with pt 0.6 given, then a correlated one with pt 0.2 < 0.6: its vector must
  // come out of length 0.2, and the direction passed on stays within asin(0.2/0.6) of the
  // inherited one.
  for (int n = 0; n < 200; ++n) {
    double hps = 0.6, hpx, hpy, hpz = 1;
    impuls(2.0, 0.14, hps, hpx, hpy, hpz, 0, 2.0, 0.0, 1.0, 0.0, 0.0, false, -1000, 1, 1, false);
    const double ux = -hpx / 0.6, uy = -hpy / 0.6; // inherited direction
    double hps2 = 0.2, px2, py2, pz2 = 1;
    impuls(2.0, 0.14, hps2, px2, py2, pz2, 0, 2.0, 0.0, 1.0, 0.0, 0.0, false, -1000, 1, 2, false);
    ASSERT_NEAR(std::hypot(px2, py2), 0.2, 1e-13);
    // The new break's vector q n = T - 0.6 u points within asin(1/3) of -u.
    const double nx = px2 - 0.6 * ux, ny = py2 - 0.6 * uy;
    ASSERT_GE(-(nx * ux + ny * uy) / std::hypot(nx, ny), std::cos(std::asin(1.0 / 3.0)) - 1e-12);
  }
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.15").find("Impuls"), std::string::npos);
  // A counter out of sequence is reported and the jet goes on.
  double hps = 0.3, hpx, hpy, hpz = 1;
  impuls(2.0, 0.14, hps, hpx, hpy, hpz, 0, 2.0, 0.0, 1.0, 0.0, 0.0, false, -1000, 1, 5, false);
  EXPECT_NEAR(std::hypot(hpx, hpy), 0.3, 1e-13);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" *** Impuls: Iprjet, Icrjet, Ll, Llpjet"), std::string::npos);
}

// ---- Energy sharing at the chain ends ----

struct Sharing {
  EndFlavours q;
  SideD amhdll, e0, p0;
  int ie00 = 0, ie01 = 1;
  void run(double w, int iopt, int ie0kxv, double t) {
    eshrjt(w, q, iopt, ie0kxv, t, inpdat.imps, inpdat.imve, ie00, ie01, 1, 54, 54, amhdll,
           inpdat.qrkmss, 0.71, e0, p0);
  }
};

TEST_F(ChainChoice, EndEnergiesAreTwoBodyEnergiesOfTheEndMasses) {
  Sharing s;
  // Pair against antipair at 10 GeV: proton and antineutron-like masses on sides 1 and 0.
  s.q(1, 1) = 1;
  s.q(2, 1) = 2;
  s.q(1, 0) = 7;
  s.q(2, 0) = 8;
  s.ie00 = 1;
  s.ie01 = 0;
  s.amhdll(1) = 0.93827231;
  s.amhdll(0) = 1.2;
  const long before = drawn();
  s.run(10.0, 5, 1, 0.3);
  EXPECT_EQ(drawn(), before);
  const double w = 10.0, m0 = 0.93827231, m1 = 1.2;
  EXPECT_NEAR(s.e0(1), (w * w + m0 * m0 - m1 * m1) / (2 * w), 1e-14);
  EXPECT_NEAR(s.e0(0), (w * w + m1 * m1 - m0 * m0) / (2 * w), 1e-14);
  EXPECT_EQ(s.p0(1), std::min(s.e0(0), s.e0(1)));
  EXPECT_EQ(s.p0(0), -s.p0(1));
  // With equal option digits both momenta are the two-body momentum.
  s.run(10.0, 5, 11, 0.3);
  EXPECT_NEAR(s.p0(1), std::sqrt(s.e0(1) * s.e0(1) - m0 * m0), 1e-14);
  EXPECT_EQ(s.p0(0), -s.p0(1));
  // Below the mass sum the energy goes in proportion to the masses.
  s.amhdll(1) = 0.5;
  s.amhdll(0) = 0.7;
  s.run(1.0, 5, 1, 0.3);
  EXPECT_NEAR(s.e0(1), 0.5 / 1.2, 1e-15);
  EXPECT_NEAR(s.e0(0), 0.7 / 1.2, 1e-15);
  // One-sided chains give the whole energy to both sides; kind 3 without the option halves it.
  s.run(4.0, 1, 1, 0.3);
  EXPECT_EQ(s.e0(0), 4.0);
  EXPECT_EQ(s.p0(1), 4.0);
  s.run(4.0, 3, 0, 0.3);
  EXPECT_EQ(s.e0(1), 2.0);
  EXPECT_EQ(s.p0(0), -2.0); // side ie01 = 0 points backwards
}

TEST_F(ChainChoice, HeavierEndHadronsOnlyWhenTheEnergyAllowsThem) {
  Sharing s;
  s.q(1, 0) = 1; // u against u-bar: rho0 on both ends when heavy
  s.q(1, 1) = 7;
  s.amhdll(0) = s.amhdll(1) = part.am(23);
  const double rho = part.am(33), pi = part.am(23);
  // Sharp threshold: at 0.8 W or more the light masses always come back, one deviate drawn;
  // just below, the heavy ones stay without a deviate.
  long before = drawn();
  s.run(2.0 * rho / 0.8, 3, 2, 0.0);
  EXPECT_EQ(drawn() - before, 1);
  EXPECT_NEAR(s.e0(0), 0.5 * 2.0 * rho / 0.8, 1e-14);
  before = drawn();
  s.run(2.0 * rho / 0.8 + 1e-9, 3, 2, 0.0);
  EXPECT_EQ(drawn(), before);
  // Ramp of width t, single flavour against a pair: rho0 and Delta+ when heavy, pi0 and
  // proton when light.  At M = W - t half of the calls keep the heavy masses; at M = W none.
  s.q(1, 1) = 1;
  s.q(2, 1) = 2;
  s.amhdll(1) = part.am(1);
  const double t = 0.2, m0 = rho, m1 = part.am(54);
  for (auto [w, share] : {std::pair{m0 + m1 + t, 0.5}, std::pair{m0 + m1, 0.0}}) {
    int kept = 0;
    for (int n = 0; n < 4000; ++n) {
      s.run(w, 4, 2, t);
      const double heavy = (w * w + m0 * m0 - m1 * m1) / (2 * w);
      const double light = (w * w + pi * pi - part.am(1) * part.am(1)) / (2 * w);
      if (std::abs(s.e0(0) - heavy) < 1e-12)
        ++kept;
      else
        ASSERT_NEAR(s.e0(0), light, 1e-12);
      ASSERT_NEAR(s.e0(0) + s.e0(1), w, 1e-14);
    }
    EXPECT_NEAR(kept / 4000.0, share, 0.03) << w;
  }
}

// ---- Flavour choice at a break point ----

struct Flavours {
  Korvcm k; // the caller's bookkeeping (a local copy)
  FlavourLimits rx;
  DiquarkLimits dx;
  EndFlags lv;
  int isu = 3, iudflg = 0, noqvtx = -1;
  double mu = 0.3, md = 0.3, ms = 0.5, mc = 1.6, eta = 0.0, diq = 0.0;
  bool lpop = false;
  Flavours() {
    for (int f = 1; f <= 4; ++f) rx(f) = 20.0;
    for (int a = 1; a <= 6; ++a)
      for (int b = 1; b <= 6; ++b) dx(a, b) = 20.0;
  }
  // Break point 1 on side ll of vertex kind v from the end (kx1, kx2) with its flags.
  int run(int ll, int v, int kx1, int kx2 = 0, bool l1 = false, bool l2 = false) {
    k.iv(1, ll) = v;
    k.kfr1(0, ll) = kx1;
    k.kfr2(0, ll) = kx2;
    k.loq1(0, ll) = l1;
    k.loq2(0, ll) = l2;
    fflavr(1, ll, k.iv, rx, dx, k.kfr1, k.kfr2, k.loq1, k.loq2, k.isk12, lv, inpdat.imps, isu,
           iudflg, 2.0, 2.0, 2.0, 2.0, 1.0 / 3.0, 0.0, 0.0, 0.0, eta, lpop, 0.5, mu, md, ms, mc,
           4.5, 170.0, diq, noqvtx, false, Korvcm::kmxjcm);
    return k.kfr1(1, ll);
  }
};

TEST_F(ChainChoice, FlavourChoiceFollowsTheFlavourLevelAndCapsCharm) {
  // isu 4 with the charm limit below its threshold draws exactly as isu 3.
  Flavours a, b;
  a.isu = 4;
  a.rx(4) = 1.0;
  b.isu = 3;
  std::vector<int> fa, fb;
  fl64in(11, 0, 0, 0);
  for (int n = 0; n < 500; ++n) fa.push_back(a.run(0, 1, 1));
  fl64in(11, 0, 0, 0);
  for (int n = 0; n < 500; ++n) fb.push_back(b.run(0, 1, 1));
  EXPECT_EQ(fa, fb);
  // Charm open: its weight is capped at 0.5 % of u + d + s.
  Flavours c;
  c.isu = 4;
  c.mc = 0.3; // as light as u: the cap decides
  int nc = 0;
  const int n = 40000;
  for (int i = 0; i < n; ++i) nc += c.run(0, 1, 1) == 4;
  EXPECT_NEAR(nc / double(n), 0.005 / 1.005, 0.0012);
  // Two flavours of equal mass and limit: u and d half each; side 1 gets antiquark codes.
  Flavours d;
  d.isu = 2;
  int nu = 0;
  for (int i = 0; i < 4000; ++i) {
    const int k = d.run(1, 6, 7);
    ASSERT_TRUE(k == 7 || k == 8);
    nu += k == 7;
    ASSERT_EQ(d.k.kfr2(1, 1), 0);
    ASSERT_EQ(d.k.isk12(1, 1), 1);
  }
  EXPECT_NEAR(nu / 4000.0, 0.5, 0.03);
}

TEST_F(ChainChoice, FlavourChoiceBookkeepingOfTheNewEnd) {
  Flavours f;
  // A diquark end emitting a baryon keeps one quark; both initial quarks leave with it.
  f.run(0, 3, 1, 2, true, true);
  EXPECT_EQ(f.noqvtx, 2);
  EXPECT_EQ(f.k.kfr2(1, 0), 0);
  EXPECT_FALSE(f.k.loq1(1, 0));
  // Popcorn with the first quark: the second one and its flag stay.
  f.lv(1, 0) = f.lv(2, 0) = true;
  const int k1 = f.run(0, 4, 1, 3, true, true);
  EXPECT_GE(k1, 7);
  EXPECT_EQ(f.k.kfr2(1, 0), 3);
  EXPECT_TRUE(f.k.loq2(1, 0));
  EXPECT_EQ(f.noqvtx, 1);
  EXPECT_FALSE(f.lv(1, 0));
  EXPECT_TRUE(f.lv(2, 0));
  // A new diquark on side 0 is an antidiquark pair: both codes 7..10.
  f.run(0, 2, 1);
  EXPECT_GE(f.k.kfr1(1, 0), 7);
  EXPECT_GE(f.k.kfr2(1, 0), 7);
  EXPECT_EQ(f.noqvtx, 0);
}

TEST_F(ChainChoice, NewDiquarkWithoutARawUpWeightNeverTakesUp) {
  // The u limit lies below the u mass: u has no raw weight, neither as first nor as second
  // flavour of the new diquark, and no 0/0 is formed (traps are on).
  Flavours f;
  f.mu = 0.35;
  f.rx(1) = 0.32;
  for (int a = 1; a <= 4; ++a) f.dx(1, a) = 0.32;
  for (int n = 0; n < 2000; ++n) {
    f.run(1, 7, 1);
    ASSERT_NE(f.k.kfr1(1, 1), 1);
    ASSERT_NE(f.k.kfr2(1, 1), 1);
  }
  // Nothing can be made at all: the choice falls back to u.
  Flavours g;
  g.isu = 3;
  for (int k = 1; k <= 3; ++k) g.rx(k) = 0.1;
  g.rx(3) = 2.0; // phi open, but every quark limit below its mass
  g.rx(1) = g.rx(2) = 0.1;
  g.ms = 2.5;
  EXPECT_EQ(g.run(0, 1, 1), 1);
}

} // namespace
} // namespace voran
