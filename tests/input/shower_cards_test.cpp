#include "input/shower_cards.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/genflg.hpp"
#include "records/mgddcm.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;

class ShowerCards : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    erysav = Erysav{};
  }
  test::Saved<Wydswt> s1_{wydswt};
  test::Saved<Wydrgn> s2_{wydrgn};
  test::Saved<Wydmat> s3_{wydmat};
  test::Saved<Qvzmat> s4_{qvzmat};
  test::Saved<Genflg> s5_{genflg};
  test::Saved<Parevt> s6_{parevt};
  test::Saved<Thrscm> s7_{thrscm};
  test::Saved<Mgddcm> s8_{mgddcm};
  test::Saved<Chmgdd> s9_{chmgdd};
  test::Saved<Quemgd> s10_{quemgd};
  test::Saved<Erysav> s11_{erysav};
};

const std::string kOldHadronNotice =
    "\n\n !!!! Old (VORAN87-92) style photo/electrohadro production "
    "no longer working !!!!\n\n\n";

TEST_F(ShowerCards, WydSwitchAndThresholds) {
  {
    const double what[6] = {};
    wydcrd(what, "        ");
    EXPECT_TRUE(wydswt.lwydon);
    EXPECT_EQ(wydswt.wydeth, 0);
    EXPECT_EQ(wydswt.wydpth, 0);
    EXPECT_EQ(wydswt.wydhet, 0.77);
    EXPECT_EQ(wydswt.wydhpt, 0.77);
    EXPECT_EQ(wydswt.wydbia, 1);
    EXPECT_FALSE(wydswt.lwydph || wydswt.lwydeh);
    EXPECT_EQ(drain(11), "");
  }
  {
    // The electron threshold follows the photon one as a total energy unless given.
    const double what[6] = {0, 0.001, 0, 0, 0, 0};
    wydcrd(what, "WYD-OFF ");
    EXPECT_FALSE(wydswt.lwydon);
    EXPECT_EQ(wydswt.wydoff.trimmed(), "WYD-OFF");
    EXPECT_EQ(wydswt.wydpth, 0.001);
    EXPECT_EQ(wydswt.wydeth, 0.001 + 0.00051099906);
    const double what2[6] = {0, 0.001, 0.002, 0, 0, 0};
    wydcrd(what2, "");
    EXPECT_EQ(wydswt.wydeth, 0.002);
    EXPECT_TRUE(wydswt.lwydon);
    EXPECT_EQ(wydswt.wydoff.trimmed(), "");
    EXPECT_EQ(drain(11), "");
  }
  // The retired hadron-production options are stored with a notice on both units.
  for (const auto& [w1, w4, lph, leh] : std::vector<std::tuple<double, double, bool, bool>>{
           {1, 0, true, false}, {2, 0, false, true}, {3, 0, true, true}, {0, 0.5, false, false}}) {
    SCOPED_TRACE(w1);
    const double what[6] = {w1, 0, 0, w4, 0, 0};
    wydcrd(what, "");
    EXPECT_EQ(wydswt.lwydph, lph);
    EXPECT_EQ(wydswt.lwydeh, leh);
    EXPECT_EQ(wydswt.wydhpt, w4 > 0 ? w4 : 0.77);
    EXPECT_EQ(drain(11), kOldHadronNotice);
    EXPECT_EQ(drain(15), kOldHadronNotice);
  }
}

TEST_F(ShowerCards, WydrayCodesPerRegion) {
  // Option -> code: Rayleigh when positive, S(q,Z) for |1| and |2|, Pz(q,Z) for |2|.
  const std::vector<std::pair<double, int>> cases = {{1, 1},  {2, 3}, {3, -1}, {4, 2}, {5, 3},
                                                     {6, -2}, {7, 0}, {9, 0},  {-1, 0}};
  for (const auto& [option, code] : cases) {
    SCOPED_TRACE(option);
    wydrgn.iraylr.fill(55);
    const double what[6] = {option, 3, 7, 2, 0, 0};
    erycrd(what, "");
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(wydrgn.iraylr(r), r % 2 == 1 && r >= 3 ? code : 55) << r;
  }
  // Option 0 changes nothing; the default range is region 2.
  wydrgn.iraylr.fill(55);
  const double zero[6] = {0, 0, 0, 0, 0, 0};
  erycrd(zero, "");
  EXPECT_EQ(wydrgn.iraylr(2), 55);
  const double one[6] = {1, 0, 0, 0, 0, 0};
  erycrd(one, "");
  EXPECT_EQ(wydrgn.iraylr(2), 1);
  EXPECT_EQ(wydrgn.iraylr(3), 55);
  // A region beyond the region tables stops the run before anything is written.
  const double far[6] = {1, 19990, 20001, 1, 0, 0};
  const auto out = run([&] { erycrd(far, ""); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  EXPECT_EQ(wydrgn.iraylr(19990), 55);
  EXPECT_EQ(drain(11), "\n *** WYDRAY card: region 20001 exceeds the limit of 20000 ***\n" +
                           abort_lines("ERYCRD", "REGION INDEX ABOVE 20000"));
}

TEST_F(ShowerCards, WydfixAppendsEntriesUpToTheList) {
  {
    // A print flag before any entry has nothing to mark.
    const double what[6] = {};
    efxcrd(what, "PRINT   ");
    EXPECT_TRUE(wydmat.lfxtmx);
    EXPECT_EQ(erysav.nefix, 0);
  }
  {
    const double what[6] = {5, 3, 0, 0.5, 7, 0.05};
    efxcrd(what, "PRINT   ");
    ASSERT_EQ(erysav.nefix, 2);
    EXPECT_EQ(wydmat.istpe(1), 5);
    EXPECT_EQ(wydmat.estepe(1), 1); // at most 1
    EXPECT_EQ(wydmat.istpe(2), 7);
    EXPECT_EQ(wydmat.estepe(2), 0.05);
    EXPECT_TRUE(wydmat.lpemdt(1) && wydmat.lpemdt(2));
  }
  {
    const double what[6] = {9, 0.2, 0, 0, 0, 0};
    efxcrd(what, "NOPRINT ");
    ASSERT_EQ(erysav.nefix, 3);
    EXPECT_EQ(wydmat.istpe(3), 9);
    EXPECT_FALSE(wydmat.lpemdt(3));
    EXPECT_TRUE(wydmat.lpemdt(2));
  }
  // The list holds 702 entries: the 703rd stops the run with a message naming the card.
  const double three[6] = {3, 0.1, 4, 0.1, 5, 0.1};
  for (int n = 3; n < 702; n += 3) efxcrd(three, "");
  EXPECT_EQ(erysav.nefix, 702);
  EXPECT_EQ(wydmat.istpe(702), 5);
  const auto out = run([&] { efxcrd(three, ""); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  EXPECT_EQ(erysav.nefix, 702);
  const std::string msg = "\n *** WYDFIX card: entry 703 exceeds the limit of 702 ***\n" +
                          abort_lines("EFXCRD", "MORE THAN 702 WYDFIX ENTRIES");
  EXPECT_EQ(drain(11), msg);
  EXPECT_EQ(drain(15), msg);
}

TEST_F(ShowerCards, WydfluoKeepsTheOtherFlagBits) {
  qvzmat.mulflg.fill(4194432);
  const double on[6] = {1, 4, 8, 2, 0, 0};
  eflcrd(on, "");
  eflcrd(on, "");
  for (int m = 3; m <= 9; ++m)
    EXPECT_EQ(qvzmat.mulflg(m), m % 2 == 0 && m <= 8 ? 4194432 + 1073741824 : 4194432) << m;
  const double off[6] = {-1, 4, 0, 0, 0, 0};
  eflcrd(off, "");
  EXPECT_EQ(qvzmat.mulflg(4), 4194432);
  EXPECT_EQ(qvzmat.mulflg(6), 4194432 + 1073741824);
  // Default range: material 3; WHAT(1) = 0 changes nothing.
  const double dflt[6] = {1, 0, 0, 0, 0, 0};
  eflcrd(dflt, "");
  EXPECT_EQ(qvzmat.mulflg(3), 4194432 + 1073741824);
  const double none[6] = {0, 6, 0, 0, 0, 0};
  eflcrd(none, "");
  EXPECT_EQ(qvzmat.mulflg(6), 4194432 + 1073741824);
  // Materials beyond the tables stop the run.
  const double far[6] = {1, 700, 720, 0, 0, 0};
  const auto out = run([&] { eflcrd(far, ""); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  EXPECT_EQ(qvzmat.mulflg(700), 4194432);
  EXPECT_EQ(drain(11), "\n *** WYDFLUO card: material 720 exceeds the limit of 710 ***\n" +
                           abort_lines("EFLCRD", "MATERIAL INDEX ABOVE 710"));
}

TEST_F(ShowerCards, EventypeSwitches) {
  struct Case {
    double w3;
    const char* sdum;
    bool lheavy, liontr, lhvtrn;
    int khvtrn;
  };
  const Case cases[] = {
      {1, "", true, false, false, 0},         {2, "", true, true, true, 6},
      {4, "", true, false, true, 4},          {9, "", true, false, true, 6},
      {-1, "", true, false, true, 6},         {-5, "", false, false, false, 0},
      {0, "KANLIX  ", true, true, true, 6},   {1, "KANLIX  ", true, false, false, 0},
      {0, "EVAP    ", false, false, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w3 << " " << c.sdum);
    genflg.laltgn = true;
    genflg.levpgn = false;
    parevt.lheavy = thrscm.liontr = thrscm.lhvtrn = false;
    thrscm.khvtrn = 3;
    const double what[6] = {0, 0, c.w3, 0, 0, 0};
    evtcrd(what, c.sdum);
    EXPECT_FALSE(genflg.laltgn);
    EXPECT_TRUE(genflg.levpgn);
    EXPECT_EQ(parevt.lheavy, c.lheavy);
    EXPECT_EQ(thrscm.liontr, c.liontr);
    EXPECT_EQ(thrscm.lhvtrn, c.lhvtrn);
    EXPECT_EQ(thrscm.khvtrn, c.khvtrn);
    const std::string box =
        c.w3 == 0 ? ""
                  : "\n " + std::string(78, '*') + "\n ****" + std::string(70, ' ') +
                        "****\n ****        EVENTYPE: WHAT(3) is obsolete, use card IONTRANS "
                        "instead        ****\n ****" +
                        std::string(70, ' ') + "****\n " + std::string(78, '*') + "\n\n";
    EXPECT_EQ(drain(11), box);
    EXPECT_EQ(drain(15), box);
  }
  // An unknown model is reported and the evaporation model is used.
  const double what[6] = {};
  evtcrd(what, "NEWMODEL");
  EXPECT_TRUE(genflg.levpgn);
  EXPECT_EQ(drain(11), " Unknown production requested - EVAP model assumed.\n");
}

TEST_F(ShowerCards, EventypeEvaporationParametersStop) {
  const std::string q70 = "   " + std::string(70, '?') + "\n";
  const std::string box = "\n" + q70 + q70 +
                          "   ????? Are you sure you want to change evaporation parameters us- "
                          "?????\n   ????? ing the old EVENTYPE interface instead of the PHYSICS "
                          "card ?????\n" +
                          q70 + q70;
  for (int field : {0, 1}) {
    double what[6] = {};
    what[field] = 1;
    const auto out = run([&] { evtcrd(what, ""); });
    EXPECT_TRUE(out.stopped && out.status != 0);
    const std::string expect = box + abort_lines("EVTCRD", "IMPROPER USE OF EVENTYPE");
    EXPECT_EQ(drain(11), expect);
    EXPECT_EQ(drain(15), expect);
  }
}

TEST_F(ShowerCards, UserdumpContents) {
  struct Case {
    double w2, w3;
    bool source, traj, deposits;
    int unit;
  };
  const Case cases[] = {
      {0, 0, true, true, true, 18},   {0, 1, true, false, false, 18},
      {0, 2, false, true, false, 18}, {0, 3, false, false, true, 18},
      {0, 4, true, true, false, 18},  {0, 5, true, false, true, 18},
      {0, 6, false, true, true, 18},  {0, 7, false, false, false, 18},
      {49, -3, true, true, true, 49}, {-1, 0, false, false, false, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w2 << " " << c.w3);
    mgddcm = Mgddcm{};
    const double what[6] = {100, c.w2, c.w3, 0, 0, 0};
    dmpcrd(what, "          ");
    EXPECT_EQ(mgddcm.lsdraw, c.source);
    EXPECT_EQ(mgddcm.lddraw, c.traj);
    EXPECT_EQ(mgddcm.ledraw, c.deposits);
    EXPECT_EQ(mgddcm.iodraw, c.unit);
    EXPECT_EQ(chmgdd.cfdraw, "MGDRAW");
  }
  // User events, the file name, and a negative WHAT(1) switching everything off.
  const double user[6] = {100, 0, 1, 1, 0, 0};
  dmpcrd(user, "mydump.out");
  EXPECT_TRUE(mgddcm.ludraw);
  EXPECT_EQ(chmgdd.cfdraw, "mydump.out");
  const double off[6] = {-100, 25, 0, 0, 0, 0};
  dmpcrd(off, "");
  EXPECT_FALSE(mgddcm.ludraw || mgddcm.lsdraw || mgddcm.lddraw || mgddcm.ledraw);
  EXPECT_EQ(mgddcm.iodraw, 25);
  EXPECT_EQ(chmgdd.cfdraw, "mydump.out");
  // The old dump is gone.
  for (double d : {0.0, 99.0, -99.0}) {
    const double old[6] = {d, 0, 0, 0, 0, 0};
    const auto out = run([&] { dmpcrd(old, ""); });
    EXPECT_TRUE(out.stopped && out.status != 0);
    EXPECT_EQ(drain(11), "  *** Old dump file obsolete and no longer implemented ***\n");
  }
}

TEST_F(ShowerCards, UserdumpQuenchingPairs) {
  const double first[6] = {0.0126, 0, 0, 0, 0.01, 1e-5};
  dmpcrd(first, "UDQUENCH  ");
  ASSERT_EQ(quemgd.nqemgd, 2);
  EXPECT_TRUE(quemgd.lqemgd);
  EXPECT_DOUBLE_EQ(quemgd.brkmg1(1), 12.6);
  EXPECT_EQ(quemgd.brkmg2(1), 0);
  EXPECT_DOUBLE_EQ(quemgd.brkmg1(2), 10);
  EXPECT_DOUBLE_EQ(quemgd.brkmg2(2), 10);
  // Ten pairs at most: the rest is dropped with a message, the run goes on.
  const double three[6] = {0.02, 0, 0.02, 0, 0.02, 0};
  for (int k = 0; k < 3; ++k) dmpcrd(three, "UDQUENCH");
  EXPECT_EQ(quemgd.nqemgd, 10);
  const std::string msg = "\n  *** Maximum number of quenching options for Mgdraw exceeded. Last "
                          "ignored ***\n\n";
  EXPECT_EQ(drain(11), msg);
  EXPECT_EQ(drain(15), msg);
  EXPECT_EQ(mgddcm.iodraw, 18); // nothing else of the card is used
}

} // namespace
} // namespace voran
