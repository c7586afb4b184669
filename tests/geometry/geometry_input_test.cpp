// The GEOBEGIN block driver: the block read on one input pass and passed over on the others,
// from the deck or from a file of its own, the per-region arrays behind the geometry area, the
// GEOEND card with its debugging request, and the faults that stop the run.
#include "geometry/geometry_input.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>

#include "geometry/geometry_support.hpp"
#include "records/iounit.hpp"
#include "runtime/fstring.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The numeric fields of a GEOBEGIN card.
struct What {
  std::array<double, 6> w{};
  What& unit_in(double u) {
    w[2] = u;
    return *this;
  }
  What& unit_out(double u) {
    w[3] = u;
    return *this;
  }
  What& option(double o) {
    w[4] = o;
    return *this;
  }
};

class GeometryBlock : public test::GeometryRunTest {
protected:
  void SetUp() override {
    GeometryRunTest::SetUp();
    // Words the per-region arrays will take hold old values until the driver clears them.
    for (long w = kFirst + 200; w < kFirst + 400; ++w) blnkcm.iset(w, -7);
  }

  int read_block(const What& what, std::string_view sdum = "COMBINAT") {
    int luinpt = kDeck, nregs = -1, nregcg = -1;
    geoinp(what.w.data(), sdum, luinpt, nregs, nregcg);
    EXPECT_EQ(luinpt, kDeck);
    EXPECT_EQ(nregcg, nregs);
    return nregs;
  }
  void skip_block(const What& what) {
    int luinpt = kDeck;
    geoskp(what.w.data(), "COMBINAT", luinpt);
    EXPECT_EQ(luinpt, kDeck);
  }
};

// A geometry in the deck: read on one pass, up to its GEOEND card, with the per-region arrays
// laid out behind the area on odd words and cleared; passed over on another pass to the same
// place, changing nothing.
TEST_F(GeometryBlock, InlineBlockIsReadAndPassedOver) {
  deck(std::string(test::kEdgeFixed) + "GEOEND      ! end of the geometry\nNEXTCARD\n");
  EXPECT_EQ(read_block(What{}.unit_in(kDeck)), 3);
  EXPECT_EQ(next_deck_line(), "NEXTCARD");

  EXPECT_EQ(addrcm.kgmbgn, kFirst);
  EXPECT_EQ(addrcm.kgmlst, kFirst + gomloc.naad);
  // Accumulators: 4 x 3 double words after the area; step sizes: 3 + 2 double words each.
  EXPECT_EQ(addrcm.kcmbgn % 2, 0);
  EXPECT_GE(addrcm.kcmbgn, addrcm.kgmlst + 2);
  EXPECT_EQ(addrcm.kcmlst, addrcm.kcmbgn + 24);
  EXPECT_EQ(2L * scexfl.icmbgn, addrcm.kcmbgn);
  EXPECT_EQ(addrcm.ksmlst, addrcm.ksmbgn + 10);
  EXPECT_EQ(2L * stepsz.ismbgn, addrcm.ksmbgn);
  EXPECT_EQ(addrcm.ksxlst, addrcm.ksxbgn + 10);
  EXPECT_EQ(2L * stepsz.isxbgn, addrcm.ksxbgn);
  EXPECT_EQ(addrcm.kblnkl, addrcm.ksxlst + 1);
  for (long w = addrcm.kcmbgn + 1; w <= addrcm.kcmlst; ++w) ASSERT_EQ(blnkcm.iget(w), 0) << w;
  for (long w = addrcm.ksmbgn + 1; w <= addrcm.ksxlst; ++w) {
    if (w <= addrcm.ksmlst || w > addrcm.ksxbgn) { ASSERT_EQ(blnkcm.iget(w), 0) << w; }
  }
  const std::string listing = output(iounit::lunout);
  EXPECT_THAT(listing, HasSubstr("0NGEOM="));
  EXPECT_THAT(listing, HasSubstr(" **** Stars/Energy accumulation arrays start at location"));
  EXPECT_THAT(listing, HasSubstr("\nGEOEND  "));
  EXPECT_EQ(comeps.ipropt, 3);

  // Another pass.
  const Gomloc before = gomloc;
  const long kblnkl = addrcm.kblnkl;
  rt::rewind_unit(kDeck);
  skip_block(What{}.unit_in(kDeck));
  EXPECT_EQ(next_deck_line(), "NEXTCARD");
  EXPECT_EQ(gomloc.naad, before.naad);
  EXPECT_EQ(gomloc.irtru, before.irtru);
  EXPECT_EQ(addrcm.kblnkl, kblnkl);
}

// WHAT(5): the optimisation level is its value modulo 1000 when 1 to 3, else 3; the thousands
// (rewrite every expression) are kept.
TEST_F(GeometryBlock, OptionWord) {
  const std::array<std::pair<double, int>, 6> cases{
      {{0, 3}, {-4, 3}, {5, 3}, {1002, 1002}, {1007, 1003}, {2007, 2003}}};
  for (const auto& [what5, ipropt] : cases) {
    deck(std::string(test::kEdgeFixed) + "GEOEND\n");
    read_block(What{}.option(what5));
    EXPECT_EQ(comeps.ipropt, ipropt) << what5;
    rt::close_unit(kDeck);
    blnkcm.zero_words(kFirst - 2, kFirst + kWords);
    addrcm.kblnkl = kFirst - 2;
  }
}

// A geometry in a file of its own, named after GEOBEGIN: read to the file's end, then GEOEND in
// the deck; the skipping pass passes over the name, the file and the GEOEND card.
TEST_F(GeometryBlock, GeometryFromAFileOfItsOwn) {
  spit("target.geo", std::string(test::kEdgeNamed));
  deck("target.geo\nGEOEND\nNEXTCARD\n");
  EXPECT_EQ(read_block(What{}.unit_in(20), "COMBNAME"), 3);
  EXPECT_TRUE(global.lnmgeo);
  EXPECT_EQ(next_deck_line(), "NEXTCARD");
  EXPECT_FALSE(rt::unit_opened(20));
  EXPECT_THAT(output(iounit::lunout),
              HasSubstr(" *** Geometry input  unit #  20 file: target.geo"));
  EXPECT_EQ(region_names(), (std::vector<std::string>{"BLK", "VAC", "TGT"}));

  rt::rewind_unit(kDeck);
  skip_block(What{}.unit_in(20));
  EXPECT_EQ(next_deck_line(), "NEXTCARD");
  EXPECT_FALSE(rt::unit_opened(20));
}

// The geometry printout on a file of its own, or on a unit opened elsewhere when the name line
// is blank; WHAT(4) 11 or 0 reads no name line.
TEST_F(GeometryBlock, GeometryPrintoutUnit) {
  struct Case {
    double unit;
    std::string lines;
    std::string file;   // where the body listing goes
    std::string banner; // on the listing
  };
  const std::vector<Case> cases = {
      {23, "geo.out\n", "geo.out", " *** Geometry output unit #  23 file: geo.out"},
      {24, "\n", "fort.24", " *** Geometry output unit #  24 file: "},
      {11, "", "fort.11", ""},
      {0, "", "fort.11", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    deck(c.lines + test::kEdgeFixed + "GEOEND\n");
    read_block(What{}.unit_out(c.unit));
    rt::close_all_units();
    EXPECT_THAT(slurp(c.file), HasSubstr("Body data"));
    if (!c.banner.empty()) { EXPECT_THAT(slurp("fort.11"), HasSubstr(c.banner)); }
    EXPECT_THAT(slurp("fort.11"), Not(HasSubstr("***** Insufficient")));
    std::remove("fort.11");
    blnkcm.zero_words(kFirst - 2, kFirst + kWords);
    addrcm.kblnkl = kFirst - 2;
  }
}

// GEOEND with DEBUG asks for a scan: a following GEOEND card with "&" gives the steps and the
// error limit and is taken; any other card is left for the card loop, on both kinds of pass.
TEST_F(GeometryBlock, DebuggingRequest) {
  const rt::FixedString<8> geoend("GEOEND");
  const std::string debug = rt::format("(A8,2X,6F10.1,A8)", geoend, 1.0, 2.0, 3.0, -1.0, -2.0, -3.0,
                                       rt::FixedString<8>("DEBUG")) +
                            "\n";
  const std::string more =
      rt::format("(A8,2X,4F10.1,20X,A8)", geoend, 10.0, 11.0, 12.0, 99.0, rt::FixedString<8>("&")) +
      "\n";
  struct Case {
    std::string after;
    std::string steps;
  };
  for (const Case& c :
       {Case{more + "NEXTCARD\n", " 2.000000000E-01"}, Case{"NEXTCARD\n", " 1.000000000E-01"}}) {
    SCOPED_TRACE(c.after);
    deck(std::string(test::kEdgeFixed) + debug + c.after);
    read_block(What{});
    EXPECT_EQ(next_deck_line(), "NEXTCARD");
    const std::string listing = output(iounit::lunout);
    EXPECT_THAT(listing, HasSubstr(" **** Geometry debugging requested and activated ****"));
    EXPECT_THAT(listing, HasSubstr("    from X=-1.000000000E+00 to X= 1.000000000E+00 in step dX=" +
                                   c.steps));
    EXPECT_THAT(listing, Not(HasSubstr("Geometry error found")));
    rt::rewind_unit(kDeck);
    skip_block(What{});
    EXPECT_EQ(next_deck_line(), "NEXTCARD");
    rt::close_all_units();
    std::remove("fort.11");
    blnkcm.zero_words(kFirst - 2, kFirst + kWords);
    addrcm.kblnkl = kFirst - 2;
  }
}

// Faults of the block stop the run with their message.
TEST_F(GeometryBlock, FaultyBlocksStop) {
  struct Case {
    std::string name;
    std::function<void()> setup;
    bool skip; // on a skipping pass
    What what;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"card other than GEOEND",
       [&] { deck(std::string(test::kEdgeFixed) + "  END\n"); },
       false,
       What{},
       {" *** Geoinp: unknown input card   END    ***"}},
      {"end of input before GEOEND",
       [&] { deck(std::string(test::kEdgeFixed)); },
       false,
       What{},
       {"EOF WHILE READING INPUT"}},
      {"free-format GEOEND with a word in a numeric field",
       [&] {
         global.lfrfmt = true;
         deck(std::string(test::kEdgeFixed) + "GEOEND abc\n");
       },
       false,
       What{},
       {" Invalid value on GEOEND card WHAT=1 Value=abc", "Invalid WHAT value."}},
      // Values that no arithmetic after the card may meet: beyond the double range, NaN and
      // infinities, in both layouts.
      {"GEOEND with an exponent beyond the double range",
       [&] { deck(std::string(test::kEdgeFixed) + "GEOEND        1E+400\n"); },
       false,
       What{},
       {" Invalid value on GEOEND card WHAT=1 Value=    1E+400", "Invalid WHAT value."}},
      {"GEOEND with NaN",
       [&] { deck(std::string(test::kEdgeFixed) + "GEOEND" + std::string(21, ' ') + "nan\n"); },
       false,
       What{},
       {" Invalid value on GEOEND card WHAT=2 Value=       nan"}},
      // Fixed fields read with their blanks dropped: two numbers in one field, or one across
      // the edge of two, would be read as other numbers.
      {"GEOEND with two numbers in a field",
       [&] { deck(std::string(test::kEdgeFixed) + "GEOEND" + std::string(16, ' ') + "1   5\n"); },
       false,
       What{},
       {", the GEOEND card: field 2 (columns 21-30) holds two words, \"1   5\": a field holds one "
        "number, whose blanks would be dropped ***",
        "AMBIGUOUS GEOEND CARD"}},
      {"GEOEND with a number across the edge of two fields",
       [&] { deck(std::string(test::kEdgeFixed) + "GEOEND" + std::string(22, ' ') + "-1.0\n"); },
       false,
       What{},
       {"the GEOEND card: a number runs from column 30 into column 31, across the edge of field 2 "
        "(columns 21-30) and field 3 (columns 31-40)"}},
      {"free-format GEOEND with an infinity",
       [&] {
         global.lfrfmt = true;
         deck(std::string(test::kEdgeFixed) + "GEOEND 1 -Infinity\n");
       },
       false,
       What{},
       {" Invalid value on GEOEND card WHAT=2 Value=-Infinity"}},
      {"GEOEND inside the geometry file, skipping pass",
       [&] {
         spit("target.geo", std::string(test::kEdgeFixed) + "GEOEND\n");
         deck("target.geo\nGEOEND\n");
       },
       true,
       What{}.unit_in(20),
       {"4500: LUINPT!=LINGEO"}},
      {"no GEOEND, skipping pass",
       [&] { deck(std::string(test::kEdgeFixed)); },
       true,
       What{},
       {"EOF WHILE LOOKING FOR GEOEND"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup();
    const std::string out = stop_of([&] {
      if (c.skip)
        skip_block(c.what);
      else
        read_block(c.what);
    });
    for (const std::string& m : c.messages) EXPECT_THAT(out, HasSubstr(m));
    lflpst = Lflpst{};
    global.lfrfmt = false;
    blnkcm.zero_words(kFirst - 2, kFirst + kWords);
    addrcm.kblnkl = kFirst - 2;
    std::remove("fort.11");
    std::remove("fort.15");
  }
}

// No room for the arrays behind the geometry area: the message names them and gives the word
// counts.
TEST_F(GeometryBlock, PoolExhaustedBehindTheArea) {
  deck(std::string(test::kEdgeFixed) + "GEOEND\n");
  addrcm.ktmbgn = kFirst + 200;
  const std::string out = stop_of([&] { read_block(What{}); });
  EXPECT_THAT(out, HasSubstr("***** Insufficient space for Comsco allocation in the blank "
                             "common *****"));
  long first = addrcm.kgmlst + 2;
  if (first % 2 != 0) ++first;
  const std::string counts =
      rt::format("(1X,I11,' cells needed ',I11,' available')", 25L, addrcm.ktmbgn - first);
  EXPECT_THAT(out, HasSubstr(counts));
}

} // namespace
} // namespace voran
