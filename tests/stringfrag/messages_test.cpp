// Warnings, errors and stops of the string-fragmentation package.
#include <functional>

#include "stringfrag_support.hpp"

namespace voran {
namespace {

using test::contains_line;
using test::printed;
using test::StringfragTest;

TEST_F(StringfragTest, BoostWarningIsPrintedAndCounted) {
  const auto out = printed([] { pyrobo(0, 0, 0, 0, 0, 0, 1.0); });
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], "     Advisory warning type 3 given after        0 PYEXEC calls:");
  EXPECT_EQ(out[2], "     (PYROBO:) boost vector too large");
  EXPECT_EQ(pydat1.mstu(27), 1);
  EXPECT_EQ(pydat1.mstu(28), 3);
  // MSTU(25) = 2: counted, never printed.
  pydat1.mstu(25) = 2;
  EXPECT_TRUE(printed([] { pyerrm(9, "quiet"); }).empty());
  EXPECT_EQ(pydat1.mstu(27), 2);
}

TEST_F(StringfragTest, RefusedJoinLeavesRecordUnchanged) {
  pyjets.n = 2;
  pyjets.k(1, 1) = 1;
  pyjets.k(1, 2) = 2;
  const Pyjets before = pyjets;
  const int rows[] = {1};
  const auto out = printed([&] { pyjoin(1, rows); });
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[1], "     Error type 2 has occured after        0 PYEXEC calls:");
  EXPECT_EQ(out[2], "     (PYJOIN:) given entries can not be joined by one string");
  EXPECT_EQ(pydat1.mstu(23), 1);
  EXPECT_EQ(pydat1.mstu(24), 2);
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(pyjets.k(1, j), before.k(1, j));
}

TEST_F(StringfragTest, EleventhErrorStopsAfterListing) {
  pydat1.mstu(21) = 2;
  pydat1.mstu(22) = 10;
  pyjets.n = 1;
  pyjets.k(1, 1) = 1;
  pyjets.k(1, 2) = 211;
  struct Case {
    int merr;
    bool listing;
  };
  for (const Case c : {Case{12, true}, Case{17, false}}) {
    pydat1.mstu(23) = 0;
    bool stopped = false;
    std::vector<std::string> out;
    for (int e = 1; e <= 10; ++e) {
      out = printed([&] { pyerrm(c.merr, "(TEST:) error"); }, &stopped);
      ASSERT_FALSE(stopped);
      ASSERT_EQ(out.size(), 3u);
    }
    out = printed([&] { pyerrm(c.merr, "(TEST:) error"); }, &stopped);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(contains_line(out, "     Execution will be stopped after listing of last event!"));
    EXPECT_EQ(contains_line(out, "                            Event listing (standard)"), c.listing)
        << c.merr;
  }
}

TEST_F(StringfragTest, FatalErrorAndUnlinkedDataStop) {
  bool stopped = false;
  auto out = printed([] { py1ent(4001, 211, 1.0, 0, 0); }, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(
      contains_line(out, "     Fatal error type 1 has occured after        0 PYEXEC calls:"));
  EXPECT_TRUE(contains_line(out, "     Execution will now be stopped!"));
  pypars.mstp(183) = 2000;
  out = printed([] { pylist(0); }, &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], " Error: PYDATA has not been linked.");
  EXPECT_EQ(out[1], " Execution stopped!");
}

TEST_F(StringfragTest, CheckedOverridesStopNamingTheEntry) {
  pyset_mstu(22, 50);
  EXPECT_EQ(pydat1.mstu(22), 50);
  pyset_mdcy(102, 0);
  EXPECT_EQ(pydat3.mdcy(102, 1), 0);
  struct Case {
    std::function<void()> f;
    const char* text;
  };
  const Case cases[] = {
      {[] { pyset_mstu(201, 1); }, " MSTU(201): index outside the array"},
      {[] { pyset_parj(0, 1.0); }, " PARJ(0): index outside the array"},
      {[] { pyset_mdcy(501, 1); }, " MDCY(501): index outside the array"},
      {[] { pyset_mstu(4, 4001); }, " MSTU(4): rows beyond the record of 4000"},
      {[] { pyset_mstu(5, 3000); }, " MSTU(5): colour-word base not above MSTU(4)"},
      {[] { pyset_mstu(6, 501); }, " MSTU(6): more than the 500 compressed codes"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      c.f();
    } catch (const rt::Stop& s) { stopped = s.status != 0; }
    rt::flush_all_units();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stopped) << c.text;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
  }
}

} // namespace
} // namespace voran
