#include "input/cncprs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "input/known_compounds.hpp"
#include "input/preprocessor.hpp"
#include "records/dpdxcm.hpp"
#include "records/global.hpp"
#include "records/knwncm.hpp"
#include "records/qvzmat.hpp"
#include "records/usrbn.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
// A field right-justified in its ten columns.
std::string R(const std::string& s) { return std::string(10 - s.size(), ' ') + s; }

// A fixed-layout card: keyword in columns 1-8, WHAT(i) in columns 10i+1..10i+10, SDUM in 71-80.
std::string fixed(const std::string& kw, const std::array<std::string, 6>& f = {},
                  const std::string& sdum = "") {
  std::string s = pad(kw, 8) + "  ";
  for (const auto& x : f) s += pad(x, 10);
  s += pad(sdum, 10);
  return pad(s, 132);
}

struct Result {
  rt::FixedString<8> cntcrd;
  std::array<double, 6> what{};
  rt::FixedString<10> sdum10;
  int isw = -1;
  bool lskip = false;
  int ncskip = 0;
  int ncread = 0;
  bool lokinp = true;
  int luinpt = 5;
};

class CardSplitter : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_ = global;
    global.lnminp = false;
    global.lfrfmt = false;
    global.kflgeo = 0;
    lflpst = Lflpst{};
  }
  void TearDown() override {
    global = saved_;
    lflpst = Lflpst{};
    TempDirTest::TearDown();
  }

  // Lines that follow the card in the deck (unit 5).
  void follow(const std::string& text) {
    spit("deck.inp", text);
    rt::OpenSpec how;
    how.file = "deck.inp";
    how.status = rt::Status::Old;
    how.readonly = true;
    ASSERT_EQ(rt::open_unit(5, how), 0);
  }
  std::string next_deck_line() {
    std::string rec;
    return rt::read_record(5, rec) == 0 ? rec : std::string("<end>");
  }

  Result split(const std::string& line, int ipass = 0) {
    Result r;
    r.what.fill(-99.0);
    cncprs(pad(line, 132), ipass, r.cntcrd, r.what.data(), r.sdum10, r.isw, r.lskip, r.ncskip,
           r.ncread, r.luinpt, r.lokinp);
    return r;
  }

  // Splits a card that must stop the run; returns the listing and checks the error unit got
  // the same message.
  std::string split_stops(const std::string& line, int ipass = 0) {
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      split(line, ipass);
    } catch (const rt::Stop& s) { status = s.status; }
    rt::flush_unit(6);
    stdout_ = testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0) << "no stop for: " << line;
    rt::flush_unit(11);
    rt::flush_unit(15);
    const std::string out = slurp("fort.11");
    EXPECT_EQ(out, slurp("fort.15"));
    rt::close_all_units();
    std::filesystem::remove("fort.11");
    std::filesystem::remove("fort.15");
    return out;
  }

  Global saved_;
  std::string stdout_; // standard output of the last split_stops
  // A known compound that a card names is defined there: the material records it extends.
  test::Saved<Qvzmat> qvzmat_{qvzmat};
  test::Saved<Chqvzm> chqvzm_{chqvzm};
  test::Saved<Qvzcmp> qvzcmp_{qvzcmp};
  test::Saved<Knwncm> knwncm_{knwncm};
  test::Saved<Kwcsav> kwcsav_{kwcsav};
  test::Saved<Dpdxcm> dpdxcm_{dpdxcm};
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- Fixed layout ---------------------------------------------------------------------------

TEST_F(CardSplitter, FixedFieldsReadOrStopWhenAmbiguous) {
  struct Case {
    std::string field;
    std::optional<double> value; // nullopt: the ambiguity message stops the run
  };
  const Case cases[] = {
      {R("5."), 5.0},
      {"5.", 5.0},
      {"  5.      ", 5.0},
      {"5", std::nullopt},
      {R("5"), 5.0},
      {"1.0E3", std::nullopt},
      {R("1.0E+3"), 1000.0},
      {"1.0E+3", std::nullopt},
      {"", 0.0},
      {R("-2.5D-1"), -0.25},
      {R("1.0E+30"), 1e30},
      {"-7.25", -7.25},
      {"1.0G3", std::nullopt},
      {R("1.0E-400"), 0.0},
      {R("1.7E+308"), 1.7e308},
  };
  for (const Case& c : cases) {
    const std::string line = fixed("BEAM", {"1.", c.field, "", "", "", ""});
    if (c.value) {
      const Result r = split(line);
      EXPECT_EQ(r.isw, 2);
      EXPECT_FALSE(r.lskip);
      EXPECT_EQ(r.what[0], 1.0);
      EXPECT_EQ(r.what[1], *c.value) << '"' << c.field << '"';
      EXPECT_EQ(r.what[2], 0.0);
    } else {
      const std::string out = split_stops(line);
      EXPECT_EQ(out.substr(0, 32), " *** The 2nd field " + pad(c.field, 10) + " of") << out;
      EXPECT_TRUE(has(out, "of the following input card ***\n " + line.substr(0, 80) + "\n"));
      EXPECT_TRUE(has(out, " *** It is ambiguous and it ")) << out;
      EXPECT_TRUE(has(out, "number!!! ***\n")) << out;
      EXPECT_TRUE(has(out, " *** depending whether it defaults or not to the blank=0 formatted "
                           "input rule ***\n"))
          << out;
    }
  }
}

TEST_F(CardSplitter, NumbersOutOfRangeOrUnreadableStop) {
  // The number test accepts these, the conversion cannot: no trap, a message and a stop.
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  const std::string a = split_stops(fixed("BEAM", {R("1.0E+400")}));
  const std::string b = split_stops(fixed("BEAM", {"", R("1.0G+3")}));
  const std::string c = split_stops(fixed("BEAM", {"", "", R("1.9E+308")}));
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(has(a, " *** The 1st field   1.0E+400 of the following input card ***\n")) << a;
  EXPECT_TRUE(has(a, "number    ***\n *** when one is expected ***\n")) << a;
  EXPECT_TRUE(has(b, " *** The 2nd field     1.0G+3 of")) << b;
  EXPECT_TRUE(has(c, " *** The 3rd field   1.9E+308 of")) << c;
}

// A card that stops the run shows its message on standard output too, as every other stop
// shows its reason there.
TEST_F(CardSplitter, StopsShowTheirMessageOnStandardOutput) {
  std::string tab = fixed("BEAM", {R("1.0")});
  tab[100] = '\t';
  const std::string lines[] = {
      fixed("BEAM", {R("1.0E+400")}),   // beyond the double range
      fixed("BEAM", {"", R("PROTON")}), // a word where a number is expected
      fixed("BEAM", {"5"}),             // ambiguous
  };
  for (const std::string& line : lines) {
    const std::string listing = split_stops(line);
    EXPECT_FALSE(listing.empty()) << line;
    EXPECT_EQ(stdout_, listing) << line;
  }
  // A TAB stops through the abort routine: standard output gets all but its "Abort called from"
  // line.
  const std::string tab_listing = split_stops(tab);
  ASSERT_EQ(tab_listing.rfind(" Abort called from CNCPRS", 0), 0u) << tab_listing;
  EXPECT_EQ(stdout_, tab_listing.substr(tab_listing.find('\n') + 1));
  global.lnminp = true;
  const std::string listing = split_stops(fixed("ASSIGNMA", {R("NOSUCH")}), 4);
  EXPECT_TRUE(has(listing, "Unable to resolve name element NOSUCH")) << listing;
  EXPECT_EQ(stdout_, listing);
}

TEST_F(CardSplitter, CardsWithoutNumbersReadZero) {
  for (const char* kw : {"TITLE", "COMMENT", "DEFAULTS", "STOP"}) {
    const Result r = split(fixed(kw, {"abc", "5", "1.0E3", "x y", "", "??"}, "NEW-DEFA"));
    EXPECT_GT(r.isw, 0) << kw;
    EXPECT_EQ(r.what, (std::array<double, 6>{})) << kw;
    EXPECT_EQ(r.sdum10, "NEW-DEFA");
  }
}

TEST_F(CardSplitter, TextWhereANumberIsExpectedStops) {
  // A card without names in a numeric field, and a name with names switched off.
  std::string out = split_stops(fixed("BEAM", {"", R("PROTON")}));
  EXPECT_EQ(out, " *** The 2nd field     PROTON of the following input card ***\n " +
                     fixed("BEAM", {"", R("PROTON")}).substr(0, 80) +
                     "\n *** does not contain a valid formatted real number    ***\n"
                     " *** when one is expected ***\n");
  out = split_stops(fixed("ASSIGNMA", {R("@LASTMAT")}));
  EXPECT_TRUE(has(out, "when one is expected")) << out;
}

// EXPTRANS by region (WHAT(1) not negative) takes its regions, WHAT(4) to WHAT(6), as numbers
// only: a region name there stops with the number-expected message and a line saying so, with
// names on or off. Its particle form, its other fields and other cards keep the message alone.
TEST_F(CardSplitter, RegionNamesWhereOnlyRegionNumbersAreTaken) {
  const std::string hint = " *** EXPTRANS by region takes region numbers, not region names, in "
                           "WHAT(4) to WHAT(6) ***\n";
  struct Case {
    const char* name;
    std::string card;
    bool names;
    bool hinted;
  };
  const Case cases[] = {
      {"first region", fixed("EXPTRANS", {R("1."), R("0.5"), "", R("L1"), R("10.")}), true, true},
      {"last region", fixed("EXPTRANS", {R("1."), R("0.5"), "", R("3."), R("L10")}), true, true},
      {"region step", fixed("EXPTRANS", {"", R("0.5"), "", R("3."), R("12."), R("ONE")}), false,
       true},
      {"names off", fixed("EXPTRANS", {R("1."), R("0.5"), "", R("L1")}), false, true},
      {"particle form", fixed("EXPTRANS", {R("-1."), R("3."), R("4."), R("L1")}), true, false},
      {"parameter field", fixed("EXPTRANS", {R("1."), R("HALF"), "", R("3.")}), true, false},
      {"another card", fixed("WW-PROFI", {R("1."), R("1."), R("3."), R("L1")}), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    global.lnminp = c.names;
    const std::string out = split_stops(c.card, 5);
    EXPECT_TRUE(has(out, "number    ***\n *** when one is expected ***\n")) << out;
    EXPECT_EQ(has(out, "when one is expected ***\n" + hint), c.hinted) << out;
    EXPECT_EQ(has(out, "EXPTRANS by region"), c.hinted) << out;
    EXPECT_EQ(stdout_, out);
  }
}

// A fixed-format card whose text does not keep to its 10-column fields is explained: the
// fields as read and what crosses them.  Cards that keep to their fields give no explanation,
// whatever their numbers and words touch.
TEST(FixedLayoutSlip, TellsCardsThatCrossTheirFields) {
  struct Case {
    const char* card;
    const char* line; // a line the explanation holds; nullptr: no explanation
  } cases[] = {
      {"ASSIGNMA       WATER    TARGET", nullptr},
      {"USRBIN          10.0    ENERGY     -21.0      10.0      10.0      10.0Dose", nullptr},
      {"BEAM      1.23456789-1.0000E+2", nullptr},
      {"BEAM            -0.2                                                  PROTON", nullptr},
      // Numbers and names that touch at an edge and read apart.
      {"USRBIN          10.0    ENERGY       -211.0000E+01      10.0      20.0Depth", nullptr},
      {"USRTRACK         -1.   NEUTRON      -22.     LI6SH1.1537E+06       10.FBACKPL", nullptr},
      {"USRTRACK         -1.   NEUTRON      -22.D1", nullptr},
      {"USRBIN                                                          20.0E1", nullptr},
      {"BEAM            -0.2                 1.000",
       " *** a word runs from column 40 into column 41, across the edge of WHAT(3) and WHAT(4): "
       "it is read as two fields ***"},
      {"ASSIGNMA       WATER   PHANTOMM",
       " *** a word runs from column 30 into column 31, across the edge of WHAT(2) and WHAT(3): "
       "it is read as two fields ***"},
      {"BEAM       1.234E+001",
       " *** a word runs from column 20 into column 21, across the edge of WHAT(1) and WHAT(2): "
       "it is read as two fields ***"},
      {"DEFAULTS NEW-DEFA",
       " *** columns 9-10 hold text, but they are not read: the keyword is columns 1-8 and "
       "WHAT(1) begins at column 11 ***"},
      {"ASSIGNMA WATER TARGET",
       " *** WHAT(1) holds two words, \"ATER TARGE\": a field holds one number or one name ***"},
      {"BEAM            -0.2                                                  PROTON     x",
       " *** text beyond column 80 is not read ***"},
      {"BEAM            -0.2                                         6     10.PROTON",
       " *** WHAT(6) holds two words, \"6     10.\": a field holds one number or one name ***"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = fixed_layout_slip(c.card);
    if (c.line == nullptr) {
      EXPECT_TRUE(lines.empty()) << c.card << "\n" << (lines.empty() ? "" : lines[0]);
      continue;
    }
    ASSERT_GE(lines.size(), 3u) << c.card;
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(c.line)), lines.end()) << c.card;
    EXPECT_EQ(lines.back(), " *** keep each number or name within its 10 columns; a free-format "
                            "deck needs a line FREE before its first free-format card ***");
  }
  // The fields are shown as read, in their columns.
  const std::vector<std::string> shown = fixed_layout_slip("ASSIGNMA       WATER   PHANTOMM");
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[1], " ***   columns 1-8 \"ASSIGNMA\", WHAT(1) (11-20) \"     WATER\", WHAT(2) "
                      "(21-30) \"   PHANTOM\", WHAT(3) (31-40) \"M         \"");
}

// Fields side by side whose texts touch at their edge are read each by itself: a number that
// fills its field up to the edge followed at once by another number, or by a name where the
// field takes one, is two fields, as a script writing "%10d%10.4E" makes them.  A number cut in
// two by a shift, whose parts do not read apart (a cut exponent, a short left-justified tail,
// a tail beginning with the point, two words in the field after the edge, a word where the
// field takes no name), stops with the card's fields as read.
TEST_F(CardSplitter, FieldsThatTouchAreReadApartUnlessANumberIsCut) {
  struct Case {
    std::string card;
    bool names;
    int ipass;
    const char* crossing; // the explanation's line of the crossing; nullptr: the card is read
    std::array<double, 6> what;
  };
  const char* const at_40 =
      " *** a word runs from column 40 into column 41, across the edge of WHAT(3) and WHAT(4): "
      "it is read as two fields ***";
  // A material whose name reads as a number's exponent after a number: "-22.D1" is -220.
  ++qvzmat.nmat;
  chqvzm.matnam(qvzmat.nmat) = "D1";
  const double d1 = qvzmat.nmat;
  const Case cases[] = {
      // Read as written.
      {fixed("USRBIN", {R("10."), R("208."), R("-21"), "1.0000E+01", R("10."), R("20.")}, "Dep"),
       false,
       0,
       nullptr,
       {10, 208, -21, 10, 10, 20}},
      {fixed("MATERIAL", {R("19."), R("+0"), "2.30000d+0"}, "POTASSIU"),
       false,
       0,
       nullptr,
       {19, 0, 2.3, 0, 0, 0}},
      {fixed("START", {R("1000"), "5.0"}), false, 0, nullptr, {1000, 5, 0, 0, 0, 0}},
      {fixed("MAT-PROP", {R("0."), "1000000000", "", "", "3."}),
       false,
       0,
       nullptr,
       {0, 1e9, 0, 0, 3, 0}},
      {fixed("COMPOUND", {R("-22."), "D1"}), true, 3, nullptr, {-22, d1, 0, 0, 0, 0}},
      {fixed("USRBIN", {"", "", "", "", "", R("20.0")}, "E1"),
       false,
       0,
       nullptr,
       {0, 0, 0, 0, 0, 20}},
      {"BEAM      1.23456789-1.0000E+2", false, 0, nullptr, {1.23456789, -100, 0, 0, 0, 0}},
      // Stopped: a number cut by the edge.
      {"USRTRACK         -1.   NEUTRON      -22.        3.1.15374e+06       10.FBACKPL",
       false,
       0,
       " *** a word runs from column 60 into column 61, across the edge of WHAT(5) and WHAT(6): "
       "it is read as two fields ***",
       {}},
      {"START             10.0",
       false,
       0,
       " *** a word runs from column 20 into column 21, across the edge of WHAT(1) and WHAT(2): "
       "it is read as two fields ***",
       {}},
      {fixed("BEAM", {R("-0.2"), "", "", R("1.0000E+0"), "5"}),
       false,
       0,
       " *** a word runs from column 50 into column 51, across the edge of WHAT(4) and WHAT(5): "
       "it is read as two fields ***",
       {}},
      {fixed("BEAM", {R("-0.2"), "", R("1.0"), "00"}), false, 0, at_40, {}},
      {fixed("BEAM", {R("-0.2"), "", R("1.0E"), "+05"}), false, 0, at_40, {}},
      {fixed("BEAM", {R("-0.2"), "", R("-"), "1.0000E+01"}), false, 0, at_40, {}},
      {fixed("COMPOUND", {R("1."), R("-22."), "D1"}),
       true,
       3,
       " *** a word runs from column 30 into column 31, across the edge of WHAT(2) and WHAT(3): "
       "it is read as two fields ***",
       {}},
      {fixed("USRTRACK", {R("-1."), "", R("-22."), "D1"}), false, 0, at_40, {}},
      {fixed("USRTRACK", {R("-1."), "", R("-22."), "D1 2"}), true, 6, at_40, {}},
      {fixed("BEAM", {R("-0.2"), "", R("10"), "5.0E3"}), false, 0, at_40, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    global.lnminp = c.names;
    if (c.crossing == nullptr) {
      const Result r = split(c.card, c.ipass);
      EXPECT_GT(r.isw, 0);
      EXPECT_FALSE(r.lskip);
      EXPECT_EQ(r.what, c.what);
      continue;
    }
    const std::string out = split_stops(c.card, c.ipass);
    EXPECT_TRUE(has(out, "\n *** The following fixed-format input card does not keep to its "
                         "fields: a number runs across the edge of two of them and would be read "
                         "as two numbers ***\n " +
                             c.card.substr(0, c.card.find_last_not_of(' ') + 1) +
                             "\n *** run stopped ***\n"))
        << out;
    EXPECT_TRUE(has(out, c.crossing)) << out;
    EXPECT_EQ(stdout_, out);
  }
}

// A number field holding two words, no edge touching, was read as one number with the blanks
// between them dropped ("6     10." as 610): it stops, naming the field, its columns and the
// words.  One word with blanks before or after it, and the fields of cards that read no numbers,
// are read as ever.
TEST_F(CardSplitter, TwoWordsInANumberFieldStop) {
  struct Case {
    std::string card;
    const char* stop; // the field and its words as the stop names them; nullptr: read
    std::array<double, 6> what;
  };
  const Case cases[] = {
      {fixed("BEAM", {R("-0.2"), "", "", "", "", " 6     10."}, "PROTON"),
       "WHAT(6) (columns 61-70) holds two words, \"6     10.\"",
       {}},
      {fixed("BEAM", {"1.", R("1 5")}), "WHAT(2) (columns 21-30) holds two words, \"1 5\"", {}},
      {fixed("BEAM", {"1.  5"}), "WHAT(1) (columns 11-20) holds two words, \"1.  5\"", {}},
      {fixed("BEAM", {"", "", R("- 5.")}), "WHAT(3) (columns 31-40) holds two words, \"- 5.\"", {}},
      {fixed("START", {R("1.0E+3"), "", "", "", "2 .0"}),
       "WHAT(5) (columns 51-60) holds two words, \"2 .0\"",
       {}},
      // One word in its field, blanks before or after it.
      {fixed("BEAM", {"  5.      ", R("1.0E+3"), "-7.25"}), nullptr, {5, 1000, -7.25, 0, 0, 0}},
      // A card that reads no numbers from its fields.
      {fixed("DEFAULTS", {" 1 2"}, "NEW-DEFA"), nullptr, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    if (c.stop == nullptr) {
      const Result r = split(c.card);
      EXPECT_GT(r.isw, 0);
      EXPECT_EQ(r.what, c.what);
      continue;
    }
    const std::string out = split_stops(c.card);
    const std::string field = std::string(c.stop).substr(0, 7);
    const std::string words = std::string(c.stop).substr(std::string(c.stop).find('"'));
    EXPECT_TRUE(has(out, "\n *** The following fixed-format input card does not keep to its "
                         "fields: " +
                             std::string(c.stop) + ", and would be read as one number ***\n " +
                             c.card.substr(0, c.card.find_last_not_of(' ') + 1) +
                             "\n *** run stopped ***\n"))
        << out;
    EXPECT_TRUE(has(out, " *** " + field + " holds two words, " + words +
                             ": a field holds one number or one name ***\n"))
        << out;
    EXPECT_EQ(stdout_, out);
  }
}

// A continuation card whose "&" stands in column 70, inside WHAT(6), with SDUM blank is read as
// a first card: the stop at its field says that SDUM is blank and where the "&" goes.  With a
// word in SDUM the line is not given.
TEST_F(CardSplitter, AnAmpersandOutsideSdumIsNamedWhereTheCardStops) {
  const std::string hint =
      " *** SDUM (columns 71-80) is blank, so this card is no continuation card and was read as a "
      "first one: the \"&\" that marks a continuation goes in column 71 ***\n";
  struct Case {
    std::string card;
    bool names;
    bool said;
  };
  const Case cases[] = {
      {fixed("ASSIGNMA", {R("WATER"), R("TARGET&")}), true, true},    // a name field
      {fixed("BEAM", {"", "", "", "", "", R("30.0&")}), false, true}, // a number field
      {fixed("BEAM", {"", "", "", "", "", R("30.0&")}, "PROTON"), false, false},
      {fixed("ASSIGNMA", {R("WATER"), R("NOREGION")}), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    global.lnminp = c.names;
    const std::string out = split_stops(c.card, c.names ? 4 : 0);
    EXPECT_EQ(has(out, hint), c.said) << out;
    EXPECT_EQ(stdout_, out);
  }
}

// ---- Free layout ----------------------------------------------------------------------------

TEST_F(CardSplitter, FreeLayoutFields) {
  global.lfrfmt = true;
  struct Case {
    const char* line;
    std::array<double, 6> what;
    const char* sdum;
  };
  const Case cases[] = {
      {"BEAM 3.5", {3.5, 0, 0, 0, 0, 0}, ""},
      {"BEAM,,2", {0, 2, 0, 0, 0, 0}, ""},
      {"BEAM 1,,,,,, WORD", {1, 0, 0, 0, 0, 0}, "WORD"},
      {"BEAM 5 -1e30 2.5D2 , 7 ; 8 9 LONGSDUMWORD extra", {5, -1e30, 250, 7, 8, 9}, "LONGSDUMWO"},
      {"  BEAM   ", {0, 0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    const Result r = split(c.line);
    EXPECT_EQ(r.isw, 2) << c.line;
    EXPECT_EQ(r.cntcrd, "BEAM");
    EXPECT_EQ(r.what, c.what) << c.line;
    EXPECT_EQ(r.sdum10, c.sdum) << c.line;
  }
  const std::string out = split_stops("BEAM " + std::string(41, '1'));
  EXPECT_TRUE(has(out, "FIELD LONGER THAN 40 CHARACTERS")) << out;
}

// ---- Keywords -------------------------------------------------------------------------------

TEST_F(CardSplitter, UnknownAndObsoleteKeywords) {
  struct Case {
    std::string line;
    int isw;
    std::string cure; // the message's second line: the nearest keyword, or why none is named
  };
  const std::string far = " *** no keyword is close to it: the keyword fills columns 1-8, in "
                          "upper case ***";
  const Case cases[] = {
      {fixed("beam", {"1."}), 0,
       " *** the nearest keyword is BEAM: correct the keyword in columns 1-8 ***"},
      {fixed("", {"1."}), 0, far},
      {fixed("BEAMS", {"1."}), 0,
       " *** the nearest keyword is BEAM: correct the keyword in columns 1-8 ***"},
      {fixed("USRBN", {"10."}), 0,
       " *** the nearest keyword is USRBIN: correct the keyword in columns 1-8 ***"},
      {fixed("XQZWVKJH"), 0, far},
      // A free-format card read in fixed format: the keyword is followed by a blank.
      {"BEAM -0.15 0 0 0 0 0 PROTON", 0,
       " *** BEAM is a keyword: in fixed format the keyword fills columns 1-8; a free-format "
       "deck needs a line FREE before its first free-format card ***"},
      {fixed("ACCURACY"), 100, ""},
      {fixed("OUTLEVEL"), 101, ""},
      {fixed("STOP"), 91, ""},
      {fixed("IONTRANS"), 90, ""}};
  for (const Case& c : cases) {
    const Result r = split(c.line);
    EXPECT_EQ(r.isw, c.isw) << c.line.substr(0, 8);
    EXPECT_FALSE(r.lskip);
    if (c.isw == 0 || c.isw > 91) {
      EXPECT_EQ(r.what[0], -99.0) << "nothing of an unknown card is returned";
      rt::flush_unit(11);
      rt::flush_unit(15);
      // An obsolete keyword is ignored; any other unknown word stops the run at the card.
      const std::string msg =
          c.isw > 0 ? "\n *** Unknown control code: " + c.line.substr(0, 8) + ", ignored *** \n\n"
                    : "\n *** Unknown control code: " + c.line.substr(0, 8) +
                          ", the run stops ***\n" + c.cure + "\n\n";
      EXPECT_EQ(slurp("fort.11"), msg);
      EXPECT_EQ(slurp("fort.15"), msg);
      rt::close_all_units();
      std::filesystem::remove("fort.11");
      std::filesystem::remove("fort.15");
    }
  }
}

// A TAB anywhere in the 132 columns stops the run, naming the line, its file and the column.
TEST_F(CardSplitter, TabAnywhereStops) {
  std::string line = fixed("BEAM", {R("1.")});
  line[100] = '\t';
  follow(line + "\n");
  ASSERT_EQ(next_deck_line(), line);
  const std::string out = split_stops(line);
  EXPECT_NE(out.find(" *** There is a TAB inside the following input line, please remove it !!! "
                     "***\n " +
                     std::string(rt::trim_right(line.substr(0, 80))) + "\n"),
            std::string::npos)
      << out;
  const std::string where =
      " Line 1 of file deck.inp, a card of the deck, holds a TAB in column 101: a TAB stands";
  EXPECT_NE(out.find(where), std::string::npos) << out;
  EXPECT_NE(stdout_.find(where), std::string::npos) << stdout_;
}

// ---- Passes and skipped cards ---------------------------------------------------------------

TEST_F(CardSplitter, PassDecision) {
  const std::string material = fixed("MATERIAL", {R("1."), "", R("2.7")}, "ALUMINUM");
  // Without names: one pass, every card read.
  Result r = split(material, 0);
  EXPECT_FALSE(r.lskip);
  EXPECT_EQ(r.what[2], 2.7);

  global.lnminp = true;
  r = split(material, 0);
  EXPECT_TRUE(r.lskip);
  EXPECT_EQ(r.ncskip, 1); // deferred to pass 2
  EXPECT_EQ(r.what[0], -99.0);
  r = split(material, 2);
  EXPECT_FALSE(r.lskip);
  EXPECT_EQ(r.sdum10, "ALUMINUM");
  r = split(material, 3);
  EXPECT_TRUE(r.lskip);
  EXPECT_EQ(r.ncskip, 0); // its pass is over

  // The external-geometry mode reads only the cards flagged for it.
  global.lnminp = false;
  global.kflgeo = -1;
  EXPECT_TRUE(split(fixed("BEAM", {R("1.")}), 0).lskip);
  EXPECT_FALSE(split(material, 0).lskip);
}

TEST_F(CardSplitter, SkippedCardConsumesItsDataLines) {
  global.lnminp = true;
  follow("* a comment\n"
         "\n"
         "                    X\n"
         "#if NEVER\n"
         "hidden data\n"
         "#endif\n"
         "D1\nD2\nD3\nD4\nNEXT\n");
  const Result r = split(fixed("PLOTGEOM", {R("1.")}), 0);
  EXPECT_TRUE(r.lskip);
  EXPECT_EQ(r.ncread, 10);
  EXPECT_EQ(r.ncskip, 5); // the card and its four data lines
  EXPECT_TRUE(r.lokinp);
  EXPECT_EQ(next_deck_line(), "NEXT");
}

TEST_F(CardSplitter, SkippedCardsOfSpecialForm) {
  global.lnminp = true;
  struct Case {
    const char* name;
    std::string card;
    int ipass;
    const char* deck;
    int ncread;
    int ncskip;
    const char* next;
  };
  const Case cases[] = {
      {"title", fixed("TITLE"), 1, "* c\nThe title\nNEXT\n", 2, 0, "NEXT"},
      {"open", fixed("OPEN", {R("21.")}, "NEW"), 0, "* name.dat\nNEXT\n", 1, 2, "NEXT"},
      {"open scratch", fixed("OPEN", {R("21.")}, "SCRATCH"), 0, "NEXT\n", 0, 1, "NEXT"},
      {"comment", fixed("COMMENT", {R("3")}), 1, "* one\n#two\nthree\nNEXT\n", 3, 0, "NEXT"},
      {"comment blank count", fixed("COMMENT"), 1, "one\nNEXT\n", 1, 0, "NEXT"},
      {"comment model", fixed("COMMENT", {R("3")}, "MODEL"), 1, "one\nNEXT\n", 1, 0, "NEXT"},
      {"detect", fixed("DETECT", {R("1.")}), 0, "NEXT\n", 0, 1, "NEXT"},
      {"continuation card", fixed("USRBIN", {R("1.")}, "&"), 0, "NEXT\n", 0, 1, "NEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    follow(c.deck);
    const Result r = split(c.card, c.ipass);
    EXPECT_TRUE(r.lskip);
    EXPECT_EQ(r.ncread, c.ncread);
    EXPECT_EQ(r.ncskip, c.ncskip);
    EXPECT_EQ(next_deck_line(), c.next);
  }
}

TEST_F(CardSplitter, SkippedGeometryCardKeepsItsNumbers) {
  global.lnminp = true;
  follow("NEXT\n");
  Result r = split(fixed("GEOBEGIN", {"", "", R("20."), R("21.")}, "COMBNAME"), 0);
  EXPECT_TRUE(r.lskip);
  EXPECT_EQ(r.what, (std::array<double, 6>{0, 0, 20, 21, 0, 0}));
  EXPECT_EQ(r.sdum10, ""); // not set
  global.lfrfmt = true;
  r = split("GEOBEGIN,,,20", 0);
  EXPECT_EQ(r.what, (std::array<double, 6>{0, 0, 20, 0, 0, 0}));
  EXPECT_EQ(next_deck_line(), "NEXT");
}

TEST_F(CardSplitter, DeckEndingInsideASkippedCardStops) {
  global.lnminp = true;
  follow("* only a comment\n");
  const std::string out = split_stops(fixed("PLOTGEOM"), 0);
  EXPECT_TRUE(has(out, "END OF INPUT INSIDE A SKIPPED CARD")) << out;
}

// ---- Names in numeric fields ----------------------------------------------------------------

TEST_F(CardSplitter, NamesResolveByTheCodeOfEachField) {
  global.lnminp = true;
  struct Case {
    const char* name;
    std::string card;
    int ipass;
    std::array<double, 6> what;
  };
  const Case cases[] = {
      {"any name, tried kind after kind",
       fixed("SOURCE", {R("PROTON"), "@ALLREGS", R("@LASTMAT"), "USRBIN", R("-PION+"), "ALL-PART"}),
       7,
       {1, -1, 710, 2, -13, 201}},
      {"materials and regions",
       fixed("ASSIGNMA", {"@LASTMAT", R("@ALLREGS"), "", "", "", "@LASTMAT"}),
       4,
       {710, -1, 0, 0, 0, 710}},
      {"a signed material",
       fixed("COMPOUND", {R("1."), "-@LASTMAT", "", "+@LASTMAT"}),
       3,
       {1, -710, 0, 710, 0, 0}},
      {"particles before generalised particles",
       fixed("AUXSCORE", {R("1."), "PION+"}),
       7,
       {1, 13, 0, 0, 0, 0}},
      {"generalised particles", fixed("AUXSCORE", {R("2."), "ALL-PART"}), 7, {2, 201, 0, 0, 0, 0}},
      {"regions on the main card",
       fixed("USRBIN", {R("10."), R("PROTON"), "", "@ALLREGS"}),
       6,
       {10, 1, 0, -1, 0, 0}},
      {"regions on the continuation card",
       fixed("USRBIN", {"@ALLREGS", "", "", R("5.")}, "&"),
       6,
       {-1, 0, 0, 5, 0, 0}},
      {"estimator-type word", fixed("AUXSCORE", {"USRTRACK"}), 7, {3, 0, 0, 0, 0, 0}},
      {"material names",
       fixed("ASSIGNMA", {"ALUMINUM", "", "", "", "", R("VACUUM")}),
       4,
       {10, 0, 0, 0, 0, 2}},
      {"a material that is no particle, the last region",
       fixed("SOURCE", {"@LASTREG", "ALUMINUM"}),
       7,
       {static_cast<double>(qvzmat.nregs), 10, 0, 0, 0, 0}},
      {"material before region",
       fixed("WYDCUT", {"", "", "", "LEAD", "@ALLREGS"}),
       5,
       {0, 0, 0, 17, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = split(c.card, c.ipass);
    EXPECT_FALSE(r.lskip);
    EXPECT_EQ(r.what, c.what);
  }
}

TEST_F(CardSplitter, NamesThatResolveToNothingStop) {
  global.lnminp = true;
  struct Case {
    const char* name;
    std::string card;
    int ipass;
    const char* shown;
  };
  const Case cases[] = {
      {"no name allowed on the main card", fixed("USRBIN", {"@ALLREGS"}), 6, "@ALLREGS"},
      {"no name allowed on the continuation", fixed("USRBIN", {"", "", "", "@ALLREGS"}, "&"), 6,
       "@ALLREGS"},
      {"no sign on an unsigned code", fixed("MATERIAL", {"", "", "", "", "-@LASTMAT"}), 2,
       "-@LASTMAT"},
      {"unknown material", fixed("ASSIGNMA", {R("NOSUCH")}), 4, "NOSUCH"},
      {"unknown region", fixed("ASSIGNMA", {R("WATER"), R("NOREGION")}), 4, "NOREGION"},
      // A known compound that no card made a material, in a field of region or material names
      {"known compound not used", fixed("WYDCUT", {"", "", "", R("AIR")}, "PROD-CUT"), 5, "AIR"},
  };
  // The line after the card says which kind of name the field takes and what to do.
  const std::string material =
      " is neither a predefined material nor a known compound, nor a material defined by an "
      "earlier MATERIAL card (with COMPOUND cards for a compound) ***\n"
      " *** define it with MATERIAL (and COMPOUND), or see the predefined materials and known "
      "compounds in the user guide, section MATERIAL ***";
  const std::string compound =
      " is a known compound, but no material of this run: a known compound becomes one at the "
      "first card that names it where only a material may stand (ASSIGNMA, say) ***\n"
      " *** this deck uses no AIR before this card: leave it out of the card, or assign it to a "
      "region before the card ***";
  const char* const cure[] = {
      nullptr,
      nullptr,
      material.c_str(),
      material.c_str(),
      " is no region or lattice-cell name known at this card: check its spelling, and define it "
      "before the card ***",
      compound.c_str()};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    const std::string out = split_stops(c.card, c.ipass);
    const std::string why = cure[k] ? std::string(c.shown) + cure[k]
                                    : std::string("this field of the card takes no name: write "
                                                  "a number ***");
    EXPECT_EQ(out, "\n *** Unable to resolve name element " + std::string(c.shown) +
                       " in card ***\n " + c.card.substr(0, c.card.find_last_not_of(' ') + 1) +
                       "\n *** " + why + "\n *** run stopped ***\n");
  }
}

TEST_F(CardSplitter, EstimatorKindsFollowTheCard) {
  global.lnminp = true;
  std::string out = split_stops(fixed("AUXSCORE", {R("7."), "", "", "SOMEEST"}), 7);
  EXPECT_TRUE(has(out, "reason DEQSCORE:UNKNOWN EST.")) << out;
  out = split_stops(fixed("DCYSCORE", {R("1."), "", "", "SOMEEST"}, "FOO"), 7);
  EXPECT_TRUE(has(out, "reason DCYSCORE:UNKNOWN EST.")) << out;
  // A known estimator type whose estimator is not defined.
  out = split_stops(fixed("DCYSCORE", {R("1."), "", "", "SOMEEST"}, "USRBIN"), 7);
  EXPECT_TRUE(has(out, "Unable to resolve name element SOMEEST")) << out;
  out = split_stops(fixed("AUXSCORE", {R("1."), "", "", "", "SOMEEST"}), 7);
  EXPECT_TRUE(has(out, "Unable to resolve name element SOMEEST")) << out;
}

TEST_F(CardSplitter, MeshEstimatorNamesFollowTheCard) {
  global.lnminp = true;
  const auto saved_n = usrbn.nusrbn;
  const auto saved_t = usrch.titusb(1);
  usrch.titusb(1) = "DOSEMAP";
  usrbn.nusrbn = 1;
  const Result aux = split(fixed("AUXSCORE", {R("2."), "", "", "DOSEMAP", "DOSEMAP"}), 7);
  const Result dcy = split(fixed("DCYSCORE", {R("1."), "", "", "DOSEMAP"}, "USRBIN"), 7);
  usrbn.nusrbn = saved_n;
  usrch.titusb(1) = saved_t;
  EXPECT_EQ(aux.what, (std::array<double, 6>{2, 0, 0, 1, 1, 0}));
  EXPECT_EQ(dcy.what, (std::array<double, 6>{1, 0, 0, 1, 0, 0}));
}

TEST_F(CardSplitter, MaterialNameInTheSdumOfSternhei) {
  struct Case {
    bool names;
    const char* keyword;
    const char* sdum;
    const char* result;
  };
  const Case cases[] = {
      {true, "STERNHEI", "@LASTMAT", "   710    "},
      {true, "STERNHEI", "  LEAD", "    17    "},
      {true, "STERNHEI", "12", "12"},
      {true, "STERNHEI", "ABCDEFGHIJ", "ABCDEFGH"},
      {true, "STERNHEI", "", ""},
      {true, "MAT-PROP", "@LASTMAT", "@LASTMAT"},
      {true, "STERNHEI", "LEAD", "    17    "},
      {false, "STERNHEI", "@LASTMAT", "@LASTMAT"},
  };
  for (const Case& c : cases) {
    global.lnminp = c.names;
    const int ipass = c.names ? 5 : 0;
    const Result r = split(fixed(c.keyword, {R("1.")}, c.sdum), ipass);
    EXPECT_FALSE(r.lskip);
    EXPECT_EQ(r.sdum10.view(), pad(c.result, 10)) << c.keyword << " \"" << c.sdum << '"';
  }
}

} // namespace
} // namespace voran
