#include "geometry/lattice_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "geometry/area_support.hpp"
#include "geometry/lattices.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

TEST(LatticeCellDefaultNames, PrefixShortensAsTheNumberGrows) {
  struct Case {
    int lt;
    const char* name;
  };
  for (const Case& c :
       {Case{1, "Cell0001"}, Case{7, "Cell0007"}, Case{10, "Cell0010"}, Case{42, "Cell0042"},
        Case{100, "Cell0100"}, Case{999, "Cell0999"}, Case{1000, "Cell1000"},
        Case{9999, "Cell9999"}, Case{10000, "Cel10000"}, Case{123456, "Ce123456"},
        Case{1000000, "C1000000"}, Case{9999999, "C9999999"}})
    EXPECT_EQ(wrltnm(c.lt), c.name) << c.lt;
  try {
    wrltnm(10000000);
    ADD_FAILURE() << "a number of eight digits has no default name";
  } catch (const rt::Stop& s) { EXPECT_NE(s.status, 0); }
}

TEST(LatticeCellDefaultNames, ExternalGeometryNamesAreTheNumbers) {
  rt::FixedString<8> name;
  lt2nwr(7, name);
  EXPECT_EQ(name, "7");
  lt2nwr(12345678, name);
  EXPECT_EQ(name, "12345678");
}

// Regions 1..6; regions 2 and 4 are lattice cells 3 and 5 with stored names, region 4 with the
// inverse of transformation 8.
class LatticeCellNames : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    store_bodies({{"B"}}, 0);
    lay_out(6, 6);
    for (int r = 1; r <= 6; ++r) latnam_view().set(r, "");
    global.lflgeo = true;
    iltcli(2, 3);
    EXPECT_EQ(lttcni(2, "Core"), "Core");
    iltcli(4, 5);
    lttcni(4, "Edge");
    iltrti(4, -8);
    latset();
  }
  static std::tuple<std::string, int, int> by_number(int nlatt) {
    rt::FixedString<8> name("UNSET");
    int irtlat = 77, ierr = -1;
    geol2n(nlatt, name, irtlat, ierr);
    return {std::string(name.trimmed()), irtlat, ierr};
  }
  static std::tuple<int, int, int> by_name(const char* latnam) {
    int nlatt = 77, irtlat = 77, ierr = -1;
    geon2l(latnam, nlatt, irtlat, ierr);
    return {nlatt, irtlat, ierr};
  }
};

TEST_F(LatticeCellNames, StoredNamesFoundBothWays) {
  EXPECT_EQ(std::make_pair(gltloc.kltcl0, gltloc.nltcll), std::make_pair(3, 3));
  EXPECT_EQ(lttcnm(2), "Core");
  EXPECT_EQ(lttcnm(3), "");
  EXPECT_EQ(lttcnm(0), "");
  EXPECT_EQ(lttcnm(7), "");
  EXPECT_EQ(by_number(3), std::make_tuple(std::string("Core"), 0, 0));
  EXPECT_EQ(by_number(5), std::make_tuple(std::string("Edge"), -8, 0));
  // Cell 4 lies in the span but no region carries it; 2 and 6 lie outside.
  EXPECT_EQ(by_number(4), std::make_tuple(std::string(), 0, 0));
  EXPECT_EQ(by_number(2), std::make_tuple(std::string(), 77, 1));
  EXPECT_EQ(by_number(6), std::make_tuple(std::string(), 77, 1));
  EXPECT_EQ(by_name("Edge"), std::make_tuple(5, -8, 0));
  EXPECT_EQ(by_name("Core"), std::make_tuple(3, 0, 0));
  EXPECT_EQ(by_name("DefaCell"), std::make_tuple(0, 0, 0));
  EXPECT_EQ(by_name("Edge2"), std::make_tuple(-1, 0, 1));
  EXPECT_EQ(by_name(""), std::make_tuple(-1, 0, 1));
}

TEST_F(LatticeCellNames, TableLookupOfTheGeometryScan) {
  rt::FixedString<8> name;
  int irtlat = 9;
  lat2nm(0, name, irtlat, ltcell_view(), ltcnam_view());
  EXPECT_EQ(std::make_pair(std::string(name.trimmed()), irtlat),
            std::make_pair(std::string("DefaCell"), 0));
  lat2nm(5, name, irtlat, ltcell_view(), ltcnam_view());
  EXPECT_EQ(std::make_pair(std::string(name.trimmed()), irtlat),
            std::make_pair(std::string("Edge"), -8));
  // Beyond the table: no region carries the number.
  lat2nm(40, name, irtlat, ltcell_view(), ltcnam_view());
  EXPECT_EQ(std::make_pair(std::string(name.trimmed()), irtlat), std::make_pair(std::string(), 0));
}

TEST_F(LatticeCellNames, NamesStoredOnlyForRegionsOfTheGeometry) {
  try {
    lttcni(7, "Outside");
    ADD_FAILURE() << "a name was stored past the table";
  } catch (const rt::Stop& s) { EXPECT_NE(s.status, 0); }
  // The lattice-cell table that follows the names is untouched.
  EXPECT_EQ(ltcell_view()(1), 2);
  // Taking a region out of the lattice returns its own codes.
  iltcli(4, 0);
  iltrti(4, 0);
  EXPECT_EQ(mmiz_view()(4), 4);
  EXPECT_EQ(mriz_view()(4), 4);
  EXPECT_EQ(iltcll(4), 0);
  EXPECT_EQ(iltrtn(4), 0);
}

TEST_F(LatticeCellNames, ExternalGeometryUsesTheInterfaceNames) {
  global.lflgeo = false;
  qvzmat.nregs = 20;
  EXPECT_EQ(by_number(4), std::make_tuple(std::string("4"), 77, 0));
  EXPECT_EQ(by_number(9), std::make_tuple(std::string(), 77, 1));
  EXPECT_EQ(by_name("12"), std::make_tuple(12, 77, 0));
  EXPECT_EQ(by_name("21"), std::make_tuple(-1, 0, 1));
  EXPECT_EQ(by_name("Core"), std::make_tuple(-1, 0, 1));
}

} // namespace
} // namespace voran
