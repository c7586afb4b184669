// Kinematics and random-number helpers: triangle function, rotations, boosts, gamma and beta
// variates, the flavour-weight integral, the root finder and the random azimuth.
#include <cmath>
#include <vector>

#include "cross_section_support.hpp"
#include "records/rm64cm.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {
namespace {

using KinematicsTest = PhotohadronTest;

TEST_F(KinematicsTest, TriangleFunctionIsTheTwoBodyMomentumFactorAndNeverImaginary) {
  EXPECT_DOUBLE_EQ(wkt_xlam(100, 1, 1), std::sqrt(9600.0));
  EXPECT_DOUBLE_EQ(wkt_xlam(1, 1, 1), std::sqrt(3.0));
  // Two-body decay momentum from energy conservation: p* = sqrt(lambda)/(2 sqrt(s)).
  struct Case {
    double s, m1, m2;
  };
  for (const Case c : {Case{16, 1, 2}, Case{100, 0.938, 0.14}, Case{4.1, 0.0, 1.9}}) {
    const double rs = std::sqrt(c.s);
    const double e1 = (c.s + c.m1 * c.m1 - c.m2 * c.m2) / (2 * rs);
    const double p = std::sqrt(e1 * e1 - c.m1 * c.m1);
    EXPECT_NEAR(wkt_xlam(c.s, c.m1 * c.m1, c.m2 * c.m2) / (2 * rs), p, 1e-12 * (1 + p)) << c.s;
  }
}

TEST_F(KinematicsTest, InverseRotationUndoesRotationAndLengthIsKept) {
  struct Angles {
    double th, ph;
  };
  for (const Angles a : {Angles{0.3, 1.1}, Angles{2.9, -2.0}, Angles{1.5707963, 3.1}}) {
    const double cde = std::cos(a.th), sde = std::sin(a.th), cfe = std::cos(a.ph),
                 sfe = std::sin(a.ph);
    double x, y, z, u, v, w;
    wkt_trans(0.4, -1.3, 2.2, cde, sde, cfe, sfe, x, y, z);
    EXPECT_NEAR(x * x + y * y + z * z, 0.16 + 1.69 + 4.84, 1e-12);
    wkt_trani(x, y, z, cde, sde, cfe, sfe, u, v, w);
    EXPECT_NEAR(u, 0.4, 1e-12);
    EXPECT_NEAR(v, -1.3, 1e-12);
    EXPECT_NEAR(w, 2.2, 1e-12);
  }
  // The z axis goes to the direction of the polar and azimuthal angles.
  double x, y, z;
  wkt_trans(0, 0, 1, std::cos(0.7), std::sin(0.7), std::cos(0.2), std::sin(0.2), x, y, z);
  EXPECT_NEAR(x, std::sin(0.7) * std::cos(0.2), 1e-14);
  EXPECT_NEAR(z, std::cos(0.7), 1e-14);
}

TEST_F(KinematicsTest, BoostKeepsTheMassAndTheOppositeBoostUndoesIt) {
  const double bx = 0.3, by = -0.5, bz = 1.7; // gamma*beta
  const double ga = std::sqrt(1 + bx * bx + by * by + bz * bz);
  const double px0 = 0.2, py0 = 0.9, pz0 = -0.4, m = 0.938;
  const double e0 = std::sqrt(m * m + px0 * px0 + py0 * py0 + pz0 * pz0);
  double p, px, py, pz, e;
  wkt_altra(ga, bx, by, bz, px0, py0, pz0, e0, p, px, py, pz, e);
  EXPECT_NEAR(e * e - p * p, m * m, 1e-12);
  EXPECT_NEAR(p * p, px * px + py * py + pz * pz, 1e-12);
  double q, qx, qy, qz, f;
  wkt_altra(ga, -bx, -by, -bz, px, py, pz, e, q, qx, qy, qz, f);
  EXPECT_NEAR(qx, px0, 1e-12);
  EXPECT_NEAR(qy, py0, 1e-12);
  EXPECT_NEAR(qz, pz0, 1e-12);
  EXPECT_NEAR(f, e0, 1e-12);
}

TEST_F(KinematicsTest, BoostAlongMinusZMirrorsOnlyTheZComponent) {
  double pl1, x1, y1, z1, e1, pl2, x2, y2, z2, e2;
  const double cod = 0.3, cof = std::cos(0.8), sif = std::sin(0.8);
  wkt_ltrans(1.5, std::sqrt(1.25), 0, 0, 1, cod, cof, sif, 2.0, 2.5, pl1, x1, y1, z1, e1);
  wkt_ltrans(1.5, std::sqrt(1.25), 0, 0, -1, cod, cof, sif, 2.0, 2.5, pl2, x2, y2, z2, e2);
  EXPECT_DOUBLE_EQ(x1, x2);
  EXPECT_DOUBLE_EQ(y1, y2);
  EXPECT_DOUBLE_EQ(z1, -z2);
  EXPECT_DOUBLE_EQ(pl1, pl2);
  EXPECT_NEAR(x1 * x1 + y1 * y1 + z1 * z1, 1.0, 1e-12);
  // The boost keeps the mass of the particle.
  EXPECT_NEAR(e1 * e1 - pl1 * pl1, 2.5 * 2.5 - 4.0, 1e-12);
}

TEST_F(KinematicsTest, GammaVariateOfIntegerShapeIsMinusLogOfAProduct) {
  const Rm64cm saved = rm64cm;
  const double u1 = dt_rndm(0), u2 = dt_rndm(0), u3 = dt_rndm(0);
  rm64cm = saved;
  EXPECT_DOUBLE_EQ(wkt_rndgam(2.5, 3.0), -std::log(u1 * u2 * u3 + 1e-9) / 2.5);
}

TEST_F(KinematicsTest, GammaVariateMeanAndVarianceFollowItsShapeAndRate) {
  // Gamma(eta, rate): mean eta/rate, variance eta/rate^2; shapes with a fractional part too.
  for (double eta : {0.5, 2.0, 3.7}) {
    const int n = 40000;
    double s = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
      const double x = wkt_rndgam(2.0, eta);
      s += x;
      s2 += x * x;
    }
    const double mean = s / n, var = s2 / n - mean * mean;
    EXPECT_NEAR(mean, eta / 2.0, 5 * std::sqrt(eta / 4.0 / n)) << eta;
    EXPECT_NEAR(var, eta / 4.0, 0.1 * eta / 4.0) << eta;
  }
}

TEST_F(KinematicsTest, BetaVariateFollowsTheBetaDensity) {
  // Beta(2, 3): density 12 x (1 - x)^2; chi-square over 20 bins.
  auto cdf = [](double x) { return 12 * (x * x / 2 - 2 * x * x * x / 3 + x * x * x * x / 4); };
  const int n = 50000, nb = 20;
  std::vector<int> count(nb, 0);
  for (int i = 0; i < n; ++i) {
    const double x = wkt_rndbet(2.0, 3.0);
    ASSERT_GE(x, 0.0);
    ASSERT_LE(x, 1.0);
    ++count[std::min(nb - 1, static_cast<int>(x * nb))];
  }
  double chi2 = 0;
  for (int b = 0; b < nb; ++b) {
    const double e = n * (cdf((b + 1.0) / nb) - cdf(static_cast<double>(b) / nb));
    chi2 += (count[b] - e) * (count[b] - e) / e;
  }
  EXPECT_LT(chi2, 43.8); // 19 degrees of freedom, 0.1 % tail
}

TEST_F(KinematicsTest, FlavourWeightIntegralMatchesQuadratureAndDropsTheFarTerm) {
  double z[96], w[96];
  wkt_gauset(0.3, 2.0, 96, z, w);
  double sum = 0;
  for (int i = 0; i < 96; ++i) sum += w[i] * z[i] * std::exp(-1.7 * z[i]);
  EXPECT_NEAR(wkt_betaf(2.0, 0.3, 1.7), sum, 1e-12);
  // bet*x1 >= 70: only the term at x2, the whole integral to infinity.
  EXPECT_DOUBLE_EQ(wkt_betaf(50.0, 0.5, 1.4), (0.5 * 1.4 + 1) / (1.4 * 1.4) * std::exp(-0.7));
}

int calls = 0;
double minus_two(double x) {
  ++calls;
  return x * x - 2.0;
}
double cubic(double x) {
  ++calls;
  return (x - 0.25) * (x * x + 1.0);
}
double same_sign(double x) { return x * x + 1.0; }

TEST_F(KinematicsTest, RootFinderConvergesInBothModesAndReportsEachFailure) {
  poinou.lpri = 5;
  for (int mode : {1, 2}) {
    EXPECT_NEAR(wkt_dzerox(0.0, 2.0, 1e-12, 100, minus_two, mode), std::sqrt(2.0), 1e-10);
    EXPECT_NEAR(wkt_dzerox(-3.0, 4.0, 1e-12, 100, cubic, mode), 0.25, 1e-10);
  }
  // A function value of exactly 0 at an end passes the sign test.
  EXPECT_NEAR(wkt_dzerox(0.25, 3.0, 1e-12, 100, cubic, 1), 0.25, 1e-10);
  double r = 0;
  auto out = printed([&] { r = wkt_dzerox(0.0, 1.0, 1e-10, 50, same_sign, 1); });
  EXPECT_EQ(r, -3e10);
  EXPECT_EQ(count_containing(out, " WKT_DZEROX: F(A) and F(B) have the same sign"), 1);
  calls = 0;
  out = printed([&] { r = wkt_dzerox(0.0, 2.0, 1e-10, 50, minus_two, 3); });
  EXPECT_EQ(r, -2e10);
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], " WKT_DZEROX: mode =   3 illegal");
  calls = 0;
  out = printed([&] { r = wkt_dzerox(0.0, 2.0, 1e-12, 2, minus_two, 1); });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(count_containing(out, " WKT_DZEROX: too many function calls"), 1);
  EXPECT_GE(r, 0.0);
  EXPECT_LE(r, 2.0);
}

TEST_F(KinematicsTest, AzimuthIsOnTheUnitCircleWithEitherSignOfTheSine) {
  int negative = 0;
  const int n = 20000;
  double cmean = 0;
  for (int i = 0; i < n; ++i) {
    double s, c;
    wkt_sfecfe(s, c);
    ASSERT_NEAR(s * s + c * c, 1.0, 1e-12);
    negative += s < 0;
    cmean += c;
  }
  EXPECT_NEAR(negative, n / 2, 4 * std::sqrt(n / 4.0));
  EXPECT_NEAR(cmean / n, 0.0, 4 * std::sqrt(0.5 / n));
}

TEST_F(KinematicsTest, ExchangeRoutinesSwapTheirArguments) {
  double a = 1.5, b = -2.0;
  int i = 3, j = 7;
  wkt_swapd(a, b);
  wkt_swapi(i, j);
  EXPECT_EQ(a, -2.0);
  EXPECT_EQ(b, 1.5);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(j, 3);
}

} // namespace
} // namespace voran::test
