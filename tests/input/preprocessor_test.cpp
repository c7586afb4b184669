#include "input/preprocessor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

struct Line {
  std::string text;
  int unit;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << '{' << l.text << " @" << l.unit << '}';
}

class Preprocessor : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    lflpst = Lflpst{};
  }
  void TearDown() override {
    lflpst = Lflpst{};
    TempDirTest::TearDown();
  }

  // Puts `text` on unit 5 as the input deck.
  void deck(const std::string& text) {
    spit("deck.inp", text);
    rt::OpenSpec how;
    how.file = "deck.inp";
    how.status = rt::Status::Old;
    how.readonly = true;
    ASSERT_EQ(rt::open_unit(5, how), 0);
  }

  // Reads the deck the way the card loop does: "#" lines go to the preprocessor, other lines
  // count only while it lets them through, and the end of an included file returns to the
  // including one.  Returns the lines read, each with the unit it came from.
  std::vector<Line> read_deck() {
    std::vector<Line> out;
    int luinpt = 5;
    bool lokinp = lflprs("", luinpt);
    std::string rec;
    while (true) {
      const int ios = rt::read_record(luinpt, rec);
      if (ios == rt::kIoEnd) {
        if (lflpri("", luinpt)) continue;
        break;
      }
      EXPECT_EQ(ios, 0);
      if (ios != 0) break;
      const rt::FixedString<132> card(rec);
      if (card(1) == '#') {
        lokinp = lflprp(card.view(), luinpt);
        continue;
      }
      if (lokinp) out.push_back({std::string(card.trimmed()), luinpt});
    }
    return out;
  }

  static std::vector<Line> main_lines(std::initializer_list<const char*> texts) {
    std::vector<Line> v;
    for (const char* t : texts) v.push_back({t, 5});
    return v;
  }

  // Runs `f`, which must stop the run through the abort routine of `routine` with `reason`.
  void expect_abort(const std::function<void()>& f, const std::string& routine,
                    const std::string& reason) {
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0) << "no stop for " << reason;
    rt::flush_unit(11);
    const std::string expected = "Abort called from " + routine + " reason " + reason + " Run";
    EXPECT_NE(slurp("fort.11").find(expected), std::string::npos)
        << "listing lacks: " << expected << "\n"
        << slurp("fort.11");
  }

  bool end_of_pass() {
    int lu = 5;
    return lflprr("", lu);
  }
};

TEST_F(Preprocessor, DeckWithoutDirectivesIsReadWhole) {
  deck("A\nB\n* comment\n");
  EXPECT_EQ(read_deck(), main_lines({"A", "B", "* comment"}));
  int lu = 5;
  EXPECT_TRUE(lflprs("", lu));
  EXPECT_TRUE(end_of_pass());
}

TEST_F(Preprocessor, ConditionalSectionsSelectLines) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<Line> expected;
  };
  const Case cases[] = {
      {"defined", "#define A\n#if A\nL1\n#else\nL2\n#endif\nL3\n", main_lines({"L1", "L3"})},
      {"undefined", "#if A\nL1\n#else\nL2\n#endif\nL3\n", main_lines({"L2", "L3"})},
      {"define inside a skipped branch has no effect",
       "#if A\n#define B\n#endif\n#ifdef B\nL1\n#endif\nL2\n", main_lines({"L2"})},
      {"code words are case-sensitive", "#define A\n#if a\nL1\n#endif\n", main_lines({})},
      {"directive words are not", "#DEFINE A\n#IfDef A\nL1\n#ENDIF\n", main_lines({"L1"})},
      {"only the first word is tested", "#define A\n#if A B C\nL1\n#endif\n", main_lines({"L1"})},
      {"first branch of a chain",
       "#define A\n#define B\n#if A\nL1\n#elif B\nL2\n#else\nL3\n#endif\n", main_lines({"L1"})},
      {"second branch of a chain", "#define B\n#if A\nL1\n#elif B\nL2\n#else\nL3\n#endif\n",
       main_lines({"L2"})},
      {"last branch of a chain", "#if A\nL1\n#elif B\nL2\n#else\nL3\n#endif\n", main_lines({"L3"})},
      {"every enclosing level must hold",
       "#define B\n#if A\n#if B\nL1\n#endif\n#else\n#if B\nL2\n#endif\n#endif\n",
       main_lines({"L2"})},
      {"undef takes effect at the next directive",
       "#define A\n#if A\n#undef A\nL1\n#else\nL2\n#endif\n", main_lines({"L1", "L2"})},
      {"undef in a skipped branch has no effect",
       "#define A\n#if B\n#undef A\n#endif\n#if A\nL1\n#endif\n", main_lines({"L1"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lflpst = Lflpst{};
    deck(c.text);
    EXPECT_EQ(read_deck(), c.expected);
    EXPECT_TRUE(end_of_pass());
  }
}

TEST_F(Preprocessor, EachPassStartsWithNoCodeWords) {
  deck("#define A\n#if A\nL1\n#endif\n");
  EXPECT_EQ(read_deck(), main_lines({"L1"}));
  EXPECT_TRUE(end_of_pass());
  deck("#if A\nL1\n#endif\nL2\n");
  EXPECT_EQ(read_deck(), main_lines({"L2"}));
}

TEST_F(Preprocessor, IncludeReadsFilesOnUnits99Downwards) {
  spit("sub deck.inp", "S1\n#include inner.inp\nS2\n");
  spit("inner.inp", "I1\n");
  deck("M1\n#include   sub deck.inp ! the sub deck\nM2\n");
  const std::vector<Line> expected{{"M1", 5}, {"S1", 99}, {"I1", 98}, {"S2", 99}, {"M2", 5}};
  EXPECT_EQ(read_deck(), expected);
  EXPECT_TRUE(end_of_pass());
}

TEST_F(Preprocessor, IncludeInsideASkippedSectionIsIgnored) {
  deck("#if A\n#include missing.inp\n#endif\nM1\n");
  EXPECT_EQ(read_deck(), main_lines({"M1"}));
}

TEST_F(Preprocessor, FiveIncludeLevelsAreAcceptedTheSixthStops) {
  for (int k = 1; k <= 4; ++k)
    spit("lvl" + std::to_string(k) + ".inp",
         "L" + std::to_string(k) + "\n#include lvl" + std::to_string(k + 1) + ".inp\n");
  spit("lvl5.inp", "L5\n");
  deck("#include lvl1.inp\n");
  const std::vector<Line> expected{{"L1", 99}, {"L2", 98}, {"L3", 97}, {"L4", 96}, {"L5", 95}};
  EXPECT_EQ(read_deck(), expected);
  EXPECT_TRUE(end_of_pass());

  lflpst = Lflpst{};
  spit("self.inp", "#include self.inp\n");
  deck("#include self.inp\n");
  expect_abort([&] { read_deck(); }, "LFLPRP", "Too many nested #include cards");
}

TEST_F(Preprocessor, NestingAndCodeWordLimits) {
  std::string ten;
  for (int k = 0; k < 10; ++k) ten += "#if A\n";
  {
    std::string text = "#define A\n" + ten + "L1\n";
    for (int k = 0; k < 10; ++k) text += "#endif\n";
    lflpst = Lflpst{};
    deck(text);
    EXPECT_EQ(read_deck(), main_lines({"L1"}));
    EXPECT_TRUE(end_of_pass());
  }
  lflpst = Lflpst{};
  deck(ten + "#if A\n");
  expect_abort([&] { read_deck(); }, "LFLPRP", "MAX NESTING LEVEL EXCEEDED");

  std::string words;
  for (int k = 1; k <= 100; ++k) words += "#define W" + std::to_string(k) + "\n";
  lflpst = Lflpst{};
  deck(words + "#if W100\nL1\n#endif\n");
  EXPECT_EQ(read_deck(), main_lines({"L1"}));
  lflpst = Lflpst{};
  deck(words + "#define W101\n");
  expect_abort([&] { read_deck(); }, "LFLPRP", "TOO MANY CODEWORDS INVOLVED");
}

TEST_F(Preprocessor, MisplacedDirectivesStop) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"#ifndef A\n", "#ifndef not implemented"},
      {"#if A\n#ifndef B\n#endif\n", "#ifndef not implemented"}, // even when skipped
      {"#else\n", "ELSE IN 1ST POSITION"},
      {"#elif A\n", "ELIF IN 1ST POSITION"},
      {"#endif\n", "ENDIF IN 1ST POSITION"},
      {"#if A\n#else\n#elif B\n", "MISPLACED ELIF"},
      {"#if A\n#else\n#else\n", "MISPLACED ELSE"},
      {"#pragma once\n", "UNKNOWN DIRECTIVE"},
      {"#iffy A\n", "UNKNOWN DIRECTIVE"},
      {"#include no such file.inp\n", "Included file not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    lflpst = Lflpst{};
    rt::close_all_units();
    std::filesystem::remove("fort.11");
    deck(c.text);
    expect_abort([&] { read_deck(); }, "LFLPRP", c.reason);
  }
}

// Each stop of a directive keeps its reason and adds the directive as read and what to do, on
// the listing and on the standard output, so that a user finds the line and the cure.
TEST_F(Preprocessor, StopsNameTheDirectiveAndTheCure) {
  std::string eleven, words;
  for (int k = 0; k < 11; ++k) eleven += "#if A" + std::to_string(k) + "\n";
  for (int k = 1; k <= 101; ++k) words += "#define W" + std::to_string(k) + "\n";
  // One code word throughout, so that the conditions of the block run out before the words.
  std::string elifs = "#if E\n";
  for (int k = 1; k <= 100; ++k) elifs += "#elif E\n";
  struct Case {
    std::string text;
    const char* reason;
    const char* directive; // the directive as read
    const char* cure;      // part of the cure
  };
  const Case cases[] = {
      {eleven, "MAX NESTING LEVEL EXCEEDED", "#if A10", "nest at most 10 deep"},
      {words, "TOO MANY CODEWORDS INVOLVED", "#define W101", "at most 100 different code words"},
      {elifs, "TOO MANY #ELIF AT ONE LEVEL: IDFNST FULL", "#elif E", "at most 99 #elif"},
      {"#iffy A\n", "UNKNOWN DIRECTIVE", "#iffy A", "#define, #undef, #if, #ifdef, #elif"},
      {"#define\n", "DIRECTIVE WITHOUT CODEWORD", "#define", "take a code word after a blank"},
      {"#else\n", "ELSE IN 1ST POSITION", "#else", "without an open #if block"},
      {"#elif B\n", "ELIF IN 1ST POSITION", "#elif B", "without an open #if block"},
      {"#endif\n", "ENDIF IN 1ST POSITION", "#endif", "without an open #if block"},
      {"#if A\n#else\n#elif B\n", "MISPLACED ELIF", "#elif B", "come before its #else"},
      {"#if A\n#else\n#else\n", "MISPLACED ELSE", "#else", "at most one #else"},
      {"#ifndef A\n", "#ifndef not implemented", "#ifndef A", "write #if with the code word"},
      {"#include none.inp\n", "Included file not found", "#include none.inp",
       "the file \"none.inp\" cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    lflpst = Lflpst{};
    rt::close_all_units();
    std::filesystem::remove("fort.11");
    deck(c.text);
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      read_deck();
    } catch (const rt::Stop& s) { status = s.status; }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0);
    rt::flush_unit(11);
    const std::string listing = slurp("fort.11");
    for (const std::string& text :
         {"reason " + std::string(c.reason) + " Run stopped!",
          " *** Preprocessor directive: " + std::string(c.directive) + "\n", std::string(c.cure)}) {
      EXPECT_NE(listing.find(text), std::string::npos) << "listing lacks: " << text;
      if (text.rfind("reason", 0) != 0)
        EXPECT_NE(out.find(text), std::string::npos) << "standard output lacks: " << text;
    }
  }
}

TEST_F(Preprocessor, EndOfPassChecksTheBalance) {
  deck("#if A\n");
  read_deck();
  expect_abort([&] { end_of_pass(); }, "LFLPRR", "UNCLOSED PREPROCESSOR DIRECTIVE");

  lflpst = Lflpst{};
  spit("sub.inp", "S1\n");
  int lu = 5;
  lflprp("#include sub.inp", lu);
  EXPECT_EQ(lu, 99);
  expect_abort([&] { end_of_pass(); }, "LFLPRR", "UNCLOSED INCLUDED FILE");

  // A baseline left set (the input stack itself can only hold it with a level open, which
  // the check before reports first).
  lflpst = Lflpst{};
  lflpst.lfirst = false;
  lflpst.nbslio = 1;
  expect_abort([&] { end_of_pass(); }, "LFLPRR", "I/O BASELINE > 0");

  // At the baseline nothing is closed.
  lflpst = Lflpst{};
  lu = 5;
  lflprp("#include sub.inp", lu);
  lflprb("", lu);
  EXPECT_FALSE(lflpri("", lu));
  EXPECT_EQ(lu, 99);
}

TEST_F(Preprocessor, GeometryFileAsBaselineLevel) {
  spit("geo.dat", "G1\n");
  deck("M1\n");
  int lu = 30;
  ASSERT_TRUE(lflpro("  geo.dat  ! the geometry", lu));
  EXPECT_EQ(lu, 30);
  // A directive met in that file must not discard the level just opened.
  EXPECT_TRUE(lflprp("#define G", lu));
  EXPECT_EQ(lu, 30);
  ASSERT_TRUE(lflprb("", lu));
  std::string rec;
  ASSERT_EQ(rt::read_record(lu, rec), 0);
  EXPECT_EQ(rec, "G1");
  ASSERT_EQ(rt::read_record(lu, rec), rt::kIoEnd);
  EXPECT_FALSE(lflpri("", lu)); // the file is the baseline: the reader's input has ended
  EXPECT_EQ(lu, 30);
  int back = -5;
  ASSERT_TRUE(lflprb("", back));
  EXPECT_TRUE(lflpri("", lu));
  EXPECT_EQ(lu, 5);
  EXPECT_FALSE(rt::unit_opened(30));
  int zero = 0;
  lflprb("", zero);
  EXPECT_TRUE(end_of_pass());
}

TEST_F(Preprocessor, UnformattedLevelOnAFreeUnit) {
  rt::OpenSpec how;
  how.file = "data.bin";
  how.status = rt::Status::Replace;
  how.form = rt::Form::Unformatted;
  ASSERT_EQ(rt::open_unit(40, how), 0);
  const int v = 17;
  rt::write_bin(40, v);
  rt::close_unit(40);
  int lu = 0;
  ASSERT_TRUE(lflpro("data.bin", lu));
  EXPECT_EQ(lu, 99);
  int got = 0;
  EXPECT_EQ(rt::read_bin(lu, got), 0);
  EXPECT_EQ(got, 17);
}

TEST_F(Preprocessor, InputStackErrors) {
  int lu = 30;
  expect_abort([&] { lflpro("missing.dat", lu); }, "LFLPRO", "New I/O file not found");

  lflpst = Lflpst{};
  spit("sub.inp", "S1\n");
  lu = 5;
  lflprp("#include sub.inp", lu);
  int wrong = 5;
  expect_abort([&] { lflpri("", wrong); }, "LFLPRI", "INPUT FILE UNIT MISMATCH");
  int other = 7;
  expect_abort([&] { lflprb("", other); }, "LFLPRB", "Baseline I/O unit mismatch");
  int absent = -42;
  expect_abort([&] { lflprb("", absent); }, "LFLPRB", "Requested baseline I/O not found");

  lflpst = Lflpst{};
  spit("g.dat", "x\n");
  for (int k = 1; k <= 5; ++k) {
    lu = 30 + k;
    ASSERT_TRUE(lflpro("g.dat", lu));
  }
  lu = 40;
  expect_abort([&] { lflpro("g.dat", lu); }, "LFLPRO", "Already too many I/O levels");
}

} // namespace
} // namespace voran
