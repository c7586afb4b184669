#include "geometry/region_volumes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/area_support.hpp"
#include "input/preprocessor.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"

namespace voran {
namespace {

constexpr int kInput = 21;   // geometry input unit of the tests
constexpr int kListing = 22; // geometry output unit of the tests

class RegionVolumes : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    lflpst = Lflpst{};
    // A pass over the deck has begun: the preprocessor keeps the units it is given.
    int lu = 5;
    lflprp("#define GEOTEST", lu);
    store_bodies({{"TARGET"}}, 0);
  }
  void TearDown() override {
    lflpst = Lflpst{};
    // The volume cards are noted as the card a stop was at: a later test starts with none.
    rt::set_report_units(-1, -1);
    GeometryAreaTest::TearDown();
  }

  // A geometry of `nreg` regions (one zone each) whose volume words hold a marker value.
  void regions(int nreg) {
    lay_out(nreg, nreg);
    for (int i = 1; i <= nreg; ++i) vol_view()(i) = -77.0;
  }
  // Puts `text` on the geometry input unit.
  void input(const std::string& text) {
    spit("geo.inp", text);
    rt::OpenSpec how;
    how.file = "geo.inp";
    how.status = rt::Status::Old;
    how.readonly = true;
    ASSERT_EQ(rt::open_unit(kInput, how), 0);
  }
  // Runs the volume input for the regions laid out, returning the unit it left the input on.
  int run(int ivlflg) {
    int lingeo = kInput;
    flgvli(gomloc.irtru, ivlflg, vol_view(), lingeo, kListing);
    return lingeo;
  }
  std::vector<double> volumes() const {
    std::vector<double> v;
    for (int i = 1; i <= gomloc.irtru; ++i) v.push_back(regvol(i));
    return v;
  }
  std::string listing(int unit) {
    rt::flush_all_units();
    return slurp("fort." + std::to_string(unit));
  }
  // The next line of the geometry input after the volume cards.
  static std::string next_line() {
    std::string rec;
    EXPECT_EQ(rt::read_record(kInput, rec), 0);
    return rec;
  }
};

// True when `f` ends the run with an error status.
template <typename F>
bool stops(F&& f) {
  try {
    f();
  } catch (const rt::Stop& s) { return s.status != 0; }
  return false;
}

// The volume cards: seven fields of ten columns.
std::string card(const std::vector<std::string>& fields) {
  std::string c;
  for (const auto& f : fields) c += std::string(10 - f.size(), ' ') + f;
  return c + "\n";
}

TEST_F(RegionVolumes, DefaultVolumesAndTheirTable) {
  regions(12);
  run(0);
  EXPECT_EQ(volumes(), std::vector<double>(12, 1.0));
  // The table comes in groups of ten regions; a full group is followed by an empty line.
  // Trailing blanks of a line are not written.
  const std::string reg = "    Reg.";
  std::string first = reg, vol = " Volume ";
  for (int i = 1; i <= 10; ++i) {
    first += std::string(3 + 5 - std::to_string(i).size(), ' ') + std::to_string(i);
    vol += "  1.000D+00";
    if (i < 10) {
      first += "    ";
      vol += " ";
    }
  }
  EXPECT_EQ(listing(kListing), "\n All region volumes set to 1\n\n"
                               " \n\n           Volumes (cm**3)\n"
                               "1\n" +
                                   first + "\n" + vol +
                                   "\n\n"
                                   "1\n" +
                                   reg + "      11          12\n" +
                                   " Volume   1.000D+00   1.000D+00\n");
}

TEST_F(RegionVolumes, CardsGiveSevenVolumesEach) {
  struct Case {
    int nreg;
    int cards; // volume cards read
  };
  for (const Case& c : {Case{7, 1}, Case{8, 2}, Case{3, 1}, Case{14, 2}, Case{15, 3}}) {
    SCOPED_TRACE(c.nreg);
    regions(c.nreg);
    // Every card holds seven values, 10 * (region number); the last card's extra values and
    // the line after the cards must not be taken.
    std::string text;
    for (int k = 0; k < c.cards; ++k) {
      std::vector<std::string> f;
      for (int j = 1; j <= 7; ++j) f.push_back(std::to_string(10 * (7 * k + j)) + ".");
      text += card(f);
    }
    text += "LATTICE          5.\n";
    input(text);
    std::filesystem::remove("fort." + std::to_string(iounit::lunout));
    EXPECT_EQ(run(3), kInput);
    std::vector<double> want;
    for (int i = 1; i <= c.nreg; ++i) want.push_back(10.0 * i);
    EXPECT_EQ(volumes(), want);
    EXPECT_EQ(next_line(), "LATTICE          5.");
    EXPECT_NE(listing(kListing).find("\n Region volumes read from input\n"), std::string::npos);
    // The values after the last region's field are not taken, and the run says so at that card.
    const bool extra = c.nreg % 7 != 0;
    const std::string said = listing(iounit::lunout);
    EXPECT_EQ(said.find("is no region's volume and is passed over") != std::string::npos, extra);
    if (extra) {
      const std::string last = std::to_string(c.nreg);
      EXPECT_NE(said.find("columns " + std::to_string(10 * (c.nreg % 7) + 1) + "-70 hold"),
                std::string::npos);
      EXPECT_NE(said.find(" *** region " + last + " is the last region"), std::string::npos);
    }
    rt::close_all_units();
  }
}

TEST_F(RegionVolumes, FieldsReadAsFormattedReals) {
  regions(5);
  // A number is taken as written: without a decimal point no decimals are implied ("250" is
  // 250 cm3); a blank field is 0; the values are not checked.
  input(card({"250", "250.", "1.5E3", "", "-4.25"}));
  run(3);
  const std::vector<double> v = volumes();
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0], 250.0);
  EXPECT_EQ(v[1], 250.0);
  EXPECT_EQ(v[2], 1500.0);
  EXPECT_EQ(v[3], 0.0);
  EXPECT_EQ(v[4], -4.25);
}

TEST_F(RegionVolumes, CommentsAndDirectivesBetweenCards) {
  regions(8);
  input("* volumes of the target\n" + card({"1.", "2.", "3.", "4.", "5.", "6.", "7."}) +
        "#if NOTDEFINED\n" + card({"99."}) + "#endif\n" + "* last region\n" + card({"8."}));
  run(3);
  EXPECT_EQ(volumes(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  const std::string lst = listing(11);
  EXPECT_NE(lst.find(" *----------------    volumes of the target"), std::string::npos);
  EXPECT_NE(lst.find(" *----------------    last region"), std::string::npos);
}

TEST_F(RegionVolumes, FaultsStopTheRun) {
  regions(8);
  // An unknown option, the end of the input before the last card, a field that is no number.
  EXPECT_TRUE(stops([&] { run(1); }));
  EXPECT_NE(listing(11).find("Invalid region volume option"), std::string::npos);
  input(card({"1.", "2.", "3.", "4.", "5.", "6.", "7."}));
  EXPECT_TRUE(stops([&] { run(3); }));
  EXPECT_NE(listing(11).find("EOF WHILE READING REGION VOLUMES"), std::string::npos);
  rt::close_all_units();
  regions(2);
  input(card({"1.", "abc"}));
  EXPECT_TRUE(stops([&] { run(3); }));
  EXPECT_NE(listing(11).find("REGION VOLUME CARD CANNOT BE READ"), std::string::npos);
  // A volume beyond the seven fields of a card, in columns 71-80, would be lost: the run stops
  // at its line.
  rt::close_all_units();
  regions(7);
  input(card({"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8."}));
  EXPECT_TRUE(stops([&] { run(3); }));
  EXPECT_NE(listing(11).find(" Line 1 of file geo.inp holds characters up to column 80; a card of "
                             "region volumes is read in its first 70 columns"),
            std::string::npos);
  // A TAB, which hides the columns of the fields, stops the run at its line and column.
  rt::close_all_units();
  regions(2);
  input("* the volumes\n        1.\t2.\n");
  EXPECT_TRUE(stops([&] { run(3); }));
  const std::string lst = listing(11);
  EXPECT_NE(lst.find(" Line 2 of file geo.inp, a card of region volumes, holds a TAB in column 11"),
            std::string::npos)
      << lst;
  EXPECT_NE(lst.find("TAB IN AN INPUT LINE"), std::string::npos);
}

// The blanks inside a field are dropped: a volume that runs across the edge of its field was
// read as other volumes ("2.0" in columns 9-11 gave 2 and, with "3.0" after it, 0.03), with
// exit 0.  Such a card, and one with two numbers in a field, stops the run naming its line, the
// columns and the fields; so does a field that is no number, which named the regions' END as the
// card the run was at.  A number filling its field up to the edge, followed at once by the
// next that reads by itself, keeps to its fields; the fields after the last region's are not
// read.
TEST_F(RegionVolumes, CardsWhoseNumbersLeaveTheirFieldsStopAtTheirLine) {
  struct Case {
    int nreg;
    std::string card;
    std::string message; // "" the card is read: volumes 1 .. nreg of `want`
    std::vector<double> want;
  };
  const std::string shifted = "         2.0       3.0       4.0";
  const Case cases[] = {
      {3,
       shifted,
       " *** Line 2 of file geo.inp, the card of the volumes of regions 1 to 3: a number runs from "
       "column 10 into column 11, across the edge of field 1 (columns 1-10) and field 2 (columns "
       "11-20): it is ambiguous",
       {}},
      // Across the edge after the last field read: its number would be cut.
      {2, "       1.0         2.0", "across the edge of field 2 (columns 11-20) and field 3", {}},
      {2, "       1.0   2.0 3.0", "field 2 (columns 11-20) holds two words, \"2.0 3.0\"", {}},
      {2,
       "       1.0       abc",
       "field 2 (columns 11-20, region 2) holds \"abc\", which is no number",
       {}},
      {2, "        10.0", "across the edge of field 1 (columns 1-10) and field 2", {}},
      {2, "         -1.0000E+01", "across the edge of field 1 (columns 1-10) and field 2", {}},
      // Full fields side by side, numbers that touch at an edge and read apart, and a number
      // beyond the last region's field: read.
      {2, "1234567890       2.0", "", {1234567890.0, 2.0}},
      {3, "       2.03.0000E+00      4000", "", {2.0, 3.0, 4000.0}},
      {2, "      10005.0", "", {1000.0, 5.0}},
      {2, "       1.0       2.0       9.0", "", {1.0, 2.0}},
      {3, "       1.0       2.0       3.0 9.0", "", {1.0, 2.0, 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    regions(c.nreg);
    input("* the volumes\n" + c.card + "\nLATTICE\n");
    if (c.message.empty()) {
      run(3);
      EXPECT_EQ(volumes(), c.want);
    } else {
      EXPECT_TRUE(stops([&] { run(3); }));
      const std::string lst = listing(11);
      EXPECT_NE(lst.find(c.message), std::string::npos) << lst;
      // The stop names the volume card as the card the run was at.
      EXPECT_EQ(rt::noted_card(), rt::trim_right(c.card));
    }
    rt::close_all_units();
    std::filesystem::remove("fort.11");
  }
}

} // namespace
} // namespace voran
