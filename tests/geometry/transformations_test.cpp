#include "geometry/transformations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/apply_transform.hpp"
#include "geometry/rtmtxi.hpp"
#include "records/rtdfcm.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Each test starts from the start-up table and its own listing file (unit 11 in a fresh
// directory).
class Transform : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    rtmtxi();
  }
  static void card(double w1, double theta, double phi, double tx, double ty, double tz,
                   std::string_view name = "") {
    const double what[6] = {w1, theta, phi, tx, ty, tz};
    setrot(what, name);
  }
  static std::string listing() {
    rt::close_all_units();
    return slurp("fort.11");
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

// ---- The ROT-DEFI card ----------------------------------------------------------------------

TEST_F(Transform, QuarterTurnAboutZWithOffsetMapsPointsAndDirections) {
  card(1, 90, 0, 1, 0, 0);
  // R = ((0,0,-1),(0,1,0),(1,0,0)) with exact zeros and ones; its inverse is the transpose.
  const double r[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(rtdfcm.rtmtrx(i, j, 1), r[i - 1][j - 1]) << i << "," << j;
      EXPECT_EQ(rtdfcm.rimtrx(j, i, 1), r[i - 1][j - 1]) << i << "," << j;
    }
  EXPECT_EQ(rtdfcm.jaxrtn(1), 3);
  EXPECT_EQ(chrtdf.rtname(1), "ROT00001");
  EXPECT_DOUBLE_EQ(rtdfcm.thertn(1), 90.0);
  EXPECT_EQ(rtdfcm.phirtn(1), 0.0);

  // The origin is translated to (1,0,0) and then rotated to (0,0,1); and back.
  double x = 0, y = 0, z = 0;
  dotrsf(1, &x, &y, &z, 1);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 1.0);
  undotr(1, &x, &y, &z, 1);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);
  // A direction ignores the translation.
  double u = 1, v = 0, w = 0;
  dortno(1, &u, &v, &w, 1);
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(w, 1.0);
  undrto(1, &u, &v, &w, 1);
  EXPECT_EQ(u, 1.0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(w, 0.0);
}

TEST_F(Transform, UnitVectorsComeBackAsTheRowsOfTheMatrix) {
  card(1001, 30, 40, 0, 0, 0); // about x, nothing exact
  double xp[3] = {1, 0, 0}, yp[3] = {0, 1, 0}, zp[3] = {0, 0, 1};
  dortno(3, xp, yp, zp, 1);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(xp[j - 1], rtdfcm.rtmtrx(1, j, 1));
    EXPECT_EQ(yp[j - 1], rtdfcm.rtmtrx(2, j, 1));
    EXPECT_EQ(zp[j - 1], rtdfcm.rtmtrx(3, j, 1));
  }
  // The x-axis matrix of the card: row 3 is (0, -sin phi, cos phi).
  EXPECT_EQ(rtdfcm.rtmtrx(3, 1, 1), 0.0);
  EXPECT_NEAR(rtdfcm.rtmtrx(3, 2, 1), -std::sin(40 * M_PI / 180), 1e-15);
  EXPECT_NEAR(rtdfcm.rtmtrx(1, 1, 1), std::cos(30 * M_PI / 180), 1e-15);
}

TEST_F(Transform, BackwardRoutinesUndoForwardOnes) {
  card(2002, 37, -123, 1.5, -2, 3); // about y
  double x[4] = {0, 1, -3, 1e3}, y[4] = {0, 2, 0.5, -7}, z[4] = {0, -1, 4, 2e-3};
  double x0[4], y0[4], z0[4];
  std::copy(x, x + 4, x0), std::copy(y, y + 4, y0), std::copy(z, z + 4, z0);
  dotrsf(4, x, y, z, 2);
  EXPECT_GT(std::fabs(x[0] - x0[0]) + std::fabs(y[0] - y0[0]) + std::fabs(z[0] - z0[0]), 1.0);
  undotr(4, x, y, z, 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(x[i], x0[i], 1e-12);
    EXPECT_NEAR(y[i], y0[i], 1e-12);
    EXPECT_NEAR(z[i], z0[i], 1e-12);
  }
  dortno(4, x, y, z, 2);
  undrto(4, x, y, z, 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(x[i], x0[i], 1e-12);
    EXPECT_NEAR(y[i], y0[i], 1e-12);
    EXPECT_NEAR(z[i], z0[i], 1e-12);
  }
}

TEST_F(Transform, OutOfRangeSlotsCountsAndUndefinedSlotsChangeNothing) {
  card(1, 90, 0, 1, 0, 0);
  using Fn = void (*)(int, double*, double*, double*, int);
  for (Fn fn : {dotrsf, dortno, undotr, undrto})
    for (auto [npoint, krotat] : {std::pair{1, 0}, {1, -1}, {1, 10000}, {0, 1}, {-2, 1}, {1, 7}}) {
      double x[2] = {0.5, 9}, y[2] = {-1, 9}, z[2] = {2, 9};
      fn(npoint, x, y, z, krotat);
      EXPECT_EQ(x[0], 0.5) << npoint << " " << krotat;
      EXPECT_EQ(y[0], -1.0) << npoint << " " << krotat;
      EXPECT_EQ(z[0], 2.0) << npoint << " " << krotat;
      EXPECT_EQ(x[1], 9.0);
    }
}

// Decoding of WHAT(1): the slot that receives the definition and its axis.
struct Decode {
  double what1;
  const char* sdum;
  int slot; // 0: the card is ignored
  int axis;
  const char* name;
};

class DecodeTable : public Transform, public ::testing::WithParamInterface<Decode> {};

TEST_P(DecodeTable, SlotAndAxis) {
  const Decode& c = GetParam();
  card(c.what1, 20, 30, 0, 0, 0, c.sdum);
  int defined = 0;
  for (int n = 1; n <= 9999; ++n)
    if (rtdfcm.jaxrtn(n) > 0) {
      ++defined;
      EXPECT_EQ(n, c.slot);
      EXPECT_EQ(rtdfcm.jaxrtn(n), c.axis);
      EXPECT_EQ(chrtdf.rtname(n), c.name);
    }
  EXPECT_EQ(defined, c.slot == 0 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, DecodeTable,
    ::testing::Values(Decode{312, "", 12, 3, "ROT00012"}, Decode{2003, "", 2, 3, "ROT00002"},
                      Decode{1001, "", 1, 1, "ROT00001"}, Decode{5, "", 5, 3, "ROT00005"},
                      Decode{1234002, "", 1234, 2, "ROT01234"}, Decode{107, "", 7, 1, "ROT00007"},
                      Decode{4.6, "", 5, 3, "ROT00005"}, Decode{9999003, "", 9999, 3, "ROT09999"},
                      // By name: the lowest free slot.
                      Decode{200, "TARGET", 1, 2, "TARGET"}, Decode{0, "TARGET", 1, 3, "TARGET"},
                      Decode{1000, "BEAMLINE", 1, 3, "BEAMLINE"}, Decode{-5, "NEG", 1, 3, "NEG"},
                      Decode{-312, "NEG", 1, 3, "NEG"},
                      // Axis codes outside 1..3 are the z axis.
                      Decode{7004, "", 7, 3, "ROT00007"},
                      // Ignored: slot above 9999, a name card without a name.
                      Decode{10000003, "", 0, 0, ""}, Decode{1e30, "X", 0, 0, ""},
                      Decode{0, "", 0, 0, ""}, Decode{300, "  ", 0, 0, ""}));

TEST_F(Transform, NegativePolarAngleFlipsTheAzimuth) {
  card(1, -30, 10, 0, 0, 0); // used as theta = 30, phi = 190 - 360 = -170
  EXPECT_NEAR(rtdfcm.thertn(1), 30.0, 1e-12);
  EXPECT_NEAR(rtdfcm.phirtn(1), -170.0, 1e-12);
}

TEST_F(Transform, SpecialAzimuthsGiveExactSinesAndCosines) {
  struct Case {
    double phi;
    double sinphi, cosphi;
  };
  // z axis, theta = 0: row 2 of the matrix is (-sin phi, cos phi, 0).
  for (const Case c :
       {Case{270, -1, 0}, Case{90, 1, 0}, Case{-90, -1, 0}, Case{180, 0, -1}, Case{-180, 0, -1},
        Case{540, 0, -1}, Case{-630, 1, 0}, Case{720, 0, 1}, Case{360, 0, 1}}) {
    rtmtxi();
    card(1, 0, c.phi, 0, 0, 0);
    EXPECT_EQ(rtdfcm.rtmtrx(2, 1, 1), -c.sinphi) << c.phi;
    EXPECT_EQ(rtdfcm.rtmtrx(2, 2, 1), c.cosphi) << c.phi;
    EXPECT_EQ(rtdfcm.rtmtrx(3, 3, 1), 1.0) << c.phi;
  }
}

TEST_F(Transform, SecondCardActsAfterTheFirst) {
  card(1, 90, 0, 1, 0, 0);
  card(1, 0, 0, 1, 0, 0);
  // The matrix is unchanged; R^T (1,0,0) = (0,0,-1) is added to the translation.
  EXPECT_EQ(rtdfcm.rtmtrx(1, 3, 1), -1.0);
  EXPECT_EQ(rtdfcm.rtmtrx(3, 1, 1), 1.0);
  EXPECT_EQ(rtdfcm.rtofst(1, 1), 1.0);
  EXPECT_EQ(rtdfcm.rtofst(2, 1), 0.0);
  EXPECT_EQ(rtdfcm.rtofst(3, 1), -1.0);
  // The composed map: first the old transformation, then the shift (1,0,0).
  double x = 0, y = 0, z = 0;
  dotrsf(1, &x, &y, &z, 1);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 1.0);
  // The state before the second card is listed first.
  const auto l = lines(listing());
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], " * Rotation #      1 (ROT00001  ) just before input * ");
  EXPECT_EQ(l[2], " *** Transformation #     1 (ROT00001  ): rotation around the 3 axis");
}

TEST_F(Transform, RepeatedRotationsAboutOneAxisAdd) {
  card(1, 0, 30, 0, 0, 0);
  card(1, 0, 60, 0, 0, 0);
  EXPECT_NEAR(rtdfcm.phirtn(1), 90.0, 1e-12);
  EXPECT_NEAR(rtdfcm.thertn(1), 0.0, 1e-12);
}

TEST_F(Transform, CompositionAboutDifferentAxesMatchesSuccessiveMaps) {
  card(1003, 25, 70, 1, 2, 3);
  card(1001, 40, -15, -2, 0.5, 4);
  card(2003, 25, 70, 1, 2, 3);
  card(3001, 40, -15, -2, 0.5, 4);
  // Slot 1 must map p like slot 3 applied after slot 2.
  double x1 = 0.3, y1 = -1.1, z1 = 2.5, x2 = x1, y2 = y1, z2 = z1;
  dotrsf(1, &x1, &y1, &z1, 1);
  dotrsf(1, &x2, &y2, &z2, 2);
  dotrsf(1, &x2, &y2, &z2, 3);
  EXPECT_NEAR(x1, x2, 1e-12);
  EXPECT_NEAR(y1, y2, 1e-12);
  EXPECT_NEAR(z1, z2, 1e-12);
  // The inverse is always the transpose.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(rtdfcm.rimtrx(i, j, 1), rtdfcm.rtmtrx(j, i, 1));
}

TEST_F(Transform, DefinitionByNameTakesTheFreeSlotThenExtendsIt) {
  card(2, 0, 0, 0, 0, 0);           // slot 2 taken by number
  card(0, 0, 0, 5, 0, 0, "TARGET"); // lowest free slot: 1
  EXPECT_EQ(chrtdf.rtname(1), "TARGET");
  card(0, 0, 0, 5, 0, 0, "TARGET"); // extends slot 1
  EXPECT_EQ(rtdfcm.rtofst(1, 1), 10.0);
  card(0, 0, 0, 1, 0, 0, "OTHER"); // next free slot: 3
  EXPECT_EQ(chrtdf.rtname(3), "OTHER");
  // With a duplicate name the highest-numbered slot is extended.
  card(7, 0, 0, 0, 0, 0, "TARGET");
  card(0, 0, 0, 2, 0, 0, "TARGET");
  EXPECT_EQ(rtdfcm.rtofst(1, 7), 2.0);
  EXPECT_EQ(rtdfcm.rtofst(1, 1), 10.0);
}

TEST_F(Transform, ConflictingNameIsReportedAndTheCardIgnored) {
  card(3, 0, 0, 1, 0, 0);
  EXPECT_EQ(chrtdf.rtname(3), "ROT00003");
  card(3, 90, 0, 1, 0, 0, "OTHER");
  EXPECT_EQ(chrtdf.rtname(3), "ROT00003");
  EXPECT_EQ(rtdfcm.rtofst(1, 3), 1.0);
  EXPECT_EQ(rtdfcm.rtmtrx(1, 1, 3), 1.0);
  const auto l = lines(listing());
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], " **** Transformation #      3 has name OTHER      different from previously "
                  "defined ROT00003   **** ");
  EXPECT_EQ(l[2], " **** The new card is ignored !!!! ****");
  EXPECT_EQ(l[3], "");
  // The same name, or no name, extends the slot; no name gets the stored one back.
  card(3, 0, 0, 1, 0, 0, "ROT00003");
  rt::FixedString<10> sdum;
  const double what[6] = {3, 0, 0, 1, 0, 0};
  setrot(what, sdum);
  EXPECT_EQ(sdum, "ROT00003");
  EXPECT_EQ(rtdfcm.rtofst(1, 3), 3.0);
}

TEST_F(Transform, NonFiniteAngleStopsTheRun) {
  const double what[6] = {1, std::numeric_limits<double>::infinity(), 0, 0, 0, 0};
  EXPECT_THROW(setrot(what, ""), rt::Stop);
  const double big[6] = {1, 0, 1e300, 0, 0, 0};
  EXPECT_THROW(setrot(big, ""), rt::Stop);
  // An offset that would carry coordinates beyond what the tracer squares.
  const double far[6] = {1, 0, 0, 0, -2e30, 0};
  EXPECT_THROW(setrot(far, ""), rt::Stop);
  EXPECT_EQ(rtdfcm.jaxrtn(1), 0);
}

// ---- Names ----------------------------------------------------------------------------------

TEST_F(Transform, NameServices) {
  card(0, 0, 0, 0, 0, 0, "TARGET");
  card(5, 10, 0, 0, 0, 0, "TARGET");
  struct Case {
    const char* name;
    int slot;
  };
  for (const Case c : {Case{"TARGET", 1}, Case{"-TARGET", -1}, Case{"  -TARGET", -1},
                       Case{"   TARGET ", 1}, Case{"ROT00005", 0}, Case{"TARG", 0},
                       Case{"          ", 0}, Case{"-", 0}, Case{"", 0}, Case{"- TARGET", 0}}) {
    int irtn = 99;
    nm2rot(irtn, c.name);
    EXPECT_EQ(irtn, c.slot) << '"' << c.name << '"';
  }
  rt::FixedString<10> name("junk");
  for (int n : {0, -5, 10000, 2}) {
    rot2nm(n, name);
    EXPECT_EQ(name, "") << n;
  }
  rot2nm(5, name);
  EXPECT_EQ(name, "TARGET");
}

// ---- Printout -------------------------------------------------------------------------------

TEST_F(Transform, IdentityDefinitionsPrintNothing) {
  card(1, 0, 0, 0, 0, 0);
  card(0, 0, 360, 0, 0, 0, "NAMED");
  prnrot();
  EXPECT_EQ(listing(), "");
}

TEST_F(Transform, PrintoutListsEveryDefinedSlot) {
  card(2, 0, 0, 0, 0, 0); // identity, listed once any slot is more
  card(1, 90, 0, 1, 0, 0);
  prnrot();
  const auto l = lines(listing());
  const std::vector<std::string> slot1 = {
      "",
      " *** Transformation #     1 (ROT00001  ): rotation around the 3 axis",
      " *** with polar angle  90.000 deg., and azimuthal angle   0.000 deg.",
      " *** with origin offset of (  1.000000E+00  0.000000E+00  0.000000E+00)",
      "",
      " *** The direct transformation is:",
      "     | Xnew | = |  0.00000000E+00  0.00000000E+00 -1.00000000E+00 |  | Xold +  "
      "1.00000000E+00|",
      "     | Ynew |   |  0.00000000E+00  1.00000000E+00  0.00000000E+00 |  | Yold +  "
      "0.00000000E+00|",
      "     | Znew |   |  1.00000000E+00  0.00000000E+00  0.00000000E+00 |  | Zold +  "
      "0.00000000E+00|",
      "",
      " *** The inverse transformation is:",
      "     | Xold | = |  0.00000000E+00  0.00000000E+00  1.00000000E+00 |  | Xnew | - |  "
      "1.00000000E+00|",
      "     | Yold |   |  0.00000000E+00  1.00000000E+00  0.00000000E+00 |  | Ynew | - |  "
      "0.00000000E+00|",
      "     | Zold |   | -1.00000000E+00  0.00000000E+00  0.00000000E+00 |  | Znew | - |  "
      "0.00000000E+00|",
      "",
      "",
      " *** The axes direct transformation is:",
      "     u -> |   0.00000000E+00 |, v -> |   0.00000000E+00 |, w -> |  -1.00000000E+00 |",
      "          |   0.00000000E+00 |,      |   1.00000000E+00 |,      |   0.00000000E+00 |",
      "          |   1.00000000E+00 |,      |   0.00000000E+00 |,      |   0.00000000E+00 |",
      ""};
  ASSERT_EQ(l.size(), 2 * slot1.size());
  for (std::size_t i = 0; i < slot1.size(); ++i) EXPECT_EQ(l[i], slot1[i]) << i;
  EXPECT_EQ(l[slot1.size() + 1],
            " *** Transformation #     2 (ROT00002  ): rotation around the 3 axis");
}

} // namespace
} // namespace voran
