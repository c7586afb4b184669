#include "geometry/region_input.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "geometry/area_support.hpp"
#include "geometry/normalised_records.hpp"
#include "geometry/zone_support.hpp"
#include "records/ci7frm.hpp"
#include "records/parem.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr int kScratch = 16;
constexpr int kListing = 30;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A fixed region card: the region marker, NAZ (blank when 0) and (zone marker, body number)
// pairs in fields of 5 (narrow) or 7 (wide) columns.
std::string card(const std::string& marker, int naz,
                 const std::vector<std::pair<std::string, int>>& pairs, std::size_t width = 5) {
  const auto right = [](const std::string& t, std::size_t w) {
    return std::string(w - t.size(), ' ') + t;
  };
  std::string c =
      "  " + (marker + "   ").substr(0, 3) + right(naz == 0 ? "" : std::to_string(naz), 5);
  for (const auto& [m, b] : pairs) c += (m + "  ").substr(0, 2) + right(std::to_string(b), width);
  return c;
}

using test::Zone;

class RegionInput : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    saved_ci7frm_ = ci7frm;
    saved_vxlgcm_ = vxlgcm;
    saved_parem_ = parem;
    parem.idbg = 0;
  }
  void TearDown() override {
    ci7frm = saved_ci7frm_;
    vxlgcm = saved_vxlgcm_;
    parem = saved_parem_;
    GeometryAreaTest::TearDown();
  }

  // Bodies A, B, C, ... (spheres) numbered 1..nbody.
  void spheres(int nbody, int zone_words) {
    std::vector<test::StoredBody> b;
    for (int k = 1; k <= nbody; ++k)
      b.push_back({std::string(1, static_cast<char>('A' + k - 1)), 2, {0.0, 0.0, 0.0, 1.0 * k}});
    store_bodies(b, zone_words);
  }

  // Writes a body section of three records and the region lines to the scratch unit, lays out
  // the tables for `nzone` zones and `nreg` regions and reads the regions.
  void read_regions(const std::vector<std::string>& lines, int nzone, int nreg) {
    rt::write(kScratch, "(A)", "* body section");
    rt::write(kScratch, "(A)", "  SPH    1 ...");
    rt::write(kScratch, "(A)", "  END");
    for (const auto& l : lines) rt::write(kScratch, "(A)", l);
    lay_out(nzone, nreg);
    n0_ = 8 * gomloc.numb + 1;
    n_ = n0_;
    regngn(ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), mriz_view(),
           mrcz_view(), mmiz_view(), mmcz_view(), ir1_view(), ir2_view(), mrdn_view(), rgnm_view(),
           8 * gomloc.numb, n_, 3, 0, kListing, kScratch);
  }

  // Runs read_regions and returns the text of the stop (empty when there was none).
  std::string stop_of(const std::vector<std::string>& lines, int nzone, int nreg) {
    try {
      read_regions(lines, nzone, nreg);
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      rt::close_all_units();
      const std::string err = slurp("fort.15");
      return err.empty() ? s.message : err;
    }
    return {};
  }

  // The zones as stored: header word, then four words per body.
  std::vector<Zone> zones() const {
    std::vector<Zone> out;
    const PoolInts ma = ma_view();
    for (int z = 1; z <= gomloc.numr; ++z) {
      Zone zone{iror_view().get(z), {}};
      const int loc = locreg_view().get(z);
      const int first = ir1_view().get(zone.region);
      EXPECT_EQ(ma.get(loc), first) << "zone " << z;
      for (int j = 0; j < numbod_view().get(z); ++j) {
        const int k = ma.get(loc + 1 + 4 * j);
        zone.bodies.push_back(k);
        EXPECT_EQ(ma.get(loc + 2 + 4 * j), 8 * std::abs(k) - 7);
        EXPECT_EQ(ma.get(loc + 3 + 4 * j), 0);
        EXPECT_EQ(ma.get(loc + 4 + 4 * j), 0);
      }
      EXPECT_EQ(mrcz_view().get(z), zone.region);
      EXPECT_EQ(mmcz_view().get(z), zone.region);
      out.push_back(zone);
    }
    return out;
  }
  std::string region_name(int r) const { return std::string(rgnm_view().get(r).trimmed()); }
  std::vector<std::string> listing() {
    rt::close_unit(kListing);
    return lines_of(slurp("fort.30"));
  }
  std::vector<std::string> scratch() {
    rt::close_unit(kScratch);
    return lines_of(slurp("fort.16"));
  }

  int n0_ = 0, n_ = 0;

private:
  Ci7frm saved_ci7frm_;
  Vxlgcm saved_vxlgcm_;
  Parem saved_parem_;
};

TEST_F(RegionInput, FixedCardWithOrOpensSecondZone) {
  spheres(7, 18 + 10 + 1);
  read_regions({card("REG", 0, {{"", -2}, {"", 4}, {"OR", 7}, {"", 5}, {"", 0}}), "  END"}, 2, 1);
  EXPECT_EQ(zones(), (std::vector<Zone>{{1, {-2, 4}}, {1, {7, 5}}}));
  EXPECT_EQ(n_, n0_ + 18);
  EXPECT_EQ(gomloc.ldata, n0_ + 18);
  EXPECT_EQ(gomloc.ltma, n0_ + 18 + 10); // NAZ 0 reserves like NAZ 5
  EXPECT_EQ(gomloc.numr, 2);
  EXPECT_EQ(gomloc.irtru, 1);
  EXPECT_EQ(ir1_view().get(1), 1);
  EXPECT_EQ(ir2_view().get(1), 2);
  EXPECT_EQ(mrdn_view().get(1), 0);
  EXPECT_EQ(rgnm_view().get(1), "Reg.#1");
  EXPECT_EQ(parem.ir, 2); // the echo's region counter ends at irtru + 1

  const std::vector<std::string> expected = {
      "",
      "",
      "                                                  Input region data",
      "  REG    0     -2      4OR    7      5      0      0      0      0      0  Z      1",
      "  END    0      0      0      0      0      0      0      0      0      0  Z      3",
      " Number of input regions       1",
      " Number of  code zones         2",
      " Length of integer array      85",
      "",
      "",
      " CODE ZONE    INPUT REGION   ZONE DATA LOC.    NO. OF BODIES    REGION NO.",
      "      1            1              57                 2               1",
      "      2            1              66                 2               1",
      "",
      "",
      "    I    IR1(I)    IR2(I)",
      "    1       1         2",
  };
  const auto l = listing();
  ASSERT_GE(l.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(l[i], expected[i]) << i;

  // The interpreted region echo marks both zones with OR, on the listing and behind the
  // region section of the scratch unit.
  const std::vector<std::string> region_echo = {
      " Region n.        1 Reg.#1  ",
      "          OR     -2        4",
      "          OR      7        5",
  };
  const auto s = scratch();
  ASSERT_GE(s.size(), 8u);
  EXPECT_EQ(s[4], "  END"); // the region section itself is kept
  EXPECT_EQ(std::vector<std::string>(s.end() - 3, s.end()), region_echo);
  EXPECT_EQ(std::vector<std::string>(l.end() - 3, l.end()), region_echo);
}

TEST_F(RegionInput, FixedContinuationCardsAndNeighbourCounts) {
  spheres(7, 32 + 2 * 13 + 1);
  read_regions(
      {
          "* first region",
          card("AAA", -3, {{"OR", 1}, {"", 2}, {"", 0}}), // OR on the first pair: ignored
          card("", 0, {{"OR", 3}, {"", 4}}),              // continuation opening a zone
          card("", 0, {{"", 5}}),                         // continuation extending it
          card("BBB", 0, {{"", 6}}),
          card("CCC", 5, {{"", -7}, {"", 0}, {"", 1}, {"", 2}}), // 0 ends the card
          "  END",
      },
      4, 3);
  EXPECT_EQ(zones(), (std::vector<Zone>{{1, {1, 2}}, {1, {3, 4, 5}}, {2, {6}}, {3, {-7}}}));
  EXPECT_EQ(gomloc.ltma, n0_ + 32 + 2 * (3 + 5 + 5));
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(mrdn_view().get(r), r == 1 ? 1 : 0);
    EXPECT_EQ(ir1_view().get(r), r == 1 ? 1 : r + 1);
    EXPECT_EQ(ir2_view().get(r), r + 1);
  }
  const auto l = listing();
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(l[3], " *");
  EXPECT_EQ(l[4], " *---------------   * first region" + std::string(79 - 14, ' ') +
                      "   ---------------*");
  EXPECT_EQ(l[5], " *");
  // Single-zone regions have no OR in the echo.
  const auto s = scratch();
  ASSERT_GE(s.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(s.end() - 7, s.end()),
            (std::vector<std::string>{
                " Region n.        1 Reg.#1  ", "          OR      1        2",
                "          OR      3        4        5", " Region n.        2 Reg.#2  ",
                "                  6", " Region n.        3 Reg.#3  ", "                 -7"}));
}

TEST_F(RegionInput, WideCardsCarrySevenFields) {
  ci7frm.li7frm = true;
  spheres(4, 18 + 10 + 1);
  read_regions({card("REG", 5, {{"", -1}, {"", 2}, {"OR", 3}, {"", 4}}, 7), "  END"}, 2, 1);
  EXPECT_EQ(zones(), (std::vector<Zone>{{1, {-1, 2}}, {1, {3, 4}}}));
  const auto l = listing();
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[3],
            "  REG    5       -1        2OR      3        4        0        0        0  Z      1");
}

TEST_F(RegionInput, FixedRegionNamesByNumber) {
  spheres(1, 1000 * 5 + 1000 * 10 + 1);
  std::vector<std::string> cards(1000, card("R", 5, {{"", 1}}));
  cards.push_back("  END");
  read_regions(cards, 1000, 1000);
  struct Case {
    int r;
    const char* name;
  };
  for (const Case& c :
       {Case{1, "Reg.#1  "}, Case{9, "Reg.#9  "}, Case{10, "Reg.#10 "}, Case{99, "Reg.#99 "},
        Case{100, "Reg.#100"}, Case{999, "Reg.#999"}, Case{1000, "Reg#1000"}})
    EXPECT_EQ(rgnm_view().get(c.r).view(), c.name) << c.r;
}

TEST_F(RegionInput, VoxelRegionNames) {
  vxlgcm.lvxlgm = true;
  vxlgcm.nr0vxl = 2;
  spheres(1, 12 * 15 + 1);
  std::vector<std::string> cards(12, card("R", 5, {{"", 1}}));
  cards.push_back("  END");
  read_regions(cards, 12, 12);
  EXPECT_EQ(rgnm_view().get(1), "Reg.#1");
  EXPECT_EQ(rgnm_view().get(2), "VOXEL");
  EXPECT_EQ(rgnm_view().get(3), "VOXEL001");
  EXPECT_EQ(rgnm_view().get(12), "VOXEL010");
}

TEST_F(RegionInput, FaultyRegionSectionsStop) {
  struct Case {
    std::vector<std::string> cards;
    int nzone, nreg;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{card("AAA", 5, {{"", 1}, {"XX", 2}}), "  END"}, 1, 1, "IOR-GEOMETRY-ERROR"},
      {{card("", 0, {{"OR", 3}}), "  END"}, 1, 1, "CONTINUATION CARD BEFORE THE FIRST REGION"},
      {{card("AAA", 5, {{"", 0}}), "  END"}, 1, 1, "ZONE OPENED WITH BODY NUMBER 0"},
      {{card("AAA", 5, {{"", 1}, {"OR", 0}}), "  END"}, 2, 1, "ZONE OPENED WITH BODY NUMBER 0"},
      {{card("AAA", 5, {{"", -8}}), "  END"}, 1, 1, "REGION CARD NAMES AN UNDEFINED BODY"},
      {{card("AAA", 5, {{"", 1}})}, 1, 1, "REGION DATA END WITHOUT END CARD"},
      {{"  AAA    X    1", "  END"}, 1, 1, "UNREADABLE REGION CARD"},
      {{card("AAA", 5, {{"", 1}, {"OR", 2}}), "  END"},
       1,
       1,
       "MORE CODE ZONES THAN THE ZONE TABLES HOLD"},
      {{card("AAA", 5, {{"", 1}}), card("BBB", 5, {{"", 2}}), "  END"},
       2,
       1,
       "MORE REGIONS THAN THE REGION TABLES HOLD"},
      {{card("AAA", 5, {{"", 1}, {"", 2}, {"", 3}, {"", 4}, {"", 5}, {"", 6}}), "  END"},
       1,
       1,
       "ZONE DATA BEYOND THE LENGTH OF MA"},
      {{"  END"}, 0, 0, "NO REGION IN THE GEOMETRY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TearDown();
    SetUp();
    spheres(7, 20);
    const std::string stop = stop_of(c.cards, c.nzone, c.nreg);
    EXPECT_NE(stop.find(c.message), std::string::npos) << stop;
  }
  // The misaligned card is reported on the listing before the stop.
  TearDown();
  SetUp();
  spheres(7, 20);
  stop_of({card("AAA", 5, {{"", 1}, {"XX", 2}}), "  END"}, 1, 1);
  const auto l = listing();
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(l.end() - 2, l.end()),
            (std::vector<std::string>{" *** Are you sure of your geometry? ***",
                                      " *** Check region data alignment!!! ***"}));
}

// Name-based regions as the reader writes them, with operators carried over lines.
TEST_F(RegionInput, NamedRegionsBecomeZones) {
  global.lnmgeo = true;
  store_bodies({{"A"}, {"B"}, {"C"}, {"D"}}, 73 + 64 + 1);
  // The first region is written by the scratch-record writer itself.
  std::vector<rt::FixedString<10>> tl;
  for (const char* t : {"|", "+", "A", "+", "B", "|", "+", "C", "-", "D"}) tl.emplace_back(t);
  geoscr::write_region_named(31, "TARGET", 5, tl);
  rt::close_unit(31);
  std::vector<std::string> lines = lines_of(slurp("fort.31"));
  ASSERT_EQ(lines.size(), 2u);
  for (const char* l : {"* a comment", "SHIELD -2 + A -", "- B", "", "CUT 5 - A + B", "CUT2 5 -A B",
                        "X 5 + A +", "-C", "Y 5 + A -", "B", "Z 5 + A", "  | + C", "END"})
    lines.emplace_back(l);
  read_regions(lines, 9, 7);
  EXPECT_EQ(zones(), (std::vector<Zone>{{1, {1, 2}},
                                        {1, {3, -4}},
                                        {2, {1, 2}},
                                        {3, {-1, 2}},
                                        {4, {-1, 2}},
                                        {5, {1, -3}},
                                        {6, {1, -2}},
                                        {7, {1}},
                                        {7, {3}}}));
  const char* names[] = {"TARGET", "SHIELD", "CUT", "CUT2", "X", "Y", "Z"};
  for (int r = 1; r <= 7; ++r) {
    EXPECT_EQ(rgnm_view().get(r), names[r - 1]) << r;
    EXPECT_EQ(mrdn_view().get(r), r == 2 ? 1 : 0) << r;
  }
  EXPECT_EQ(gomloc.ltma, n0_ + 73 + 2 * 32);
  const auto l = listing();
  ASSERT_GE(l.size(), 8u);
  EXPECT_EQ(rt::trim_right(l[3]), rt::trim_right(lines[0])); // lines are echoed as read
  EXPECT_EQ(rt::trim_right(l[4]), rt::trim_right(lines[1]));
  EXPECT_EQ(l[5], " *");
  EXPECT_EQ(l[6],
            " *---------------    a comment" + std::string(79 - 10, ' ') + "   ---------------*");
  EXPECT_EQ(l[7], " *");
}

TEST_F(RegionInput, UnknownBodyNameIsReportedAsWritten) {
  global.lnmgeo = true;
  store_bodies({{"A"}, {"B"}}, 40);
  const std::string stop = stop_of({"T 5 + A + NOSUCH", "END"}, 1, 1);
  EXPECT_NE(stop.find(" Invalid body name: NOSUCH"), std::string::npos) << stop;
  EXPECT_NE(stop.find("REGNGN reason  UNKNOWN BODY NAME"), std::string::npos) << stop;
  EXPECT_EQ(stop.find("@#@#@#@#"), std::string::npos) << stop;
}

TEST_F(RegionInput, BodyEchoShowsTheTypeAsWritten) {
  // Stored type codes and parameter words as the body input leaves them.
  const std::vector<test::StoredBody> bodies = {
      {"S", 2, {1, 2, 3, 16}},
      {"ZC", 10, {1, 2, 9, 9, 3, 3}},
      {"ZE", 10, {1, 2, 9, 25, 5, 3}},
      {"XE", 13, {1, 2, 9, 25, 5, 3}},
      {"YC", 14, {1, 2, 4, 4, 2, 2}},
      {"PZ", 11, {4, 3}},
      {"PY", 11, {4, 2}},
      {"PX", 11, {4, 1}},
      {"PL", 12, {0, 0, 1, -3, 0, 0}},
      {"Q", 15, {1, 1, 1, 0, 0, 0, 0, 0, 0, -4}},
      {"BOXY", 9, {-1, 1, -2, 2, -3, 3}},
  };
  store_bodies(bodies, 5 + 10 + 1);
  ma_view()(8 * 3) = -7; // body 3 carries the inverse of transformation 7
  parem.idbg = 1;
  read_regions({card("R", 5, {{"", 1}}), "  END"}, 1, 1);
  EXPECT_EQ(parem.nbo, 12);
  EXPECT_EQ(parem.itype, 9);

  const auto s = scratch();
  const auto body_line = [&](int k) {
    const std::string head = rt::format("(' Body n. ', I8, 2X)", k);
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i].rfind(head, 0) == 0) return i;
    ADD_FAILURE() << "no echo of body " << k;
    return std::size_t{0};
  };
  const char* types[] = {"SPH", "ZCC", "ZEC", "XEC", "YCC", "XYP",
                         "XZP", "YZP", "PLA", "QUA", "RPP"};
  const std::size_t nlines[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}; // parameter lines
  for (int k = 1; k <= 11; ++k) {
    SCOPED_TRACE(k);
    const std::size_t i = body_line(k);
    EXPECT_EQ(s[i].substr(19, 3), types[k - 1]);
    if (k < 11) { EXPECT_EQ(i + 1 + nlines[k - 1], body_line(k + 1)); }
  }
  EXPECT_EQ(s[body_line(3)], " Body n.        3  ZEC  ZE         Rot.    -7");
  EXPECT_EQ(s[body_line(6) + 1], "          4.000000    ");
  EXPECT_EQ(s[body_line(2) + 1].size(), 4u * 22u); // four of the six stored words

  // The debug dump of ma, seven words to a row.
  const auto l = listing();
  std::size_t i = 0;
  while (i < l.size() && l[i] != std::string(50, ' ') + "  MA-Array") ++i;
  ASSERT_LT(i + 1, l.size());
  EXPECT_EQ(l[i + 1], "      1         1         0         2         0         0         0         "
                      "3      7");
}

} // namespace
} // namespace voran
