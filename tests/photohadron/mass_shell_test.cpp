// Mass-shell correction of a pair (masses reached, total four-momentum and direction of
// relative motion kept, too light pairs refused) and the wrapping of a sub-collision's pair.
#include <cmath>

#include "photohadron/mass_shell.hpp"
#include "photohadron_support.hpp"
#include "records/pohdfl.hpp"

namespace voran::test {
namespace {

using MassShellTest = PhotohadronTest;

double mass(const double* p) {
  const double m2 = p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2];
  return std::copysign(std::sqrt(std::abs(m2)), m2);
}

// Momentum of a in the rest frame of the pair a + b.
void rest_frame(const double* a, const double* b, double* out) {
  double s[4];
  for (int k = 0; k < 4; ++k) s[k] = a[k] + b[k];
  const double m = mass(s);
  const double g = s[3] / m, bx = s[0] / m, by = s[1] / m, bz = s[2] / m;
  const double bp = bx * a[0] + by * a[1] + bz * a[2];
  const double f = -bp / (g + 1.0) + a[3];
  out[0] = a[0] - bx * f;
  out[1] = a[1] - by * f;
  out[2] = a[2] - bz * f;
  out[3] = g * a[3] - bp;
}

TEST_F(MassShellTest, PairReachesItsMassesWithItsMomentumAndDirectionKept) {
  struct Case {
    double pa1[4], pa2[4], xm1, xm2;
  };
  const Case cases[] = {
      {{1.0, 0.5, 20.0, 20.04}, {-0.3, 0.2, -15.0, 15.01}, 0.0, 0.0},    // massless targets
      {{1.0, 0.5, 20.0, 20.04}, {-0.3, 0.2, -15.0, 15.01}, 0.938, 0.14}, // hadron masses
      {{0.0, 0.0, 3.0, 3.0}, {0.0, 0.0, -3.0, 3.0}, 1.5, 2.0},           // head-on, at rest
      {{2.0, -1.0, 50.0, 50.1}, {0.5, 0.7, 40.0, 40.02}, 0.3, 0.5},      // boosted pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xm1 + 10 * c.xm2);
    double p1[4], p2[4];
    int irej = -1;
    wkt_mshell(c.pa1, c.pa2, c.xm1, c.xm2, p1, p2, irej);
    ASSERT_EQ(irej, 0);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p1[k] + p2[k], c.pa1[k] + c.pa2[k], 1e-10);
    // Squared masses to rounding of the energies.
    EXPECT_NEAR(p1[3] * p1[3] - p1[0] * p1[0] - p1[1] * p1[1] - p1[2] * p1[2], c.xm1 * c.xm1,
                1e-12 * p1[3] * p1[3]);
    EXPECT_NEAR(p2[3] * p2[3] - p2[0] * p2[0] - p2[1] * p2[1] - p2[2] * p2[2], c.xm2 * c.xm2,
                1e-12 * p2[3] * p2[3]);
    double a[4], b[4], n[4];
    rest_frame(c.pa1, c.pa2, a);
    rest_frame(p1, p2, n);
    rest_frame(p2, p1, b);
    // Back to back in the pair frame, along the old direction of the first momentum.
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(n[k] + b[k], 0.0, 1e-9);
      EXPECT_NEAR(n[k] / ln, a[k] / la, 1e-9) << k;
    }
    if (c.xm1 == 0.0 && c.xm2 == 0.0) {
      double s[4];
      for (int k = 0; k < 4; ++k) s[k] = c.pa1[k] + c.pa2[k];
      EXPECT_NEAR(n[3], 0.5 * mass(s), 1e-9);
      EXPECT_NEAR(b[3], 0.5 * mass(s), 1e-9);
    }
  }
}

TEST_F(MassShellTest, PairAtThresholdIsAtRestAndALighterOneIsRefused) {
  const double pa1[4] = {0.0, 0.0, 3.0, 3.0}, pa2[4] = {0.0, 0.0, -3.0, 3.0};
  double p1[4], p2[4];
  int irej = -1;
  wkt_mshell(pa1, pa2, 2.5, 3.5, p1, p2, irej); // pair mass exactly 6
  ASSERT_EQ(irej, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(p1[k], 0.0, 1e-12);
    EXPECT_NEAR(p2[k], 0.0, 1e-12);
  }
  EXPECT_NEAR(p1[3], 2.5, 1e-12);
  EXPECT_NEAR(p2[3], 3.5, 1e-12);
  const int before = poloop.ifail(37);
  double q1[4] = {7, 7, 7, 7}, q2[4] = {8, 8, 8, 8};
  wkt_mshell(pa1, pa2, 2.5, 3.6, q1, q2, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(poloop.ifail(37), before + 1);
  EXPECT_EQ(q1[0], 7.0); // untouched
  EXPECT_EQ(q2[3], 8.0);
}

struct DfwrapTest : PhotohadronTest {
  int jm1 = 0, jm2 = 0;
  // A proton and a pion colliding off axis, after one entry before them.
  void pair() {
    auto& e = poevt1;
    e.nhep = 0;
    add(22, 0.0, 0.0, 5.0, 5.0);
    jm1 = add(2212, 0.3, -0.2, 40.0, std::sqrt(0.938272 * 0.938272 + 0.09 + 0.04 + 1600.0));
    jm2 = add(211, -0.1, 0.4, -30.0, std::sqrt(0.13957 * 0.13957 + 0.01 + 0.16 + 900.0));
  }
  int add(int id, double px, double py, double pz, double en) {
    int isth = 1, idbam = 0, m1 = 0, m2 = 0, h1 = 0, h2 = 0, c1 = 0, c2 = 0, ipos = 0;
    wkt_regpar(isth, id, idbam, m1, m2, px, py, pz, en, h1, h2, c1, c2, ipos, 1);
    return poevt1.nhep;
  }
  double pair_mass(int a, int b) {
    const auto& p = poevt1.phep;
    double s[4];
    for (int k = 0; k < 4; ++k) s[k] = p(k + 1, a) + p(k + 1, b);
    return mass(s);
  }
};

TEST_F(DfwrapTest, DropAfterWrapRestoresTheRecordAndThePositions) {
  pair();
  pohdfl.xpsub = 0.4;
  pohdfl.xtsub = 0.3;
  const double ecm = pair_mass(jm1, jm2);
  wkt_dfwrap(1, jm1, jm2);
  EXPECT_EQ(jm1, 4);
  EXPECT_EQ(jm2, 5);
  EXPECT_EQ(poevt1.nhep, 5);
  EXPECT_EQ(poevt1.idhep(4), 2212);
  EXPECT_EQ(poevt1.idhep(5), 211);
  EXPECT_EQ(poevt1.jmohep(1, 4), 2);
  EXPECT_EQ(poevt1.jmohep(2, 4), 3);
  EXPECT_EQ(poevt1.jmohep(1, 5), 3);
  // The copies carry the sub-collision: mass sqrt(xp xt) of the pair's, their own masses.
  EXPECT_NEAR(pair_mass(4, 5), std::sqrt(0.4 * 0.3) * ecm, 1e-9 * ecm);
  EXPECT_NEAR(poevt1.phep(5, 4), 0.938272, 1e-6);
  EXPECT_NEAR(poevt1.phep(5, 5), 0.13957, 1e-6);
  wkt_dfwrap(-2, jm1, jm2);
  EXPECT_EQ(poevt1.nhep, 3);
  EXPECT_EQ(jm1, 2);
  EXPECT_EQ(jm2, 3);
}

TEST_F(DfwrapTest, FullFractionsUnwrapToTheIncomingMomenta) {
  pair();
  pohdfl.xpsub = 1.0;
  pohdfl.xtsub = 1.0;
  const double ecm = pair_mass(jm1, jm2);
  double in[2][4];
  for (int k = 0; k < 4; ++k) {
    in[0][k] = poevt1.phep(k + 1, jm1);
    in[1][k] = poevt1.phep(k + 1, jm2);
  }
  wkt_dfwrap(1, jm1, jm2);
  const int c1 = jm1, c2 = jm2;
  // In the pair's rest frame, along its axis.
  EXPECT_NEAR(pair_mass(c1, c2), ecm, 1e-9 * ecm);
  EXPECT_NEAR(poevt1.phep(1, c1), 0.0, 1e-12);
  EXPECT_NEAR(poevt1.phep(3, c1) + poevt1.phep(3, c2), 0.0, 1e-9);
  wkt_dfwrap(2, jm1, jm2);
  EXPECT_EQ(jm1, 2);
  EXPECT_EQ(jm2, 3);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(poevt1.phep(k + 1, c1), in[0][k], 1e-9) << k;
    EXPECT_NEAR(poevt1.phep(k + 1, c2), in[1][k], 1e-9) << k;
  }
  poinou.lpri = 5;
  auto out = printed([&] { wkt_dfwrap(3, jm1, jm2); });
  EXPECT_EQ(count_containing(out, "WKT_DFWRAP: invalid MODE parameter:"), 1);
}

} // namespace
} // namespace voran::test
