#include "geometry/polyhedra.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "support/tempdir.hpp"

namespace voran {
namespace {

using Words = std::array<double, 30>;
constexpr int kUnit = 41;

// The 30 input words of a polyhedron: up to eight vertices and up to six face descriptions.
Words arb(std::initializer_list<std::array<double, 3>> vertices,
          std::initializer_list<double> faces) {
  Words f{};
  int w = 0;
  for (const auto& v : vertices)
    for (double c : v) f[w++] = c;
  w = 24;
  for (double d : faces) f[w++] = d;
  return f;
}

Words cube() {
  return arb(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {1234, 5678, 1256, 2367, 3478, 1458});
}

class Polyhedron : public test::TempDirTest {
protected:
  std::string printout() {
    rt::close_all_units();
    return slurp("fort." + std::to_string(kUnit));
  }
  static void expect_plane(const Words& f, int face, std::array<double, 4> plane) {
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(f[4 * face - 4 + k], plane[k], 1e-15) << "face " << face << " word " << k;
  }
};

TEST_F(Polyhedron, UnitCubeGivesItsSixOutwardFacingPlanes) {
  Words f = cube();
  int ierr = 0;
  albert(f, ierr, kUnit);
  EXPECT_EQ(ierr, 0);
  expect_plane(f, 1, {0, 0, 1, 0});
  expect_plane(f, 2, {0, 0, -1, 1});
  expect_plane(f, 3, {0, 1, 0, 0});
  expect_plane(f, 4, {-1, 0, 0, 1});
  expect_plane(f, 5, {0, -1, 0, 1});
  expect_plane(f, 6, {1, 0, 0, 0});
  EXPECT_EQ(f[24], 1.0); // dmin
  EXPECT_EQ(f[25], 6.0); // faces
  // Words 27..30 keep the descriptions of faces 3..6.
  EXPECT_EQ(f[26], 1256.0);
  EXPECT_EQ(f[29], 1458.0);
  // The planes, dmin and the face count, four numbers a line behind 30 blanks.
  const std::string text = printout();
  const std::string blank30(30, ' ');
  EXPECT_EQ(text.substr(0, 91),
            blank30 + "  0.0000000D+00  0.0000000D+00  0.1000000D+01  0.0000000D+00\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
  EXPECT_NE(text.find(blank30 + "  0.1000000D+01  0.6000000D+01\n"), std::string::npos);
}

TEST_F(Polyhedron, TetrahedronWithTriangularFacesAndShortFaceList) {
  Words f = arb({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1230, 1240, 1340, 2340, 0, 12});
  int ierr = 0;
  albert(f, ierr, kUnit);
  EXPECT_EQ(ierr, 0) << "a description after the first empty one is not read";
  EXPECT_EQ(f[25], 4.0);
  const double r = 1 / std::sqrt(3.0);
  expect_plane(f, 1, {0, 0, 1, 0});
  expect_plane(f, 2, {0, 1, 0, 0});
  expect_plane(f, 3, {1, 0, 0, 0});
  expect_plane(f, 4, {-r, -r, -r, r});
  for (int w = 16; w < 24; ++w) EXPECT_EQ(f[w], 0.0) << w;
  EXPECT_EQ(f[24], 1.0);
}

TEST_F(Polyhedron, PlaneScaleFollowsTheBody) {
  // A box 2 x 3 x 4 shifted to (10, 20, 30): the planes are unit normals through its faces
  // and dmin is its shortest edge.
  Words f = arb({{10, 20, 30},
                 {12, 20, 30},
                 {12, 23, 30},
                 {10, 23, 30},
                 {10, 20, 34},
                 {12, 20, 34},
                 {12, 23, 34},
                 {10, 23, 34}},
                {1234, 5678, 1256, 2367, 3478, 1458});
  int ierr = 0;
  albert(f, ierr, kUnit);
  EXPECT_EQ(ierr, 0);
  expect_plane(f, 1, {0, 0, 1, -30});
  expect_plane(f, 2, {0, 0, -1, 34});
  expect_plane(f, 4, {-1, 0, 0, 12});
  expect_plane(f, 6, {1, 0, 0, -10});
  EXPECT_EQ(f[24], 2.0);
}

TEST_F(Polyhedron, VertexWithinToleranceOfAFaceCountsAsOnIt) {
  struct Case {
    double lift; // of vertex 4 above the plane z = 0 of face 1234 (dmin = 1)
    int ierr;
  };
  for (const Case c : {Case{5e-7, 0}, Case{-5e-7, 0}, Case{-1e-5, 1}}) {
    Words f = cube();
    f[11] = c.lift;
    int ierr = 0;
    albert(f, ierr, kUnit);
    EXPECT_EQ(ierr, c.ierr) << c.lift;
    if (c.ierr == 0) { EXPECT_EQ(f[25], 6.0); }
  }
}

// Faulty descriptions: each is reported and counted, so that the body input can stop the run.
struct Fault {
  const char* what;
  Words f;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const Fault& c) { return os << c.what; }

class FaultTable : public Polyhedron, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultTable, IsReportedAndCounted) {
  Words f = GetParam().f;
  int ierr = 2;
  albert(f, ierr, kUnit);
  EXPECT_EQ(ierr, 3);
  const std::string text = printout();
  EXPECT_EQ(text.rfind(GetParam().message, 0), 0u) << text;
  // No plane listing follows the message.
  EXPECT_EQ(text.find(std::string(30, ' ') + "  "), std::string::npos) << text;
}

Words with_face(int face, double description, Words f = cube()) {
  f[23 + face] = description;
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Arb, FaultTable,
    ::testing::Values(
        Fault{"two vertices", with_face(1, 1200),
              " ERROR IN SIDE DESCRIPTION         1         5     1200."},
        Fault{"one vertex on face 3", with_face(3, 1000),
              " ERROR IN SIDE DESCRIPTION         3         5     1000."},
        Fault{"no face at all", with_face(1, 0), " ERROR IN SIDE DESCRIPTION         1         5"},
        Fault{"negative description", with_face(2, -5678),
              " ERROR IN SIDE DESCRIPTION         2         5    -5678."},
        // 1357 lays a plane through vertices 1, 3 and 5: the cube's diagonal section.
        Fault{"vertices on both sides", with_face(2, 1357),
              " ERROR IN FACE DESCRIPTION         2         2         2"},
        Fault{"three vertices on a line", with_face(4, 1120),
              " ERROR IN FACE DESCRIPTION         4         0         0"},
        Fault{"vertex 9", with_face(5, 1239), " ERROR IN FACE DESCRIPTION         5         0"},
        Fault{"vertex 0 in the plane", with_face(6, 1034),
              " ERROR IN FACE DESCRIPTION         6         0         0"},
        Fault{"thousands digit 0", with_face(1, 234),
              " ERROR IN FACE DESCRIPTION         1         0         0"},
        Fault{"all vertices on the face",
              arb({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1234, 1230}),
              " ERROR IN FACE DESCRIPTION         1         0         0"}));

TEST_F(Polyhedron, FaultKeepsThePlanesBeforeItAndTheTrailingWords) {
  Words f = with_face(3, 1357);
  int ierr = 0;
  albert(f, ierr, kUnit);
  EXPECT_EQ(ierr, 1);
  expect_plane(f, 1, {0, 0, 1, 0});
  expect_plane(f, 2, {0, 0, -1, 1});
  for (int w = 8; w < 24; ++w) EXPECT_EQ(f[w], 0.0) << w;
  EXPECT_EQ(f[24], 1234.0);
  EXPECT_EQ(f[25], 5678.0);
  // The message shows the description and the unnormalised plane.
  const std::string text = printout();
  EXPECT_NE(text.find("\n  0.1357000D+04"), std::string::npos) << text;
}

} // namespace
} // namespace voran
