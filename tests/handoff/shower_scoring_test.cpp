// What the shower scoring hands to the scoring entries, the energy balance and the user dump,
// seen through the recording doubles: one electron on the stack, every scoring code.
#include <fenv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "emshower/shower_services.hpp"
#include "handoff/dump_recorder.hpp"
#include "records/eleinp.hpp"
#include "records/flgsco.hpp"
#include "records/genstk.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/rdcycm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"

namespace voran {
namespace {

class ShowerScoring : public ::testing::Test {
protected:
  void SetUp() override {
    Wydstk& w = wydstk;
    w.npwyd = w.npstrt = 1;
    set(1, -1, 5.51099906, 0, 0, 1);
    w.xwyd(1) = 1;
    w.ywyd(1) = 2;
    w.zwyd(1) = 40;
    w.irwyd(1) = 4;
    wydtrn = Wydtrn{};
    wydtrn.edep = 2.0;
    wydtrn.irold = 3;
    wydtrn.irnew = 4;
    wydaux.tustep = 0.5;
    trackr.wscrng = 3;
    trackr.wcinou = -3;
    trackr.ltrack = 2;
    trackr.jtrack = 3;
    trackr.ntrack = 1;
    trackr.xtrack(0) = 1;
    trackr.ytrack(0) = 2;
    trackr.ztrack(0) = 39;
    trackr.tkniel = 0;
    for (int i = 1; i <= 3; ++i) trackr.dptrck(i, 1) = 0.1 * i;
    rdcycm.lrddcy = false;
    flgsco.ltrflx = flgsco.lbnflx = flgsco.lbxflx = flgsco.lntchr = true;
    mgddcm.lddraw = mgddcm.ledraw = mgddcm.ludraw = true;
    mulbou.uold = mulbou.vold = 0;
    mulbou.wold = 1;
    mulbou.unorml = mulbou.vnorml = 0;
    mulbou.wnorml = 1;
    wydrgn.medwyd(3, 1) = 1;
    wydrgn.medwyd(4, 1) = 2;
    wydcmp.zsqwyd(1) = 64;
    wydcmp.zsqwyd(2) = 82 * 82;
    sumcou = Sumcou{};
    test::clear_scoring_calls();
    test::dump_calls().clear();
  }
  // Entry k: charge ich, total energy et (MeV) along (u, v, w).
  static void set(int k, int ich, double et, double u, double v, double w) {
    Wydstk& s = wydstk;
    s.ichwyd(k) = ich;
    s.etwyd(k) = et;
    s.uwyd(k) = u;
    s.vwyd(k) = v;
    s.wwyd(k) = w;
    s.upol(k) = -2;
    s.vpol(k) = s.wpol(k) = 0;
    s.wtwyd(k) = 1;
  }
  test::Saved<Wydstk> s1_{wydstk};
  test::Saved<Wydtrn> s2_{wydtrn};
  test::Saved<Wydaux> s3_{wydaux};
  test::Saved<Trackr> s4_{trackr};
  test::Saved<Flgsco> s5_{flgsco};
  test::Saved<Mgddcm> s6_{mgddcm};
  test::Saved<Mulbou> s7_{mulbou};
  test::Saved<Wydrgn> s8_{wydrgn};
  test::Saved<Wydcmp> s9_{wydcmp};
  test::Saved<Sumcou> s10_{sumcou};
  test::Saved<Rdcycm> s11_{rdcycm};
  test::Saved<Genstk> s12_{genstk};
};

std::string signature() {
  std::string s;
  for (const auto& c : test::scoring_calls())
    s += std::string(c.entry) + "(" + std::to_string(c.ij) + "," + std::to_string(c.icall) + ") ";
  for (const auto& d : test::dump_calls())
    s += std::string(d.entry) + ":" + std::to_string(d.icode) + " ";
  return s;
}

// Every scoring code of an electron with 2 MeV to score at weight 3 (0.006 GeV weighted): the
// scoring entries with particle and caller codes, the dump codes and the energy-balance slot.
TEST_F(ShowerScoring, EveryCodeReachesItsEntries) {
  struct Case {
    int iarg;
    const char* calls;
    int slot; // edpsco slot that takes 0.006 GeV, 0 none
  };
  const Case cases[] = {
      {-1, "endraw:24 ", 9},
      {0, "geoden(211,-2) ", 2},
      {1, "geoden(211,-3) endraw:21 ", 2},
      {2, "geoden(211,-3) endraw:22 ", 2},
      {3, "geoden(211,-5) geochr(3,-5) endraw:23 ", 5},
      {4, "geoden(211,-2) endraw:20 ", 2},
      {5, "geotrk(3,-1) geobdx(3,-4) mgdraw:2 bxdraw:29 ", 0},
      {6, "geomom(231,-2) geomom(232,-2) geomom(233,-2) ", 0},
      {7, "", 0},
      {8, "geochr(3,-2) ", 0},
      {9, "geochr(3,-3) ", 0},
      {10, "geochr(3,-3) ", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    wydsco(c.iarg);
    EXPECT_EQ(signature(), c.calls) << c.iarg;
    for (int s = 1; s <= 11; ++s)
      EXPECT_NEAR(sumcou.edpsco(s, 1), s == c.slot ? 0.006 : 0.0, 1e-15) << c.iarg << " " << s;
    EXPECT_EQ(trackr.iprodc, 1);
  }
  // The time cut books the weight as killed; the step's track length is weight times length at
  // the mid-step energy; an escape scores into the region entered.
  SetUp();
  wydsco(-1);
  EXPECT_EQ(sumcou.wekill(3, 1), 3.0);
  SetUp();
  wydsco(5);
  const auto trk = test::scoring_calls_of("geotrk");
  ASSERT_EQ(trk.size(), 1u);
  EXPECT_DOUBLE_EQ(trk[0].amount, 1.5);
  EXPECT_DOUBLE_EQ(trk[0].energy, 0.006);
  EXPECT_EQ(trk[0].mreg, 3);
  SetUp();
  wydsco(3);
  EXPECT_EQ(test::scoring_calls_of("geoden")[0].mreg, 4);
  EXPECT_EQ(test::scoring_calls_of("geoden")[0].icntr, 1);
  // A photon has no continuous loss; radioactive-decay radiation goes to the second column.
  SetUp();
  wydstk.ichwyd(1) = 0;
  wydsco(0);
  EXPECT_EQ(signature(), "");
  SetUp();
  rdcycm.lrddcy = true;
  wydsco(0);
  EXPECT_EQ(trackr.iprodc, 2);
  EXPECT_NEAR(sumcou.edpsco(2, 2), 0.006, 1e-15);
}

// A local deposit on a boundary entered in the step lies 5e-14 (relative) beyond it along the
// old direction, after a reflection as much before it, otherwise on it; the continuous loss is
// scored at the middle of the step.
TEST_F(ShowerScoring, DepositPointOffTheBoundary) {
  struct Case {
    int irold;
    bool reflected, field;
    double z;
  };
  const Case cases[] = {{3, false, false, 40 + 40 * 5e-14},
                        {4, true, false, 40 - 40 * 5e-14},
                        {4, false, false, 40},
                        {3, false, true, 40}};
  for (const Case& c : cases) {
    SetUp();
    wydtrn.irold = c.irold;
    wydtrn.lrflbx = c.reflected;
    wydtrn.lemagn = c.field;
    wydsco(1);
    const auto d = test::scoring_calls_of("geoden");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].z, c.z) << c.irold << c.reflected << c.field;
    EXPECT_EQ(d[0].x, 1.0);
  }
  SetUp();
  wydsco(0);
  EXPECT_EQ(test::scoring_calls_of("geoden")[0].z, 39.5);
  // A negative deposit is reported, never scored.
  SetUp();
  wydtrn.edep = -1;
  wydsco(2);
  EXPECT_EQ(signature(), "");
  EXPECT_EQ(sumcou.edpsco(2, 1), 0.0);
}

// The charge at a boundary goes to the old side when the reflection probability beats the
// random number, else to the new one; from a region without shower medium always to the new.
TEST_F(ShowerScoring, ChargeAtBoundarySide) {
  struct Case {
    double rndrfl;
    int medold;
    int region;
    double z;
  };
  const Case cases[] = {
      {0.0, 1, 3, 40 - 40 * 5e-14}, {1.0, 1, 4, 40 + 40 * 5e-14}, {0.0, 0, 4, 40 + 40 * 5e-14}};
  for (const Case& c : cases) {
    SetUp();
    wydstk.etwyd(1) = 0.51099906 + 0.01; // 10 keV: reflection likely but below 1
    wydtrn.rndrfl = c.rndrfl;
    wydrgn.medwyd(3, 1) = c.medold;
    wydsco(9);
    const auto q = test::scoring_calls_of("geochr");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].mreg, c.region) << c.rndrfl << c.medold;
    EXPECT_EQ(q[0].z, c.z);
    EXPECT_EQ(q[0].amount, -3.0);
  }
}

// Grazing incidence gives 1/2 for both media: 0.5 (1 - 0.5 + 0.25). At 1 GeV and above the
// probability is far below the rounding of 1 - p: it stays finite (and tiny) with the traps on.
TEST_F(ShowerScoring, ReflectionProbability) {
  EXPECT_DOUBLE_EQ(peprfl(0.001, 0.0, 8, 82), 0.375);
  EXPECT_DOUBLE_EQ(peprfl(5.0, 1e-16, 8, 8), 0.375);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  double p[4];
  const double e[4] = {1e-5, 1e-3, 1.0, 100.0};
  for (int i = 0; i < 4; ++i) p[i] = peprfl(e[i], 0.7, 8, 82);
  fedisableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::isfinite(p[i])) << e[i];
    EXPECT_GE(p[i], 0.0);
    EXPECT_LT(p[i], 0.5);
  }
  EXPECT_GT(p[0], p[1]);
  EXPECT_LT(p[2], 1e-50);
  EXPECT_EQ(p[3], 0.0);
  // Head-on the probability is the bare p of the new medium times the old-side factor.
  EXPECT_LT(peprfl(1e-3, 1.0, 82, 82), peprfl(1e-3, 0.5, 82, 82));
}

// The user dump lists the products in the order of the interaction: Compton scattering the
// photon first, bremsstrahlung the charged particle first; energies and momenta in GeV.
TEST_F(ShowerScoring, UserDumpOrder) {
  struct Case {
    int icode;
    int ich2, ich3; // charges of entries 2 (npstrt) and 3 (top)
    int first, second;
  };
  const Case cases[] = {{219, -1, 0, 7, 3}, {219, 0, -1, 7, 3}, {208, 0, -1, 3, 7},
                        {208, -1, 0, 3, 7}, {212, 1, -1, 4, 3}, {212, -1, 1, 4, 3},
                        {217, 1, -1, 4, 3}};
  for (const Case& c : cases) {
    SetUp();
    wydstk.npstrt = 2;
    wydstk.npwyd = 3;
    set(2, c.ich2, 3.0, 1, 0, 0);
    set(3, c.ich3, 2.0, 0, 1, 0);
    wydstk.irwyd(3) = 4;
    wydusr(c.icode);
    ASSERT_EQ(test::dump_calls().size(), 1u);
    EXPECT_EQ(test::dump_calls()[0].icode, c.icode);
    EXPECT_EQ(test::dump_calls()[0].mreg, 4);
    EXPECT_EQ(genstk.kpart(1), c.first) << c.icode << " " << c.ich2 << c.ich3;
    EXPECT_EQ(genstk.kpart(2), c.second) << c.icode << " " << c.ich2 << c.ich3;
    EXPECT_EQ(genstk.np, 0);
  }
  // Charged: T = E - m, p = sqrt(T (T + 2m)); photon: T = p = E.
  SetUp();
  wydstk.npstrt = 2;
  wydstk.npwyd = 3;
  set(2, -1, 3.0, 1, 0, 0);
  set(3, 0, 2.0, 0, 1, 0);
  wydusr(219);
  EXPECT_DOUBLE_EQ(genstk.tki(1), 0.002);
  EXPECT_DOUBLE_EQ(genstk.plr(1), 0.002);
  EXPECT_DOUBLE_EQ(genstk.tki(2), 0.003 - 0.00051099906);
  EXPECT_DOUBLE_EQ(genstk.plr(2), std::sqrt((0.003 - 0.00051099906) * (0.003 + 0.00051099906)));
  EXPECT_EQ(genstk.cyr(1), 1.0);
  EXPECT_EQ(genstk.cxrpol(1), -2.0);
  // No dump without the switch, nor for photonuclear events.
  SetUp();
  mgddcm.ludraw = false;
  wydusr(219);
  SetUp();
  wydusr(227);
  EXPECT_TRUE(test::dump_calls().empty());
}

} // namespace
} // namespace voran
