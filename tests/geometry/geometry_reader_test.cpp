// The combinatorial-geometry reader on whole geometries: both dialects, expressions rewritten
// into zones, body cards across lines, the sections after the regions (volumes, lattice cards,
// nearest-boundary flags), a voxel cage, and the faults that stop the run.
#include "geometry/geometry_reader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/geometry_support.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/lattices.hpp"
#include "geometry/names.hpp"
#include "records/iounit.hpp"

namespace voran {
namespace {

using test::Zone;
using ::testing::HasSubstr;

class GeometryReader : public test::GeometryRunTest {
protected:
  // Reads `text` as the geometry in the given dialect; returns the words the area uses.
  int read(const std::string& text, bool named) {
    global.lnmgeo = named;
    deck(text);
    int nadd = static_cast<int>(kFirst);
    int lingeo = kDeck;
    qvzcgi(nadd, lingeo, kGeoOut);
    EXPECT_EQ(lingeo, kDeck);
    return nadd;
  }
  std::string stop_reading(const std::string& text, bool named) {
    return stop_of([&] { read(text, named); });
  }
};

// The same geometry in the two dialects: the same bodies and zones, the area laid out with its
// double-word tables on odd words, every flag and table in its state after input.
TEST_F(GeometryReader, BothDialectsGiveTheSameZones) {
  struct Case {
    const char* text;
    bool named;
    std::vector<std::string> names;
  };
  for (const Case& c : {Case{test::kEdgeFixed, false, {"Reg.#1", "Reg.#2", "Reg.#3"}},
                        Case{test::kEdgeNamed, true, {"BLK", "VAC", "TGT"}}}) {
    SCOPED_TRACE(c.named ? "named" : "fixed");
    gomloc = Gomloc{};
    const int nadd = read(c.text, c.named);
    // The scratch unit of the normalised images is given back: a result file may ask for it.
    EXPECT_FALSE(rt::unit_opened(iounit::lungeo));
    EXPECT_EQ(gomloc.numb, 3);
    EXPECT_EQ(gomloc.irtru, 3);
    EXPECT_EQ(gomloc.numr, 3);
    EXPECT_EQ(gomloc.nir, 3);
    EXPECT_EQ(zones(), (std::vector<Zone>{{1, {1, -2}}, {2, {2, -3}}, {3, {3}}}));
    EXPECT_EQ(region_names(), c.names);
    EXPECT_EQ(ctitle.rungeo.trimmed(), "Black sphere, void sphere, target box");

    // Layout: fpd right after the area's first word, on an odd word; volumes odd, names even.
    EXPECT_EQ(gomloc.kfpd, kFirst + 2);
    EXPECT_EQ(gomloc.kfpd % 2, 1);
    EXPECT_EQ(gomloc.kma, gomloc.kfpd + 2 * gomloc.lfpd);
    EXPECT_EQ(gomloc.kvol % 2, 1);
    EXPECT_EQ(gomloc.krnm % 2, 0);
    EXPECT_EQ(gltloc.klat, gomloc.krnm + 4 * 3 + 2);
    EXPECT_EQ(nadd, gltloc.klat + gltloc.nltcll - kFirst);
    EXPECT_EQ(gomloc.naad, nadd);
    EXPECT_EQ(gomloc.ltma, gomloc.ldata + 2 * 15);
    EXPECT_EQ(gltloc.kljump, 1);
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(mrdn_view().get(r), 1) << r;
      EXPECT_EQ(vol_view().get(r), 1.0) << r;
      EXPECT_EQ(latnam_view().get(r), "") << r;
      EXPECT_EQ(nsor_view().get(r), 0) << r;
    }
    EXPECT_EQ(comlio.iout, iounit::lunout);
    EXPECT_EQ(parem.idbg, 0);
    EXPECT_FALSE(ci7frm.li7frm);
    const std::string listing = output(iounit::lunout);
    EXPECT_THAT(listing, HasSubstr("  Accuracy parameter:  3.89E-04 suggested:  3.89E-04"));
    EXPECT_THAT(listing, HasSubstr("  Detected max. geometry dimension:  1.00E+04 cm"));
    const std::string geo = output(kGeoOut);
    EXPECT_THAT(geo, HasSubstr("IVLFLG= 0          IDBG = 0"));
    EXPECT_THAT(geo, HasSubstr("All region volumes set to 1"));
    EXPECT_THAT(geo, HasSubstr("Number of input regions       3"));
    rt::close_unit(kDeck);
  }
}

// Parenthesised expressions are rewritten into unions of zones; with the option word above 999
// every expression is, so that doubled terms are merged; bodies in different frames keep the
// zones from the box rules and mark the expression.
TEST_F(GeometryReader, ExpressionsAreRewrittenIntoZones) {
  const std::string bodies = R"(    0    0          Rewriting
RPP BLK -100 100 -100 100 -100 100
SPH A   0 0 0 1
SPH B   5 0 0 1
RPP C   -0.5 5.5 -0.1 0.1 -0.1 0.1
$Start_transform 2
SPH D   9 0 0 1
$End_transform
END
)";
  struct Case {
    int ipropt;
    std::string regions;
    std::vector<Zone> zones;
    bool mixed;
  };
  const std::vector<Case> cases = {
      {3, "OUT 5 +BLK -( A | B )\nEND\n", {{1, {1, -2, -3}}}, false},
      {3, "TWO 5 ( +A | +B ) -C\nEND\n", {{1, {2, -4}}, {1, {3, -4}}}, false},
      {3, "DBL 5 +A +A\nEND\n", {{1, {2, 2}}}, false},
      {1003, "DBL 5 +A +A\nEND\n", {{1, {2}}}, false},
      {3, "FAR 5 +B -( A | BLK )\nEND\n", {{1, {3, -1}}}, false},
      {3, "MIX 5 +D -( A | BLK )\nEND\n", {{1, {5, -2, -1}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regions);
    comeps.ipropt = c.ipropt;
    comeps.lpropt = false;
    read(bodies + c.regions, true);
    EXPECT_EQ(zones(), c.zones);
    EXPECT_EQ(comeps.lpropt, c.mixed);
    EXPECT_EQ(comeps.ipropt, c.ipropt); // restored after each rewrite
    EXPECT_EQ(ma_view().get(8 * 5), 2); // D carries its transformation
    rt::close_unit(kDeck);
  }
}

// Body parameters may continue on the next card, across comments and directives; a region
// expression may continue on the next line, two operators meeting there becoming one.
TEST_F(GeometryReader, CardsContinueAcrossLines) {
  read(R"(    0    0          Continuations
RPP BLK -100 100 -100 100 -100 100
SPH S   0 0 0
* the radius follows
$Start_translat 1 0 0
        5.0
RAW W   0 0 0  1 0 0  0 1 0  0 0 1
$End_translat
END
R1  -3  +BLK -S -
 -W
R2  5 +S
R3  5 +W
END
)",
       true);
  const PoolInts ma = ma_view();
  const PoolDoubles fpd = fpd_view();
  // The sphere's radius came from the continuation card; the translation opened after it moves
  // the wedge only.
  const int ps = ma.get(8 * 2 - 1);
  EXPECT_EQ(fpd.get(ps + 2), 0.0);
  EXPECT_EQ(fpd.get(ps + 5), 5.0);
  EXPECT_EQ(fpd.get(ps + 6), 25.0);
  const int pw = ma.get(8 * 3 - 1);
  EXPECT_EQ(fpd.get(pw + 2), 1.0);
  EXPECT_EQ(ma.get(8 * 3 - 5), 8); // RAW is a WED
  EXPECT_EQ(zones(), (std::vector<Zone>{{1, {1, -2, 3}}, {2, {2}}, {3, {3}}}));
  EXPECT_EQ(mrdn_view().get(1), 1); // negative neighbour count
  EXPECT_EQ(gomloc.ltma, gomloc.ldata + 2 * 13);
}

// Number-based bodies without numbers are numbered by their place; a negative debug word gives
// high-precision body cards and, above 99, region cards of seven fields of seven digits.
TEST_F(GeometryReader, HighPrecisionAndWideCards) {
  const std::string text = "    3 -105          High precision\n" +
                           rt::format("(2X,A3,I5,3F22.6)", "RPP", 0, -1000.0, 1000.0, -1000.0) +
                           "\n" + rt::format("(10X,3F22.6)", 1000.0, -1000.0, 1000.0) + "\n" +
                           rt::format("(2X,A3,I5,3F22.6)", "SPH", 7, 0.0, 0.0, 0.0) + "\n" +
                           rt::format("(10X,F22.15)", 0.123456789012345) + "\n" +
                           "  END\n* regions of seven fields of seven digits\n" +
                           rt::format("(2X,A3,I5,2(A2,I7))", "OUT", 5, "  ", 1, "  ", -2) + "\n" +
                           rt::format("(2X,A3,I5,A2,I7)", "INS", 5, "  ", 2) + "\n" + "  END\n" +
                           rt::format("(2F10.1)", 1234.5, 2.0) + "\n";
  read(text, false);
  EXPECT_EQ(parem.idbg, 5);
  EXPECT_TRUE(ci7frm.li7frm);
  EXPECT_EQ(ma_view().get(1), 1); // number from the place in the list
  EXPECT_EQ(ma_view().get(9), 7);
  const int ps = ma_view().get(15);
  EXPECT_DOUBLE_EQ(fpd_view().get(ps + 5), 0.123456789012345);
  EXPECT_EQ(zones(), (std::vector<Zone>{{1, {1, -2}}, {2, {2}}}));
  // Volume flag 3: the volumes follow the regions.
  EXPECT_DOUBLE_EQ(vol_view().get(1), 1234.5);
  EXPECT_DOUBLE_EQ(vol_view().get(2), 2.0);
}

// After the regions: lattice cards (cells named by their numbers, with the transformation of
// the card), the nearest-boundary flags of regions of several zones, and the deck positioned on
// the card that ends the geometry.
TEST_F(GeometryReader, LatticeCardsAndNearestBoundaryFlags) {
  std::string text = R"(    0    0          Lattice
  RPP    1    -100.0     100.0    -100.0     100.0    -100.0     100.0
  SPH    2     -10.0       0.0       0.0       1.0
  SPH    3      10.0       0.0       0.0       1.0
  RCC    4       0.0       0.0       0.0       0.0       0.0       1.0
                 1.0
  RCC    5       0.0       0.0       0.5       0.0       0.0       1.0
                 1.0
  END
  OUT    5     +1     -2     -3     -4     -5
  TWO    5     +2OR   +3
  CYL    5     +4OR   +5
  END
%LATTICE%
GEOEND
)";
  text.replace(text.find("%LATTICE%"), 9,
               rt::format("(A8,2X,2F10.1,40X,A10)", rt::FixedString<8>("LATTICE"), 2.0, 3.0,
                          rt::FixedString<10>("ROT#3")));
  read(text, false);
  EXPECT_EQ(zones(),
            (std::vector<Zone>{{1, {1, -2, -3, -4, -5}}, {2, {2}}, {2, {3}}, {3, {4}}, {3, {5}}}));
  EXPECT_EQ(iltcll(2), 1);
  EXPECT_EQ(iltcll(3), 2);
  EXPECT_EQ(iltrtn(3), 3);
  EXPECT_EQ(gltloc.nltcll, 2);
  rt::FixedString<8> name;
  int irtlat = 0, ierr = 1, nlatt = 0;
  geol2n(2, name, irtlat, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(name, "Cell0002");
  EXPECT_EQ(irtlat, 3);
  geon2l(rt::FixedString<8>("Cell0001"), nlatt, irtlat, ierr);
  EXPECT_EQ(nlatt, 1);
  EXPECT_EQ(mrdn_view().get(2), 1); // the two spheres lie apart
  EXPECT_EQ(mrdn_view().get(3), 0); // two cylinders: no proof
  const std::string geo = output(kGeoOut);
  EXPECT_THAT(geo, HasSubstr("Dnear according to    no    overlapping ORs"));
  EXPECT_THAT(geo, HasSubstr("Dnear according to possible overlapping ORs"));
  EXPECT_EQ(gomloc.naad, gltloc.klat + 2 - kFirst);
  EXPECT_THAT(next_deck_line(), ::testing::StartsWith("GEOEND"));
}

// A voxel cage: the voxel tables open the area, the cage and its boxes follow the user's bodies,
// the cage region and the voxel regions the user's regions, and the consistency check passes.
TEST_F(GeometryReader, VoxelCageEntersAsBodiesAndRegions) {
  // 3 x 3 x 3 voxels of 1 cm: the lowest layer organ 0, the middle one organ 1, the top one
  // organ 2; organs 1 and 2 in file regions 1 and 2.
  {
    rt::OpenSpec how;
    how.file = "phantom.vxl";
    how.status = rt::Status::Replace;
    how.form = rt::Form::Unformatted;
    ASSERT_EQ(rt::open_unit(40, how), 0);
    const rt::FixedString<80> title("two organs");
    const int dims[5] = {3, 3, 3, 2, 2};
    const double size[3] = {1.0, 1.0, 1.0};
    std::string organs, regions;
    for (int m = 0; m < 27; ++m) {
      const std::int16_t k = static_cast<std::int16_t>(m / 9);
      organs.append(reinterpret_cast<const char*>(&k), 2);
    }
    for (std::int16_t r : {std::int16_t{1}, std::int16_t{2}})
      regions.append(reinterpret_cast<const char*>(&r), 2);
    rt::write_bin(40, title);
    rt::write_bin(40, std::span<const int>(dims, 5));
    rt::write_bin(40, std::span<const double>(size, 3));
    rt::write_bin(40, organs);
    rt::write_bin(40, regions);
    rt::close_unit(40);
  }
  const std::string voxels =
      rt::format("(A8,2X,3F10.1,10X,10X,F10.1,A8)", rt::FixedString<8>("VOXELS"), 0.0, 0.0, 0.0,
                 1.0, rt::FixedString<8>("phantom")) +
      "\n";
  struct Case {
    bool named;
    std::string text;
  };
  const std::vector<Case> cases = {
      {false, voxels + R"(    0    0          Voxels
  SPH    1       0.0       0.0       0.0    1.0E+5
  SPH    2       0.0       0.0       0.0    1.0E+4
  END
  BLK    5     +1     -2
  VAC    5     +2     -3
  END
)"},
      {true, voxels + R"(    0    0          Voxels
SPH blkbody  0.0 0.0 0.0 1.0E+5
SPH void     0.0 0.0 0.0 1.0E+4
END
BLK          5 +blkbody -void
VAC          5 +void -VOXEL
END
)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named ? "named" : "fixed");
    gomloc = Gomloc{};
    vxlgcm = Vxlgcm{};
    read(c.text, c.named);
    EXPECT_EQ(vxlgcm.nrvxlg, 3);
    EXPECT_EQ(vxlgcm.nb0vxl, 3);
    EXPECT_EQ(vxlgcm.nr0vxl, 3);
    EXPECT_EQ(gomloc.numb, 2 + 1 + 2 * 3);
    EXPECT_EQ(gomloc.irtru, 2 + 1 + 3);
    EXPECT_EQ(gomloc.numr, 2 + 1 + 2 * 3);
    EXPECT_GT(gomloc.kfpd, addrcm.kvolst);
    EXPECT_EQ(region_names(),
              (std::vector<std::string>{c.named ? "BLK" : "Reg.#1", c.named ? "VAC" : "Reg.#2",
                                        "VOXEL", "VOXEL001", "VOXEL002", "VOXEL003"}));
    const std::vector<Zone> z = zones();
    EXPECT_EQ(z[2], (Zone{3, {3, -4, -7, -5, -8, -6, -9}}));
    EXPECT_EQ(z[3], (Zone{4, {3, 4}}));
    EXPECT_EQ(z[4], (Zone{4, {3, 7}}));
    EXPECT_THAT(output(iounit::lunout), HasSubstr("Voxel geometry check requested"));
    rt::close_unit(kDeck);
  }
}

// A number of a number-form body card is taken as written: without its decimal point, or with an
// exponent only, it gives the body it gives with the point (no decimals are implied), in the
// fields of 10 columns as in the high-precision fields of 22, also where it touches the next.
TEST_F(GeometryReader, NumberFormNumbersAreTakenAsWritten) {
  const std::string regions = "  END\n  OUT    5     +1     -2\n  IN     5     +2\n  END\n";
  const auto wide = [](const char* type, int number, const char* a, const char* b, const char* c) {
    return rt::format("(2X,A3,I5,3A22)", type, number, a, b, c) + "\n";
  };
  const auto more = [](const char* a, const char* b, const char* c) {
    return rt::format("(10X,3A22)", a, b, c) + "\n";
  };
  struct Case {
    const char* what;
    std::string written, pointed;
  };
  const std::vector<Case> cases = {
      // Numbers that fill their fields up to the edge, the next one following at once, keep to
      // their fields; the body card ends at column 70, the last column read.  A comment line
      // may hold a TAB.
      {"fields of 10 filled to their edges",
       "    0    0          Filled fields\n"
       "* a comment\twith a TAB\n"
       "  RPP    1-100.00000100.000000-100.00000100.000000-5.0000000100.000000\n"
       "  SPH    2         0         3        -4        25\n",
       "    0    0          With points\n"
       "  RPP    1    -100.0     100.0    -100.0     100.0      -5.0     100.0\n"
       "  SPH    2       0.0       3.0      -4.0      25.0\n"},
      {"fields of 10",
       "    0    0          As written\n"
       "  RPP    1      -100       100      -100       100        -5       1E2\n"
       "  SPH    2         0         3        -4        25\n",
       "    0    0          With points\n"
       "  RPP    1    -100.0     100.0    -100.0     100.0      -5.0     100.0\n"
       "  SPH    2       0.0       3.0      -4.0      25.0\n"},
      // Numbers that touch at the edge of their fields are read each in its field: a number
      // filling its field after one right-justified, a plain decimal left-justified after one.
      {"fields of 10 that touch",
       "    0    0          Touching\n"
       "  RPP    1      -1001.0000E+02      -1001.0000E+02        -5100.\n"
       "  SPH    2         03.0000E+00        -4        25\n",
       "    0    0          With points\n"
       "  RPP    1    -100.0     100.0    -100.0     100.0      -5.0     100.0\n"
       "  SPH    2       0.0       3.0      -4.0      25.0\n"},
      {"fields of 22 that touch",
       "    0   -1          Touching\n" + wide("RPP", 1, "-100", "1.0000000000000000E+02", "-100") +
           more("100", "-5", "1E2") + wide("SPH", 2, "0", "3.0000000000000000E+00", "-4") +
           more("25", "", ""),
       "    0   -1          With points\n" + wide("RPP", 1, "-100.", "100.", "-100.") +
           more("100.", "-5.", "100.") + wide("SPH", 2, "0.", "3.", "-4.") + more("25.", "", "")},
      {"fields of 22",
       "    0   -1          As written\n" + wide("RPP", 1, "-100", "100", "-100") +
           more("100", "-5", "1E2") + wide("SPH", 2, "0", "3", "-4") + more("25", "", ""),
       "    0   -1          With points\n" + wide("RPP", 1, "-100.", "100.", "-100.") +
           more("100.", "-5.", "100.") + wide("SPH", 2, "0.", "3.", "-4.") + more("25.", "", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> bodies[2];
    for (int k = 0; k < 2; ++k) {
      read((k == 0 ? c.written : c.pointed) + regions, false);
      for (int i = 1; i <= gomloc.lfpd; ++i) bodies[k].push_back(fpd_view().get(i));
      EXPECT_EQ(zones(), (std::vector<Zone>{{1, {1, -2}}, {2, {2}}}));
      rt::close_unit(kDeck);
    }
    EXPECT_EQ(bodies[0], bodies[1]);
    EXPECT_THAT(bodies[1], ::testing::Contains(25.0)); // the sphere's radius, as written
  }
}

// A "#" directive among the bodies or the regions is measured as among the cards of the deck:
// its comment after "!" may run on past column 132.
TEST_F(GeometryReader, DirectiveCommentMayRunPastColumn132) {
  const std::string directive =
      "#define SLAB" + std::string(130, ' ') + "! a comment beyond column 132\n";
  read("    0    0          Directives\nRPP BLK -100 100 -100 100 -100 100\n" + directive +
           "SPH A 0 0 0 1\nEND\nOUT 5 +BLK -A\n" + directive + "IN 5 +A\nEND\n",
       true);
  EXPECT_EQ(zones(), (std::vector<Zone>{{1, {1, -2}}, {2, {2}}}));
  rt::close_unit(kDeck);
}

// Faults of the user's cards stop the run with their message.
TEST_F(GeometryReader, FaultyGeometriesStop) {
  const std::string title = "    0    0          Faults\n";
  const std::string named_bodies = title + "RPP BLK -1 1 -1 1 -1 1\nSPH A 0 0 0 0.5\nEND\n";
  struct Case {
    bool named;
    std::string text;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {true, title + "SPX A 0 0 0 1\n", {"ITYPE = SPX  does not equal any of the following:"}},
      {false, title + "  XYZ    1       1.0\n", {"ITYPE = XYZ"}},
      {true,
       title + "SPH A 0 0 0\nRPP B 0 1 0 1 0 1\n",
       {" For the body = A         type = SPH   3 numeric parameters were given instead of  4",
        " INCONSISTENT BODY NUMERICAL INPUT"}},
      {true,
       title + "RPP B 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0\nEND\n",
       {"31 numeric parameters were given (max: 30)"}},
      {true, title + "SPH\n", {"Null body name for type: SPH", " QVZCGI:NULL BODY NAME"}},
      {true,
       title + "$Start_expansion 2.0\nSPH A 0 0 0 1\nEND\n",
       {" *** Start_expansion directive without corresponding End_expansion, execution "
        "terminated *** "}},
      {true,
       named_bodies + "R 5 +BLK -NOBODY\nEND\n",
       {" Invalid body name: NOBODY", "UNKNOWN BODY NAME"}},
      {true, named_bodies + "R 5 +BLK -\n # A\nEND\n", {" NONSENSE - # SEQUENCE"}},
      {true, named_bodies + "+BLK -A\nEND\n", {"REGION EXPRESSION BEFORE THE FIRST REGION CARD"}},
      {true, named_bodies + "R 5 +BLK -A\n", {"6500: EOF"}},
      {false, title + "  SPH    1       0.0       0.0       0.0       1.0\n", {"4000: EOF"}},
      {false,
       title + "  RCC    1       0.0       0.0       0.0       0.0       0.0       1.0\n",
       {"4400: EOF"}},
      {false, "abc\n", {"UNREADABLE GEOMETRY TITLE CARD"}},
      // Parameters that the tracer could not square: beyond the double range, not finite,
      // beyond any geometry; in both dialects, on first and continuation cards.
      {true,
       title + "SPH A 0 0 0 nan\n",
       {" *** Body A: parameter  4 (nan) is not a finite number ***", "BODY PARAMETER NOT FINITE"}},
      {true,
       title + "SPH A 0 0 1e999 1\n",
       {" *** Body A: parameter  3 (1e999) is beyond the range of numbers ***",
        "BODY PARAMETER OUT OF RANGE"}},
      {true,
       title + "RPP A -1 1 -1 1\n -1e31 1\n",
       {" *** Body A: parameter  5 (-1e31) is beyond 1.0E+30 in magnitude ***"}},
      {false,
       title + "  SPH    1       0.0       0.0       0.0      -Inf\n",
       {" *** Body SPH 1: parameter  4 (-Inf) is not a finite number ***"}},
      {false,
       title + "  RCC    4       0.0       0.0       0.0       0.0       0.0       1.0\n" +
           "            1.0D+999\n",
       {" *** Body RCC 4: parameter  7 (1.0D+999) is beyond the range of numbers ***"}},
      {false,
       "    0   -1          High precision\n" +
           rt::format("(2X,A3,I5,2F22.6,A22)", "SPH", 2, 0.0, 0.0, "NaN"),
       {" *** Body SPH 2: parameter  3 (NaN) is not a finite number ***"}},
      {false,
       "    3    0          Volumes\n  SPH    1       0.0       0.0       0.0       1.0\n  END\n"
       "  OUT    5     +1\n  END\n       nan\n",
       {"REGION VOLUME NOT A FINITE NUMBER"}},
      // Data beyond the fields of a number-form card would be lost: a seventh number of a body
      // card (also on a continuation card, and beyond the three fields of 22), a tenth term of
      // a region card.  So would data past column 132 on a directive, without its "!".
      {false,
       title + "  RPP    1    -100.0     100.0    -100.0     100.0    -100.0     100.0       1.0\n",
       {" STOP INPUT LINE LONGER THAN 70 COLUMNS",
        " holds characters up to column 80; a body card of the number form is read in its first "
        "70 columns",
        " A body card holds 6 fields of 10 columns from column 11"}},
      {false,
       title + "  RCC    1       0.0       0.0       0.0       0.0       0.0       1.0\n" +
           "                 1.0                                                     1\n",
       {" holds characters up to column 74; a body card of the number form is read in its first "
        "70 columns"}},
      {false,
       "    0   -1          High precision\n" +
           rt::format("(2X,A3,I5,3F22.1,A2)", "SPH", 2, 0.0, 0.0, 0.0, " 1"),
       {" holds characters up to column 78; a body card of the number form is read in its first "
        "76 columns"}},
      // Lines that end one column beyond the last one read: column 71 of a body card, 77 of a
      // high-precision one, 74 of a region card.
      {false,
       title + "  RPP    1    -100.0     100.0    -100.0     100.0    -100.0     100.01\n",
       {" holds characters up to column 71; a body card of the number form is read in its first "
        "70 columns"}},
      {false,
       "    0   -1          High precision\n" +
           rt::format("(2X,A3,I5,3F22.1,A1)", "SPH", 2, 0.0, 0.0, 0.0, "1"),
       {" holds characters up to column 77; a body card of the number form is read in its first "
        "76 columns"}},
      {false,
       title +
           "  SPH    1       0.0       0.0       0.0       1.0\n  SPH    2       0.0       0.0"
           "       0.0       2.0\n  END\n  OUT    5     +2" +
           std::string(55, ' ') + "-1\n  END\n",
       {" holds characters up to column 74; a region card of the number form is read in its "
        "first 73 columns"}},
      {false,
       title +
           "  SPH    1       0.0       0.0       0.0       1.0\n  SPH    2       0.0       0.0"
           "       0.0       2.0\n  END\n  OUT    5     +2" +
           std::string(60, ' ') + "-1\n  END\n",
       {" STOP INPUT LINE LONGER THAN 73 COLUMNS",
        " holds characters up to column 79; a region card of the number form is read in its "
        "first 73 columns",
        " A region card holds 9 terms in columns 11 to 73"}},
      {true,
       title + "RPP BLK -1 1 -1 1 -1 1\n#define SLAB" + std::string(130, ' ') + "x\n",
       {" STOP INPUT LINE LONGER THAN 132 COLUMNS", " a preprocessor line is read in its first"}},
      // A number across the edge of two fields of a number-form body card, whose blanks are
      // dropped, would be read as two other numbers: "0.5" in columns 59-61 as 0 and, with the
      // 20.0 after it, 520.  So would a number cut at the edge ("1.0E" and "+5"), one in the
      // fields of 22 and one on a continuation card; and two numbers in one field as one.
      {false,
       title + "  RPP    1     -10.0      10.0     -10.0      10.0        0.5     20.0\n",
       {" *** Line 2 of file deck.inp, body RPP 1: a number runs from column 60 into column 61, "
        "across the edge of field 5 (columns 51-60) and field 6 (columns 61-70): it is ambiguous "
        "and it could be read differently by different number readers ***",
        " *** keep each number within its 10 columns: a body card holds 6 fields of 10 columns "
        "from column 11 ***",
        "AMBIGUOUS BODY CARD"}},
      {false,
       title + "  SPH    1       0.0       0.0       0.0      1.0E+5\n",
       {"body SPH 1: a number runs from column 50 into column 51, across the edge of field 4 "
        "(columns 41-50) and field 5 (columns 51-60)"}},
      {false,
       "    0   -1          High precision\n" +
           rt::format("(2X,A3,I5,A23,A21)", "SPH", 2, "0.5", "1.0"),
       {"body SPH 2: a number runs from column 32 into column 33, across the edge of field 1 "
        "(columns 11-32) and field 2 (columns 33-54)",
        " *** keep each number within its 22 columns: a body card holds 3 fields of 22 columns "
        "from column 11 ***"}},
      {false,
       title + "  RCC    4       0.0       0.0       0.0       0.0       0.0       1.0\n" +
           "                  0.5\n",
       {" *** Line 3 of file deck.inp, body RCC 4: a number runs from column 20 into column 21"}},
      {false,
       title + "  SPH    1       0.0       0.0       0.0    1  0.0\n",
       {" *** Line 2 of file deck.inp, body SPH 1: field 4 (columns 41-50) holds two words, "
        "\"1  0.0\": a field holds one number, whose blanks would be dropped ***",
        "AMBIGUOUS BODY CARD"}},
      // Two words in an integer field (the title card's options, a body number, the neighbour
      // count and the bodies of a region card) would be read as one number.
      {false,
       "    0 1  2          Two words in the print option\n",
       {"the title card: columns 6-10, the print option, hold two words, \"1  2\": a field holds "
        "one number, whose blanks would be dropped ***",
        "AMBIGUOUS GEOMETRY TITLE CARD"}},
      {false,
       title + "  SPH  1 2       0.0       0.0       0.0       1.0\n",
       {"body SPH: columns 6-10, the body number, hold two words, \"1 2\"", "AMBIGUOUS BODY CARD"}},
      {false,
       title + "  SPH    1       0.0       0.0       0.0       1.0\n  END\n  OUT    5   +1 2\n",
       {"a region card: columns 13-17, the body of term 1, hold two words, \"+1 2\"",
        "AMBIGUOUS REGION CARD"}},
      {false,
       title + "  SPH    1       0.0       0.0       0.0       1.0\n  END\n  OUT  1 5     +1\n",
       {"a region card: columns 6-10, the neighbour count, hold two words, \"1 5\""}},
      // A number in a field after the body's last parameter would be lost: on its first card,
      // on a continuation card, in the fields of 22.
      {false,
       title + "  SPH    1       0.0       0.0       0.0       1.0      99.0\n",
       {" *** Line 2 of file deck.inp, body SPH 1: field 5 (columns 51-60) holds \"99.0\", but a "
        "SPH takes 4 parameters, all given before this field: it would be lost ***",
        " STOP INCONSISTENT BODY NUMERICAL INPUT"}},
      {false,
       title + "  RCC    4       0.0       0.0       0.0       0.0       0.0       1.0\n" +
           std::string(10, ' ') + "       1.0" + std::string(40, ' ') + "        -3\n",
       {" *** Line 3 of file deck.inp, body RCC 4: field 6 (columns 61-70) holds \"-3\", but a "
        "RCC takes 7 parameters"}},
      {false,
       "    0   -1          High precision\n" +
           rt::format("(2X,A3,I5,3F22.1)", "SPH", 2, 0.0, 0.0, 0.0) + "\n" +
           rt::format("(10X,2F22.1)", 1.0, 5.0),
       {" *** Line 3 of file deck.inp, body SPH 2: field 2 (columns 33-54) holds \"5.0\", but a "
        "SPH takes 4 parameters"}},
      // A TAB in a line of the geometry stops the run at that line, naming its column: between
      // two terms of a region, between a body's name and its numbers, in a number-form card.
      {true,
       named_bodies + "R 5 +BLK\t-A\nEND\n",
       {" *** There is a TAB inside the following input line, please remove it !!! ***",
        " Line 5 of file deck.inp, a line of the geometry, holds a TAB in column 9:",
        " STOP TAB IN AN INPUT LINE"}},
      {true,
       title + "SPH A\t0 0 0 1\nEND\n",
       {" Line 2 of file deck.inp, a line of the geometry, holds a TAB in column 6:"}},
      {false,
       title + "  SPH    1\t-10.0       0.0       0.0       1.0\n",
       {" Line 2 of file deck.inp, a line of the geometry, holds a TAB in column 11:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string out = stop_reading(c.text, c.named);
    for (const std::string& m : c.messages) EXPECT_THAT(out, HasSubstr(m));
    lflpst = Lflpst{};
  }
}

// A geometry that does not fit below the usable top of the pool stops the run before anything
// is written beyond it.
TEST_F(GeometryReader, PoolTooSmallStopsBeforeWriting) {
  struct Case {
    long top;
    const char* counts; // needed, available
  };
  for (const Case& c : {Case{kFirst + 40, "         87 cells needed          40 available"},
                        Case{100, "         87 cells needed     -399901 available"}}) {
    addrcm.ktmbgn = c.top;
    const std::string out = stop_reading(test::kEdgeFixed, false);
    EXPECT_THAT(out, HasSubstr("***** Insufficient space for geometry allocation in the blank "
                               "common *****"));
    EXPECT_THAT(out, HasSubstr(c.counts));
    for (long w = kFirst; w < kFirst + 200; ++w) ASSERT_EQ(blnkcm.iget(w), 0) << w;
    lflpst = Lflpst{};
    std::remove("fort.11");
  }
}

} // namespace
} // namespace voran
