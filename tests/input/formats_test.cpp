#include "input/formats.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "records/global.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// A line as the card loop holds it: blank-padded to 132 characters.
std::string line132(std::string s) {
  s.resize(132, ' ');
  return s;
}

struct ParseCase {
  const char* line;
  std::vector<std::string> texts; // expected field texts (trailing blanks dropped)
  std::vector<int> lengths;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) {
  return os << "<" << c.line << ">";
}

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, SplitsLikeTheFreeLayout) {
  const ParseCase& c = GetParam();
  std::array<rt::FixedString<mxfrln>, 66> el;
  std::array<int, 66> len{};
  int n = -1;
  const std::string line = line132(c.line);
  parse(line, el, n, len, 132);
  ASSERT_EQ(n, static_cast<int>(c.lengths.size())) << '"' << c.line << '"';
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(len[i], c.lengths[i]) << "field " << i + 1 << " of \"" << c.line << '"';
    if (len[i] > 0) { EXPECT_EQ(std::string(el[i].trimmed()), c.texts[i]) << "field " << i + 1; }
  }
}

const std::string k45(45, 'W');

INSTANTIATE_TEST_SUITE_P(
    Fields, ParseTable,
    ::testing::Values(ParseCase{"ABC,,DEF", {"ABC", "", "DEF"}, {3, 0, 3}},
                      ParseCase{"ABC , DEF", {"ABC", "DEF"}, {3, 3}},
                      ParseCase{",ABC", {"", "ABC"}, {0, 3}},
                      ParseCase{"ABC,", {"ABC", ""}, {3, 0}}, ParseCase{"ABC      ", {"ABC"}, {3}},
                      ParseCase{"", {""}, {0}}, ParseCase{"  a/b/c", {"a", "b", "c"}, {1, 1, 1}},
                      ParseCase{"A ; ; B", {"A", "", "B"}, {1, 0, 1}},
                      ParseCase{"X\\Y:Z", {"X", "Y", "Z"}, {1, 1, 1}},
                      ParseCase{"BEAM 1,,,,,, WORD",
                                {"BEAM", "1", "", "", "", "", "", "WORD"},
                                {4, 1, 0, 0, 0, 0, 0, 4}},
                      ParseCase{"BEAM  3.5   -1", {"BEAM", "3.5", "-1"}, {4, 3, 2}}));

TEST(Parse, LongWordKeepsFullLengthButFortyCharacters) {
  std::array<rt::FixedString<mxfrln>, 66> el;
  std::array<int, 66> len{};
  int n = 0;
  const std::string line = line132("KEY " + std::string(45, 'W') + " Z");
  parse(line, el, n, len, 132);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(len[1], 45);
  EXPECT_EQ(el[1].view(), std::string(40, 'W'));
  EXPECT_EQ(std::string(el[2].trimmed()), "Z");
}

TEST(Parse, WordRunningToTheEndOfTheSplitLength) {
  // Only the first lrcl characters are split: a word cut there ends the line.
  std::array<rt::FixedString<mxfrln>, 5> el;
  std::array<int, 5> len{};
  int n = 0;
  parse("ABCDEF,GH", el, n, len, 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(len[0], 4);
  EXPECT_EQ(std::string(el[0].trimmed()), "ABCD");
}

TEST(Parse, MoreFieldsThanRoomKeepsTheFirstOnes) {
  // 132 separators make 133 empty fields; only the room given is written.
  std::array<rt::FixedString<mxfrln>, 68> el;
  std::array<int, 68> len;
  len.fill(-7);
  el[66] = "GUARD";
  int n = 0;
  const std::string commas(132, ',');
  parse(commas, std::span(el).first(66), n, std::span(len).first(66), 132);
  EXPECT_EQ(n, 66);
  EXPECT_EQ(len[65], 0);
  EXPECT_EQ(len[66], -7);
  EXPECT_EQ(std::string(el[66].trimmed()), "GUARD");
}

class FormatSwitch : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_ = global;
  }
  void TearDown() override {
    global = saved_;
    TempDirTest::TearDown();
  }
  std::string listing() {
    rt::flush_unit(11);
    return slurp("fort.11");
  }
  Global saved_;
};

TEST_F(FormatSwitch, SwitchLinesAndBlankLinesAreConsumed) {
  struct Case {
    std::string line;
    bool start_free;
    int lnxcrd;
    bool end_free;
  };
  const Case cases[] = {
      {"FREE", false, 1, true},  {"FIXED", true, 1, false},  {"FREE  X", false, 0, false},
      {"free", false, 0, false}, {" FREE", false, 0, false}, {"FIXEDX", true, 0, true},
      {"", true, 1, true},       {"", false, 1, false},      {"BEAM  1.0", true, 0, true},
  };
  for (const Case& c : cases) {
    global.lfrfmt = c.start_free;
    int lnxcrd = -1;
    frfxfm(line132(c.line), lnxcrd, false, 5, "a card of the deck");
    EXPECT_EQ(lnxcrd, c.lnxcrd) << '"' << c.line << '"';
    EXPECT_EQ(global.lfrfmt, c.end_free) << '"' << c.line << '"';
  }
  EXPECT_EQ(listing(), ""); // lprint false: no banner
}

TEST_F(FormatSwitch, BannerOnTheListing) {
  int lnxcrd = 0;
  frfxfm(line132("FREE"), lnxcrd, true, 5, "a card of the deck");
  frfxfm(line132("FIXED"), lnxcrd, true, 5, "a card of the deck");
  const std::string dashes1 = " *--------------------------------------------";
  const std::string dashes2 = "-------------------------------------------------*";
  EXPECT_EQ(listing(), " " + dashes1 + "    Free-Format Input   " + dashes2 + "\n" + " " + dashes1 +
                           "    Fixed-Format Input  " + dashes2 + "\n");
}

// A TAB hides the columns of the fields: the stop lists the line on the listing, the error unit
// and standard output, and names its line number, its file and the column of the TAB.
TEST_F(FormatSwitch, TabStopsTheRunNamingLineFileAndColumn) {
  spit("deck.inp", "* a comment\nBEAM\t1.0\n");
  rt::OpenSpec how;
  how.file = "deck.inp";
  how.status = rt::Status::Old;
  how.readonly = true;
  constexpr int kDeck = 31;
  ASSERT_EQ(rt::open_unit(kDeck, how), 0);
  std::string line;
  ASSERT_EQ(rt::read_record(kDeck, line), 0);
  ASSERT_EQ(rt::read_record(kDeck, line), 0);
  int lnxcrd = 0;
  int status = 0;
  testing::internal::CaptureStdout();
  try {
    frfxfm(line132(line), lnxcrd, true, kDeck, "a card of the deck");
  } catch (const rt::Stop& s) { status = s.status; }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(status, 0);
  rt::close_all_units();
  const std::string where =
      " Line 2 of file deck.inp, a card of the deck, holds a TAB in column 5: "
      "a TAB stands for as many blanks as the editor chose";
  for (const std::string& text : {slurp("fort.11"), slurp("fort.15"), out}) {
    EXPECT_NE(text.find(" *** There is a TAB inside the following input line, please remove it "
                        "!!! ***\n BEAM\t1.0\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(where), std::string::npos) << text;
  }
}

} // namespace
} // namespace voran
