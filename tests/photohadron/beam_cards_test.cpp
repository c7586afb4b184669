// Beam sides and remnants, the generator's input cards and its card driver.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "photohadron_support.hpp"

namespace voran::test {
namespace {

using PhotohadronBeamTest = PhotohadronTest;

TEST_F(PhotohadronBeamTest, ParticleSidesTakeTheirTableMassAndOnlyAPhotonKeepsAVirtuality) {
  wkt_setpar(1, 2212, 0, 2.0);
  EXPECT_EQ(pogcms.ifpap(1), 2212);
  EXPECT_EQ(pogcms.ifpab(1), 147);
  EXPECT_EQ(pogcms.pmass(1), popar2.xm_list(147));
  EXPECT_EQ(pogcms.pvirt(1), 0.0);
  EXPECT_EQ(pohdfl.ihfls(1), 1);
  wkt_setpar(2, 22, 0, -0.5);
  EXPECT_EQ(pogcms.ifpab(2), 31);
  EXPECT_EQ(pogcms.pvirt(2), 0.5);
  EXPECT_EQ(pogcms.pmass(2), 0.0);
}

TEST_F(PhotohadronBeamTest, RemnantRowsCopyTheHadronAndSplitItsDiquark) {
  struct Case {
    int side, hadron, f1, f2, ival, ch3, ba3, q1, q2, q3;
  };
  const Case cases[] = {{1, 2212, 2, 2101, 1, 3, 3, 2, 2, 1},
                        {1, -2212, -2, -2101, 1, -3, -3, -2, -2, -1},
                        {2, 2212, 2, -1, 0, 0, 0, 2, -1, 0},
                        {2, 2112, 2101, 1, 1, 0, 3, 2, 1, 1}};
  for (const Case& c : cases) {
    pohdfl.ihfld(c.side, 1) = c.f1;
    pohdfl.ihfld(c.side, 2) = c.f2;
    pohdfl.ihfls(c.side) = c.ival;
    wkt_setpar(c.side, c.hadron, -1, 0.0);
    const int r = c.side == 1 ? 23 : 24;
    EXPECT_EQ(pogcms.ifpap(c.side), 80 + c.side);
    EXPECT_EQ(pogcms.ifpab(c.side), r);
    EXPECT_EQ(pohdfl.ideqb(c.side), iwkt_pdg2id(c.hadron));
    EXPECT_EQ(popar2.ich3_list(r), c.ch3) << c.hadron;
    EXPECT_EQ(popar2.iba3_list(r), c.ba3) << c.hadron;
    EXPECT_EQ(popar2.iq_list(1, r), c.q1);
    EXPECT_EQ(popar2.iq_list(2, r), c.q2);
    EXPECT_EQ(popar2.iq_list(3, r), c.q3);
    EXPECT_EQ(pogcms.pmass(c.side), popar2.xm_list(std::abs(iwkt_pdg2id(c.hadron))));
    EXPECT_EQ(popar2.gam_list(r), popar2.gam_list(std::abs(iwkt_pdg2id(c.hadron))));
  }
  // Side 2 left row 23 (side 1's remnant) as the second case made it.
  EXPECT_EQ(popar2.ich3_list(23), -3);
}

TEST_F(PhotohadronBeamTest, InvalidSideIsReportedAndChangesNothing) {
  poinou.lpri = 5;
  const auto before = pogcms.ifpap;
  auto out = printed([] { wkt_setpar(3, 2212, 0, 0.0); });
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], " wkt_setpar: invalid argument (Iside)     3");
  EXPECT_EQ(pogcms.ifpap(1), before(1));
  EXPECT_EQ(pogcms.ifpap(2), before(2));
  bool fatal = false;
  printed([] { wkt_setpar(1, 4412, 0, 0.0); }, &fatal); // not in the table: mass lookup stops
  EXPECT_TRUE(fatal);
}

// Writes the cards to a file, opens it on a unit and runs the generator's set-up on it.
struct PhotohadronCardTest : PhotohadronTest {
  std::vector<std::string> run(const std::vector<std::string>& cards, int print, bool* fatal,
                               int* status = nullptr, int* irej_out = nullptr) {
    const std::string path = scratch_path("cards");
    {
      std::ofstream o(path);
      for (const auto& c : cards) o << c << "\n";
    }
    constexpr int lin = 79;
    rt::OpenSpec how;
    how.file = path;
    how.status = rt::Status::Old;
    EXPECT_EQ(rt::open_unit(lin, how), 0);
    int irej = print;
    auto out = printed([&] { wkt_init(lin, kScratchUnit, irej); }, fatal, status);
    rt::close_unit(lin);
    std::filesystem::remove(path);
    if (irej_out) *irej_out = irej;
    return out;
  }
};

TEST_F(PhotohadronCardTest, AcceptanceDeckSetsParametersAndSkipsCommentsAndBlankLines) {
  bool fatal = false;
  int irej = 9;
  auto out = run({"PTCUT     3.0 3.0 3.0 3.0", "", "LUND-PARJ 41 0.1", "*PTCUT    9. 9. 9. 9.",
                  "    ", "ENDINPUT", "PTCUT     7.0 7.0 7.0 7.0"},
                 5, &fatal, nullptr, &irej);
  EXPECT_FALSE(fatal);
  EXPECT_EQ(irej, 0);
  for (int i = 36; i <= 39; ++i) EXPECT_EQ(pomdls.parmdl(i), 3.0);
  EXPECT_EQ(pocut1.ptcut(1), 2.5);
  EXPECT_EQ(podgl1.q2misr(1), 6.25);
  EXPECT_EQ(pydat1.parj(41), 0.10000000149011612);
  EXPECT_EQ(count_containing(out, "WKT_INIT: unknown data card: "), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), " RETURN"), 1);
  EXPECT_EQ(out.back(), " RETURN");
  ASSERT_GE(out.size(), 10u);
  EXPECT_EQ(out[1], " " + std::string(51, '='));
  EXPECT_EQ(out[3], "      ----      WINTOR version 1.12      ----      ");
  EXPECT_EQ(out[7], "   (code version for usage in KANLIX 3.x)");
  EXPECT_EQ(count_containing(out, "*PTCUT    9. 9. 9. 9."), 1);
}

TEST_F(PhotohadronCardTest, PdfTestCardPrintsTheTestUtility) {
  bool fatal = false;
  const auto out = run({"PDFTEST   2212 10. 0.", "PDFTEST   22 10. 0.", "ENDINPUT"}, 5, &fatal);
  EXPECT_FALSE(fatal);
  EXPECT_EQ(count_containing(out, " *** Structure Function Test Utility ***"), 2);
  EXPECT_EQ(count_containing(out, "comparison PDF to contribution due to box diagram"), 1);
  std::vector<double> moms;
  for (const auto& l : out)
    if (l.rfind(" momentum sum rule", 0) == 0) moms.push_back(std::stod(l.substr(18)));
  ASSERT_EQ(moms.size(), 2u);
  EXPECT_NEAR(moms[0], 1.0, 0.05);
  EXPECT_GT(moms[1], 0.2 / 137.0);
  EXPECT_LT(moms[1], 5.0 / 137.0);
}

TEST_F(PhotohadronCardTest, CardsSetTheirRecords) {
  bool fatal = false;
  run({"PROCESS   1 1 0 0 0 0 0 1", "DIFF-PROC 3 1 0 0 0 1 1 0 1 0 0 0", "SUBPROCESS 16 2 1",
       "PARTICLE1 22 -2.0", "REMNANT2  2212 2 2101 1 0.3", "SETMODEL  0 77", "SETMODEL  -120 0",
       "SETPARAM  200 0.75", "SETPARAM  200/", "TRACE     66 15", "SETICUT   3 2",
       "SETFCUT   20 1.5", "LUND-MSTJ 12 3", "INTPREC   32 32 32 96 96", "ECMS-CUT  10. 100.",
       "E-TAG1    2. 0.1 0.9 0. 4. 0. 0.1", "PDF       211 5 1 0"},
      0, &fatal);
  EXPECT_FALSE(fatal);
  EXPECT_EQ(poprcs.ipron(3, 1), 0);
  EXPECT_EQ(poprcs.ipron(5, 3), 1);
  EXPECT_EQ(pohrcs.mh_pro_on(16, 2), 1);
  EXPECT_EQ(pogcms.pvirt(1), 2.0);
  EXPECT_EQ(pogcms.ifpab(2), 24);
  EXPECT_EQ(pohdfl.xtsub, 0.3);
  EXPECT_EQ(pomdls.ipamdl(120), 0);
  EXPECT_EQ(pomdls.parmdl(200), 0.75);
  EXPECT_EQ(podebg.ideb(66), 15);
  EXPECT_EQ(powght.iswcut(3), 2);
  EXPECT_EQ(powght.hswcut(20), 1.5);
  EXPECT_EQ(pydat1.mstj(12), 3);
  EXPECT_EQ(pogaup.ngauso, 96);
  EXPECT_EQ(pofcut.ymax1, 0.9);
  EXPECT_EQ(pofcut.ecmax, 100.0);
  EXPECT_EQ(wkt_setpdf_entries(), 13); // 211 overwritten, not added
}

// A card not understood was passed over without a word (at the default print level), and the
// run went on with the settings it meant to change; a TAB after the keyword made the card
// unknown, and one after ENDINPUT read the deck's cards on as the generator's up to the end of
// the input.  Each stops the run at its line: an unknown keyword naming the nearest keyword, a
// TAB naming its column.  A TAB in a comment is only text.
TEST_F(PhotohadronCardTest, UnknownCardsAndTabsStopAtTheirLine) {
  struct Case {
    std::string line;
    const char* message; // part of the last line printed ("": the card is read)
  };
  const Case cases[] = {
      {"PTKUT     2.5 2.5 2.5 2.5",
       "WKT_INIT: unknown card of the photon/hadron generator \"PTKUT\" at line 2 of file "},
      {"PTKUT     2.5 2.5 2.5 2.5", "; the nearest keyword is PTCUT: correct the keyword in"},
      {"endinput", "the nearest keyword is ENDINPUT"},
      {" PTCUT    1 1 1 1", "\" PTCUT\" at line 2"},
      {" PTCUT    1 1 1 1", "; the keyword begins after column 1: write it from column 1"},
      {"XYZZY     1", "no keyword is close to it"},
      {"PTCUT\t2.5 2.5 2.5 2.5", " Line 2 of file " /* the scratch file */},
      {"PTCUT\t2.5 2.5 2.5 2.5",
       ", a card of the photon/hadron generator, holds a TAB in column 6: a TAB stands for"},
      {"ENDINPUT\t", ", a card of the photon/hadron generator, holds a TAB in column 9:"},
      {"* a comment\twith a TAB", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (int print : {0, 5}) {
      bool fatal = false;
      int status = 0;
      testing::internal::CaptureStdout();
      auto out = run({"PTCUT     3.0 3.0 3.0 3.0", c.line, "ENDINPUT"}, print, &fatal, &status);
      const std::string std_out = testing::internal::GetCapturedStdout();
      if (*c.message == 0) {
        EXPECT_FALSE(fatal);
        EXPECT_EQ(pomdls.parmdl(36), 3.0);
        continue;
      }
      EXPECT_NE(status, 0);
      const std::string all = std_out + "\n" + (out.empty() ? "" : out.back());
      EXPECT_NE(all.find(c.message), std::string::npos) << all;
    }
  }
}

TEST_F(PhotohadronCardTest, CardsOutsideTheirTablesStopNamingTheCard) {
  const std::vector<std::string> bad = {
      "SETPARAM  401 1.0", "TRACE     101 1", "SETICUT   0 1", "SETFCUT   21 1.0",
      "LUND-PARJ 201 0.1", "LUND-MSTU 0 1", "DIFF-PROC 5 1 1 1 1 1 1 1 1 0 0 0",
      "SUBPROCESS 17 0 1", "SUBPROCESS 1 5 1", "LUND-DECAY 777 0", "INTPREC   33 12 16 12 96",
      "INTPREC   12 12 16 12 97", "SETMODEL  51 1", "SETMODEL  -401 1", "PTCUT     3.0 3.0",
      "SETPARAM  abc 1.0", "EVENT-CMS abc 2",
      // Not finite: refused before a range test meets it.
      "SETPARAM  200 nan", "ECMS-CUT  nan 100.", "E-TAG1    2. 0.1 inf 0. 4. 0. 0.1"};
  for (const auto& card : bad) {
    bool fatal = false;
    int status = 0;
    auto out = run({card}, 0, &fatal, &status);
    EXPECT_TRUE(fatal) << card;
    EXPECT_NE(status, 0) << card;
    ASSERT_FALSE(out.empty()) << card;
    EXPECT_EQ(out.back().rfind(" WKT_INIT:ERROR:", 0), 0u) << out.back();
    EXPECT_NE(out.back().find(card.substr(0, 10)), std::string::npos) << out.back();
    if (card.find("nan") != std::string::npos || card.find("inf") != std::string::npos)
      EXPECT_NE(out.back().find("value on card is not a finite number"), std::string::npos)
          << out.back();
  }
}

TEST_F(PhotohadronCardTest, StopCardEndsTheRunInOrder) {
  bool fatal = false;
  int status = -1;
  run({"STOP"}, 5, &fatal, &status);
  EXPECT_FALSE(fatal);
  EXPECT_EQ(status, 0);
}

TEST_F(PhotohadronCardTest, DebugCardTracesItsEvents) {
  bool fatal = false;
  run({"DEBUG     5 2 3"}, 0, &fatal);
  for (int ev = 1; ev <= 7; ++ev) {
    podebg.kevent = ev;
    wkt_trace(0, 0, 0);
    EXPECT_EQ(podebg.ideb(40) >= 3, ev == 5 || ev == 6) << ev;
  }
}

TEST_F(PhotohadronCardTest, DefaultsWithoutCardsPrintNoReturn) {
  int irej = 5;
  auto out = printed([&] { wkt_init(-1, kScratchUnit, irej); });
  EXPECT_EQ(count_containing(out, "RETURN"), 0);
  EXPECT_EQ(count_containing(out, "WINTOR version 1.12"), 1);
  EXPECT_EQ(poinou.li, 5);
  EXPECT_EQ(irej, 0);
}

} // namespace
} // namespace voran::test

namespace voran::test {
namespace {

// The generator's card driver as a program runs it: the cards of a file through wkt_init, a
// stop of the run ending the process with its status.
int card_driver(const std::string& path) {
  constexpr int lin = 79;
  try {
    rt::OpenSpec how;
    how.file = path;
    how.status = rt::Status::Old;
    if (rt::open_unit(lin, how) != 0) return 2;
    int irej = 5;
    wkt_init(lin, 6, irej);
  } catch (const rt::Stop& s) { return rt::finish_stop(s); }
  return rt::finish_stop(rt::Stop{"", rt::kExitOk});
}

void write_cards(const std::string& path, const std::vector<std::string>& cards) {
  std::ofstream o(path);
  for (const auto& c : cards) o << c << "\n";
}

TEST(PhotohadronCardDriverDeathTest, FirstDeckEndsInOrderAndABadCardFailsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string good = scratch_path("deck_good"), bad = scratch_path("deck_bad");
  write_cards(
      good, {"PTCUT     3.0 3.0 3.0 3.0", "LUND-PARJ 41 0.1", "*PTCUT    9. 9. 9. 9.", "ENDINPUT"});
  write_cards(bad, {"SETPARAM  401 1.0", "ENDINPUT"});
  // Each death test runs in a process of its own, which writes both decks under its own
  // process number before it reaches its statement: it removes them before it exits.
  const auto run = [&](const std::string& deck) {
    const int status = card_driver(deck);
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
    return status;
  };
  EXPECT_EXIT(std::exit(run(good)), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(run(bad)), ::testing::ExitedWithCode(1), "SETPARAM");
  std::filesystem::remove(good);
  std::filesystem::remove(bad);
}

} // namespace
} // namespace voran::test
