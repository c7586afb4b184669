#include "geometry/lattices.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/area_support.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/rtmtxi.hpp"
#include "geometry/transformations.hpp"
#include "input/nmwprs.hpp"
#include "input/preprocessor.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr int kInput = 21;   // geometry input unit of the tests
constexpr int kListing = 22; // geometry output unit of the tests
constexpr int kRegions = 12;

// True when `f` ends the run with an error status.
template <typename F>
bool stops(F&& f) {
  try {
    f();
  } catch (const rt::Stop& s) { return s.status != 0; }
  return false;
}

// A fixed-format LATTICE card: six fields of ten columns from column 11, SDUM from column 71.
std::string card(const std::array<std::string, 6>& what, const std::string& sdum = "") {
  std::string c = "LATTICE   ";
  for (const auto& w : what) c += std::string(10 - w.size(), ' ') + w;
  return c + sdum + "\n";
}

// Twelve regions R1 .. R12 of one zone each, none a lattice cell yet.
class Lattices : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    saved_addrcm_ = addrcm;
    lflpst = Lflpst{};
    // A pass over the deck has begun: the preprocessor keeps the units it is given.
    int lu = 5;
    lflprp("#define GEOTEST", lu);
    rtmtxi();
    store_bodies({{"B"}}, 0);
    lay_out(kRegions, kRegions);
    std::vector<std::string> names;
    for (int r = 1; r <= kRegions; ++r) names.push_back("R" + std::to_string(r));
    name_regions(names);
    for (int r = 1; r <= kRegions; ++r) latnam_view().set(r, "");
    qvzmat.nregcg = qvzmat.nregs = kRegions;
    global.lflgeo = true;
    global.lfrfmt = false;
    global.lnmgeo = false;
    global.lnminp = true;
    addrcm.kgmbgn = kFirstWord;
  }
  void TearDown() override {
    addrcm = saved_addrcm_;
    rtmtxi();
    lflpst = Lflpst{};
    GeometryAreaTest::TearDown();
  }

  // Back to no lattice cells, for the next case of a table.
  void clear() {
    for (int r = 1; r <= kRegions; ++r) {
      mriz_view()(r) = r;
      mmiz_view()(r) = r;
      latnam_view().set(r, "");
    }
    gltloc.nltcll = gltloc.kltcl0 = 0;
    rt::close_all_units();
    std::remove("fort.11");
    std::remove("fort.22");
  }
  void input(const std::string& text) {
    spit("geo.inp", text);
    rt::OpenSpec how;
    how.file = "geo.inp";
    how.status = rt::Status::Old;
    how.readonly = true;
    ASSERT_EQ(rt::open_unit(kInput, how), 0);
  }
  // The lattice input and the table, as the geometry reader runs them.
  static void read_lattices(int lougeo = kListing) {
    int lingeo = kInput;
    latinp(lingeo, lougeo);
    EXPECT_EQ(lingeo, kInput);
    latset();
  }
  // Lattice number, transformation and cell name of every region.
  static std::vector<int> cells() {
    std::vector<int> v;
    for (int r = 1; r <= kRegions; ++r) v.push_back(iltcll(r));
    return v;
  }
  static std::vector<int> rotations() {
    std::vector<int> v;
    for (int r = 1; r <= kRegions; ++r) v.push_back(iltrtn(r));
    return v;
  }
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (int r = 1; r <= kRegions; ++r) v.emplace_back(lttcnm(r).trimmed());
    return v;
  }
  static std::vector<int> table() {
    std::vector<int> v;
    for (int k = 1; k <= gltloc.nltcll; ++k) v.push_back(ltcell_view()(k));
    return v;
  }
  std::string listing(int unit) {
    rt::flush_all_units();
    return slurp("fort." + std::to_string(unit));
  }
  static std::string next_line() {
    std::string rec;
    return rt::read_record(kInput, rec) == 0 ? rec : "<end>";
  }

private:
  Addrcm saved_addrcm_;
};

TEST_F(Lattices, RegionsBecomeNamedCellsWithTheirTransformation) {
  input("* the cells of the array\n" + card({"5.", "7.", "1.", "0.", "0.", "0."}, "ROT#3") +
        "GEOEND\n");
  read_lattices();
  EXPECT_EQ(cells(), (std::vector<int>{0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0}));
  // Regions that are not cells, like cells without a transformation, carry none.
  EXPECT_EQ(rotations(), (std::vector<int>{0, 0, 0, 0, 3, 3, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(mriz_view()(6), -9003);
  EXPECT_EQ(mmiz_view()(6), -9002);
  EXPECT_EQ(mriz_view()(4), 4);
  EXPECT_EQ(names()[5], "Cell0002");
  EXPECT_EQ(gltloc.kltcl0, 1);
  EXPECT_EQ(table(), (std::vector<int>{5, 6, 7}));
  // The card after the lattice cards is handed back to the reader.
  EXPECT_EQ(next_line(), "GEOEND");
  const std::string out = listing(kListing);
  EXPECT_NE(out.find("\n *** Geometry lattice capabilities activated ***\n"), std::string::npos);
  EXPECT_NE(out.find(" *----------------    the cells of the array"), std::string::npos);
  EXPECT_NE(out.find(" *****NEXT CONTROL CARD *****   LATTICE    5.000"), std::string::npos);
  EXPECT_NE(listing(11).find("*** Geometry lattice capabilities activated ***"), std::string::npos);
}

// The banner goes to the geometry output and then to the listing, so that a geometry output
// on the listing's unit 11 shows it twice.
TEST_F(Lattices, BannerOnTheGeometryOutputAndOnTheListing) {
  const std::string banner = "\n *** Geometry lattice capabilities activated ***\n\n";
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (auto p = text.find(banner); p != std::string::npos; p = text.find(banner, p + 1)) ++n;
    return n;
  };
  const struct {
    int lougeo, on_geometry_output, on_listing;
  } cases[] = {{kListing, 1, 1}, {11, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lougeo);
    clear();
    input(card({"5.", "6.", "1.", "0.", "0.", "0."}) + card({"8.", "0.", "0.", "0.", "0.", "0."}) +
          "GEOEND\n");
    read_lattices(c.lougeo);
    EXPECT_EQ(count(listing(c.lougeo)), c.on_geometry_output);
    EXPECT_EQ(count(listing(11)), c.on_listing);
  }
}

TEST_F(Lattices, NumberingAndTransformationOfOneCard) {
  struct Case {
    const char* what;
    std::array<std::string, 6> fields;
    std::string sdum;
    std::vector<int> cells; // per region; empty: the run stops
    std::vector<int> rotations;
    const char* reason = ""; // when the run stops: the text on the listing
  };
  const std::vector<int> none(kRegions, 0);
  const auto at = [&](std::vector<std::pair<int, int>> v) {
    std::vector<int> r = none;
    for (auto [reg, x] : v) r[reg - 1] = x;
    return r;
  };
  const Case cases[] = {
      {"lattice step",
       {"5.", "7.", "1.", "10.", "", "5."},
       "",
       at({{5, 10}, {6, 15}, {7, 20}}),
       none},
      {"region step", {"2.", "8.", "3.", "", "", ""}, "", at({{2, 1}, {5, 2}, {8, 3}}), none},
      {"inverse transformation", {"5.", "", "", "", "", ""}, "rot#-2", at({{5, 1}}), at({{5, -2}})},
      {"region 0 means region 2", {"0.", "", "", "", "", ""}, "Ro#12", at({{2, 1}}), at({{2, 12}})},
      {"tag anywhere in SDUM",
       {"3.", "4.", "", "", "", ""},
       "xxROT#7",
       at({{3, 1}, {4, 2}}),
       at({{3, 7}, {4, 7}})},
      {"last region before the first", {"7.", "5.", "", "", "", ""}, "ROT#1", none, none},
      {"numbers that do not match",
       {"5.", "7.", "1.", "10.", "30.", "5."},
       "",
       {},
       {},
       "Inconsistent region/cell numbering"},
      {"region beyond the geometry",
       {"11.", "13.", "", "", "", ""},
       "",
       {},
       {},
       "REGION NUMBER BEYOND"},
      {"transformation beyond the table",
       {"5.", "", "", "", "", ""},
       "ROT#10000",
       {},
       {},
       "TRANSFORMATION NUMBER OUT OF RANGE"},
      {"no transformation number",
       {"5.", "", "", "", "", ""},
       "ROT#x",
       {},
       {},
       "INVALID TRANSFORMATION NUMBER"},
      {"field that is no number",
       {"R5", "", "", "", "", ""},
       "",
       {},
       {},
       "INVALID NUMBER ON LATTICE CARD"},
      {"two words in a field",
       {"5.", "", "", " 1   2", "", ""},
       "",
       {},
       {},
       " *** LATTICE card: WHAT(4) holds two words, \"1   2\": a field holds one number ***"},
      {"lattice number without default name",
       {"5.", "", "", "1E7", "", ""},
       "",
       {},
       {},
       "LT TOO LARGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    input(card(c.fields, c.sdum));
    if (c.cells.empty()) {
      EXPECT_TRUE(stops([] { read_lattices(); }));
      EXPECT_NE(listing(11).find(c.reason), std::string::npos);
      continue;
    }
    read_lattices();
    EXPECT_EQ(cells(), c.cells);
    EXPECT_EQ(rotations(), c.rotations);
    for (int r = 1; r <= kRegions; ++r)
      if (c.rotations[r - 1] == 0) { EXPECT_EQ(mriz_view()(r), r) << r; }
  }
  // The inverse of slot 2 is coded -(9000 - 2).
  clear();
  input(card({"5.", "", "", "", "", ""}, "rot#-2"));
  read_lattices();
  EXPECT_EQ(mriz_view()(5), -8998);
}

TEST_F(Lattices, InconsistentNumberingIsReported) {
  input(card({"5.", "7.", "1.", "10.", "30.", "5."}));
  EXPECT_TRUE(stops([] { read_lattices(); }));
  EXPECT_NE(listing(11).find("\n *** Inconsistent region/cell numbering ***"), std::string::npos);
  EXPECT_EQ(cells(), std::vector<int>(kRegions, 0));
}

TEST_F(Lattices, SeveralCardsAndTheCellTable) {
  // Cells 1..3 and 10..12, then one numbered after the highest so far; a later card for a
  // region replaces its number and name but keeps an earlier transformation.
  input(card({"1.", "3.", "", "", "", ""}, "ROT#4") + card({"4.", "6.", "", "10.", "", ""}) +
        card({"9.", "", "", "", "", ""}) + card({"1.", "", "", "20.", "", ""}));
  read_lattices();
  EXPECT_EQ(cells(), (std::vector<int>{20, 2, 3, 10, 11, 12, 0, 0, 13, 0, 0, 0}));
  EXPECT_EQ(rotations(), (std::vector<int>{4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(names()[0], "Cell0020");
  EXPECT_EQ(gltloc.kltcl0, 2);
  EXPECT_EQ(table(), (std::vector<int>{2, 3, 0, 0, 0, 0, 0, 0, 4, 5, 6, 9, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(next_line(), "<end>");
  // A number inside the span that no region carries has no name, so no name finds it.
  rt::FixedString<8> name("X");
  int irt = 7, ierr = -1;
  geol2n(5, name, irt, ierr);
  EXPECT_EQ(std::make_tuple(std::string(name.trimmed()), irt, ierr),
            std::make_tuple(std::string(), 0, 0));
  int nlatt = 0;
  geon2l("Cell0005", nlatt, irt, ierr);
  EXPECT_EQ(std::make_pair(nlatt, ierr), std::make_pair(-1, 1));
  geon2l("", nlatt, irt, ierr);
  EXPECT_EQ(std::make_pair(nlatt, ierr), std::make_pair(-1, 1));
}

TEST_F(Lattices, OtherCardsEndTheInput) {
  // Free format: comments, blank lines and inactive sections are passed over; a keyword that
  // does not start in column 1 is not a LATTICE card.
  input("FREE\n* cells\n\n#if UNDEFINEDWORD\nLATTICE 9\n#endif\nLATTICE 5 7 1 0 0 0 ROT#3\n"
        " LATTICE 9\nGEOEND\n");
  read_lattices();
  EXPECT_TRUE(global.lfrfmt);
  EXPECT_EQ(cells(), (std::vector<int>{0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rotations()[6], 3);
  EXPECT_EQ(next_line(), " LATTICE 9");
  // No LATTICE card at all: no cell, no table, the card is handed back.
  clear();
  global.lfrfmt = false;
  input("GEOEND\n");
  read_lattices();
  EXPECT_EQ(std::make_pair(gltloc.nltcll, gltloc.kltcl0), std::make_pair(0, 0));
  EXPECT_EQ(next_line(), "GEOEND");
  EXPECT_EQ(listing(kListing).find("lattice capabilities"), std::string::npos);
}

TEST_F(Lattices, NameBasedCards) {
  global.lnmgeo = true;
  global.lfrfmt = true;
  struct Case {
    const char* card;
    std::vector<std::pair<int, std::string>> cells; // (region, cell name) in lattice order
    int rotation = 0;                               // transformation of the cells
  };
  const Case cases[] = {
      {"LATTICE R5 R7", {{5, "Cell0001"}, {6, "Cell0002"}, {7, "Cell0003"}}},
      {"LATTICE R5 R7 1 10. 12.", {{5, "Cell0010"}, {6, "Cell0011"}, {7, "Cell0012"}}},
      {"LATTICE R5 R6 1 Left Right", {{5, "Left"}, {6, "Right"}}},
      {"LATTICE,R5,R6,1,,Right", {{5, "Cell0001"}, {6, "Right"}}},
      {"LATTICE,R8,,,Corner,,,Ro#2", {{8, "Corner"}}, 2},
      {"LATTICE,,,,LongerThanEight", {{2, "LongerTh"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    clear();
    input(std::string(c.card) + "\n");
    read_lattices();
    int expected_number = gltloc.kltcl0;
    for (const auto& [reg, name] : c.cells) {
      EXPECT_EQ(names()[reg - 1], name);
      rt::FixedString<8> found;
      int irt = -1, ierr = -1;
      geol2n(iltcll(reg), found, irt, ierr);
      EXPECT_EQ(found, name);
      int nlatt = 0;
      geon2l(rt::FixedString<8>(name), nlatt, irt, ierr);
      EXPECT_EQ(nlatt, iltcll(reg));
      EXPECT_EQ(nlatt, expected_number++);
      EXPECT_EQ(iltrtn(reg), c.rotation);
    }
  }
}

TEST_F(Lattices, NameBasedFaults) {
  global.lnmgeo = true;
  global.lfrfmt = true;
  struct Case {
    const char* card;
    const char* message; // text on the listing
  };
  const Case cases[] = {
      {"LATTICE R99", "IERR>0"},
      {"LATTICE R5 R7 1 Left", "NR1+NRD!=NR2 FOR NAME INPUT"},
      {"LATTICE,R5,R7,1,,,2", "NONSENSE WHAT(6)"},
      {"LATTICE R5 R6 1 Left Right 3", "LT1+LTD!=LT2 FOR NAME INPUT"},
      // Lattice numbers must be written with a decimal point and without exponent.
      {"LATTICE R5 R7 1 10 12", " *** The 4th field 10         of the following input card ***"},
      {"LATTICE R5 R7 1 10. 1.2E1", " *** The 5th field 1.2E1      of the following input card"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    clear();
    input(std::string(c.card) + "\n");
    EXPECT_TRUE(stops([] { read_lattices(); }));
    EXPECT_NE(listing(11).find(c.message), std::string::npos);
  }
  EXPECT_NE(listing(15).find("\n LATTICE R5 R7 1 10. 1.2E1"), std::string::npos);
}

TEST_F(Lattices, DuplicateCellNamesFindTheLowerNumber) {
  global.lnmgeo = true;
  global.lfrfmt = true;
  input("LATTICE,R9,,,Twin\nLATTICE,R4,,,Twin\n");
  read_lattices();
  EXPECT_EQ(iltcll(9), 1);
  EXPECT_EQ(iltcll(4), 2);
  int nlatt = 0, irt = 0, ierr = 0;
  geon2l("Twin", nlatt, irt, ierr);
  EXPECT_EQ(std::make_pair(nlatt, ierr), std::make_pair(1, 0));
}

TEST_F(Lattices, TransformationNamedByRotDefiCard) {
  // A rotation about the y axis in slot 3, called Spin.
  const double rot[6] = {203.0, 30.0, 0.0, 0.0, 0.0, 1.0};
  setrot(rot, "Spin");
  input(card({"5.", "7.", "", "", "", ""}, "Spin") + card({"9.", "", "", "", "", ""}, "-Spin"));
  read_lattices();
  EXPECT_EQ(rotations(), (std::vector<int>{0, 0, 0, 0, 3, 3, 3, 0, -3, 0, 0, 0}));
  EXPECT_EQ(names()[4], "Cell0001");
  EXPECT_EQ(names()[8], "Cell0004");

  // Found by number, with the transformation of the cell ...
  rt::FixedString<8> name;
  int irt = -1, ierr = -1;
  geol2n(2, name, irt, ierr);
  EXPECT_EQ(std::make_tuple(std::string(name.trimmed()), irt, ierr),
            std::make_tuple(std::string("Cell0002"), 3, 0));
  geol2n(4, name, irt, ierr);
  EXPECT_EQ(std::make_tuple(std::string(name.trimmed()), irt, ierr),
            std::make_tuple(std::string("Cell0004"), -3, 0));
  irt = 99;
  geol2n(5, name, irt, ierr);
  EXPECT_EQ(std::make_tuple(std::string(name.trimmed()), irt, ierr),
            std::make_tuple(std::string(), 99, 1));
  geol2n(0, name, irt, ierr);
  EXPECT_EQ(ierr, 1);

  // ... and by name, also in the numeric fields of a card.
  int nlatt = 0;
  geon2l("Cell0003", nlatt, irt, ierr);
  EXPECT_EQ(std::make_tuple(nlatt, irt, ierr), std::make_tuple(3, 3, 0));
  geon2l("DefaCell", nlatt, irt, ierr);
  EXPECT_EQ(std::make_tuple(nlatt, irt, ierr), std::make_tuple(0, 0, 0));
  geon2l("cell0003", nlatt, irt, ierr);
  EXPECT_EQ(std::make_tuple(nlatt, irt, ierr), std::make_tuple(-1, 0, 1));
  const auto resolve = [](const std::string& text) {
    double what = -1.0;
    bool ok = false;
    nmwprs(3, text, static_cast<int>(text.size()), what, ok);
    return std::make_pair(ok, what);
  };
  EXPECT_EQ(resolve("Cell0003"), std::make_pair(true, 3.0));
  EXPECT_EQ(resolve("R7"), std::make_pair(true, 7.0)); // region names come first
  EXPECT_EQ(resolve("Cell0009"), std::make_pair(false, -1.0));

  // Without names on cards SDUM is only searched for a tag.
  clear();
  global.lnminp = false;
  input(card({"5.", "", "", "", "", ""}, "Spin"));
  read_lattices();
  EXPECT_EQ(iltcll(5), 1);
  EXPECT_EQ(iltrtn(5), 0);
}

TEST_F(Lattices, TableCheckedAgainstThePoolBeforeItIsWritten) {
  // Cells 1 and 100000: the table needs 100000 words, which the pool does not have left.
  input(card({"3.", "", "", "1.", "", ""}) + card({"4.", "", "", "100000.", "", ""}));
  addrcm.kgmbgn = 1;
  addrcm.ktmbgn = gltloc.klat + 50000;
  blnkcm.iset(gltloc.klat, 4242);
  blnkcm.iset(gltloc.klat + 49999, 4242);
  EXPECT_TRUE(stops([] { read_lattices(); }));
  EXPECT_EQ(blnkcm.iget(gltloc.klat), 4242);
  EXPECT_EQ(blnkcm.iget(gltloc.klat + 49999), 4242);
  // The counts are printed in full: words needed up to the table's end, words available.
  const long needed = gltloc.klat + 100000;
  const long available = addrcm.ktmbgn - 1;
  EXPECT_NE(listing(11).find("***** Insufficient space for geometry allocation in the blank "
                             "common *****\n " +
                             std::string(12 - std::to_string(needed).size(), ' ') +
                             std::to_string(needed) + " cells needed " +
                             std::string(12 - std::to_string(available).size(), ' ') +
                             std::to_string(available) + " available\n"),
            std::string::npos);
  // With the room there, the same cards give a table of 100000 words.
  addrcm.ktmbgn = gltloc.klat + 100000;
  clear();
  input(card({"3.", "", "", "1.", "", ""}) + card({"4.", "", "", "100000.", "", ""}));
  read_lattices();
  EXPECT_EQ(gltloc.nltcll, 100000);
  EXPECT_EQ(ltcell_view()(1), 3);
  EXPECT_EQ(ltcell_view()(50000), 0);
  EXPECT_EQ(ltcell_view()(100000), 4);
}

TEST(LatticeNumberStart, CharactersThatStartANumber) {
  for (const char* s : {"+", ",", "-", ".", "/", "0", "5", "9", "1.5", "-3"})
    EXPECT_TRUE(lalnum(s)) << s;
  for (const char* s : {"", " ", " 5", "A", "e", "*", "#", "(", ":", "$"})
    EXPECT_FALSE(lalnum(s)) << s;
}

} // namespace
} // namespace voran
