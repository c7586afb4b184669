#include "geometry/body_tracer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/comlat.hpp"
#include "records/comlio.hpp"
#include "records/parem.hpp"
#include "records/rtdfcm.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr double kInf = 1e20;
const double kS2 = std::sqrt(2.0);

struct Vec {
  double x, y, z;
};

Vec unit(Vec v) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}

// Coefficients of a quadric divided by their Euclidean norm, as set-up stores them.
std::vector<double> normalised(std::vector<double> c) {
  double n = 0;
  for (double v : c) n += v * v;
  for (double& v : c) v /= std::sqrt(n);
  return c;
}

// Tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1) as set-up stores it: faces x >= 0, y >= 0,
// z >= 0 and x + y + z <= 1 with inward unit normals, then the smallest vertex distance and
// the number of faces.
std::vector<double> tetrahedron() {
  const double q = 1 / std::sqrt(3.0);
  std::vector<double> p = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -q, -q, -q, q};
  p.resize(26, 0.0);
  p[24] = 1;
  p[25] = 4;
  return p;
}

class BodyTracerTest : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    parem_ = parem;
    cmnear_ = cmnear;
    comeps_ = comeps;
    comlat_ = std::make_unique<Comlat>(comlat);
    parem = Parem{};
    cmnear = Cmnear{};
    comeps = Comeps{};
    comeps.epscgm = 1e-12;
    comeps.epsp1 = 1.000000000001;
    comeps.epso10 = 1e-13;
    comeps.epsx10 = 1e-11;
    comeps.epsohu = 1e-14;
    comeps.epscg2 = 1e-13;
    comeps.csneps = 5e-16;
    comeps.onepsh = 1.00000000000001;
    parem.pinf = 1e20;
    parem.pinfmn = 9.999999e19;
  }
  void TearDown() override {
    parem = parem_;
    cmnear = cmnear_;
    comeps = comeps_;
    comlat = *comlat_;
    GeometryAreaTest::TearDown();
  }

  // Stores one body as body 1, with a clean record (no stamp, no transformation).
  void store(const test::StoredBody& b) {
    store_bodies({b}, 0);
    for (int w : {2, 4, 5, 6, 8}) ma_view()(w) = 0;
  }
  // Traces body `k` along a fresh ray, as a caller testing the zone entry +k does.
  void trace(int k, Vec s, Vec u, double dist = 0, bool ldnear = true, bool fresh = true) {
    if (fresh) ++parem.kloop;
    set_ray(s, u);
    parem.dist = dist;
    parem.nbo = k;
    cmnear.ldnear = ldnear;
    qvzagg(8 * k - 7, ma_view(), fpd_view());
  }
  static void set_ray(Vec s, Vec u) {
    comlat.sb(1) = s.x, comlat.sb(2) = s.y, comlat.sb(3) = s.z;
    comlat.ub(1) = u.x, comlat.ub(2) = u.y, comlat.ub(3) = u.z;
  }
  static void expect_distance(double got, double want, const std::string& what) {
    if (std::fabs(want) >= kInf / 2) {
      EXPECT_EQ(got, want) << what;
    } else
      EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << what;
  }

private:
  Parem parem_;
  Cmnear cmnear_;
  Comeps comeps_;
  std::unique_ptr<Comlat> comlat_;
};

// One ray against one body and the interval it must give.
struct RayCase {
  const char* what;
  test::StoredBody body;
  Vec s, u;
  double rin, rout;
  int lri, lro;
};

const std::vector<double> kRcc = {0, 0, 0, 0, 0, 10, 2};
const std::vector<double> kTrc = {0, 0, 0, 0, 0, 10, 3, 1};
const std::vector<double> kRecRound = {0, 0, 0, 0, 0, 10, 2, 0, 0, 0, 2, 0};
const std::vector<double> kRpp = {-1, 1, -2, 2, -3, 3};
const std::vector<double> kBox = {-1, -2, -3, 2, 0, 0, 0, 4, 0, 0, 0, 6};
const std::vector<double> kWed = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2};

const std::vector<RayCase>& ray_cases() {
  const Vec gen = unit({-2, 0, 10}); // along a generator of the cone kTrc
  const double lg = std::sqrt(104.0) / 10;
  static const std::vector<RayCase> cases = {
      // Sphere, radius 2 at the origin.
      {"SPH from the centre", {"s", 2, {0, 0, 0, 2, 4}}, {0, 0, 0}, {1, 0, 0}, -2, 2, 1, 1},
      {"SPH from outside", {"s", 2, {0, 0, 0, 2, 4}}, {-5, 0, 0}, {1, 0, 0}, 3, 7, 1, 1},
      {"SPH behind the start", {"s", 2, {0, 0, 0, 2, 4}}, {5, 0, 0}, {1, 0, 0}, -7, -3, 1, 1},
      {"SPH touched at the radius",
       {"s", 2, {0, 0, 0, 2, 4}},
       {-5, 2, 0},
       {1, 0, 0},
       kInf,
       -kInf,
       0,
       0},
      // Plane z <= 1.
      {"PLA on the plane, moving out",
       {"p", 12, {0, 0, 1, -1}},
       {0, 0, 1},
       {0, 0, 1},
       kInf,
       -kInf,
       0,
       0},
      {"PLA on the plane, moving in",
       {"p", 12, {0, 0, 1, -1}},
       {0, 0, 1},
       {0, 0, -1},
       -kInf,
       kInf,
       0,
       0},
      {"PLA inside", {"p", 12, {0, 0, 1, -1}}, {0, 0, -1}, {0, 0, 1}, -kInf, 2, 0, 1},
      {"PLA outside", {"p", 12, {0, 0, 1, -1}}, {0, 0, 4}, {0, 0, -1}, 3, kInf, 1, 0},
      // Axis-aligned planes z < 5 and x < -6.
      {"XYP 1e-14 outside, moving in",
       {"p", 11, {5, 3}},
       {0, 0, 5 + 1e-14},
       {0, 0, -1},
       -kInf,
       kInf,
       1,
       0},
      {"XYP inside", {"p", 11, {5, 3}}, {0, 0, 2}, {0, 0, 1}, -kInf, 3, 0, 1},
      {"YZP from outside", {"p", 11, {-6, 1}}, {0, 0, 0}, {-1, 0, 0}, 6, kInf, 1, 0},
      // Infinite cylinders.
      {"ZCC along the axis inside",
       {"c", 10, {1, 2, 9, 9, 3, 3}},
       {1, 2, 0},
       {0, 0, 1},
       -kInf,
       kInf,
       0,
       0},
      {"ZCC across", {"c", 10, {1, 2, 9, 9, 3, 3}}, {-5, 2, 7}, {1, 0, 0}, 3, 9, 1, 1},
      {"ZCC from the axis", {"c", 10, {1, 2, 9, 9, 3, 3}}, {1, 2, 0}, {1, 0, 0}, -3, 3, 0, 1},
      {"ZEC along its short axis",
       {"c", 10, {0, 0, 25, 9, 5, 3}},
       {0, 0, 0},
       {0, 1, 0},
       -3,
       3,
       0,
       1},
      {"XCC in its (y, z) section",
       {"c", 13, {1, 2, 9, 9, 3, 3}},
       {0, 1, 2},
       {0, 0, 1},
       -3,
       3,
       0,
       1},
      {"YCC in its (z, x) section",
       {"c", 14, {-1, 2, 0.25, 0.25, 0.5, 0.5}},
       {2, 0, -1},
       {1, 0, 0},
       -0.5,
       0.5,
       0,
       1},
      // Ellipsoid with foci (0, 0, +-1) and major axis 4.
      {"ELL along the major axis",
       {"e", 6, {0, 0, -1, 0, 0, 1, 4}},
       {0, 0, 0},
       {0, 0, 1},
       -2,
       2,
       1,
       1},
      {"ELL across",
       {"e", 6, {0, 0, -1, 0, 0, 1, 4}},
       {0, 0, 0},
       {1, 0, 0},
       -std::sqrt(3.0),
       std::sqrt(3.0),
       1,
       1},
      // RPP -1..1, -2..2, -3..3.
      {"RPP inside, out through ymax", {"b", 9, kRpp}, {0, 0, 0}, {0, 1, 0}, -kInf, 2, 0, 2},
      {"RPP inside, out through xmax", {"b", 9, kRpp}, {0, 0, 0}, {1, 0, 0}, -kInf, 1, 0, 4},
      {"RPP across x", {"b", 9, kRpp}, {-5, 0, 0}, {1, 0, 0}, 4, 6, 3, 4},
      {"RPP across z", {"b", 9, kRpp}, {0, 0, -10}, {0, 0, 1}, 7, 13, 5, 6},
      {"RPP in through xmin, slanted",
       {"b", 9, kRpp},
       {-2, -2.5, -3.5},
       unit({1, 1, 1}),
       std::sqrt(3.0),
       3 * std::sqrt(3.0),
       3,
       4},
      {"RPP miss", {"b", 9, kRpp}, {0.9, 0, -10}, {1, 0, 0}, kInf, -kInf, 0, 0},
      // The same box as BOX: the same faces.
      {"BOX across x", {"b", 7, kBox}, {-5, 0, 0}, {1, 0, 0}, 4, 6, 3, 4},
      {"BOX across z", {"b", 7, kBox}, {0, 0, -10}, {0, 0, 1}, 7, 13, 5, 6},
      {"BOX inside, out through ymax", {"b", 7, kBox}, {0, 0, 0}, {0, 1, 0}, -2, 2, 1, 2},
      {"BOX miss", {"b", 7, kBox}, {0.9, 0, -10}, {1, 0, 0}, kInf, -kInf, 0, 0},
      // Wedge x/2 + y/2 <= 1, x, y, z in 0..2.
      {"WED parallel to the slant, face 3 to face 1",
       {"w", 8, kWed},
       {-1, 1.5, 1},
       unit({1, -1, 0}),
       kS2,
       1.5 * kS2,
       3,
       1},
      {"WED wholly behind the start", {"w", 8, kWed}, {5, 0.5, 1}, {1, 0, 0}, kInf, -kInf, 0, 0},
      {"WED inside, out through the top", {"w", 8, kWed}, {0.5, 0.5, 1}, {0, 0, 1}, -kInf, 1, 0, 6},
      {"WED inside, out through the slant",
       {"w", 8, kWed},
       {0.5, 0.5, 1},
       {1, 0, 0},
       -kInf,
       1,
       0,
       2},
      // Tetrahedron.
      {"ARB through the interior",
       {"a", 1, tetrahedron()},
       {0.2, 0.2, -1},
       {0, 0, 1},
       1,
       1.6,
       3,
       4},
      {"ARB from the interior",
       {"a", 1, tetrahedron()},
       {0.2, 0.2, 0.2},
       {0, 0, 1},
       -0.2,
       0.4,
       3,
       4},
      {"ARB just outside an edge, within dmin",
       {"a", 1, tetrahedron()},
       {-1, 0.3, 1 - 6e-14},
       unit({1, 0, -1}),
       kS2,
       kS2,
       3,
       1},
      {"ARB outside an edge by more than dmin",
       {"a", 1, tetrahedron()},
       {-1, 0.3, 1 - 6e-12},
       unit({1, 0, -1}),
       kInf,
       -kInf,
       0,
       0},
      // RCC radius 2 from z = 0 to 10.
      {"RCC along the axis from inside", {"r", 3, kRcc}, {0, 0, 5}, {0, 0, 1}, -5, 5, 1, 2},
      {"RCC along the axis, backwards", {"r", 3, kRcc}, {0, 0, 5}, {0, 0, -1}, -5, 5, 2, 1},
      {"RCC across the axis", {"r", 3, kRcc}, {-5, 0, 5}, {1, 0, 0}, 3, 7, 3, 3},
      {"RCC across, beyond the top", {"r", 3, kRcc}, {-5, 0, 12}, {1, 0, 0}, 0, -kInf, 0, 0},
      {"RCC lateral in, top out",
       {"r", 3, kRcc},
       {-4, 0, 6},
       unit({1, 0, 1}),
       2 * kS2,
       4 * kS2,
       3,
       2},
      {"RCC base in, lateral out",
       {"r", 3, kRcc},
       {-1, 0, -2},
       unit({1, 0, 1}),
       2 * kS2,
       3 * kS2,
       1,
       3},
      // TRC radius 3 at z = 0, 1 at z = 10.
      {"TRC base in, lateral out", {"t", 5, kTrc}, {2, 0, -1}, {0, 0, 1}, 1, 6, 1, 3},
      {"TRC along the axis", {"t", 5, kTrc}, {0, 0, -5}, {0, 0, 1}, 5, 15, 1, 2},
      {"TRC across", {"t", 5, kTrc}, {-5, 0, 5}, {1, 0, 0}, 3, 7, 3, 3},
      {"TRC along a generator", {"t", 5, kTrc}, {2, 0, -1}, gen, lg, 11 * lg, 1, 2},
      {"TRC across near the top", {"t", 5, kTrc}, {-5, 0, 7.5}, {1, 0, 0}, 3.5, 6.5, 3, 3},
      // REC with equal semi-axes: the RCC above.
      {"REC along the axis from inside", {"e", 4, kRecRound}, {0, 0, 5}, {0, 0, 1}, -5, 5, 1, 2},
      {"REC across the axis", {"e", 4, kRecRound}, {-5, 0, 5}, {1, 0, 0}, 3, 7, 3, 3},
      {"REC lateral in, top out",
       {"e", 4, kRecRound},
       {-4, 0, 6},
       unit({1, 0, 1}),
       2 * kS2,
       4 * kS2,
       3,
       2},
      {"REC across, beyond the top",
       {"e", 4, kRecRound},
       {-5, 0, 12},
       {1, 0, 0},
       kInf,
       -kInf,
       0,
       0},
      {"REC along its long semi-axis",
       {"e", 4, {0, 0, 0, 0, 0, 10, 4, 0, 0, 0, 1, 0}},
       {-6, 0, 5},
       {1, 0, 0},
       2,
       10,
       3,
       3},
      {"REC along its short semi-axis",
       {"e", 4, {0, 0, 0, 0, 0, 10, 4, 0, 0, 0, 1, 0}},
       {0, -3, 5},
       {0, 1, 0},
       2,
       4,
       3,
       3},
      // Quadrics.
      {"QUA sphere from outside",
       {"q", 15, normalised({1, 1, 1, 0, 0, 0, 0, 0, 0, -4})},
       {-5, 0, 0},
       {1, 0, 0},
       3,
       7,
       1,
       0},
      {"QUA sphere from the centre",
       {"q", 15, normalised({1, 1, 1, 0, 0, 0, 0, 0, 0, -4})},
       {0, 0, 0},
       {1, 0, 0},
       -kInf,
       2,
       0,
       1},
      {"QUA plane z <= 1, moving in",
       {"q", 15, normalised({0, 0, 0, 0, 0, 0, 0, 0, 1, -1})},
       {0, 0, 4},
       {0, 0, -1},
       3,
       kInf,
       1,
       0},
      {"QUA plane, on it within dsmall, moving in",
       {"q", 15, normalised({0, 0, 0, 0, 0, 0, 0, 0, 1, -1})},
       {0, 0, 1 + 5e-14},
       {0, 0, -1},
       -kInf,
       kInf,
       0,
       0},
      {"QUA plane, on it within dsmall, moving out",
       {"q", 15, normalised({0, 0, 0, 0, 0, 0, 0, 0, 1, -1})},
       {0, 0, 1 + 5e-14},
       {0, 0, 1},
       -kInf,
       -1e-13,
       0,
       0},
      // z^2 >= x^2 + 1: outside the gap between the sheets, handed back swapped.
      {"QUA two-sheet hyperboloid from the gap",
       {"q", 15, normalised({1, 0, -1, 0, 0, 0, 0, 0, 0, 1})},
       {0, 0, 0},
       {0, 0, 1},
       -1,
       1,
       1,
       0},
      {"QUA two-sheet hyperboloid from a sheet",
       {"q", 15, normalised({1, 0, -1, 0, 0, 0, 0, 0, 0, 1})},
       {0, 0, 3},
       {0, 0, 1},
       -4,
       -2,
       0,
       0},
      {"QUA two-sheet hyperboloid across",
       {"q", 15, normalised({1, 0, -1, 0, 0, 0, 0, 0, 0, 1})},
       {-5, 0, 0},
       {1, 0, 0},
       kInf,
       -kInf,
       0,
       0},
  };
  return cases;
}

TEST_F(BodyTracerTest, EveryBodyTypeGivesItsIntervalAndSurfaces) {
  test::FpTraps traps;
  for (const RayCase& c : ray_cases()) {
    store(c.body);
    trace(1, c.s, c.u);
    expect_distance(parem.rin, c.rin, std::string(c.what) + ": rin");
    expect_distance(parem.rout, c.rout, std::string(c.what) + ": rout");
    EXPECT_EQ(parem.lri, c.lri) << c.what;
    EXPECT_EQ(parem.lro, c.lro) << c.what;
    // The concave quadric comes back complemented, with the body reference negated.
    const bool swapped = c.body.code == 15 && c.rin < c.rout && c.rout > -1e19 &&
                         std::string(c.what).find("hyperboloid") != std::string::npos;
    EXPECT_EQ(parem.nbo, swapped ? -1 : 1) << c.what;
    // The start point and direction of the caller are untouched.
    EXPECT_EQ(comlat.sb(1), c.s.x) << c.what;
    EXPECT_EQ(comlat.ub(3), c.u.z) << c.what;
  }
}

TEST_F(BodyTracerTest, SecondTraceOfTheSameRayComesFromTheCache) {
  store({"hyp", 15, normalised({1, 0, -1, 0, 0, 0, 0, 0, 0, 1})});
  trace(1, {0, 0, 0}, {0, 0, 1});
  const double rin = parem.rin, rout = parem.rout;
  ASSERT_EQ(parem.nbo, -1);
  // Spoil the stored coefficients: a retrace would now see a different body.
  fpd_view()(ma_view().get(7) + 4) = 5.0;
  trace(1, {0, 0, 0}, {0, 0, 1}, 0, true, /*fresh=*/false);
  EXPECT_EQ(parem.rin, rin);
  EXPECT_EQ(parem.rout, rout);
  EXPECT_EQ(parem.lri, 1);
  EXPECT_EQ(parem.nbo, -1);
  // The cache holds the interval before the swap.
  EXPECT_NEAR(fpd_view().get(ma_view().get(7)), 1.0, 1e-15);
  // A new ray retraces.
  trace(1, {0, 0, 0}, {0, 0, 1});
  EXPECT_NE(parem.rout, rout);
}

TEST_F(BodyTracerTest, BodyDefinedInATransformedFrameIsTracedThere) {
  // Slot 1: a quarter turn about z and a shift along x.
  const double R[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  Rtdfcm& rd = rtdfcm;
  double saved[9], saved_t[3];
  for (int i = 1; i <= 3; ++i) {
    saved_t[i - 1] = rd.rtofst(i, 1);
    rd.rtofst(i, 1) = i == 1 ? -10 : 0;
    for (int j = 1; j <= 3; ++j) {
      saved[3 * (i - 1) + j - 1] = rd.rtmtrx(i, j, 1);
      rd.rtmtrx(i, j, 1) = R[i - 1][j - 1];
      rd.rimtrx(i, j, 1) = R[j - 1][i - 1];
    }
  }
  const int jax = rd.jaxrtn(1);
  rd.jaxrtn(1) = 3;
  struct Case {
    int n;
    Vec s, u;
  };
  // Both rays are the body-frame ray from (-5, 0, 0) along x.
  for (const Case& c : {Case{1, {0, -15, 0}, {0, 1, 0}}, Case{-1, {10, 5, 0}, {0, -1, 0}}}) {
    store({"ball", 2, {0, 0, 0, 1, 1}});
    ma_view()(8) = c.n;
    comeps.dxbabs = 0;
    trace(1, c.s, c.u);
    EXPECT_NEAR(parem.rin, 4, 1e-12) << c.n;
    EXPECT_NEAR(parem.rout, 6, 1e-12) << c.n;
    EXPECT_NEAR(comeps.dxbabs, 5, 1e-12) << c.n;
    EXPECT_EQ(comlat.sb(1), c.s.x);
    EXPECT_EQ(comlat.sb(2), c.s.y);
    EXPECT_EQ(comlat.ub(1), c.u.x);
    EXPECT_EQ(comlat.ub(2), c.u.y);
  }
  for (int i = 1; i <= 3; ++i) {
    rd.rtofst(i, 1) = saved_t[i - 1];
    for (int j = 1; j <= 3; ++j) {
      rd.rtmtrx(i, j, 1) = saved[3 * (i - 1) + j - 1];
      rd.rimtrx(i, j, 1) = saved[3 * (j - 1) + i - 1];
    }
  }
  rd.jaxrtn(1) = jax;
}

TEST_F(BodyTracerTest, CrossingsWithinTheTrackingPrecisionOfThePositionArePlacedOnIt) {
  store({"ball", 2, {0, 0, 0, 2, 4}});
  const double d = 1e6;
  trace(1, {-(d - 2) - 4e-7, 0, 0}, {1, 0, 0}, d);
  EXPECT_EQ(parem.rout, d);
  EXPECT_NEAR(parem.rin, d - 4 + 4e-7, 1e-9);
  // 2e-6 from the position is beyond the tolerance epscgm * dist = 1e-6.
  trace(1, {-(d - 2) - 2e-6, 0, 0}, {1, 0, 0}, d);
  EXPECT_NEAR(parem.rout, d + 2e-6, 1e-9);
  EXPECT_NE(parem.rout, d);
}

TEST_F(BodyTracerTest, ZeroLengthIntervalIsWidened) {
  // An ellipsoid with both foci at the centre is the sphere of radius 2: this ray touches it.
  store({"egg", 6, {0, 0, 0, 0, 0, 0, 4}});
  trace(1, {-5, 2, 0}, {1, 0, 0});
  EXPECT_EQ(parem.rin, 5);
  EXPECT_EQ(parem.rout, 5 * comeps.epsp1);
}

TEST_F(BodyTracerTest, NearestSurfaceDistance) {
  struct Case {
    const char* what;
    test::StoredBody body;
    Vec s;
    bool ldnear;
    double bnnear;
  };
  const double m = 2e-14 * 14; // margin of the cylinder of radius 2 and height 10
  const std::vector<Case> cases = {
      {"SPH outside", {"s", 2, {0, 0, 0, 2, 4}}, {0, 0, 5}, true, 3},
      {"SPH inside", {"s", 2, {0, 0, 0, 2, 4}}, {0, 0.5, 0}, true, 1.5},
      {"SPH without ldnear", {"s", 2, {0, 0, 0, 2, 4}}, {0, 0, 5}, false, 0},
      {"RPP miss, all six planes", {"b", 9, kRpp}, {0.9, 0, -10}, true, 0.1},
      {"RPP miss, planes seen so far", {"b", 9, kRpp}, {0.9, 0, -10}, false, 7},
      {"RPP inside", {"b", 9, kRpp}, {0.2, 1.5, 0}, true, 0.5},
      {"RCC outside near the rim", {"r", 3, kRcc}, {3, 0, 11}, true, kS2 - m},
      {"RCC below the base", {"r", 3, kRcc}, {1, 0, -3}, true, 3 - m},
      {"RCC inside", {"r", 3, kRcc}, {0.5, 0, 1}, true, 1 - m},
      {"RCC outside the lateral", {"r", 3, kRcc}, {5, 0, 4}, true, 3 - m},
      {"ZCC outside", {"c", 10, {1, 2, 9, 9, 3, 3}}, {1, 7, 0}, true, 2},
      {"XYP", {"p", 11, {5, 3}}, {0, 0, 1}, false, 4},
  };
  for (const Case& c : cases) {
    store(c.body);
    trace(1, c.s, {1, 0, 0}, 0, c.ldnear);
    EXPECT_NEAR(cmnear.bnnear, c.bnnear, 1e-13) << c.what;
    EXPECT_EQ(cmnear.ldnear, c.ldnear) << c.what;
  }
  // The quadric gives a lower bound of the distance, close to it.
  store({"q", 15, normalised({1, 1, 1, 0, 0, 0, 0, 0, 0, -4})});
  trace(1, {5, 0, 0}, {0, 1, 0});
  EXPECT_LE(cmnear.bnnear, 3);
  EXPECT_GT(cmnear.bnnear, 1.5);
}

TEST_F(BodyTracerTest, BodiesWithoutANearestDistanceClearLdnear) {
  const std::vector<test::StoredBody> bodies = {{"a", 1, tetrahedron()},
                                                {"e", 4, kRecRound},
                                                {"l", 6, {0, 0, -1, 0, 0, 1, 4}},
                                                {"b", 7, kBox},
                                                {"w", 8, kWed}};
  for (const test::StoredBody& b : bodies) {
    store(b);
    trace(1, {0.1, 0.1, 0.1}, {0, 0, 1}, 0, true);
    EXPECT_FALSE(cmnear.ldnear) << b.code;
    // Also when the answer comes from the cache.
    trace(1, {0.1, 0.1, 0.1}, {0, 0, 1}, 0, true, false);
    EXPECT_FALSE(cmnear.ldnear) << b.code;
  }
}

TEST_F(BodyTracerTest, ConeWithEqualRadiiFollowsTheCylinderRules) {
  store({"t", 5, {0, 0, 0, 0, 0, 10, 2, 2 * (1 + 1e-16)}});
  trace(1, {-4, 0, 6}, unit({1, 0, 1}));
  EXPECT_EQ(parem.itype, 3);
  EXPECT_NEAR(parem.rin, 2 * kS2, 1e-12);
  EXPECT_NEAR(parem.rout, 4 * kS2, 1e-12);
  EXPECT_EQ(parem.lri, 3);
  EXPECT_EQ(parem.lro, 2);
}

// Random rays against every finite body type: the middle of every interval found lies inside
// the body, points just beyond its ends lie outside, and nothing of the body lies ahead of
// a ray that misses it.
TEST_F(BodyTracerTest, RandomRaysAgreeWithThePointTest) {
  using Depth = std::function<double(const Vec&)>; // > 0 inside, < 0 outside
  auto box_depth = [](const Vec& p, double x0, double x1, double y0, double y1, double z0,
                      double z1) {
    return std::min({p.x - x0, x1 - p.x, p.y - y0, y1 - p.y, p.z - z0, z1 - p.z});
  };
  struct Body {
    test::StoredBody body;
    Depth depth;
    Vec centre = {0, 0, 0}; // half of the rays are aimed near it
  };
  const std::vector<Body> bodies = {
      {{"s", 2, {0.5, 0, 0, 2, 4}},
       [](const Vec& p) { return 4 - ((p.x - 0.5) * (p.x - 0.5) + p.y * p.y + p.z * p.z); }},
      {{"b", 9, kRpp}, [&](const Vec& p) { return box_depth(p, -1, 1, -2, 2, -3, 3); }},
      {{"b", 7, kBox}, [&](const Vec& p) { return box_depth(p, -1, 1, -2, 2, -3, 3); }},
      {{"w", 8, kWed},
       [&](const Vec& p) { return std::min(box_depth(p, 0, 2, 0, 2, 0, 2), 2 - p.x - p.y); }},
      {{"a", 1, tetrahedron()},
       [](const Vec& p) {
         return std::min({p.x, p.y, p.z, 1 - p.x - p.y - p.z});
       },
       {0.25, 0.25, 0.25}},
      {{"r", 3, kRcc},
       [](const Vec& p) {
         return std::min({4 - p.x * p.x - p.y * p.y, p.z, 10 - p.z});
       }},
      {{"t", 5, kTrc},
       [](const Vec& p) {
         const double r = 3 - 0.2 * p.z;
         return std::min({r * r - p.x * p.x - p.y * p.y, p.z, 10 - p.z});
       }},
      {{"t", 5, {0, 0, 0, 0, 0, 10, 1, 3}},
       [](const Vec& p) {
         const double r = 1 + 0.2 * p.z;
         return std::min({r * r - p.x * p.x - p.y * p.y, p.z, 10 - p.z});
       }},
      {{"e", 4, {0, 0, 0, 0, 0, 10, 4, 0, 0, 0, 1, 0}},
       [](const Vec& p) {
         return std::min({1 - p.x * p.x / 16 - p.y * p.y, p.z, 10 - p.z});
       }},
      {{"l", 6, {0, 0, -1, 0, 0, 1, 4}},
       [](const Vec& p) { return 1 - (p.x * p.x + p.y * p.y) / 3 - p.z * p.z / 4; }},
      {{"c", 10, {1, 2, 25, 9, 5, 3}},
       [](const Vec& p) { return 1 - (p.x - 1) * (p.x - 1) / 25 - (p.y - 2) * (p.y - 2) / 9; }},
      {{"q", 15, normalised({1, 2, 0.5, 0, 0, 0, 0.3, 0, 0, -3})},
       [](const Vec& p) { return 3 - (p.x * p.x + 2 * p.y * p.y + 0.5 * p.z * p.z + 0.3 * p.x); }},
  };
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> pos(-12, 12), dir(-1, 1);
  for (const Body& b : bodies) {
    store(b.body);
    int hits = 0;
    for (int n = 0; n < 3000; ++n) {
      const Vec s = {pos(rng), pos(rng), pos(rng) + 5};
      Vec u;
      do u = {dir(rng), dir(rng), dir(rng)};
      while (u.x * u.x + u.y * u.y + u.z * u.z > 1 || u.x * u.x + u.y * u.y + u.z * u.z < 1e-4);
      if (n % 2 == 0) u = {b.centre.x + u.x - s.x, b.centre.y + u.y - s.y, b.centre.z + u.z - s.z};
      u = unit(u);
      trace(1, s, u);
      const auto at = [&](double t) { return Vec{s.x + t * u.x, s.y + t * u.y, s.z + t * u.z}; };
      const std::string what =
          std::string("type ") + std::to_string(b.body.code) + " ray " + std::to_string(n);
      if (parem.rin < parem.rout) {
        // rin = -pinf says that the start itself is inside.
        if (parem.rin < -1e19) { EXPECT_GT(b.depth(s), -1e-9) << what; }
        const double lo = parem.rin < -1e19 ? std::min(0.0, parem.rout) : parem.rin;
        const double hi = parem.rout > 1e19 ? lo + 10 : parem.rout;
        ASSERT_LT(lo, hi) << what;
        ++hits;
        EXPECT_GT(b.depth(at(0.5 * (lo + hi))), -1e-9) << what;
        if (parem.rin > -1e19) { EXPECT_LT(b.depth(at(parem.rin - 1e-6)), 1e-9) << what; }
        if (parem.rout < 1e19) { EXPECT_LT(b.depth(at(parem.rout + 1e-6)), 1e-9) << what; }
      } else {
        // A miss: nothing of the body lies ahead of the start.
        for (int i = 0; i <= 200; ++i) EXPECT_LT(b.depth(at(0.3 * i)), 1e-9) << what;
      }
    }
    EXPECT_GT(hits, 100) << b.body.code;
  }
}

// The run stops, naming the body, where the trace would divide by zero or index outside a
// table, and for an unknown type code.
TEST_F(BodyTracerTest, DegenerateBodiesStopTheRun) {
  struct Case {
    test::StoredBody body;
    Vec s, u;
    std::string message;
  };
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {{"thin", 10, {0, 0, 0, 0, 0, 0}}, {1, 1, 1}, {1, 0, 0}, "BODY thin HAS A ZERO RADIUS"},
      {{"flat", 3, {0, 0, 0, 0, 0, 0, 2}},
       {1, 1, 1},
       {1, 0, 0},
       "BODY flat HAS A ZERO HEIGHT VECTOR"},
      {{"flatr", 4, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}},
       {1, 1, 1},
       {1, 0, 0},
       "BODY flatr HAS A ZERO HEIGHT VECTOR"},
      {{"axis0", 4, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
       {1, 1, 1},
       {1, 0, 0},
       "BODY axis0 HAS A ZERO SEMI-AXIS"},
      {{"egg", 6, {0, 0, -2, 0, 0, 2, 4}},
       {1, 1, 1},
       {1, 0, 0},
       "BODY egg IS A DEGENERATE ELLIPSOID"},
      {{"arb", 1, std::vector<double>(26, 0.0)},
       {1, 1, 1},
       {1, 0, 0},
       "BODY arb HAS AN INVALID NUMBER OF FACES"},
      {{"cut", 11, {1, 7}}, {1, 1, 1}, {1, 0, 0}, "BODY cut HAS AN INVALID AXIS INDEX"},
      {{"ball", 2, {0, 0, 0, 1, 1}},
       {nan, 0, 0},
       {1, 0, 0},
       "BODY ball TRACED ALONG A NOT-A-NUMBER RAY"},
      {{"odd", 16, {0, 0, 0, 1, 1}}, {1, 1, 1}, {1, 0, 0}, "UNKNOWN BODY TYPE"},
  };
  test::FpTraps traps;
  for (const Case& c : cases) {
    store(c.body);
    EXPECT_THROW(trace(1, c.s, c.u), rt::Stop) << c.message;
  }
  rt::flush_all_units();
  const std::string listing = slurp("fort.11");
  for (const Case& c : cases) {
    EXPECT_NE(listing.find(c.message), std::string::npos) << c.message << "\n" << listing;
  }
  EXPECT_NE(listing.find(" IN QVZAGG ITYPE=   16     IR=    0     NBO=    1"), std::string::npos)
      << listing;
}

} // namespace
} // namespace voran
