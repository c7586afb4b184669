// Boundary normals: a table of crossings of every body type with the normal worked out by hand,
// a transformed body, a lattice cell, the normal cache of the transport step, a curved step
// replaced by its chord, the external-geometry path, the recovery of a body the region tracer
// did not record; and random rays through every body type, where every normal must be a unit
// vector against the step and along the gradient of the crossed body's implicit function.
#include "geometry/boundary_normals.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "geometry/geometry_step.hpp"
#include "geometry/rtmtxi.hpp"
#include "geometry/tracking_support.hpp"
#include "geometry/transformations.hpp"
#include "records/qvzmat.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using V3 = std::array<double, 3>;

double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 unit(V3 a) {
  const double n = std::sqrt(dot(a, a));
  return {a[0] / n, a[1] / n, a[2] / n};
}

// One crossing made by the geometry step.
struct Crossing {
  V3 point;
  int from, to, nsurf;
};

class BoundaryNormals : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    state_ = geofar_state;
    geofar_state = GeofarState{};
    normal_ = normal;
    for (int r = 1; r <= 40; ++r) medqvz_[r] = qvzmat.medqvz(r, 1);
    trackr.iprodc = 1;
    trackr.ntrack = 0;
  }
  void TearDown() override {
    geofar_state = state_;
    normal = normal_;
    for (int r = 1; r <= 40; ++r) qvzmat.medqvz(r, 1) = medqvz_[r];
    TrackingTest::TearDown();
  }

  // Reads a geometry; the region called BLKHOLE gets the black hole, the others a material.
  void load(const std::string& text) {
    const int n = read(text);
    ASSERT_GT(n, 0);
    ASSERT_LE(n, 40);
    for (int r = 1; r <= n; ++r)
      qvzmat.medqvz(r, 1) = rgnm_view().get(r).trimmed() == "BLKHOLE" ? 1 : 3;
  }

  // One body B inside the world sphere of radius 50.
  void load_body(const std::string& card, const std::string& before = "",
                 const std::string& after = "") {
    load("    0    0          One body in a sphere\n"
         "SPH BLK 0.0 0.0 0.0 1000.0\n"
         "SPH WORLD 0.0 0.0 0.0 50.0\n" +
         before + card + "\n" + after +
         "END\n"
         "BLKHOLE 5 +BLK -WORLD\n"
         "OUT     5 +WORLD -B\n"
         "IN      5 +WORLD +B\n"
         "END\nGEOEND\n");
  }

  // A geometry step of up to 1e4 from p along d in region nreg (located when 0): the crossing
  // at its end.
  static Crossing cross(const V3& p, V3 d, int nreg = 0, int nsurf = 0) {
    if (nreg == 0) nreg = locate(p[0], p[1], p[2], d[0], d[1], d[2]);
    mulbou.nulttc = 0;
    mulbou.tslttc(0) = 0;
    mulbou.multtc(0) = ltclcm.mlattc;
    double ustep = 1e4;
    int idisc = 0, newreg = 0;
    geofar(p[0], p[1], p[2], d[0], d[1], d[2], nreg, ustep, idisc, newreg, nsurf, 3);
    EXPECT_EQ(idisc, 0);
    EXPECT_NE(newreg, nreg);
    return {{p[0] + ustep * d[0], p[1] + ustep * d[1], p[2] + ustep * d[2]}, nreg, newreg, nsurf};
  }

  static V3 normal_at(const Crossing& c, const V3& d) {
    V3 n{};
    geonor(c.point[0], c.point[1], c.point[2], d[0], d[1], d[2], c.to, c.from, c.nsurf, n[0], n[1],
           n[2]);
    return n;
  }

  static void expect_normal(const V3& n, const V3& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], want[i], 1e-12) << "component " << i;
  }

private:
  GeofarState state_;
  Normal normal_;
  int medqvz_[41] = {};
};

struct NormalCase {
  const char* what;
  const char* card;
  V3 start, dir; // the first boundary met is a surface of B
  V3 want;       // the normal there, worked out by hand (normalised by the test)
};

// Directions and normals that are not along an axis are given unnormalised.
const NormalCase kCases[] = {
    {"SPH leaving", "SPH B 1.0 2.0 3.0 15.0", {1, 2, 3}, {0.6, 0.8, 0}, {-0.6, -0.8, 0}},
    {"SPH entering", "SPH B 1.0 2.0 3.0 15.0", {1, 2, -30}, {0, 0, 1}, {0, 0, -1}},
    {"RPP ymax", "RPP B -10.0 12.0 -8.0 9.0 -11.0 10.0", {0, 0, 0}, {0.6, 0.8, 0}, {0, -1, 0}},
    {"RPP xmax entering",
     "RPP B -10.0 12.0 -8.0 9.0 -11.0 10.0",
     {30, 0, 0},
     {-1, 0, 0},
     {1, 0, 0}},
    {"RPP zmin", "RPP B -10.0 12.0 -8.0 9.0 -11.0 10.0", {1, 1, 0}, {0, 0.2, -1}, {0, 0, 1}},
    // Box turned by 45 degrees about z, centred on the origin: +x leaves through the face at V
    // across H2.
    {"BOX",
     "BOX B -1.0 -5.0 -5.0 6.0 6.0 0.0 -4.0 4.0 0.0 0.0 0.0 10.0",
     {0, 0, 0},
     {1, 0, 0},
     {-1, 1, 0}},
    {"BOX top",
     "BOX B -1.0 -5.0 -5.0 6.0 6.0 0.0 -4.0 4.0 0.0 0.0 0.0 10.0",
     {0, 0, 0},
     {0, 0.1, 1},
     {0, 0, -1}},
    // Wedge x, y >= -10, x + y <= 0: the slanted face.
    {"WED slanted",
     "WED B -10.0 -10.0 -10.0 20.0 0.0 0.0 0.0 20.0 0.0 0.0 0.0 20.0",
     {-5, -5, 0},
     {1, 1, 0.2},
     {-1, -1, 0}},
    {"WED face at V across H1",
     "WED B -10.0 -10.0 -10.0 20.0 0.0 0.0 0.0 20.0 0.0 0.0 0.0 20.0",
     {-5, -5, 0},
     {-1, 0.1, 0},
     {1, 0, 0}},
    // Truncated pyramid: the side face x + z/4 = 7.5.
    {"ARB side",
     "ARB B -10 -10 -10 10 -10 -10 10 10 -10 -10 10 -10 -5 -5 10 5 -5 10 5 5 10 -5 5 10 "
     "1234 5678 1256 2367 3478 1458",
     {0, 0, 0},
     {1, 0, 0},
     {-1, 0, -0.25}},
    {"RCC lateral",
     "RCC B 0.0 0.0 -10.0 0.0 0.0 20.0 8.0",
     {0, 0, 0},
     {0.6, 0.8, 0},
     {-0.6, -0.8, 0}},
    {"RCC base entering",
     "RCC B 0.0 0.0 -10.0 0.0 0.0 20.0 8.0",
     {1, 1, -30},
     {0, 0, 1},
     {0, 0, -1}},
    // Tilted axis H = (0, 5, 20): the top face is perpendicular to it.
    {"RCC tilted top", "RCC B 0.0 0.0 -10.0 0.0 5.0 20.0 8.0", {0, 0, 0}, {0, 0, 1}, {0, -5, -20}},
    // Ellipse x^2/100 + y^2/36 = 1 met at (6, 4.8): gradient (6/100, 4.8/36).
    {"REC lateral",
     "REC B 0.0 0.0 -10.0 0.0 0.0 20.0 10.0 0.0 0.0 0.0 6.0 0.0",
     {0, 0, 0},
     {6, 4.8, 0},
     {-0.06, -4.8 / 36, 0}},
    {"REC top",
     "REC B 0.0 0.0 -10.0 0.0 0.0 20.0 10.0 0.0 0.0 0.0 6.0 0.0",
     {0, 0, 0},
     {0.1, 0, 1},
     {0, 0, -1}},
    // Cone of radius 10 - 0.35 (z + 10): the lateral gradient is (1, 0, 0.35) on the x side.
    {"TRC lateral",
     "TRC B 0.0 0.0 -10.0 0.0 0.0 20.0 10.0 3.0",
     {0, 0, 0},
     {1, 0, 0},
     {-1, 0, -0.35}},
    {"TRC top", "TRC B 0.0 0.0 -10.0 0.0 0.0 20.0 10.0 3.0", {0, 0, 0}, {0, 0, 1}, {0, 0, -1}},
    {"ZCC", "ZCC B 1.0 2.0 10.0", {1, 2, 0}, {0.6, 0.8, 0.3}, {-0.6, -0.8, 0}},
    {"XCC", "XCC B 1.0 2.0 10.0", {5, 1, 2}, {0.3, 0.8, -0.6}, {0, -0.8, 0.6}},
    // Cross-section (z, x) about (1, 2) with semi-axes 10 along z and 6 along x, met at
    // dz = 6, dx = 4.8: gradient (4.8/36, 0, 6/100).
    {"YEC", "YEC B 1.0 2.0 10.0 6.0", {2, 0, 1}, {4.8, 0, 6}, {-4.8 / 36, 0, -0.06}},
    {"XYP", "XYP B 3.0", {0, 0, 0}, {0, 0.6, 0.8}, {0, 0, -1}},
    {"XZP entering", "XZP B -3.0", {0, 0, 0}, {0, -1, 0}, {0, 1, 0}},
    {"YZP", "YZP B 2.0", {0, 0, 0}, {0.8, 0.6, 0}, {-1, 0, 0}},
    {"PLA", "PLA B 1.0 1.0 1.0 0.0 0.0 2.0", {0, 0, 0}, {0, 0, 1}, {-1, -1, -1}},
    // x^2/100 + y^2/64 + z^2 Azz <= 1 met along (0.6, 0, 0.8): gradient (0.6/100, 0, 0.8 Azz).
    {"QUA ellipsoid",
     "QUA B 0.01 0.015625 0.0069444 0 0 0 0 0 0 -1",
     {0, 0, 0},
     {0.6, 0, 0.8},
     {-0.006, 0, -0.8 * 0.0069444}},
    // x^2 + y^2 - z^2 <= 64 met along (0.8, 0, 0.6): gradient (0.8, 0, -0.6).
    {"QUA hyperboloid", "QUA B 1 1 -1 0 0 0 0 0 0 -64", {0, 0, 0}, {0.8, 0, 0.6}, {-0.8, 0, 0.6}},
    // Its complement, entered from the axis.
    {"QUA hyperboloid complement",
     "QUA B -1 -1 1 0 0 0 0 0 0 64",
     {0, 0, 0},
     {0.8, 0, 0.6},
     {-0.8, 0, 0.6}},
};

// The normal at the first crossing of each case: against the step, back into the region left,
// of unit length, the surface chosen by the crossing alone.
TEST_F(BoundaryNormals, NormalOfEveryBodyTypeAtAKnownCrossing) {
  test::FpTraps traps;
  for (const NormalCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    load_body(c.card);
    if (HasFailure()) return;
    const V3 d = unit(c.dir);
    const Crossing x = cross(c.start, d);
    const V3 n = normal_at(x, d);
    expect_normal(n, unit(c.want));
    EXPECT_EQ(n[0], normal.un(1));
    EXPECT_EQ(n[2], normal.un(3));
  }
}

// A body defined in the frame of a transformation: the normal is turned back into the global
// frame.  Slot 1 maps a body point q to R (q + (1, 0, 0)) with R taking x to z and z to -x, so
// the box 0 < x < 4, |y|, |z| < 1 of its own frame is |x|, |y| < 1, 1 < z < 5.
TEST_F(BoundaryNormals, TransformedBodyGivesTheNormalInTheGlobalFrame) {
  rtmtxi();
  const double what[6] = {1, 90, 0, 1, 0, 0};
  setrot(what, "");
  load_body("RPP B 0.0 4.0 -1.0 1.0 -1.0 1.0", "$Start_transform 1\n", "$End_transform\n");
  if (HasFailure()) return;
  struct Case {
    V3 start, dir, want;
  } const cases[] = {
      {{0, 0, 3}, {0, 0, 1}, {0, 0, -1}},     // the face at x = 4 of the body's frame
      {{0, 0, 3}, {0.6, 0, 0.8}, {-1, 0, 0}}, // the face at z = -1 of the body's frame
      {{0, 0, -5}, {0, 0.1, 1}, {0, 0, -1}},  // entering through x = 0 of the body's frame
      {{0, 0.5, 3}, {0, 1, 0.1}, {0, -1, 0}}, // y is left as it is
  };
  for (const Case& c : cases) {
    const V3 d = unit(c.dir);
    expect_normal(normal_at(cross(c.start, d), d), c.want);
  }
}

// In a lattice cell the crossing is found in the prototype; the normal comes back in the cell's
// frame (the cell is the prototype mirrored in z).
TEST_F(BoundaryNormals, LatticeCellNormalIsMappedIntoTheCell) {
  load(test::kNested);
  if (HasFailure()) return;
  const int pin = region("PINR"), protom = region("PROTOM");
  struct Case {
    const char* what;
    V3 start, dir, want;
    int from, to;
  } const cases[] = {
      // Up through the pin's end face at z = 40 of the cell (its base in the prototype), which
      // is also the top of the cell.
      {"pin end face", {0, 0, 30}, {0.28, 0, 0.96}, {0, 0, -1}, pin, region("AIR")},
      {"pin lateral", {0, 0, 30}, {0.6, 0.64, 0.48}, {-0.6 / 0.88, -0.64 / 0.88, 0}, pin, protom},
      // Out of the cell through its top, into the air.
      {"cell top", {5, 5, 30}, {0, 0.1, 1}, {0, 0, -1}, protom, region("AIR")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const V3 d = unit(c.dir);
    const Crossing x = cross(c.start, d);
    EXPECT_EQ(x.from, c.from);
    EXPECT_EQ(x.to, c.to);
    if (c.from == pin) { EXPECT_EQ(norlat.irltno, 1); }
    const V3 n = normal_at(x, d);
    expect_normal(n, unit(c.want));
    EXPECT_LT(dot(n, d), 0);
  }
}

// The transport step asks lbxrfl whether a direction points back across the boundary it has
// just crossed: the normal is computed once per crossing and kept until the next one.
TEST_F(BoundaryNormals, NormalIsCachedForTheStep) {
  load_body("SPH B 0.0 0.0 0.0 15.0");
  if (HasFailure()) return;
  const V3 d{0, 0, 1};
  const Crossing x = cross({0, 0, 0}, d);
  EXPECT_FALSE(mulbou.lnorml);
  // No boundary: no normal either.
  EXPECT_FALSE(lbxrfl(x.from, x.from, 0, 0, -1));
  EXPECT_FALSE(mulbou.lnorml);
  // Back into the sphere and on outwards.
  EXPECT_TRUE(lbxrfl(x.to, x.from, 0.6, 0, -0.8));
  EXPECT_TRUE(mulbou.lnorml);
  double u = 0, v = 0, w = 0;
  EXPECT_TRUE(lgtnor(u, v, w));
  expect_normal({u, v, w}, {0, 0, -1});
  // The cache answers whatever the tracer's records say meanwhile.
  norlat.wn(3) = -1;
  parem.nasc = 9999;
  EXPECT_FALSE(lbxrfl(x.to, x.from, 0.6, 0, 0.8));
  EXPECT_TRUE(lbxrfl(x.to, x.from, 0, 0.6, -0.8));
  EXPECT_FALSE(lbxrfl(x.to, x.from, 0, 1, 0)); // tangent
  // The next crossing clears it.
  cross(x.point, {0, 0, 1}, x.to);
  u = v = w = 0;
  EXPECT_FALSE(lgtnor(u, v, w));
  expect_normal({u, v, w}, {0, 0, -1});
  EXPECT_TRUE(lbxrfl(2, 3, 0, 0, -1));
  EXPECT_TRUE(lgtnor(u, v, w));
  expect_normal({u, v, w}, {0, 0, -1}); // the world sphere at z = 50
}

// After a curved step in a field the chord between the last two track points stands for the
// step: it is tracked again and its crossing gives the normal; the flag is cleared.
TEST_F(BoundaryNormals, CurvedStepUsesTheChordOfItsLastTwoTrackPoints) {
  load_body("SPH B 1.0 2.0 3.0 15.0");
  if (HasFailure()) return;
  const Crossing up = cross({1, 2, 3}, {0, 0, 1});
  expect_normal(normal_at(up, {0, 0, 1}), {0, 0, -1});
  trackr.ntrack = 2;
  trackr.xtrack(0) = -50; // not part of the chord
  trackr.xtrack(1) = 1;
  trackr.ytrack(1) = 2;
  trackr.ztrack(1) = 3;
  trackr.xtrack(2) = 1 + 20 * 0.6;
  trackr.ytrack(2) = 2 + 20 * 0.8;
  trackr.ztrack(2) = 3;
  mulbou.lmgnmv = true;
  V3 n{};
  geonor(0, 0, 99, 0, 0, 1, up.to, up.from, 0, n[0], n[1], n[2]);
  expect_normal(n, {-0.6, -0.8, 0});
  EXPECT_FALSE(mulbou.lmgnmv);
}

// An external geometry answers through its own normal routine; the default one is empty and
// leaves the normal as it was.
TEST_F(BoundaryNormals, ExternalGeometryUsesItsNormalRoutine) {
  global.lflgeo = false;
  normal.un(1) = 0.6;
  normal.un(2) = 0;
  normal.un(3) = -0.8;
  mulbou.lmgnmv = true;
  trackr.ntrack = 0;
  V3 n{};
  geonor(1, 2, 3, 0, 0, 1, 2, 3, 0, n[0], n[1], n[2]);
  expect_normal(n, {0.6, 0, -0.8});
  EXPECT_FALSE(mulbou.lmgnmv);
  global.lflgeo = true;
}

// A crossing record that names no body of the zone searched: the report, then the lost-particle
// search finds the region entered and the body it lies on.
TEST_F(BoundaryNormals, BodyNotRecordedIsFoundAgainByTheLostParticleSearch) {
  load_body("SPH B 0.0 0.0 0.0 15.0");
  if (HasFailure()) return;
  const Crossing x = cross({0, 0, 0}, {0.6, 0.8, 0});
  parem.nasc = 9999;
  norlat.irrnor = 0;
  const V3 n = normal_at(x, {0.6, 0.8, 0});
  expect_normal(n, {-0.6, -0.8, 0});
  const std::string out = output(kGeoOut) + output(iounit::lunerr);
  EXPECT_THAT(out, HasSubstr("1Invalid region or body in Normal. IR="));
  EXPECT_THAT(out, HasSubstr(" *** Qvznrm problem solved ***"));
}

TEST_F(BoundaryNormals, UnknownBodyTypeAndUnrecoverableRecordStopTheRun) {
  load_body("SPH B 0.0 0.0 0.0 15.0");
  if (HasFailure()) return;
  const Crossing x = cross({0, 0, 0}, {0, 0, 1});
  // The record of body B (the third body) with a type code no body has.
  const int l = 2 * 8 + 1;
  ASSERT_EQ(ma_view().get(l), 3);
  ASSERT_EQ(ma_view().get(l + 2), 2);
  const auto bad_type = [&] {
    ma_view().set(l + 2, 16);
    normal_at(x, {0, 0, 1});
  };
  EXPECT_THAT(stop_of(bad_type), HasSubstr("QVZNRM_ITYPE"));
  ma_view().set(l + 2, 2);
  // The search cannot place the point on the other side either.
  const auto lost = [&] {
    parem.nasc = 9999;
    norlat.irrnor = 0;
    parem.irnext = x.from;
    normal_at(x, {0, 0, 1});
  };
  EXPECT_THAT(stop_of(lost), HasSubstr("UNKNOWN PROBLEM"));
}

// ---- Random rays --------------------------------------------------------------------------

// A body as a list of smooth functions, each zero on one of its surfaces; inside, all are
// negative (the body is where the largest is not positive).
using Piece = std::function<double(const V3&)>;

struct RandomCase {
  const char* name;
  const char* card;
  std::vector<Piece> pieces;
};

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Piece plane(V3 n, double c) {
  return [=](const V3& x) { return dot(n, x) - c; };
}

// The caps of a cylinder or cone from V along H.
void caps(std::vector<Piece>& p, V3 v, V3 h) {
  const double hh = dot(h, h);
  p.push_back([=](const V3& x) { return -dot(sub(x, v), h) / hh; });
  p.push_back([=](const V3& x) { return dot(sub(x, v), h) / hh - 1; });
}

std::vector<RandomCase> random_cases() {
  std::vector<RandomCase> c;
  c.push_back({"SPH", "SPH B 1.0 2.0 3.0 15.0", {[](const V3& x) {
                 const V3 r = sub(x, {1, 2, 3});
                 return dot(r, r) - 225;
               }}});
  c.push_back({"RPP",
               "RPP B -10.0 12.0 -8.0 9.0 -11.0 10.0",
               {plane({1, 0, 0}, 12), plane({-1, 0, 0}, 10), plane({0, 1, 0}, 9),
                plane({0, -1, 0}, 8), plane({0, 0, 1}, 10), plane({0, 0, -1}, 11)}});
  {
    const V3 v{-6, -6, -10}, h1{12, 12, 0}, h2{-8, 8, 0}, h3{0, 0, 20};
    std::vector<Piece> p;
    for (const V3& h : {h1, h2, h3}) caps(p, v, h);
    c.push_back({"BOX", "BOX B -6.0 -6.0 -10.0 12.0 12.0 0.0 -8.0 8.0 0.0 0.0 0.0 20.0", p});
  }
  c.push_back({"WED",
               "WED B -10.0 -10.0 -10.0 20.0 0.0 0.0 0.0 20.0 0.0 0.0 0.0 20.0",
               {plane({-1, 0, 0}, 10), plane({0, -1, 0}, 10), plane({1, 1, 0}, 0),
                plane({0, 0, -1}, 10), plane({0, 0, 1}, 10)}});
  c.push_back({"ARB",
               "ARB B -10 -10 -10 10 -10 -10 10 10 -10 -10 10 -10 -5 -5 10 5 -5 10 5 5 10 -5 5 10 "
               "1234 5678 1256 2367 3478 1458",
               {plane({0, 0, -1}, 10), plane({0, 0, 1}, 10), plane({1, 0, 0.25}, 7.5),
                plane({-1, 0, 0.25}, 7.5), plane({0, 1, 0.25}, 7.5), plane({0, -1, 0.25}, 7.5)}});
  {
    const V3 v{0, 0, -10}, h{0, 5, 20};
    std::vector<Piece> p{[=](const V3& x) {
      const V3 r = sub(x, v);
      const double t = dot(r, h) / dot(h, h);
      const V3 q{r[0] - t * h[0], r[1] - t * h[1], r[2] - t * h[2]};
      return dot(q, q) - 64;
    }};
    caps(p, v, h);
    c.push_back({"RCC", "RCC B 0.0 0.0 -10.0 0.0 5.0 20.0 8.0", p});
  }
  {
    std::vector<Piece> p{[](const V3& x) { return x[0] * x[0] / 100 + x[1] * x[1] / 36 - 1; }};
    caps(p, {0, 0, -10}, {0, 0, 20});
    c.push_back({"REC", "REC B 0.0 0.0 -10.0 0.0 0.0 20.0 10.0 0.0 0.0 0.0 6.0 0.0", p});
  }
  {
    std::vector<Piece> p{[](const V3& x) {
      return std::sqrt(x[0] * x[0] + x[1] * x[1]) - (10 - 0.35 * (x[2] + 10));
    }};
    caps(p, {0, 0, -10}, {0, 0, 20});
    c.push_back({"TRC", "TRC B 0.0 0.0 -10.0 0.0 0.0 20.0 10.0 3.0", p});
  }
  c.push_back({"ELL", "ELL B 0.0 0.0 -8.0 0.0 0.0 8.0 30.0", {[](const V3& x) {
                 const V3 a = sub(x, {0, 0, -8}), b = sub(x, {0, 0, 8});
                 return std::sqrt(dot(a, a)) + std::sqrt(dot(b, b)) - 30;
               }}});
  c.push_back({"XEC", "XEC B 1.0 2.0 10.0 6.0", {[](const V3& x) {
                 return (x[1] - 1) * (x[1] - 1) / 100 + (x[2] - 2) * (x[2] - 2) / 36 - 1;
               }}});
  c.push_back({"YCC", "YCC B 1.0 2.0 10.0", {[](const V3& x) {
                 return (x[2] - 1) * (x[2] - 1) + (x[0] - 2) * (x[0] - 2) - 100;
               }}});
  c.push_back({"ZEC", "ZEC B 1.0 2.0 10.0 6.0", {[](const V3& x) {
                 return (x[0] - 1) * (x[0] - 1) / 100 + (x[1] - 2) * (x[1] - 2) / 36 - 1;
               }}});
  c.push_back({"XZP", "XZP B -3.0", {plane({0, 1, 0}, -3)}});
  c.push_back({"PLA", "PLA B 1.0 1.0 1.0 0.0 0.0 2.0", {plane({1, 1, 1}, 2)}});
  c.push_back({"QUA ellipsoid", "QUA B 0.01 0.015625 0.0069444 0 0 0 0 0 0 -1", {[](const V3& x) {
                 return 0.01 * x[0] * x[0] + 0.015625 * x[1] * x[1] + 0.0069444 * x[2] * x[2] - 1;
               }}});
  c.push_back({"QUA hyperboloid", "QUA B 1 1 -1 0 0 0 0 0 0 -64", {[](const V3& x) {
                 return x[0] * x[0] + x[1] * x[1] - x[2] * x[2] - 64;
               }}});
  c.push_back({"QUA two sheets", "QUA B -1 -1 1 0 0 0 0 0 0 -64", {[](const V3& x) {
                 return -x[0] * x[0] - x[1] * x[1] + x[2] * x[2] - 64;
               }}});
  c.push_back({"QUA tilted", "QUA B 1 2 3 0.5 -0.4 0.3 1 -2 0.5 -200", {[](const V3& x) {
                 return x[0] * x[0] + 2 * x[1] * x[1] + 3 * x[2] * x[2] + 0.5 * x[0] * x[1] -
                        0.4 * x[0] * x[2] + 0.3 * x[1] * x[2] + x[0] - 2 * x[1] + 0.5 * x[2] - 200;
               }}});
  return c;
}

// Central-difference gradient of f at x.
V3 gradient(const Piece& f, const V3& x) {
  const double h = 1e-5;
  V3 g{};
  for (int i = 0; i < 3; ++i) {
    V3 a = x, b = x;
    a[i] += h;
    b[i] -= h;
    g[i] = (f(a) - f(b)) / (2 * h);
  }
  return g;
}

// Random rays from inside the world sphere through every body type, boundary to boundary: the
// normal at every crossing is a unit vector against the step and along the gradient of the
// surface crossed (the body's piece that vanishes there, or the world sphere).
TEST_F(BoundaryNormals, RandomRaysGiveUnitNormalsAgainstTheStepAlongTheGradient) {
  test::FpTraps traps;
  const Piece world = [](const V3& x) { return dot(x, x) - 2500; };
  for (const RandomCase& b : random_cases()) {
    SCOPED_TRACE(b.name);
    TearDown();
    SetUp();
    load_body(b.card);
    if (HasFailure()) return;
    std::mt19937_64 gen(20261217);
    std::uniform_real_distribution<double> pos(-28, 28), tgt(-12, 12);
    int checked = 0, on_body = 0;
    for (int ray = 0; ray < 150; ++ray) {
      const V3 p{pos(gen), pos(gen), pos(gen)};
      const V3 d = unit({tgt(gen) - p[0], tgt(gen) - p[1], tgt(gen) - p[2]});
      int nreg = 0, nsurf = 0;
      V3 at = p;
      for (int n = 0; n < 50; ++n) {
        const Crossing x = cross(at, d, nreg, nsurf);
        if (HasFailure()) return;
        const V3 nn = normal_at(x, d);
        ASSERT_NEAR(dot(nn, nn), 1, 1e-14) << "ray " << ray;
        EXPECT_LE(dot(nn, d), 0) << "ray " << ray;
        // The surface crossed: the piece nearest to zero, in units of its own gradient.
        const Piece* best = &world;
        double dbest = std::fabs(world(x.point)) / 100;
        bool near_edge = false;
        for (const Piece& f : b.pieces) {
          const V3 g = gradient(f, x.point);
          const double dist = std::fabs(f(x.point)) / std::sqrt(dot(g, g));
          if (dist < 1e-4 && dbest < 1e-4) near_edge = true; // two surfaces meet here
          if (dist < dbest) {
            dbest = dist;
            best = &f;
          }
        }
        ASSERT_LT(dbest, 1e-7) << "ray " << ray << ": the crossing lies on no surface";
        if (!near_edge) {
          const V3 g = unit(gradient(*best, x.point));
          EXPECT_NEAR(std::fabs(dot(g, nn)), 1, 1e-7) << "ray " << ray;
          ++checked;
          if (best != &world) ++on_body;
        }
        if (x.to == -1) break;
        nreg = x.to;
        nsurf = x.nsurf;
        at = x.point;
      }
    }
    EXPECT_GT(checked, 200);
    EXPECT_GT(on_body, 100);
  }
}

} // namespace
} // namespace voran
