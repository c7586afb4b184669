// A popped particle before its first step: the weight window of its region (roulette and
// splitting), the neutral-kaon state, the track set-up and the routing to the black hole, forced
// events, the shower, the time limit, the threshold treatment or ordinary stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hadronic/hadronic_xsec.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/cmwydl.hpp"
#include "records/dpdxcm.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/phnccm.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/wwindw.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"
#include "support/tempdir.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kSqrtHalf = 0.7071067811865475;

class PopRouting : public test::TempDirTest {
protected:
  // Double bases in the pool of the test's window limits and density factors.
  static constexpr int kLow = 3000, kHigh = 3050, kMult = 3100, kDens = 3150;
  static constexpr double kWlow = 1.0, kWup = 2.0;

  void SetUp() override {
    test::load_nuclear_data();
    TempDirTest::SetUp();
    derive_particle_properties();
    kst = KaskadState{};
    qvzstk.npqvza = 0;
    qvzstk.nstmax = 0;
    trackr = Trackr{};
    trackr.iprodc = 1;
    sumcou = Sumcou{};
    sgtbcm = Sgtbcm{};
    rrcoun = Rrcoun{};
    wwindw = Wwindw{};
    cmtime = Cmtime{};
    wydswt = Wydswt{};
    phnccm = Phnccm{};
    for (int r = 1; r <= 3; ++r) {
      qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = r; // black hole, vacuum, hydrogen
      cmwydl.lmgfon(r, 1) = cmwydl.lelfon(r, 1) = false;
    }
    qvzmat.medqvz(4, 1) = qvzmat.medqvz(4, 2) = 11; // iron
    cmwydl.lmgfon(4, 1) = cmwydl.lelfon(4, 1) = false;
    // Density factors 1 in every region used.
    addrcm.krfbgn = 2L * kDens;
    for (int r = 1; r <= 4; ++r) {
      blnkcm.dset(kDens + 2 * r - 1, 1.0);
      blnkcm.dset(kDens + 2 * r, 1.0);
    }
    // The weight window of region 4: [1, 2], energy scale 1, valid below 1e5 GeV without
    // widening below 1e4 GeV.
    wwindw.iwlbgn = kLow;
    wwindw.iwhbgn = kHigh;
    wwindw.iwmbgn = kMult;
    for (int r = 1; r <= 4; ++r) {
      blnkcm.dset(kLow + r, r == 4 ? kWlow : -1.0);
      blnkcm.dset(kHigh + r, r == 4 ? kWup : 1e30);
      blnkcm.dset(kMult + r, 1.0);
    }
    wwindw.ethww1.fill(1e5);
    wwindw.ethww2.fill(1e4);
  }
  void TearDown() override {
    for (int d = kLow; d <= kDens + 10; ++d) blnkcm.dset(d, 0.0);
    TempDirTest::TearDown();
  }

  // Pushes a particle on the stack as the main loop leaves it just before the pop-time work.
  static void popped(int ij, double ekin, double w, int reg = 4, int llo = 2) {
    Qvzstk& q = qvzstk;
    const int t = ++q.npqvza;
    q.iloqvz(t) = ij;
    q.tkeqvz(t) = ekin;
    q.pmoqvz(t) = std::sqrt(ekin * (ekin + 2 * paprop.am(ij)));
    q.wtqvz(t) = w;
    q.nrgqvz(t) = reg;
    q.xqvz(t) = 1;
    q.yqvz(t) = 2;
    q.zqvz(t) = 3;
    q.txqvz(t) = q.tyqvz(t) = 0;
    q.tzqvz(t) = 1;
    q.txpol(t) = -2;
    q.typol(t) = q.tzpol(t) = 0;
    q.aknshr(t) = -2;
    q.lfrphn(t) = false;
    q.dfnear(t) = 0.5;
    kst.ij = ij;
    kst.ekin = ekin;
    kst.mreg = reg;
    kst.llo = llo;
    kst.lephad = (ij == 3 || ij == 4 || ij == 7) ? 2 : 1;
    trackr.atrack = 0;
  }
  // All weights left by a pop: the stack entries from the bottom, then the particle in hand.
  static std::vector<double> weights(int from) {
    std::vector<double> w;
    for (int n = from; n <= qvzstk.npqvza; ++n) w.push_back(qvzstk.wtqvz(n));
    w.push_back(kst.wee);
    return w;
  }

  Saved<KaskadState> s0_{kst};
  Saved<Qvzstk> s1_{qvzstk};
  Saved<Trackr> s2_{trackr};
  Saved<Sumcou> s3_{sumcou};
  Saved<Sgtbcm> s4_{sgtbcm};
  Saved<Rrcoun> s5_{rrcoun};
  Saved<Wwindw> s6_{wwindw};
  Saved<Cmtime> s7_{cmtime};
  Saved<Wydswt> s8_{wydswt};
  Saved<Phnccm> s9_{phnccm};
  Saved<Qvzmat> s10_{qvzmat};
  Saved<Cmwydl> s11_{cmwydl};
  Saved<Addrcm> s12_{addrcm};
  Saved<Paprop> s13_{paprop};
  Saved<Part> s14_{part};
  Saved<Thrscm> s15_{thrscm};
  Saved<Prvsdc> s16_{prvsdc};
  Saved<Dpdxcm> s17_{dpdxcm};
  Saved<Mulbou> s18_{mulbou};
  Saved<Ltclcm> s19_{ltclcm};
  Saved<Cmmdnr> s20_{cmmdnr};
  Saved<Qvzcmp> s21_{qvzcmp};
};

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Above the window the particle is halved and copied at most three times, and only while the
// new copy is still more than 50 times above the upper limit; the last copy is transported.
TEST_F(PopRouting, SplittingAboveTheWindow) {
  struct Case {
    double ratio;
    std::vector<double> parts; // fractions of w, bottom of the stack first
  };
  const Case cases[] = {
      {1000, {0.5, 0.25, 0.125, 0.125}},
      {200, {0.5, 0.25, 0.25}},
      {80, {0.5, 0.5}},
      {2, {0.5, 0.5}}, // within 50 times the limit after one halving
      {1, {1.0}},      // at the upper limit: untouched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    qvzstk.npqvza = 0;
    qvzstk.nstmax = 0;
    const double w = c.ratio * kWup;
    popped(8, 1.0, w);
    EXPECT_EQ(kaskad_pop_adjust(), Kstep::route);
    std::vector<double> expect;
    for (double f : c.parts) expect.push_back(f * w);
    EXPECT_EQ(weights(1), expect);
    // The copies are the same particle.
    for (int n = 1; n <= qvzstk.npqvza; ++n) EXPECT_EQ(qvzstk.iloqvz(n), 8);
    // Each copy raises the stack's high-water mark.
    const int high = expect.size() > 1 ? static_cast<int>(expect.size()) : 0;
    EXPECT_EQ(qvzstk.nstmax, high);
  }
}

// Between the two energy limits the window widens linearly towards the factor wwexwd at the
// upper one: a particle that would be split or rouletted at low energy may be left alone.
TEST_F(PopRouting, WindowWidensWithEnergy) {
  wwindw.ethww1(8) = 3.0;
  wwindw.ethww2(8) = 1.0;
  wwindw.wwexwd(8) = 10;
  struct Case {
    double ekin, w;
    int copies; // entries left after the pop (0: the particle alone)
  };
  // At 2 GeV the widening is halfway: upper limit x 5.5, lower limit x 0.55.
  const Case cases[] = {
      {2.0, 10.0, 0},
      {2.0, 12.0, 1}, // 12 > 11 = 5.5 x 2
      {0.5, 10.0, 1}, // no widening below ethww2
      {2.0, 0.6, 0},  // 0.6 >= 0.55: not rouletted, weight kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    qvzstk.npqvza = 0;
    popped(8, c.ekin, c.w);
    EXPECT_EQ(kaskad_pop_adjust(), Kstep::route);
    EXPECT_EQ(qvzstk.npqvza, c.copies);
    if (c.copies == 0) { EXPECT_EQ(kst.wee, c.w); }
  }
  // Above ethww1 there is no window at all.
  qvzstk.npqvza = 0;
  popped(8, 3.5, 1000.0);
  EXPECT_EQ(kaskad_pop_adjust(), Kstep::route);
  EXPECT_EQ(qvzstk.npqvza, 0);
  EXPECT_EQ(kst.wee, 1000.0);
}

// Below the window: a weight at the lower limit is kept; below it the particle survives with
// probability w / (1.3 w_low) and then carries 1.3 w_low.
TEST_F(PopRouting, RussianRouletteBelowTheWindow) {
  popped(8, 1.0, kWlow);
  EXPECT_EQ(kaskad_pop_adjust(), Kstep::route);
  EXPECT_EQ(kst.wee, kWlow);

  const int n = 4000;
  int survived = 0;
  for (int k = 0; k < n; ++k) {
    qvzstk.npqvza = 0;
    popped(8, 1.0, 1.3 * kWlow * 0.5);
    // State carried by the entry that a killed particle must not leave behind.
    qvzstk.lchqvz(1) = true;
    qvzstk.dchqvz(1) = 0.25;
    qvzstk.txpol(1) = 0.6;
    qvzstk.lraddc(1) = true;
    const Kstep next = kaskad_pop_adjust();
    if (next == Kstep::route) {
      ++survived;
      ASSERT_DOUBLE_EQ(kst.wee, 1.3 * kWlow);
    } else {
      ASSERT_EQ(next, Kstep::main_loop);
      ASSERT_EQ(qvzstk.npqvza, 0); // killed and popped
      ASSERT_EQ(qvzstk.aknshr(1), -2.0);
      ASSERT_FALSE(qvzstk.lchqvz(1));
      ASSERT_EQ(qvzstk.dchqvz(1), 0.0);
      ASSERT_EQ(qvzstk.txpol(1), -2.0);
      ASSERT_FALSE(qvzstk.lraddc(1));
    }
  }
  const double sigma = std::sqrt(0.25 / n);
  EXPECT_NEAR(static_cast<double>(survived) / n, 0.5, 5 * sigma);
}

// Primaries, regions without window and exempt radiation are not played.
TEST_F(PopRouting, WindowNotApplied) {
  struct Case {
    int reg, llo;
    bool lwwprm, lpvdhm;
  };
  const Case cases[] = {
      {3, 2, true, true},  // region without window
      {4, 1, false, true}, // primary, windows not for primaries
      {4, 2, true, false}, // importance and window biasing off for this radiation
  };
  for (const Case& c : cases) {
    qvzstk.npqvza = 0;
    wwindw.lwwprm = c.lwwprm;
    prvsdc.lpvdhm(3, 1) = c.lpvdhm;
    popped(8, 1.0, 1000 * kWup, c.reg, c.llo);
    EXPECT_EQ(kaskad_pop_adjust(), Kstep::route);
    EXPECT_EQ(qvzstk.npqvza, 0);
    EXPECT_EQ(kst.wee, 1000 * kWup);
  }
}

// Near the top of the stack the splitting is skipped with a message on the error unit.
TEST_F(PopRouting, NoSplittingWithoutStackRoom) {
  struct Case {
    int below; // entries under the particle
    int after; // entries left after the pop
    bool message;
  };
  const Case cases[] = {{39947, 39947, true}, {39946, 39949, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below);
    qvzstk.npqvza = c.below;
    popped(8, 1.0, 1000 * kWup);
    EXPECT_EQ(kaskad_pop_adjust(), Kstep::route);
    EXPECT_EQ(qvzstk.npqvza, c.after);
  }
  rt::close_all_units();
  EXPECT_EQ(count_of(slurp("fort.15"),
                     "*** Kaskad: splitting not performed for missing room in Voran stack ***"),
            1);
}

// A K0 or anti-K0 starts as an equal mixture of K-short and K-long unless it continues with its
// own amplitude; K-short and K-long choose how they interact.
TEST_F(PopRouting, NeutralKaonState) {
  struct Case {
    int ij;
    double aknshr, akshrt, aklong;
  };
  const Case cases[] = {
      {24, -2, kSqrtHalf, kSqrtHalf},
      {25, -2, -kSqrtHalf, kSqrtHalf},
      {24, 0.6, 0.6, 0.8},
      {25, -0.8, -0.8, 0.6},
      {24, 1.0, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aknshr);
    qvzstk.npqvza = 0;
    popped(c.ij, 1.0, 1.0, 3);
    qvzstk.aknshr(1) = c.aknshr;
    trackr.atrack = 2e-9;
    EXPECT_EQ(kaskad_pop_adjust(), Kstep::route);
    EXPECT_DOUBLE_EQ(trackr.akshrt, c.akshrt);
    EXPECT_NEAR(trackr.aklong, c.aklong, 1e-15);
    EXPECT_TRUE(sgtbcm.lkaon0);
    EXPECT_FALSE(sgtbcm.lkaosl);
    EXPECT_EQ(kst.ageka0, 2e-9);
    EXPECT_EQ(kst.ijdc, sgtbcm.lkshrt ? 19 : 12);
    EXPECT_EQ(kst.ttmnlf, paprop.tmnlf(kst.ijdc));
    EXPECT_EQ(qvzstk.aknshr(0), -2.0); // the amplitude was taken over
  }
  // A fresh K0 is K-short half of the time.
  const int n = 4000;
  int kshort = 0;
  for (int k = 0; k < n; ++k) {
    qvzstk.npqvza = 0;
    popped(24, 1.0, 1.0, 3);
    kaskad_pop_adjust();
    kshort += sgtbcm.lkshrt ? 1 : 0;
  }
  EXPECT_NEAR(static_cast<double>(kshort) / n, 0.5, 5 * std::sqrt(0.25 / n));

  // K-short and K-long keep their own decay code.
  for (int ij : {19, 12}) {
    qvzstk.npqvza = 0;
    popped(ij, 1.0, 1.0, 3);
    kaskad_pop_adjust();
    EXPECT_TRUE(sgtbcm.lkaosl);
    EXPECT_FALSE(sgtbcm.lkaon0);
    EXPECT_EQ(kst.ijdc, ij);
  }
  qvzstk.npqvza = 0;
  popped(13, 1.0, 1.0, 3);
  kaskad_pop_adjust();
  EXPECT_FALSE(sgtbcm.lkaosl || sgtbcm.lkaon0);
  EXPECT_EQ(kst.ijdc, 13);
  EXPECT_EQ(kst.ttmnlf, paprop.tmnlf(13));
}

// The track set-up takes the entry off the stack into entry 0 and builds the transport state.
TEST_F(PopRouting, TrackSetup) {
  dpdxcm.maltmt(11) = 12;
  cmtime.tctffp(1) = 1e-6;
  cmtime.tdelap(1) = 2e-7;
  cmtime.tstart = 5e-7;
  cmwydl.lmgfon(4, 1) = true;
  struct Case {
    int ij;
    double txpol, typol, tzpol;
    bool forced;
    int miat;
  };
  const Case cases[] = {
      {1, 0.6, 0.8, 0.0, false, 12}, // charged: the alternative material's energy-loss data
      {8, -2.0, 0.3, 0.4, true, 11}, // neutral: the material itself; unpolarised
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ij);
    qvzstk.npqvza = 1; // one entry below
    popped(c.ij, 2.0, 0.75);
    const int t = qvzstk.npqvza;
    qvzstk.txpol(t) = c.txpol;
    qvzstk.typol(t) = c.typol;
    qvzstk.tzpol(t) = c.tzpol;
    qvzstk.lfrphn(t) = c.forced;
    qvzstk.frcphn(t) = 4.5;
    qvzstk.cmpath(t) = 17;
    EXPECT_EQ(kaskad_track_setup(), Kstep::route);
    EXPECT_EQ(qvzstk.npqvza, 1);
    EXPECT_EQ(qvzstk.nstaol, 0);
    EXPECT_EQ(qvzstk.iloqvz(0), c.ij);
    EXPECT_FALSE(qvzstk.lfrphn(0));
    EXPECT_EQ(kst.lcfrph, c.forced);
    EXPECT_EQ(kst.cfrcph, 4.5);
    EXPECT_EQ(kst.wee, 0.75);
    EXPECT_EQ(trackr.wtrack, 0.75);
    EXPECT_EQ(trackr.wscrng, 0.75);
    EXPECT_EQ(trackr.cmtrck, 17.0);
    EXPECT_EQ(cmmdnr.ddnear, 0.5);
    EXPECT_EQ(kst.pla, qvzstk.pmoqvz(2));
    EXPECT_DOUBLE_EQ(trackr.etrack, paprop.am(c.ij) + 2.0);
    EXPECT_EQ(trackr.cxtrpl, c.txpol);
    EXPECT_EQ(trackr.cytrpl, c.txpol < -1 ? 0.0 : c.typol);
    EXPECT_EQ(kst.mmat, 11);
    EXPECT_EQ(kst.miat, c.miat);
    EXPECT_TRUE(kst.lemagn);
    EXPECT_EQ(kst.newreg, kst.mreg);
    EXPECT_EQ(mulbou.nrgbef, kst.mreg);
    EXPECT_DOUBLE_EQ(cmtime.tcutof, c.ij == 1 ? 1.7e-6 : 5e-7);
  }
}

// The routing order: black hole, forced event, shower, time limit, threshold, ordinary stepping.
TEST_F(PopRouting, RoutingOrder) {
  struct Case {
    const char* what;
    int ij, mmat;
    bool emon;
    double atrack, tcutof, ethr, ekin;
    Kstep next;
  };
  const Case cases[] = {
      {"photon in vacuum, shower off", 7, 2, false, 0, 1, 0.01, 0.5, Kstep::event_setup},
      {"photon in matter, shower off", 7, 11, false, 0, 1, 0.01, 0.5, Kstep::em_handoff},
      {"photon in vacuum, shower on", 7, 2, true, 0, 1, 0.01, 0.5, Kstep::em_handoff},
      {"photon in matter over the time limit", 7, 11, false, 2, 1, 0.01, 0.5, Kstep::em_handoff},
      {"photon in vacuum over the time limit", 7, 2, false, 2, 1, 0.01, 0.5, Kstep::time_kill},
      {"proton over the time limit", 1, 11, false, 1, 1, 0.01, 0.5, Kstep::time_kill},
      {"time limit before threshold", 1, 11, false, 2, 1, 1.0, 0.5, Kstep::time_kill},
      {"proton at its threshold in matter", 1, 11, false, 0, 1, 0.5, 0.5, Kstep::below_threshold},
      {"proton below threshold in vacuum", 1, 2, false, 0, 1, 1.0, 0.5, Kstep::event_setup},
      {"neutron below threshold in vacuum", 8, 2, false, 0, 1, 1.0, 0.5, Kstep::below_threshold},
      {"proton above threshold", 1, 11, false, 0, 1, 0.01, 0.5, Kstep::event_setup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kst.ij = c.ij;
    kst.lephad = (c.ij == 7) ? 2 : 1;
    kst.mmat = c.mmat;
    kst.ekin = c.ekin;
    kst.lcfrph = false;
    wydswt.lwydon = c.emon;
    trackr.atrack = c.atrack;
    cmtime.tcutof = c.tcutof;
    thrscm.ethrij(c.ij) = c.ethr;
    EXPECT_EQ(kaskad_route(), c.next);
  }
}

// A particle popped in the black hole deposits its energy there; the message is printed at most
// eleven times in a run.
TEST_F(PopRouting, BlackHole) {
  const int n = 15;
  for (int k = 0; k < n; ++k) {
    qvzstk.npqvza = 0;
    popped(8, 0.25, 2.0, 1);
    ASSERT_EQ(kaskad_track_setup(), Kstep::route);
    EXPECT_EQ(kst.mmat, 1);
    EXPECT_EQ(kaskad_route(), Kstep::finished);
  }
  EXPECT_DOUBLE_EQ(sumcou.edpsco(5, 1), n * (paprop.amdisc(8) + 0.25) * 2.0);
  rt::close_all_units();
  const std::string listing = slurp("fort.11");
  EXPECT_EQ(count_of(listing, " **** Stack particle in the black hole!!"), 11);
  EXPECT_EQ(kst.black_hole_messages, 11);

  // A particle stacked outside every region of the geometry has no region data: it is
  // treated as being in the black hole.
  for (int reg : {0, qvzmat.nregs + 1}) {
    qvzstk.npqvza = 0;
    popped(8, 0.25, 2.0, reg);
    EXPECT_EQ(kaskad_pop_adjust(), Kstep::route);
    EXPECT_EQ(kst.mmat, 1);
    EXPECT_FALSE(kst.lemagn);
    EXPECT_EQ(kaskad_route(), Kstep::finished);
  }
  EXPECT_DOUBLE_EQ(sumcou.edpsco(5, 1), (n + 2) * (paprop.amdisc(8) + 0.25) * 2.0);
}

// A pending forced event: a neutrino, or a particle in a material with photonuclear
// interactions, interacts at once; otherwise, with the old-style photoproduction switch, the
// particle is stepped to the stored distance and interacts there.
TEST_F(PopRouting, ForcedEvents) {
  phnccm.ifphnc(11) = 1111;
  // A water-like compound of hydrogen and oxygen: the atom density of each component follows
  // from its partial density.
  const int water = matini::npredf + 1;
  qvzmat.icomp(water) = 1;
  qvzcmp.icompl(water) = 2;
  const int element[] = {3, 8};
  const double partial[] = {0.1119, 0.8881};
  qvzmat.rho(water) = 0;
  for (int k = 0; k < 2; ++k) {
    qvzcmp.matnum(k + 1) = element[k];
    qvzcmp.contnt(k + 1) = partial[k];
    qvzcmp.aocmbc(k + 1) = 6.0221367e23 * partial[k] / qvzmat.amss(element[k]) * 1e-24;
    qvzmat.rho(water) += partial[k];
  }
  qvzmat.amss(water) = 18.0;
  struct Case {
    int ij, mmat;
    bool lwydph;
    Kstep next;
    bool neutrino, photonuclear;
  };
  const Case cases[] = {
      {27, 2, false, Kstep::inelastic, true, false},
      {7, 11, false, Kstep::inelastic, false, true},
      {13, 3, false, Kstep::event_setup, false, false},
      {13, 3, true, Kstep::neutral_step, false, false},
      {13, water, true, Kstep::neutral_step, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ij);
    kst = KaskadState{};
    kst.ij = c.ij;
    kst.lephad = c.ij == 7 ? 2 : 1;
    kst.mmat = c.mmat;
    kst.ekin = 2.0;
    kst.pla = std::sqrt(2.0 * (2.0 + 2 * paprop.am(c.ij)));
    kst.sfrhot = 1.0;
    kst.lcfrph = true;
    kst.cfrcph = 6.5;
    kst.sigtot = 99.0; // left by an earlier particle: the forced event must not use it
    wydswt.lwydph = c.lwydph;
    cmtime.tcutof = 1;
    EXPECT_EQ(kaskad_route(), c.next);
    EXPECT_EQ(kst.lntrno, c.neutrino);
    EXPECT_EQ(kst.lnwphn, c.photonuclear);
    if (c.next == Kstep::inelastic) {
      EXPECT_EQ(kst.sigmci, -6.5);
      EXPECT_EQ(kst.sigmct, -6.5);
      EXPECT_EQ(kst.sigmce, 0.0);
      EXPECT_LT(kst.sigtot, 2e-15); // no collision estimate for an event at the spot
    }
    if (c.next == Kstep::neutral_step) {
      // The material's inelastic length as a whole, at its density.
      double sine = 0, ainl = 0;
      siginm(c.ij, c.mmat, kst.ekin, kst.pla, sine, ainl);
      const double sigma = qvzmat.rho(c.mmat) / ainl;
      EXPECT_TRUE(kst.lforin);
      EXPECT_NEAR(kst.sigmci, sigma, 1e-12 * sigma);
      EXPECT_NEAR(kst.sigmct, sigma, 1e-12 * sigma);
      EXPECT_EQ(kst.rcmevt, 6.5);
      EXPECT_NEAR(kst.amfprs, 6.5 * sigma, 1e-12 * 6.5 * sigma);
      EXPECT_NEAR(kst.sigtot, sigma, 1e-12 * sigma);
    }
  }
}

// Without the shower code an electron, positron or photon in a material deposits its energy on
// the spot; with no energy to give nothing happens.
TEST_F(PopRouting, ElectromagneticHandoffWithShowerOff) {
  struct Case {
    int ij;
    double ekin;
    Kstep next;
    int icall; // caller code of the deposit (0: none)
  };
  const Case cases[] = {
      {7, 0.1, Kstep::finished, 504}, {7, 0.3, Kstep::finished, 502},
      {7, 0.2, Kstep::finished, 502}, {4, 0.05, Kstep::finished, 504},
      {7, 0.0, Kstep::main_loop, 0},  {3, 0.0, Kstep::main_loop, 0},
  };
  double expect = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ij);
    SCOPED_TRACE(c.ekin);
    kst.ij = c.ij;
    kst.ekin = c.ekin;
    kst.wee = 0.5;
    kst.mreg = 4;
    kst.mmat = 11;
    trackr.ntrack = 3;
    test::clear_scoring_calls();
    EXPECT_EQ(kaskad_em_handoff(), c.next);
    const auto deposits = test::scoring_calls_of("geoden");
    if (c.next == Kstep::finished) {
      const double e = (paprop.amdisc(c.ij) + c.ekin) * 0.5;
      expect += e;
      EXPECT_EQ(trackr.ntrack, 0);
      EXPECT_EQ(mulbou.nrgbef, 4);
      // Handed over as electromagnetic energy in the particle's region.
      ASSERT_EQ(deposits.size(), 1u);
      EXPECT_EQ(deposits[0].ij, 211);
      EXPECT_EQ(deposits[0].icall, c.icall);
      EXPECT_EQ(deposits[0].mreg, 4);
      EXPECT_DOUBLE_EQ(deposits[0].amount, e);
      EXPECT_EQ(deposits[0].icntr, 0);
    } else {
      EXPECT_TRUE(deposits.empty());
    }
    EXPECT_DOUBLE_EQ(sumcou.edpsco(2, 1), expect);
  }
  EXPECT_GT(expect, 0.0);
}

} // namespace
} // namespace voran
