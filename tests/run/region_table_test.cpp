#include "run/region_table.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "geometry/area_support.hpp"
#include "input/checks_support.hpp"
#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/rdcycm.hpp"
#include "records/scexfl.hpp"
#include "records/sumcou.hpp"

namespace voran {
namespace {

// Three named regions of the built-in geometry with their volumes, and a score area of four
// slots after the geometry area.
class RegionTable : public test::GeometryAreaTest {
protected:
  static constexpr long kScoreWord = 300001; // double word of the score area's start
  void SetUp() override {
    GeometryAreaTest::SetUp();
    store_bodies({{"TARGET"}}, 0);
    lay_out(0, 3);
    name_regions({"VACUUM", "TARGET", "SHIELD"});
    qvzmat.nregcg = qvzmat.nregs = 3;
    global.lflgeo = true;
    scexfl.icmbgn = kScoreWord - 1;
    for (int j = 1; j <= 12; ++j) blnkcm.dset(kScoreWord + j - 1, 0);
  }
  void TearDown() override {
    for (int j = 1; j <= 12; ++j) blnkcm.dset(kScoreWord + j - 1, 0);
    GeometryAreaTest::TearDown();
  }
  static void volume(int j, double v) { vol_view()(j) = v; }
  static void score(int slot, int j, double v) {
    blnkcm.dset(scexfl.icmbgn + (slot - 1) * 3 + j, v);
  }
  static double stored(int slot, int j) { return blnkcm.dget(scexfl.icmbgn + (slot - 1) * 3 + j); }
  static std::vector<std::string> listing() {
    genout();
    std::istringstream in(test::drain(iounit::lunout));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  test::Saved<Paprop> paprop_{paprop};
  test::Saved<Sumcou> sumcou_{sumcou};
  test::Saved<Scexfl> scexfl_{scexfl};
  test::Saved<Rdcycm> rdcycm_{rdcycm};
  test::Saved<Beamcm> beamcm_{beamcm};
};

TEST_F(RegionTable, ColumnsOfEveryKindOfSlot) {
  // A particle, an energy quantity, an energy kept per cm3 only, and a negative particle code.
  for (auto [slot, code] : {std::pair{1, 1}, {2, 208}, {3, 229}, {4, -6}})
    paprop.iscore(slot) = code;
  sumcou.weipri = 1;
  for (int j = 1; j <= 3; ++j) volume(j, 1);
  const auto lines = listing();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "1Region # name     volume         PROTON   Star Density   ENERGY        "
                      "Density   UNB-ENER      Density            Star Density   ");
  EXPECT_EQ(lines[1], "                in cubic cm       Stars/cm**3               GeV/cm**3    "
                      "           GeV/cm**3             Stars/cm**3          ");
  EXPECT_EQ(lines[2],
            "                                  /one beam particle      /one beam particle "
            "     /one beam particle      /one beam particle   ");
  EXPECT_EQ(lines[3], "");
}

TEST_F(RegionTable, ValuesPerCubicCentimetreAndPrimaryWeight) {
  for (auto [slot, code] : {std::pair{1, 1}, {2, 208}, {3, 229}, {4, 0}})
    paprop.iscore(slot) = code;
  sumcou.weipri = 5;
  volume(1, 1);
  volume(2, 2);
  volume(3, 4);
  score(1, 2, 10); // stars: 10 / 5 / 2
  score(2, 3, 8);  // energy: 8 / 5 / 4
  score(3, 2, 6);  // unbiased energy: per cm3 only, 6 / 2
  const auto lines = listing();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], "      2 TARGET   2.000000000D+00         1.000000000D+00         "
                      "0.000000000D+00         3.000000000D+00         0.000000000D+00");
  EXPECT_EQ(lines[6], "      3 SHIELD   4.000000000D+00         0.000000000D+00         "
                      "4.000000000D-01         0.000000000D+00         0.000000000D+00");
  EXPECT_EQ(lines[8], " Total (integrated over volume):         2.000000000D+00         "
                      "1.600000000D+00         6.000000000D+00         0.000000000D+00");
  // The score area keeps the normalised values.
  EXPECT_DOUBLE_EQ(stored(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(stored(2, 3), 0.4);
  EXPECT_DOUBLE_EQ(stored(3, 2), 3.0);
}

// With radioactive decay on (RADDECAY, or an isotope source) the table says under its totals
// that it holds the prompt radiation only, and where the decays' energy is; without, nothing.
TEST_F(RegionTable, WithRadioactiveDecayTheTableSaysItIsPrompt) {
  paprop.iscore(1) = 208;
  sumcou.weipri = 1;
  for (int j = 1; j <= 3; ++j) volume(j, 1);
  const std::string note =
      " **** Radioactive decay on: the table holds the prompt radiation only; the radiation of "
      "the radioactive decays (every cooling time) is left out, as in a USRBIN without DCYSCORE. "
      "The end-of-run energy balance gives the decays' energy apart (\"Radioactive decays\"); a "
      "region USRBIN of ENERGY with DCYSCORE gives it per region and cooling time ****";
  struct Case {
    bool raddecay, isotope_source, said;
  };
  for (const Case c :
       {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    rdcycm.ldordc = c.raddecay;
    beamcm.lrdbea = c.isotope_source;
    const auto lines = listing();
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[8].starts_with(" Total (integrated over volume):"), true);
    const bool said = lines.size() >= 11 && lines[10] == note;
    EXPECT_EQ(said, c.said) << c.raddecay << c.isotope_source;
  }
}

TEST_F(RegionTable, ZeroWeightAndZeroVolumeLeaveTotals) {
  for (int slot = 1; slot <= 4; ++slot) paprop.iscore(slot) = slot == 1 ? 1 : 0;
  sumcou.weipri = 0;
  volume(1, 0);
  volume(2, 2);
  volume(3, 1);
  score(1, 1, 7);
  score(1, 2, 10);
  const auto lines = listing();
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[4].substr(0, 48), "      1 VACUUM   0.000000000D+00         7.00000");
  EXPECT_EQ(lines[5].substr(0, 48), "      2 TARGET   2.000000000D+00         5.00000");
  EXPECT_EQ(lines[8].substr(0, 63),
            " Total (integrated over volume):         1.700000000D+01       ");
  EXPECT_EQ(lines[10], " **** Total primary weight is zero: the values above are totals, not per "
                       "unit primary weight ****");
  EXPECT_EQ(lines[12],
            " ****     1 region(s) of zero volume: their values are totals, not per cm**3 ****");
  EXPECT_DOUBLE_EQ(stored(1, 2), 5.0);
}

} // namespace
} // namespace voran
