#include "geometry/names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "geometry/area_support.hpp"
#include "input/nmwprs.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

// A run of 120 regions: 100 from the geometry (named R1 .. R100, region 5 deliberately named
// like a dummy region) and 20 dummy regions.
class RegionNames : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    store_bodies({{"TARGET"}}, 0);
    lay_out(0, 100);
    std::vector<std::string> names;
    for (int r = 1; r <= 100; ++r) names.push_back("R" + std::to_string(r));
    names[4] = "DUMMY003";
    name_regions(names);
    qvzmat.nregcg = 100;
    qvzmat.nregs = 120;
    global.lflgeo = true;
  }
  static std::pair<std::string, int> name_of(int nreg) {
    rt::FixedString<8> name("UNCHANGD");
    int ierr = -1;
    geor2n(nreg, name, ierr);
    return {std::string(name.trimmed()), ierr};
  }
  static std::pair<int, int> number_of(const std::string& name) {
    int nreg = 0, ierr = -1;
    const rt::FixedString<8> n8(name);
    geon2r(n8, nreg, ierr);
    EXPECT_EQ(n8, rt::FixedString<8>(name)); // the name is not changed
    return {nreg, ierr};
  }
};

TEST_F(RegionNames, NumberToNameStoredAndDummy) {
  struct Case {
    int nreg;
    const char* name;
    int ierr;
  };
  for (const Case& c :
       {Case{1, "R1", 0}, Case{100, "R100", 0}, Case{5, "DUMMY003", 0}, Case{101, "DUMMY001", 0},
        Case{103, "DUMMY003", 0}, Case{110, "DUMMY010", 0}, Case{120, "DUMMY020", 0},
        Case{0, "", 1}, Case{-4, "", 1}, Case{121, "", 1}}) {
    SCOPED_TRACE(c.nreg);
    EXPECT_EQ(name_of(c.nreg), std::make_pair(std::string(c.name), c.ierr));
  }
}

TEST_F(RegionNames, NameToNumberSearchesStoredNamesFirst) {
  struct Case {
    const char* name;
    int nreg;
    int ierr;
  };
  for (const Case& c :
       {Case{"R1", 1, 0}, Case{"R100", 100, 0},
        Case{"DUMMY003", 5, 0}, // a stored name wins over the dummy rule
        Case{"DUMMY004", 104, 0}, Case{"DUMMY020", 120, 0}, Case{"DUMM0020", 120, 0},
        Case{"DUMMY2", 102, 0}, // the three digits read with blanks ignored
        Case{"r1", -1, 1}, Case{"ABC", -1, 1}, Case{"DUMMYABC", -1, 1},
        // Dummy names of regions that do not exist are refused.
        Case{"DUMMY021", -1, 1}, Case{"DUMMY999", -1, 1}, Case{"DUMM9999", -1, 1},
        Case{"DUMMY000", -1, 1}, Case{"DUMMY-1", -1, 1}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(number_of(c.name), std::make_pair(c.nreg, c.ierr));
  }
}

TEST_F(RegionNames, DummyNamesUseFourDigitsFromOneThousand) {
  qvzmat.nregs = 100 + 10001;
  EXPECT_EQ(name_of(100 + 999), std::make_pair(std::string("DUMMY999"), 0));
  EXPECT_EQ(name_of(100 + 1000), std::make_pair(std::string("DUMM1000"), 0));
  EXPECT_EQ(name_of(100 + 9999), std::make_pair(std::string("DUMM9999"), 0));
  EXPECT_EQ(number_of("DUMM9999"), std::make_pair(100 + 9999, 0));
  EXPECT_EQ(number_of("DUMMY999"), std::make_pair(100 + 999, 0));
  // Past DUMM9999 the rule has no name: the region is reported as unnamed.
  EXPECT_EQ(name_of(100 + 10000), std::make_pair(std::string(""), 1));
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.15"), "*** Too many dummy regions !!! ***\n");
  EXPECT_EQ(slurp("fort.11"), "*** Too many dummy regions !!! ***\n");
}

TEST_F(RegionNames, EveryRegionFromTheGeometryLeavesNoDummies) {
  // When the geometry gave every region of the run, the count of named regions is nregcg.
  qvzmat.nregs = 100;
  EXPECT_EQ(name_of(100), std::make_pair(std::string("R100"), 0));
  EXPECT_EQ(name_of(101), std::make_pair(std::string(""), 1));
  EXPECT_EQ(number_of("DUMMY001"), std::make_pair(-1, 1));
}

TEST_F(RegionNames, ExternalGeometryNamesAreTheNumbers) {
  global.lflgeo = false;
  qvzmat.nregcg = 12;
  qvzmat.nregs = 14;
  EXPECT_EQ(name_of(7), std::make_pair(std::string("7"), 0));
  EXPECT_EQ(name_of(12), std::make_pair(std::string("12"), 0));
  EXPECT_EQ(name_of(13), std::make_pair(std::string("DUMMY001"), 0));
  EXPECT_EQ(number_of("12"), std::make_pair(12, 0));
  EXPECT_EQ(number_of("R1"), std::make_pair(-1, 1)); // the stored names are not used
  EXPECT_EQ(number_of("DUMMY002"), std::make_pair(14, 0));
}

TEST_F(RegionNames, TableLookupBlankOutsideTheRegions) {
  rt::FixedString<8> name("X");
  for (int ir : {0, 101, -1}) {
    reg2nm(ir, name, rgnm_view());
    EXPECT_EQ(name, "") << ir;
  }
  gtrgnm(42, name);
  EXPECT_EQ(name, "R42");
}

TEST_F(RegionNames, CardFieldsResolveRegionNames) {
  const auto resolve = [](const std::string& name) {
    double what = 0.0;
    bool ok = false;
    nmwprs(3, name, static_cast<int>(name.size()), what, ok);
    return std::make_pair(ok, what);
  };
  EXPECT_EQ(resolve("R42"), std::make_pair(true, 42.0));
  EXPECT_EQ(resolve("DUMMY007"), std::make_pair(true, 107.0));
  EXPECT_EQ(resolve("DUMMY999"), std::make_pair(false, 0.0));
  EXPECT_EQ(resolve("@LASTREG"), std::make_pair(true, 120.0));
}

class BodyNames : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    // The third body has 30 parameter words, so the blocks are of unequal length.
    store_bodies({{"BLKBODY", 9},
                  {"VOID", 2},
                  {"POLY", 1, std::vector<double>(30, 1.0)},
                  {"TARGET", 3},
                  {"VOID", 2}},
                 0);
  }
};

TEST_F(BodyNames, NumberToNameAndBack) {
  const char* names[] = {"BLKBODY", "VOID", "POLY", "TARGET"};
  for (int k = 1; k <= 4; ++k) {
    rt::FixedString<8> name;
    gtbdnm(k, name);
    EXPECT_EQ(name, names[k - 1]);
    int ib = 0, ierr = -1;
    nm2bdy(name, ib, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ib, k);
  }
  // The first of two bodies with the same name is found.
  rt::FixedString<8> name("VOID");
  int ib = 0, ierr = -1;
  nm2bdy(name, ib, ierr);
  EXPECT_EQ(ib, 2);
}

TEST_F(BodyNames, UnknownNameAndNumbersOutOfRange) {
  rt::FixedString<8> name("TARGET2");
  int ib = 77, ierr = 0;
  nm2bdy(name, ib, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(ib, 77);
  EXPECT_EQ(name, "@#@#@#@#");
  name = "target"; // exact comparison
  nm2bdy(name, ib, ierr);
  EXPECT_EQ(ierr, 1);
  for (int k : {0, 6, -1}) {
    name = "X";
    bdy2nm(k, name, ma_view(), chfpd_view());
    EXPECT_EQ(name, "") << k;
  }
}

TEST(ExternalRegionName, NumberLeftAligned) {
  rt::FixedString<8> name;
  rg2nwr(7, name);
  EXPECT_EQ(name, "7");
  rg2nwr(12345678, name);
  EXPECT_EQ(name, "12345678");
}

} // namespace
} // namespace voran
