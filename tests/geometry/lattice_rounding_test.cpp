// Lattice cells whose bodies are typed with rounded coefficients: four cells, each a box turned
// about the z axis and written to nine decimals, hold a prototype box (with a pin) that sits in
// the black hole.  A flood source fills the cells with a uniform fluence; the track length per
// prototype region must agree, within 3 standard errors, with the same lattice whose cell bodies
// are exact images of the prototype and with the fluence times the volume.  Rays that meet the
// thin slivers between a rounded cell boundary and the prototype image go on instead of
// vanishing into the black hole around the prototype, and every sliver stepped over is counted
// and reported on unit 15.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "geometry/geometry_step.hpp"
#include "geometry/tracking_support.hpp"
#include "numerics/random.hpp"
#include "records/cmmdnr.hpp"
#include "records/qvzmat.hpp"
#include "records/rm64cm.hpp"
#include "records/rtdfcm.hpp"
#include "source/flood_sources.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalf = 5;   // half side of the prototype box (at the origin) and of the cells
constexpr double kLatX = 100; // the cells are centred at (100 +- kOffset, +-kOffset, 0)
constexpr double kOffset = 8;
constexpr double kPinR = 2.5; // radius of the pin, whose axis runs along z at (0.5, 0.3)
constexpr double kFlood = 20; // radius of the flood sphere around (100, 0, 0)
constexpr int kRays = 20000;  // flood-source rays per lattice
const double kAngles[4] = {20, 35, 50, 65}; // turn of each cell about z, degrees

// Track length per ray in one region: mean and standard error over the rays.
struct Tally {
  double sum = 0, sum2 = 0;
  void add(double l) {
    sum += l;
    sum2 += l * l;
  }
  double mean() const { return sum / kRays; }
  double error() const { return std::sqrt(std::max(0.0, sum2 / kRays - mean() * mean()) / kRays); }
};

// One ray tracked with the geometry step until it goes into the black hole.
struct Ray {
  double matrix = 0, pin = 0; // track length in the two prototype regions
  double end[3] = {};         // where it went into the black hole
  // The ray ends at the world's walls, not inside the lattice.
  bool left_the_world() const {
    return std::fabs(end[0] - kLatX) > 29.9 || std::fabs(end[1]) > 29.9 || std::fabs(end[2]) > 29.9;
  }
};

struct Flood {
  Tally matrix, pin; // the two prototype regions
  int vanished = 0;  // rays that went into the black hole inside a cell
  double recoveries = 0;
  int messages = 0; // rounding reports on unit 15
  int notes = 0;    // notes on unit 15 that the reports stop
};

class LatticeRounding : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    state_ = geofar_state;
    geofar_state = GeofarState{};
    for (int r = 1; r <= 10; ++r) medqvz_[r] = qvzmat.medqvz(r, 1);
    trackr.iprodc = 1;
  }
  void TearDown() override {
    geofar_state = state_;
    for (int r = 1; r <= 10; ++r) qvzmat.medqvz(r, 1) = medqvz_[r];
    TrackingTest::TearDown();
  }

  // The lattice.  Transformation k takes cell k onto the prototype: p = R(-a) (x - c), a turn
  // by -a about z after the shift by -c, as a z-axis transformation with azimuth a defines it.
  // Typed cells are boxes whose corner and edges, c + R(a) (-h, -h, -h) and R(a) (2h, 0, 0),
  // R(a) (0, 2h, 0), (0, 0, 2h), are written to nine decimals; exact cells are the prototype's
  // box defined in the frame of the transformation.
  void load(bool typed) {
    const auto num = [](double v) {
      char b[40];
      std::snprintf(b, sizeof b, " %.9f", v);
      return std::string(b);
    };
    std::string bodies;
    for (int k = 1; k <= 4; ++k) {
      const double a = kAngles[k - 1] * kPi / 180, c = std::cos(a), s = std::sin(a);
      const double cx = kLatX + (k % 2 ? -kOffset : kOffset), cy = k <= 2 ? -kOffset : kOffset;
      const std::string name = "C" + std::to_string(k);
      if (typed) {
        bodies += "BOX " + name + num(cx - kHalf * c + kHalf * s) +
                  num(cy - kHalf * s - kHalf * c) + num(-kHalf) + "\n" + num(2 * kHalf * c) +
                  num(2 * kHalf * s) + num(0) + "\n" + num(-2 * kHalf * s) + num(2 * kHalf * c) +
                  num(0) + "\n" + num(0) + num(0) + num(2 * kHalf) + "\n";
      } else {
        bodies += "$start_transform -" + std::to_string(k) + "\nRPP " + name +
                  " -5.0 5.0 -5.0 5.0 -5.0 5.0\n$end_transform\n";
      }
      transformation(k, a, cx, cy);
    }
    read_lattice(bodies, 4);
  }

  // One cell that is not turned, centred at (100, 0, 0), whose +x face stands `gap` beyond the
  // prototype's image.
  void load_one(double gap) {
    char body[100];
    std::snprintf(body, sizeof body, "RPP C1 95.0 %.12f -5.0 5.0 -5.0 5.0\n", 105 + gap);
    transformation(1, 0, kLatX, 0);
    read_lattice(body, 1);
  }

  // Transformation k: the shift by -(cx, cy, 0), then the turn by -a about z.
  static void transformation(int k, double a, double cx, double cy) {
    const double c = std::cos(a), s = std::sin(a);
    const double m[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        rtdfcm.rtmtrx(i, j, k) = m[i - 1][j - 1];
        rtdfcm.rimtrx(i, j, k) = m[j - 1][i - 1];
      }
    rtdfcm.rtofst(1, k) = -cx;
    rtdfcm.rtofst(2, k) = -cy;
    rtdfcm.rtofst(3, k) = 0;
    rtdfcm.jaxrtn(k) = 3;
  }

  // The world box around the cells C1..Cn (the regions L1..Ln, cells 1..n with transformations
  // 1..n), the prototype and the black hole; BLKHOLE gets the black hole, the others a material.
  void read_lattice(const std::string& cells, int n) {
    std::string air = "AIR 5 +WORLD", regions, cards;
    for (int k = 1; k <= n; ++k) {
      air += " -C" + std::to_string(k);
      regions += "L" + std::to_string(k) + " 5 +C" + std::to_string(k) + "\n";
      char line[100];
      std::snprintf(line, sizeof line, "%-10sL%-9d%-50sRo#%d\n", "LATTICE", k, "", k);
      cards += line;
    }
    const int nregs = read("    0    0          Turned cells of a prototype in the black hole\n"
                           "RPP BLK -1000.0 1000.0 -1000.0 1000.0 -1000.0 1000.0\n"
                           "RPP WORLD 70.0 130.0 -30.0 30.0 -30.0 30.0\n"
                           "RPP PROTO -5.0 5.0 -5.0 5.0 -5.0 5.0\n"
                           "RCC PIN 0.5 0.3 -5.0 0.0 0.0 10.0 2.5\n" +
                           cells +
                           "END\n"
                           "BLKHOLE 5 +BLK -WORLD -PROTO\n" +
                           air +
                           "\n"
                           "PROTOM 5 +PROTO -PIN\n"
                           "PINR 5 +PIN\n" +
                           regions + "END\n" + cards + "GEOEND\n");
    ASSERT_GT(nregs, 0);
    for (int r = 1; r <= nregs; ++r)
      qvzmat.medqvz(r, 1) = rgnm_view().get(r).trimmed() == "BLKHOLE" ? 1 : 3;
  }

  // Tracks the ray from (x, y, z) along (u, v, w) with the geometry step, boundary by boundary,
  // until it goes into the black hole.
  Ray track(double x, double y, double z, double u, double v, double w) {
    Ray r;
    const int protom = region("PROTOM"), pinr = region("PINR");
    int nreg = locate(x, y, z, u, v, w);
    int nsurf = 0;
    for (int n = 0; n < 1000; ++n) {
      mulbou.nulttc = 0;
      mulbou.tslttc(0) = 0;
      mulbou.multtc(0) = ltclcm.mlattc;
      double ustep = 1e4;
      int idisc = 0, newreg = 0;
      geofar(x, y, z, u, v, w, nreg, ustep, idisc, newreg, nsurf, 3);
      EXPECT_EQ(idisc, 0);
      if (nreg == protom) r.matrix += ustep;
      if (nreg == pinr) r.pin += ustep;
      x += ustep * u;
      y += ustep * v;
      z += ustep * w;
      if (newreg == -1 || idisc != 0) break;
      nreg = newreg;
    }
    r.end[0] = x;
    r.end[1] = y;
    r.end[2] = z;
    return r;
  }

  // Flood-source rays, the same for every geometry, from the flood sphere to the world's walls.
  Flood flood() {
    Flood f;
    const int air = region("AIR");
    fl64in(4711, 1234, 0, 0);
    g1state.nltrnd = {};
    g1state.nltlst = 0;
    for (int n = 0; n < kRays; ++n) {
      double x, y, z, u, v, w;
      sflood(x, y, z, u, v, w);
      x = kLatX + kFlood * x;
      y *= kFlood;
      z *= kFlood;
      EXPECT_EQ(locate(x, y, z, u, v, w), air);
      const Ray r = track(x, y, z, u, v, w);
      if (!r.left_the_world()) ++f.vanished;
      f.matrix.add(r.matrix);
      f.pin.add(r.pin);
    }
    f.recoveries = g1state.nltrnd.value();
    rt::flush_all_units();
    const std::string log = slurp("fort.15");
    for (auto p = log.find("lattice rounding issue"); p != std::string::npos;
         p = log.find("lattice rounding issue", p + 1))
      ++f.messages;
    for (auto p = log.find("the rest are not listed"); p != std::string::npos;
         p = log.find("the rest are not listed", p + 1))
      ++f.notes;
    return f;
  }

private:
  GeofarState state_;
  int medqvz_[11] = {};
  test::Saved<Rm64cm> random_{rm64cm};
  test::Saved<Cmmdnr> cmmdnr_{cmmdnr};
  test::Saved<G1State> g1_{g1state};
};

TEST_F(LatticeRounding, TypedCellsGiveTheTrackLengthsOfExactCells) {
  Flood f[2];
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "cells typed to nine decimals" : "exact cells");
    TearDown();
    SetUp();
    load(typed);
    if (HasFatalFailure()) return;
    f[typed] = flood();
    EXPECT_EQ(f[typed].vanished, 0);
    // Every sliver stepped over is counted once; the first kRoundingListed are reported one by
    // one, and a note says once that the rest are only counted.
    EXPECT_EQ(f[typed].messages, std::min(f[typed].recoveries, double{kRoundingListed}));
    EXPECT_EQ(f[typed].notes, f[typed].recoveries > kRoundingListed ? 1 : 0);
  }
  EXPECT_EQ(f[0].recoveries, 0);
  EXPECT_GT(f[1].recoveries, 1000);

  // Fluence 1 / (pi R^2) per ray times the volume of the region in the four cells.
  const double fluence = 1 / (kPi * kFlood * kFlood);
  const double vpin = 4 * kPi * kPinR * kPinR * 2 * kHalf;
  const double vmatrix = 4 * 8 * kHalf * kHalf * kHalf - vpin;
  const struct {
    const char* name;
    const Tally &exact, &typed;
    double expected;
  } regions[] = {{"matrix", f[0].matrix, f[1].matrix, fluence * vmatrix},
                 {"pin", f[0].pin, f[1].pin, fluence * vpin}};
  for (const auto& r : regions) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(r.typed.mean(), r.exact.mean(), 3 * std::hypot(r.typed.error(), r.exact.error()));
    EXPECT_NEAR(r.exact.mean(), r.expected, 3 * r.exact.error());
    EXPECT_NEAR(r.typed.mean(), r.expected, 3 * r.typed.error());
  }
}

// Single rays across one cell whose +x face stands a little beyond the prototype's image, at
// normal and at grazing incidence.  A rounding sliver (2e-9 cm) is stepped over, on the way in
// and on the way out, however long the ray runs in it; a real gap (1 mm) is not, and the ray
// goes into the black hole around the prototype as the geometry says.
TEST_F(LatticeRounding, SliversAreJudgedByTheirThicknessAcrossTheBoundary) {
  const struct {
    const char* what;
    double gap, cosine; // the cosine between the ray and the face's normal
    bool entering, survives;
  } cases[] = {
      {"sliver, entering at normal incidence", 2e-9, 1, true, true},
      {"sliver, entering at grazing incidence", 2e-9, 1e-3, true, true},
      {"sliver, leaving at normal incidence", 2e-9, 1, false, true},
      {"sliver, leaving at grazing incidence", 2e-9, 1e-3, false, true},
      {"gap, entering at grazing incidence", 0.1, 0.05, true, false},
      {"gap, leaving at grazing incidence", 0.1, 0.05, false, false},
      {"gap, leaving at normal incidence", 0.1, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    load_one(c.gap);
    if (HasFatalFailure()) return;
    const double sn = std::sqrt(1 - c.cosine * c.cosine);
    const double face = kLatX + kHalf + c.gap;
    double matrix = 0;
    Ray r;
    if (c.entering) {
      // In through the face at y = -3 (z = 0.3 throughout), moving along (-cos, sin, 0), on
      // into the prototype's image past the sliver, out through the face y = 5 or x = 95.
      r = track(face + c.cosine, -3 - sn, 0.3, -c.cosine, sn, 0);
      const double out = std::min(sn > 0 ? 8 / sn : 1e30, (2 * kHalf + c.gap) / c.cosine);
      matrix = c.survives ? out - c.gap / c.cosine : 0;
    } else {
      // From the prototype's image out through its face at y = 4 after 4 cm, along (cos, sin,
      // 0): past the sliver, which the prototype's region keeps, into the air.
      r = track(kLatX + kHalf - 4 * c.cosine, 4 - 4 * sn, 0.3, c.cosine, sn, 0);
      matrix = c.survives ? 4 + c.gap / c.cosine : 4;
    }
    EXPECT_EQ(r.left_the_world(), c.survives) << r.end[0] << ' ' << r.end[1] << ' ' << r.end[2];
    EXPECT_NEAR(r.matrix, matrix, 1e-6);
    EXPECT_EQ(r.pin, 0);
    EXPECT_EQ(g1state.nltrnd.value() > 0, c.survives && c.gap > 0);
  }
}

} // namespace
} // namespace voran
