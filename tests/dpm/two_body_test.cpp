// Frame changes with the mass-shell correction, isotropic directions, the two-body function
// and the redistribution of a pair's four-momentum onto new masses.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/kinematics.hpp"
#include "dpm_support.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace {

class DpmTwoBody : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    double e = 20.0, p = 0, ecm = 0;
    dt_ltini(1, 1, e, p, ecm, 1);
  }
  static double mass2(const double* p) {
    return p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2];
  }
};

TEST_F(DpmTwoBody, TwoBodyFunction) {
  struct Case {
    double x, y, z, value;
  };
  const Case cases[] = {{1, 4, 9, 0.0},
                        {100, 1, 1, std::sqrt(9600.0)},
                        {1, 1, 1, std::sqrt(3.0)}, // negative: its magnitude
                        {25, 9, 0, 16.0}};
  for (const Case& c : cases) EXPECT_NEAR(dt_ylamb(c.x, c.y, c.z), c.value, 1e-12) << c.x;
}

TEST_F(DpmTwoBody, FrameChangeRestoresTheTableMassKeepingEPlusP) {
  const double m = dtpart.aam(13); // pi+
  // A pion on its shell stays untouched; one off its shell by more than 0.001 GeV^2 is put back.
  const double px = 0.3, py = -0.1, pz = 2.0;
  const double e_on = std::sqrt(px * px + py * py + pz * pz + m * m);
  for (const double shift : {0.0, 0.0004, 0.05}) {
    const double e = std::sqrt(e_on * e_on + shift);
    double ox = 0, oy = 0, oz = 0, oe = 0;
    dt_ltrans(px, py, pz, e, ox, oy, oz, oe, 13, 3);
    double bz = 0, be = 0;
    dt_ltnuc(pz, e, bz, be, 3);
    const double p_boost = std::sqrt(px * px + py * py + bz * bz);
    const double p_out = std::sqrt(ox * ox + oy * oy + oz * oz);
    EXPECT_NEAR(oe + p_out, be + p_boost, 1e-12 * be);
    if (shift < 0.001) {
      EXPECT_EQ(ox, px);
      EXPECT_EQ(oz, bz);
      EXPECT_EQ(oe, be);
    } else {
      EXPECT_NEAR((oe - p_out) * (oe + p_out), m * m, 1e-12);
      EXPECT_NEAR(ox / oz, px / bz, 1e-12); // direction kept
    }
  }
}

TEST_F(DpmTwoBody, BoostsAndRotationsInvert) {
  double z = 0, e = 0, zb = 0, eb = 0;
  dt_ltnuc(3.0, 5.0, z, e, 3);
  dt_ltnuc(z, e, zb, eb, -3);
  EXPECT_NEAR(zb, 3.0, 1e-12);
  EXPECT_NEAR(eb, 5.0, 1e-12);
  const double cde = 0.6, sde = 0.8, cfe = std::cos(1.1), sfe = std::sin(1.1);
  double x = 0, y = 0, w = 0, x2 = 0, y2 = 0, w2 = 0;
  dt_mytran(1, 0.3, -0.7, 2.0, cde, sde, cfe, sfe, x, y, w);
  dt_mytran(2, x, y, w, cde, sde, cfe, sfe, x2, y2, w2);
  EXPECT_NEAR(x2, 0.3, 1e-14);
  EXPECT_NEAR(y2, -0.7, 1e-14);
  EXPECT_NEAR(w2, 2.0, 1e-14);
  auto lines = test::dpm_printed([&] { dt_ltnuc(3.0, 5.0, z, e, 4); });
  EXPECT_EQ(z, 3.0);
  EXPECT_EQ(e, 5.0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " LTNUC: not supported mode (MODE =   4)");
}

TEST_F(DpmTwoBody, RandomDirectionsAreIsotropicUnitVectors) {
  constexpr int n = 40000, bins = 20;
  int hc[bins] = {}, hf[bins] = {};
  for (int i = 0; i < n; ++i) {
    double wx = 0, wy = 0, wz = 0;
    dt_raco(wx, wy, wz);
    ASSERT_NEAR(wx * wx + wy * wy + wz * wz, 1.0, 1e-12);
    ++hc[std::min(bins - 1, static_cast<int>((wz + 1.0) / 2.0 * bins))];
    const double phi = std::atan2(wy, wx) + M_PI;
    ++hf[std::min(bins - 1, static_cast<int>(phi / (2.0 * M_PI) * bins))];
  }
  // Uniform in cos(theta) and in the azimuth: chi-square of 19 degrees of freedom below its
  // 0.1 % point.
  for (const int* h : {hc, hf}) {
    double chi2 = 0;
    for (int b = 0; b < bins; ++b) chi2 += std::pow(h[b] - n / bins, 2) / (n / bins);
    EXPECT_LT(chi2, 43.8);
  }
}

TEST_F(DpmTwoBody, PairPutOnNewMassesKeepsItsSumAndDirection) {
  const double pa1[4] = {0.4, 0.1, 6.0, 0.0}, pa2[4] = {-0.2, 0.3, -1.0, 0.0};
  double a1[4], a2[4];
  for (int k = 0; k < 3; ++k) a1[k] = pa1[k], a2[k] = pa2[k];
  a1[3] = std::sqrt(0.4 * 0.4 + 0.1 * 0.1 + 36.0); // massless ends
  a2[3] = std::sqrt(0.04 + 0.09 + 1.0);
  struct Case {
    double m1, m2;
  };
  for (const Case c : {Case{0.938, 0.1396}, Case{0.0, 1.2}, Case{-0.3, 0.5}}) {
    double p1[4], p2[4];
    int irej = 7;
    dt_mashel(a1, a2, c.m1, c.m2, p1, p2, irej);
    ASSERT_EQ(irej, 0);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p1[k] + p2[k], a1[k] + a2[k], 1e-12);
    EXPECT_NEAR(mass2(p1), c.m1 < 0 ? -c.m1 * c.m1 : c.m1 * c.m1, 1e-10);
    EXPECT_NEAR(mass2(p2), c.m2 * c.m2, 1e-10);
    // The first particle keeps its direction in the pair's rest frame: its momentum there is
    // parallel to the one of the input.
    double q[4];
    for (int k = 0; k < 4; ++k) q[k] = a1[k] + a2[k];
    const double mq = std::sqrt(mass2(q));
    double r[2][4], pp = 0;
    dt_daltra(q[3] / mq, -q[0] / mq, -q[1] / mq, -q[2] / mq, a1[0], a1[1], a1[2], a1[3], pp,
              r[0][0], r[0][1], r[0][2], r[0][3]);
    dt_daltra(q[3] / mq, -q[0] / mq, -q[1] / mq, -q[2] / mq, p1[0], p1[1], p1[2], p1[3], pp,
              r[1][0], r[1][1], r[1][2], r[1][3]);
    const double cx = r[0][1] * r[1][2] - r[0][2] * r[1][1];
    const double cy = r[0][2] * r[1][0] - r[0][0] * r[1][2];
    const double cz = r[0][0] * r[1][1] - r[0][1] * r[1][0];
    EXPECT_NEAR(std::sqrt(cx * cx + cy * cy + cz * cz), 0.0, 1e-9);
    EXPECT_GT(r[0][0] * r[1][0] + r[0][1] * r[1][1] + r[0][2] * r[1][2], 0.0);
  }
}

TEST_F(DpmTwoBody, PairAtAndBelowThreshold) {
  // Two particles of 1 GeV at rest: the pair mass is 2 GeV.
  const double a1[4] = {0.0, 0.0, 0.6, std::sqrt(1.36)}, a2[4] = {0.0, 0.0, -0.6, std::sqrt(1.36)};
  const double m = 2.0 * std::sqrt(1.36);
  double p1[4], p2[4];
  int irej = 7;
  dt_mashel(a1, a2, 0.5 * m, 0.5 * m, p1, p2, irej);
  EXPECT_EQ(irej, 0);
  EXPECT_NEAR(p1[2], 0.0, 1e-12); // p* = 0: both at rest in the pair frame
  EXPECT_NEAR(p1[3], 0.5 * m, 1e-12);
  const double untouched[4] = {9, 9, 9, 9};
  for (int k = 0; k < 4; ++k) p1[k] = p2[k] = untouched[k];
  dt_mashel(a1, a2, 0.5 * m + 1e-6, 0.5 * m, p1, p2, irej);
  EXPECT_EQ(irej, 1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p1[k], 9.0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p2[k], 9.0);
  // A light-like pair has no rest frame to share out.
  const double g1[4] = {0, 0, 1, 1}, g2[4] = {0, 0, 2, 2};
  dt_mashel(g1, g2, 0.0, 0.0, p1, p2, irej);
  EXPECT_EQ(irej, 1);
}

} // namespace
} // namespace voran
