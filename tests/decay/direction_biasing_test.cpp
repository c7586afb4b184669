#include "decay/direction_biasing.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "decay/decay_fixture.hpp"
#include "decay/decays.hpp"
#include "numerics/random.hpp"

namespace voran {
namespace {

class DirectionBiasing : public test::DecayTest {
protected:
  // Card direction n and parameter lambda for particle ij, three-body decays allowed or not.
  static void card(int ij, double lambda, double u, double v, double w, bool l3) {
    Dcdrbs& d = dcdrbs;
    d.ldcdrb(ij) = true;
    d.l3bddb = l3;
    d.aldcdr = lambda;
    d.udcdrb = u, d.vdcdrb = v, d.wdcdrb = w;
    d.sdcdrb = std::sqrt(u * u + v * v);
    d.cpdcdr = d.sdcdrb > 5e-16 ? u / d.sdcdrb : 1;
    d.spdcdr = d.sdcdrb > 5e-16 ? v / d.sdcdrb : 0;
  }
  // The weight dodcdb gives a direction at cosine c to the axis.
  static double weight(double lambda, double c) {
    return 0.5 * lambda * (1 - std::exp(-2 / lambda)) * std::exp((1 - c) / lambda);
  }
};

// Directions around +z with lambda = 0.25: 1 - cos is exponential, and each weight is the ratio
// of the isotropic to the sampled density, from 0.12496 at cos = 1 to 372.5 at cos = -1.
TEST_F(DirectionBiasing, SampledDirectionsCarryTheDensityRatio) {
  EXPECT_NEAR(weight(0.25, 1.0), 0.12496, 1e-5);
  EXPECT_NEAR(weight(0.25, -1.0), 372.5, 0.05);
  card(13, 0.25, 0, 0, 1, false);
  stdcdb(13, 10, 27, 0, 0, 0, 0, 1, true);
  ASSERT_TRUE(dcdrbs.ldcdbc);
  EXPECT_EQ(dcdrbs.kpdcdr, 2);
  EXPECT_EQ(dcdrbs.aldcdc, 0.25);
  constexpr int n = 100000;
  double sum = 0, wmin = 1e30;
  for (int k = 0; k < n; ++k) {
    double cx, cy, cz, w;
    dodcdb(cx, cy, cz, w);
    ASSERT_NEAR(cx * cx + cy * cy + cz * cz, 1.0, 1e-13);
    ASSERT_NEAR(w, weight(0.25, cz), 1e-9 * w);
    sum += 1 - cz;
    wmin = std::min(wmin, w);
  }
  EXPECT_NEAR(sum / n, 0.25, 5 * 0.25 / std::sqrt(n));
  EXPECT_GE(wmin, 0.12496 * (1 - 1e-4));
  EXPECT_LT(wmin, 0.1255);

  // With lambda = 1 the weighted directions are isotropic: mean weight 1, mean cosine 0.
  card(13, 1.0, 0, 0, -1, false);
  stdcdb(13, 10, 27, 0, 0, 0, 0, 1, true);
  double sw = 0, swc = 0, swc2 = 0, sz = 0;
  for (int k = 0; k < n; ++k) {
    double cx, cy, cz, w;
    dodcdb(cx, cy, cz, w);
    sw += w;
    swc += w * cz;
    swc2 += w * cz * cz;
    sz += cz;
  }
  EXPECT_LT(sz / n, -0.3); // pulled towards -z: mean cosine -(1 - 2 e^-2 / (1 - e^-2))
  EXPECT_NEAR(sw / n, 1.0, 0.02);
  EXPECT_NEAR(swc / n, 0.0, 0.02);
  EXPECT_NEAR(swc2 / n, 1.0 / 3.0, 0.01);
}

TEST_F(DirectionBiasing, ChoosesTheBiasedProduct) {
  struct Case {
    int kpa, kp2, kp3;
    bool ldcdrb, l3;
    int k12ddb;
    bool biased;
    int kpdcdr; // 0: either
  };
  const Case cases[] = {
      {13, 27, 0, true, false, 0, true, 2},   // two-body with neutrino
      {23, 7, 0, true, false, 0, false, 2},   // no neutrino
      {4, 7, 0, true, false, 0, true, 2},     // annihilation: always
      {13, 27, 0, false, false, 0, false, 2}, // particle not selected
      {10, 28, 5, true, false, 0, false, 0},  // three-body without the switch
      {10, 28, 5, true, true, 5, true, 3},    // the preferred neutrino
      {10, 28, 5, true, true, 28028, true, 2},
      {15, 10, 27, true, true, 0, true, 3}, // only the third is a neutrino
      {15, 27, 10, true, true, 0, true, 2}, // only the second
  };
  for (const Case& c : cases) {
    dcdrbs = Dcdrbs{};
    dcdrbs.ldcdrb(c.kpa) = c.ldcdrb;
    dcdrbs.l3bddb = c.l3;
    dcdrbs.k12ddb = c.k12ddb;
    stdcdb(c.kpa, 1, c.kp2, c.kp3, 0, 0, 0, 1, true);
    EXPECT_EQ(dcdrbs.ldcdbc, c.biased) << c.kpa << " " << c.kp2 << " " << c.kp3;
    if (c.kpdcdr != 0 && c.biased) { EXPECT_EQ(dcdrbs.kpdcdr, c.kpdcdr); }
    if (!c.biased) {
      EXPECT_EQ(dcdrbs.aldcdc, 2.0);
      const Dcdrbs& d = dcdrbs;
      EXPECT_NEAR(d.sth0dc * d.sth0dc + d.cth0dc * d.cth0dc, 1.0, 1e-14);
      EXPECT_NEAR(d.sph0dc * d.sph0dc + d.cph0dc * d.cph0dc, 1.0, 1e-14);
    }
  }
  // Both neutrinos or none preferred: either one, equally often.
  dcdrbs = Dcdrbs{};
  dcdrbs.ldcdrb(10) = true;
  dcdrbs.l3bddb = true;
  int third = 0;
  for (int k = 0; k < 4000; ++k) {
    stdcdb(10, 4, 28, 5, 0, 0, 0, 1, true);
    third += dcdrbs.kpdcdr == 3;
  }
  EXPECT_NEAR(third / 4000.0, 0.5, 0.04);
}

TEST_F(DirectionBiasing, UserRoutineSuppliesLambdaAndDirection) {
  card(13, 0.0, 0.6, 0.8, 0.0, false); // the card's direction is replaced by the user's
  stdcdb(13, 10, 27, 0, 0, 0, 0, 1, true);
  ASSERT_TRUE(dcdrbs.ldcdbc);
  EXPECT_EQ(dcdrbs.aldcdc, 0.25);
  EXPECT_EQ(dcdrbs.wdcdrb, 1.0);
  EXPECT_EQ(dcdrbs.cth0dc, 1.0);
  EXPECT_EQ(dcdrbs.sth0dc, 0.0);
}

// In flight the axis is the rest-frame direction of a massless product that the boost turns
// into the laboratory biasing direction.
TEST_F(DirectionBiasing, AxisBoostsOntoTheLaboratoryDirection) {
  const double dirs[][3] = {{0, 0, 1}, {0, 0, -1}, {0.6, 0, 0.8}, {-0.48, 0.64, -0.6}};
  for (const auto& b : dirs) {
    for (int k = 0; k < 50; ++k) {
      card(13, 0.5, b[0], b[1], b[2], false);
      double ex, ey, ez;
      raco(ex, ey, ez);
      const double eta = 0.1 + 20 * flrndm();
      ex *= eta, ey *= eta, ez *= eta;
      const double gam = std::sqrt(1 + eta * eta);
      stdcdb(13, 10, 27, 0, ex, ey, ez, gam, false);
      const Dcdrbs& d = dcdrbs;
      const double nx = d.sth0dc * d.cph0dc, ny = d.sth0dc * d.sph0dc, nz = d.cth0dc;
      ASSERT_NEAR(nx * nx + ny * ny + nz * nz, 1.0, 1e-12);
      const double q = nx * ex + ny * ey + nz * ez;
      const double f = q / (gam + 1) + 1;
      double lx = nx + ex * f, ly = ny + ey * f, lz = nz + ez * f;
      const double l = std::sqrt(lx * lx + ly * ly + lz * lz);
      EXPECT_NEAR(lx / l, b[0], 1e-9);
      EXPECT_NEAR(ly / l, b[1], 1e-9);
      EXPECT_NEAR(lz / l, b[2], 1e-9);
    }
  }
}

// Biased two-body decays at rest: the neutrino follows the sampled direction and both
// products carry its weight; weighted, the neutrino directions are isotropic.
TEST_F(DirectionBiasing, BiasedPionDecayStaysUnbiasedOnAverage) {
  card(13, 1.0, 0.0, 0.6, 0.8, false);
  constexpr int n = 50000;
  double sw = 0, swc = 0;
  for (int flag : {1, 0}) {
    part.idcflg(13) = flag; // matrix-element and channel-table decays
    sw = swc = 0;
    for (int k = 0; k < n; ++k) {
      genstk.np0 = genstk.np = 0;
      double bia = 0;
      dcayev(13, 0.0, 0.0, 0, 0, 1, -2, 0, 0, 2.0, bia);
      if (genstk.np != 2) continue;
      const int k1 = genstk.kpart(1);
      const int inu = (k1 == 5 || k1 == 6 || k1 == 27 || k1 == 28) ? 1 : 2;
      const double c = 0.6 * genstk.cyr(inu) + 0.8 * genstk.czr(inu);
      if (flag == 1) { ASSERT_NEAR(genstk.wei(1), 2.0 * weight(1.0, c), 1e-9 * genstk.wei(1)); }
      EXPECT_EQ(genstk.wei(1), genstk.wei(2));
      sw += genstk.wei(inu);
      swc += genstk.wei(inu) * c;
    }
    EXPECT_NEAR(sw / n, 2.0, 0.05) << flag;
    EXPECT_NEAR(swc / n, 0.0, 0.05) << flag;
  }
}

TEST_F(DirectionBiasing, TurnBringsTheSteeredVectorOntoTheTarget) {
  const double vecs[][3] = {{0, 0, 2}, {0, 0, -2}, {1, 2, 3}, {-3, 0.5, -1}};
  const double targets[][3] = {{0, 0, 1}, {0, 0, -1}, {0.6, 0, 0.8}, {0, -1, 0}};
  for (const auto& p : vecs) {
    for (const auto& t : targets) {
      const DecayTurn turn(p[0], p[1], p[2], t[0], t[1], t[2]);
      double x = p[0], y = p[1], z = p[2];
      turn.apply(x, y, z);
      const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      EXPECT_NEAR(x, t[0] * len, 1e-14);
      EXPECT_NEAR(y, t[1] * len, 1e-14);
      EXPECT_NEAR(z, t[2] * len, 1e-14);
      // A second vector keeps its length and its angle to the first.
      double a = 0.3, b = -0.7, c = 0.2;
      turn.apply(a, b, c);
      EXPECT_NEAR(a * a + b * b + c * c, 0.62, 1e-14);
      EXPECT_NEAR(a * x + b * y + c * z, 0.3 * p[0] - 0.7 * p[1] + 0.2 * p[2], 1e-13);
    }
  }
}

} // namespace
} // namespace voran
