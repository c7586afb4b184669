// Flood and volume sources: 10^5 points with a fixed seed reproduce the uniform densities (mean
// and second moments of the coordinates, shares of faces and parts within 5 standard errors),
// the flood sphere gives the uniform fluence 1/(pi R^2) inside it, the thin-shell and pole
// cases, and the position sampler of the beam uses the sources with the beam frame.
#include "source/flood_sources.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/qvzstk.hpp"
#include "records/rm64cm.hpp"
#include "source/beam_samplers.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr int kSamples = 100000;
constexpr double kPi = std::numbers::pi;

// Running mean of a quantity with its standard error.
class Mean {
public:
  void add(double x) {
    ++n_;
    s_ += x;
    s2_ += x * x;
  }
  double mean() const { return s_ / n_; }
  double error() const {
    const double m = mean();
    return std::sqrt(std::max(0.0, s2_ / n_ - m * m) / n_);
  }
  // The mean lies within 5 standard errors of the expected value (or equals it exactly when the
  // quantity does not vary).
  void expect(const std::string& what, double expected) const {
    SCOPED_TRACE(what);
    EXPECT_NEAR(mean(), expected, 5 * error() + 1e-14 * std::fabs(expected));
  }

private:
  double n_ = 0, s_ = 0, s2_ = 0;
};

// Share of the draws for which an event happened, with its binomial standard error.
void expect_share(const std::string& what, int hits, double expected) {
  SCOPED_TRACE(what);
  const double p = static_cast<double>(hits) / kSamples;
  EXPECT_NEAR(p, expected, 5 * std::sqrt(expected * (1 - expected) / kSamples));
}

// Length of the chord that the ray from p along the unit direction d cuts out of the sphere of
// radius a around c, when the sphere lies ahead of p (the flood sphere holds it entirely).
double chord(const double p[3], const double d[3], const double c[3], double a) {
  const double q[3] = {c[0] - p[0], c[1] - p[1], c[2] - p[2]};
  const double t = q[0] * d[0] + q[1] * d[1] + q[2] * d[2];
  const double dist2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] - t * t;
  return dist2 < a * a ? 2 * std::sqrt(a * a - dist2) : 0.0;
}

class FloodSources : public ::testing::Test {
protected:
  void SetUp() override {
    beamcm = Beamcm{};
    fl64in(4711, 1234, 0, 0);
    qvzstk.npqvza = 1;
  }
  test::Saved<Beamcm> s1_{beamcm};
  test::Saved<Qvzstk> s2_{qvzstk};
  test::Saved<Rm64cm> s3_{rm64cm};
};

TEST_F(FloodSources, FloodSphereGivesUniformIsotropicFluence) {
  // Inner test spheres of radius 0.3: the fluence 1/pi per primary gives a mean track length
  // of (4/3) a^3 in each, wherever it lies inside the unit sphere.
  const double a = 0.3;
  const double centres[2][3] = {{0, 0, 0}, {0.45, -0.3, 0.25}};
  Mean px, py, pz, px2, pz2, cosa, cosa2, polar, polar2, azim2, track0, track1;
  for (int i = 0; i < kSamples; ++i) {
    double p[3], d[3];
    sflood(p[0], p[1], p[2], d[0], d[1], d[2]);
    ASSERT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1, 1e-14);
    ASSERT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1, 1e-14);
    const double c = -(p[0] * d[0] + p[1] * d[1] + p[2] * d[2]); // cosine to the inward normal
    ASSERT_GT(c, 0);
    px.add(p[0]);
    py.add(p[1]);
    pz.add(p[2]);
    px2.add(p[0] * p[0]);
    pz2.add(p[2] * p[2]);
    cosa.add(c);
    cosa2.add(c * c);
    // Components along the polar and azimuthal unit vectors of the point.
    const double st = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    const double et[3] = {p[2] * p[0] / st, p[2] * p[1] / st, -st};
    const double ef[3] = {-p[1] / st, p[0] / st, 0};
    const double dt = d[0] * et[0] + d[1] * et[1] + d[2] * et[2];
    const double df = d[0] * ef[0] + d[1] * ef[1];
    polar.add(dt);
    polar2.add(dt * dt);
    azim2.add(df * df);
    track0.add(chord(p, d, centres[0], a));
    track1.add(chord(p, d, centres[1], a));
  }
  px.expect("mean x", 0);
  py.expect("mean y", 0);
  pz.expect("mean z", 0);
  px2.expect("mean x^2", 1.0 / 3);
  pz2.expect("mean z^2", 1.0 / 3);
  cosa.expect("cosine law: mean cosine", 2.0 / 3);
  cosa2.expect("cosine law: mean squared cosine", 0.5);
  polar.expect("polar component", 0);
  polar2.expect("polar component squared", 0.25);
  azim2.expect("azimuthal component squared", 0.25);
  track0.expect("track length in the central sphere", 4.0 / 3 * a * a * a);
  track1.expect("track length in the off-centre sphere", 4.0 / 3 * a * a * a);
}

TEST_F(FloodSources, FloodPointAtAPoleGetsAnInwardDirection) {
  struct Case {
    double ctheta, xi, spsi, cpsi;
  } cases[] = {{1, 0.3, 0.6, 0.8}, {-1, 0.3, 0.6, 0.8}, {1, 0.99, -1, 0}, {-1, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ctheta);
    double p[3], d[3];
    sflood_point(c.ctheta, 0, 1, c.xi, c.spsi, c.cpsi, p[0], p[1], p[2], d[0], d[1], d[2]);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], c.ctheta);
    EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1, 1e-15);
    EXPECT_NEAR(p[2] * d[2], -std::sqrt(1 - c.xi), 1e-15);
    // Near the north pole at azimuth 0 the general frame turns into the frame at the pole.
    if (c.ctheta > 0) {
      double q[3], e[3];
      sflood_point(1 - std::ldexp(1.0, -40), 0, 1, c.xi, c.spsi, c.cpsi, q[0], q[1], q[2], e[0],
                   e[1], e[2]);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(e[k], d[k], 1e-5);
    }
  }
}

// Integral of x^i y^j z^k over the box of half extents (a, b, c), i, j, k even.
double box_moment(double a, double b, double c, int i, int j, int k) {
  auto one = [](double h, int p) { return 2 * std::pow(h, p + 1) / (p + 1); };
  return one(a, i) * one(b, j) * one(c, k);
}

TEST_F(FloodSources, BoxShellIsFilledUniformly) {
  struct Case {
    const char* name;
    double xmn, xmx, ymn, ymx, zmn, zmx;
  } cases[] = {
      {"whole box through the x walls", 0, 2, 0, 4, 0, 6},
      {"shell with unequal walls", 1, 4, 2, 3, 1, 6},
      {"flat inner box", 3, 4, 2, 5, 0, 2},
  };
  const int exps[][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 2, 0}, {0, 2, 2}, {2, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double a = c.xmx / 2, b = c.ymx / 2, h = c.zmx / 2;
    const double ai = c.xmn / 2, bi = c.ymn / 2, hi = c.zmn / 2;
    Mean mean[3], mom[6];
    for (int i = 0; i < kSamples; ++i) {
      double x, y, z;
      rncrvl(x, y, z, c.xmn, c.xmx, c.ymn, c.ymx, c.zmn, c.zmx, i == 0);
      ASSERT_TRUE(std::fabs(x) <= a && std::fabs(y) <= b && std::fabs(z) <= h);
      ASSERT_FALSE(std::fabs(x) < ai && std::fabs(y) < bi && std::fabs(z) < hi);
      const double r[3] = {x, y, z};
      for (int k = 0; k < 3; ++k) mean[k].add(r[k]);
      for (int m = 0; m < 6; ++m)
        mom[m].add(std::pow(x, exps[m][0]) * std::pow(y, exps[m][1]) * std::pow(z, exps[m][2]));
    }
    const double v = box_moment(a, b, h, 0, 0, 0) - box_moment(ai, bi, hi, 0, 0, 0);
    for (int k = 0; k < 3; ++k) mean[k].expect("mean coordinate " + std::to_string(k), 0);
    for (int m = 0; m < 6; ++m) {
      const auto& e = exps[m];
      mom[m].expect(
          "moment " + std::to_string(m),
          (box_moment(a, b, h, e[0], e[1], e[2]) - box_moment(ai, bi, hi, e[0], e[1], e[2])) / v);
    }
  }
}

TEST_F(FloodSources, BoxShellOfZeroThicknessFillsTheFacesByArea) {
  // Faces of the box 2 x 4 x 6: x faces 2 * 24, y faces 2 * 12, z faces 2 * 8.
  int on_x = 0, on_y = 0, on_z = 0;
  Mean y2_on_x;
  for (int i = 0; i < kSamples; ++i) {
    double x, y, z;
    rncrvl(x, y, z, 2, 2, 4, 4, 6, 6, i == 0);
    if (std::fabs(x) == 1) {
      ++on_x;
      y2_on_x.add(y * y);
    } else if (std::fabs(y) == 2) {
      ++on_y;
    } else {
      ASSERT_EQ(std::fabs(z), 3) << x << " " << y;
      ++on_z;
    }
    ASSERT_TRUE(std::fabs(x) <= 1 && std::fabs(y) <= 2 && std::fabs(z) <= 3);
  }
  expect_share("x faces", on_x, 48.0 / 88);
  expect_share("y faces", on_y, 24.0 / 88);
  expect_share("z faces", on_z, 16.0 / 88);
  y2_on_x.expect("uniform across an x face", 4.0 / 3);
}

TEST_F(FloodSources, BoxAndCylinderKeepTheirFirstDimensionsUntilRenewed) {
  double x, y, z;
  rncrvl(x, y, z, 0, 2, 0, 2, 0, 2, true);
  rncyvl(x, y, z, 0, 1, 0, 2, true);
  for (int i = 0; i < 1000; ++i) {
    rncrvl(x, y, z, 0, 20, 0, 20, 0, 20, false);
    ASSERT_TRUE(std::fabs(x) <= 1 && std::fabs(y) <= 1 && std::fabs(z) <= 1);
    rncyvl(x, y, z, 0, 10, 0, 20, false);
    ASSERT_TRUE(x * x + y * y <= 1 && std::fabs(z) <= 1);
  }
  bool beyond_box = false, beyond_cylinder = false;
  for (int i = 0; i < 1000; ++i) {
    rncrvl(x, y, z, 0, 20, 0, 20, 0, 20, i == 0);
    beyond_box = beyond_box || std::fabs(x) > 1 || std::fabs(y) > 1 || std::fabs(z) > 1;
    rncyvl(x, y, z, 0, 10, 0, 20, i == 0);
    beyond_cylinder = beyond_cylinder || x * x + y * y > 1 || std::fabs(z) > 1;
  }
  EXPECT_TRUE(beyond_box);
  EXPECT_TRUE(beyond_cylinder);
}

// Integrals of 1, r^2, z^2 and r^2 z^2 over the cylinder of radius r and half height h.
struct CylMoments {
  double v, r2, z2, r2z2;
};
CylMoments cyl_moments(double r, double h) {
  return {kPi * r * r * 2 * h, kPi * std::pow(r, 4) / 2 * 2 * h,
          kPi * r * r * 2 * std::pow(h, 3) / 3, kPi * std::pow(r, 4) / 2 * 2 * std::pow(h, 3) / 3};
}

TEST_F(FloodSources, CylindricalShellIsFilledUniformly) {
  struct Case {
    const char* name;
    double rmin, rmax, zmn, zmx;
  } cases[] = {
      {"whole cylinder", 0, 2, 0, 3},
      {"thick shell", 1, 2, 2, 5},
      {"equal radii with thick end caps", 1.5, 1.5, 2, 4},
      {"open tube", 0.5, 1, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double h = c.zmx / 2, hi = c.zmn / 2;
    Mean mx, my, mz, r2, z2, r2z2;
    for (int i = 0; i < kSamples; ++i) {
      double x, y, z;
      rncyvl(x, y, z, c.rmin, c.rmax, c.zmn, c.zmx, i == 0);
      const double rr = x * x + y * y;
      ASSERT_LE(rr, c.rmax * c.rmax * (1 + 1e-14));
      ASSERT_LE(std::fabs(z), h);
      ASSERT_FALSE(rr < c.rmin * c.rmin * (1 - 1e-12) && std::fabs(z) < hi);
      if (c.rmin == c.rmax) { // no lateral wall: all in the caps
        ASSERT_GE(std::fabs(z), hi);
      }
      mx.add(x);
      my.add(y);
      mz.add(z);
      r2.add(rr);
      z2.add(z * z);
      r2z2.add(rr * z * z);
    }
    const CylMoments o = cyl_moments(c.rmax, h), in = cyl_moments(c.rmin, hi);
    const double v = o.v - in.v;
    mx.expect("mean x", 0);
    my.expect("mean y", 0);
    mz.expect("mean z", 0);
    r2.expect("mean r^2", (o.r2 - in.r2) / v);
    z2.expect("mean z^2", (o.z2 - in.z2) / v);
    r2z2.expect("mean r^2 z^2", (o.r2z2 - in.r2z2) / v);
  }
}

TEST_F(FloodSources, CylindricalShellOfZeroThicknessFillsTheSurfaceByArea) {
  // Radius 1, height 2: lateral surface 4 pi, each end disc pi.
  int lateral = 0, lower = 0, upper = 0;
  Mean z2_lateral, r2_disc;
  for (int i = 0; i < kSamples; ++i) {
    double x, y, z;
    rncyvl(x, y, z, 1, 1, 2, 2, i == 0);
    const double rr = x * x + y * y;
    if (z == -1) {
      ++lower;
      r2_disc.add(rr);
    } else if (z == 1) {
      ++upper;
      r2_disc.add(rr);
    } else {
      ASSERT_NEAR(rr, 1, 1e-14);
      ASSERT_LT(std::fabs(z), 1);
      ++lateral;
      z2_lateral.add(z * z);
    }
  }
  expect_share("lateral surface", lateral, 4.0 / 6);
  expect_share("lower disc", lower, 1.0 / 6);
  expect_share("upper disc", upper, 1.0 / 6);
  z2_lateral.expect("uniform along the lateral surface", 1.0 / 3);
  r2_disc.expect("uniform over the end discs", 0.5);
}

TEST_F(FloodSources, SphericalShellIsFilledUniformly) {
  struct Case {
    double rmin, rmax;
  } cases[] = {{0, 2}, {1, 3}, {2, 2}, {0.999, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rmin);
    const double a = c.rmin, b = c.rmax;
    const double mean_r2 =
        a == b ? b * b
               : 0.6 * (std::pow(b, 5) - std::pow(a, 5)) / (std::pow(b, 3) - std::pow(a, 3));
    Mean mx, my, mz, r2, z2;
    for (int i = 0; i < kSamples; ++i) {
      double x, y, z;
      rnspvl(x, y, z, a, b);
      const double r = std::sqrt(x * x + y * y + z * z);
      ASSERT_GE(r, a * (1 - 1e-14));
      ASSERT_LE(r, b * (1 + 1e-14));
      mx.add(x);
      my.add(y);
      mz.add(z);
      r2.add(r * r);
      z2.add(z * z);
    }
    mx.expect("mean x", 0);
    my.expect("mean y", 0);
    mz.expect("mean z", 0);
    r2.expect("mean r^2", mean_r2);
    z2.expect("mean z^2", mean_r2 / 3);
  }
}

TEST_F(FloodSources, BeamFloodIgnoresBeamDirectionDivergenceAndFrame) {
  beamcm.lflood = true;
  beamcm.rflood = 2;
  beamcm.xbeam = 1;
  beamcm.ybeam = -2;
  beamcm.zbeam = 3;
  const double c[3] = {1.5, -1.6, 2.7}; // inside, 0.6 cm test sphere
  const double a = 0.6;
  const int n = kSamples;
  double first[6] = {};
  Mean track;
  for (int i = 0; i < n; ++i) {
    bool ldirec = false;
    stbmps(ldirec);
    ASSERT_TRUE(ldirec);
    stbmdv(ldirec);
    const double p[3] = {qvzstk.xqvz(1), qvzstk.yqvz(1), qvzstk.zqvz(1)};
    const double d[3] = {qvzstk.txqvz(1), qvzstk.tyqvz(1), qvzstk.tzqvz(1)};
    const double o[3] = {p[0] - 1, p[1] + 2, p[2] - 3};
    ASSERT_NEAR(o[0] * o[0] + o[1] * o[1] + o[2] * o[2], 4, 1e-13);
    ASSERT_LT(o[0] * d[0] + o[1] * d[1] + o[2] * d[2], 0);
    if (i == 0) {
      for (int k = 0; k < 3; ++k) first[k] = p[k], first[3 + k] = d[k];
    }
    track.add(chord(p, d, c, a));
  }
  // Fluence 1/(pi R^2) per primary: mean track length (4/3) a^3 / R^2 in the test sphere.
  track.expect("track length in the test sphere", 4.0 / 3 * a * a * a / 4);

  // The same first primary with a beam direction, a divergence and a beam frame.
  fl64in(4711, 1234, 0, 0);
  beamcm.ubeam = 0.6;
  beamcm.wbeam = 0.8;
  beamcm.divbm = 0.3;
  beamcm.ldvgss = true;
  beamcm.lbaxis = true;
  beamcm.bmaxis.fill(0.0);
  beamcm.bmaxis(2, 1) = beamcm.bmaxis(3, 2) = beamcm.bmaxis(1, 3) = 1;
  bool ldirec = false;
  stbmps(ldirec);
  stbmdv(ldirec);
  const double again[6] = {qvzstk.xqvz(1),  qvzstk.yqvz(1),  qvzstk.zqvz(1),
                           qvzstk.txqvz(1), qvzstk.tyqvz(1), qvzstk.tzqvz(1)};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(again[k], first[k]) << k;
}

TEST_F(FloodSources, BeamVolumeSourcesTakeTheirOffsetsInTheBeamFrame) {
  // Beam axes x, y, z along the geometry's y, z, x: an offset (a, b, c) lands at (c, a, b).
  struct Case {
    const char* name;
    bool car, sph, cyl;
    double ex2, ey2, ez2; // mean squared geometry offsets
  } cases[] = {
      {"box 2 x 4 x 6", true, false, false, 3, 1.0 / 3, 4.0 / 3},
      {"sphere of radius 1.5", false, true, false, 0.45, 0.45, 0.45},
      {"cylinder of radius 1 and height 4", false, false, true, 4.0 / 3, 0.25, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    beamcm = Beamcm{};
    beamcm.lvlcar = c.car;
    beamcm.lvlsph = c.sph;
    beamcm.lvlcyl = c.cyl;
    beamcm.dxvlmx = 2;
    beamcm.dyvlmx = 4;
    beamcm.dzvlmx = c.cyl ? 4 : 6;
    beamcm.rvlmax = c.sph ? 1.5 : 1;
    beamcm.xbeam = 1;
    beamcm.ybeam = 2;
    beamcm.zbeam = 3;
    beamcm.lbaxis = true;
    beamcm.bmaxis.fill(0.0);
    beamcm.bmaxis(2, 1) = beamcm.bmaxis(3, 2) = beamcm.bmaxis(1, 3) = 1;
    // The sources keep their first dimensions; renew them for this beam.
    double x, y, z;
    if (c.car) rncrvl(x, y, z, 0, 2, 0, 4, 0, 6, true);
    if (c.cyl) rncyvl(x, y, z, 0, 1, 0, 4, true);
    Mean gx, gy, gz, gx2, gy2, gz2;
    for (int i = 0; i < kSamples; ++i) {
      bool ldirec = true;
      stbmps(ldirec);
      ASSERT_FALSE(ldirec);
      const double ox = qvzstk.xqvz(1) - 1, oy = qvzstk.yqvz(1) - 2, oz = qvzstk.zqvz(1) - 3;
      gx.add(ox);
      gy.add(oy);
      gz.add(oz);
      gx2.add(ox * ox);
      gy2.add(oy * oy);
      gz2.add(oz * oz);
    }
    gx.expect("mean x offset", 0);
    gy.expect("mean y offset", 0);
    gz.expect("mean z offset", 0);
    gx2.expect("mean squared x offset", c.ex2);
    gy2.expect("mean squared y offset", c.ey2);
    gz2.expect("mean squared z offset", c.ez2);
  }
}

} // namespace
} // namespace voran
