// The region side of a geometry read end to end: bodies through the scratch unit into the body
// records, region expressions with parentheses and unions turned into zone lists, written as
// scratch records and read by the region input into the zone tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "geometry/expr_normalise.hpp"
#include "geometry/names.hpp"
#include "geometry/region_expr.hpp"
#include "geometry/region_input.hpp"
#include "geometry/zone_support.hpp"
#include "records/ci7frm.hpp"

namespace voran {
namespace {

using test::Zone;

class RegionChain : public test::BodyListTest {
protected:
  void SetUp() override {
    BodyListTest::SetUp();
    ci7frm.li7frm = false;
  }

  // The bodies of both tests: a blackbody box, two spheres, a cylinder and a plane.
  static std::vector<test::ListEntry> bodies() {
    return {
        test::text_line("* bodies"),
        {"RPP", "BLK", {-100, 100, -100, 100, -100, 100}},
        {"SPH", "A", {0, 0, 0, 10}},
        {"SPH", "B", {0, 0, 5, 3}},
        {"RCC", "C", {0, 0, -20, 0, 0, 40, 2}},
        {"XYP", "P", {0}},
    };
  }

  // Reads the bodies, then the region section already on the scratch unit, laid out for
  // `zone_words` words of zone data, `nazt` neighbour units, `nzone` zones and `nreg` regions.
  void read_geometry(int zone_words, int nazt, int nzone, int nreg) {
    run();
    ASSERT_EQ(lfpdck_, gomloc.lfpd);
    const int ltmabd = n_ - 1;
    gomloc.ltma = n_ + zone_words + 2 * nazt;
    const int ltmasv = gomloc.ltma;
    lay_out(nzone, nreg);
    regngn(ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), mriz_view(),
           mrcz_view(), mmiz_view(), mmcz_view(), ir1_view(), ir2_view(), mrdn_view(), rgnm_view(),
           ltmabd, n_, icread_, 0, kGeoOut, kScratch);
    EXPECT_EQ(gomloc.ltma, ltmasv);
    EXPECT_EQ(gomloc.ldata, ltmabd + 1 + zone_words);
  }

  static std::vector<Zone> zones() {
    std::vector<Zone> out;
    for (int z = 1; z <= gomloc.numr; ++z) {
      Zone zone{iror_view().get(z), {}};
      for (int j = 0; j < numbod_view().get(z); ++j)
        zone.bodies.push_back(ma_view().get(locreg_view().get(z) + 1 + 4 * j));
      out.push_back(zone);
    }
    return out;
  }
};

TEST_F(RegionChain, NamedExpressionsWithParenthesesBecomeZones) {
  write_list(bodies(), true);
  struct Region {
    const char* name;
    int naz;
    std::vector<std::string> infix;
    bool rewrite; // the expression has parentheses
  };
  const std::vector<Region> regions = {
      {"BLKHOLE", 5, {"+", "BLK", "-", "A"}, false},
      {"TARGET", 5, {"+", "A", "-", "(", "+", "B", "|", "+", "C", ")"}, true},
      {"SHELL", -3, {"(", "+", "A", "|", "+", "C", ")", "+", "P"}, true},
  };
  for (const Region& r : regions) {
    std::vector<Token> tx(200), txnew(200);
    int ntx = 0;
    for (const auto& t : r.infix) tx[static_cast<std::size_t>(ntx++)] = t;
    int ntxnew = 0;
    if (r.rewrite) {
      exp2rp(ntx, tx, 200);
      rpnorm(ntx, tx, 200);
      rp2exp(ntx, tx, ntxnew, txnew, 200);
    } else {
      txnew = tx;
      ntxnew = ntx;
    }
    geoscr::write_region_named(kScratch, r.name, r.naz,
                               std::span<const Token>(txnew.data(), ntxnew));
  }
  geoscr::write_region_end(kScratch);

  // Zones: (BLK -A); (A -B -C); (A P), (C P): 4 headers and 9 body entries.
  read_geometry(4 + 4 * 9, 5 + 5 + 3, 4, 3);
  EXPECT_EQ(zones(), (std::vector<Zone>{{1, {1, -2}}, {2, {2, -3, -4}}, {3, {2, 5}}, {3, {4, 5}}}));
  global.lflgeo = true;
  rt::FixedString<8> name;
  for (int r = 1; r <= 3; ++r) {
    int ierr = -1;
    geor2n(r, name, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(name, regions[static_cast<std::size_t>(r - 1)].name);
  }
  EXPECT_EQ(mrdn_view().get(3), 1);
  const auto out = echo();
  EXPECT_TRUE(has_line(out, " Body n.        4  RCC  C          Rot.     0"));
  EXPECT_TRUE(has_line(out, " Region n.        3 SHELL   "));
  EXPECT_TRUE(has_line(out, "          OR      4        5"));
}

TEST_F(RegionChain, NumberedCardsWithUnionsBecomeZones) {
  auto list = bodies();
  for (auto& e : list) e.number = 0; // numbered by position
  write_list(list, false);
  for (const char* c : {"* regions", "  BLK    5      1     -2", "  TGT    5      2     -3     -4",
                        "  SHL   -3      2      5OR    4      5", "  END"})
    rt::write(kScratch, "(A)", c);

  read_geometry(4 + 4 * 9, 5 + 5 + 3, 4, 3);
  EXPECT_EQ(zones(), (std::vector<Zone>{{1, {1, -2}}, {2, {2, -3, -4}}, {3, {2, 5}}, {3, {4, 5}}}));
  rt::FixedString<8> name;
  gtrgnm(3, name);
  EXPECT_EQ(name, "Reg.#3");
  gtbdnm(4, name);
  EXPECT_EQ(name, "Body.#4");
}

} // namespace
} // namespace voran
