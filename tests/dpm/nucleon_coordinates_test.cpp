// Random nucleon configurations of nuclei.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dpm/glauber.hpp"
#include "numerics/random.hpp"

namespace voran {
namespace {

double c(const std::vector<double>& x, int k, int i) { return x[3 * (i - 1) + (k - 1)]; }

TEST(DpmNucleonCoordinates, OrderingCentreAndHardCoreByMassNumber) {
  fl64in(2468, 1357, 0, 0);
  const int masses[] = {1, 2, 3, 4, 12, 16, 19, 56, 208};
  for (int n : masses) {
    for (int mode = 0; mode <= 2; ++mode) {
      std::vector<double> x(3 * n, 99.0);
      dt_conucl(x.data(), n, dt_rnclus(n), mode);
      for (int k = 1; k <= 3; ++k) {
        double sum = 0;
        for (int i = 1; i <= n; ++i) sum += c(x, k, i);
        EXPECT_NEAR(sum / n, 0.0, 1e-12) << "A " << n << " axis " << k;
      }
      if (n == 2) {
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(c(x, k, 1), -c(x, k, 2));
      }
      for (int i = 1; i < n; ++i) {
        if (mode == 1) {
          EXPECT_LE(c(x, 3, i), c(x, 3, i + 1)) << "A " << n;
        } else if (mode == 2) {
          EXPECT_GE(c(x, 3, i), c(x, 3, i + 1)) << "A " << n;
        }
      }
      if (n >= 5) {
        for (int i = 1; i <= n; ++i)
          for (int j = i + 1; j <= n; ++j) {
            const double dx = c(x, 1, i) - c(x, 1, j), dy = c(x, 2, i) - c(x, 2, j),
                         dz = c(x, 3, i) - c(x, 3, j);
            EXPECT_GT(dx * dx + dy * dy + dz * dz, 0.16) << "A " << n;
          }
      }
    }
  }
}

// The shell-model density of carbon, (1 + (4/3) u) exp(-u) with u = (r/r1)^2, has the mean
// square radius 6.5/3 r1^2 = r0^2: the sampled nucleons (after the centre-of-mass shift, which
// takes 1/A of it) reproduce it; the Fermi density of lead has its half-density radius at
// 1.12 A^(1/3) fm.
TEST(DpmNucleonCoordinates, RadiiFollowTheDensities) {
  fl64in(8642, 9753, 0, 0);
  {
    constexpr int n = 12, samples = 4000;
    std::vector<double> x(3 * n);
    double r2 = 0;
    for (int s = 0; s < samples; ++s) {
      dt_conucl(x.data(), n, dt_rnclus(n), 0);
      for (int i = 1; i <= n; ++i)
        r2 += c(x, 1, i) * c(x, 1, i) + c(x, 2, i) * c(x, 2, i) + c(x, 3, i) * c(x, 3, i);
    }
    const double r0 = 2.46;
    EXPECT_NEAR(std::sqrt(r2 / (n * samples)), r0 * std::sqrt(1.0 - 1.0 / n), 0.03 * r0);
  }
  {
    constexpr int n = 208, samples = 100;
    std::vector<double> x(3 * n);
    const double rws = dt_rnclus(n);
    int inside = 0;
    for (int s = 0; s < samples; ++s) {
      dt_conucl(x.data(), n, rws, 1);
      for (int i = 1; i <= n; ++i) {
        const double r =
            std::sqrt(c(x, 1, i) * c(x, 1, i) + c(x, 2, i) * c(x, 2, i) + c(x, 3, i) * c(x, 3, i));
        inside += r < rws;
      }
    }
    // Share of a Fermi density (R = 6.63 fm, a = 0.545 fm) inside R: 0.704 by quadrature.
    double in = 0, all = 0;
    for (int k = 0; k < 20000; ++k) {
      const double r = (k + 0.5) * 0.001;
      const double w = r * r / (1.0 + std::exp((r - rws) / 0.545));
      all += w;
      if (r < rws) in += w;
    }
    EXPECT_NEAR(inside / double(n * samples), in / all, 0.015);
  }
}

// Density values worked out by hand from the two profiles. Shell model (A = 5..18):
// r1 = r0 / sqrt(2.5 - 4/A), u = (r/r1)^2, rho = (1 + (A - 4)/6 u) exp(-u) / fnorm; for carbon
// r0 = 2.46 fm gives r1 = 1.67124 fm, at r = 1.5 fm u = 0.805574 and rho = 2.07410 * 0.446840
// / 1.039 (fnorm(12) = 1.039 brings the maximum (4/3) exp(-1/4) = 1.0384, at u = 1/4, below 1).
// Fermi profile (A > 18): rho = 1 / (1 + exp((r - R)/0.545 fm)).
TEST(DpmNucleonCoordinates, DensityProfilesByHand) {
  const struct {
    int a;
    double r, ra, rho;
  } cases[] = {
      {5, 1.0, 0.0, 0.728247418},   // r0 2.12 fm, fnorm 1
      {12, 0.0, 2.45, 0.962463908}, // centre of carbon
      {12, 1.5, 2.45, 0.891985551}, // carbon, r0 2.46 fm (not the table radius 2.45 fm)
      {12, 3.0, 2.45, 0.203208521}, // carbon surface
      {16, 2.0, 2.71, 0.837798625}, // oxygen, r0 2.72 fm, fnorm 1.214
      {18, 0.0, 2.71, 0.758725341}, // 1 / fnorm(18) = 1 / 1.318
      {208, 6.63599119, 6.63599119, 0.5},
      {208, 7.18099119, 6.63599119, 0.268941421}, // one diffuseness out: 1 / (1 + e)
      {208, 8.27099119, 6.63599119, 0.047425873}, // three diffusenesses out
      {56, 2.0, 4.28496585, 0.985117837},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(dt_densit(c.a, c.r, c.ra), c.rho, 1e-8) << "A " << c.a << " r " << c.r;
}

TEST(DpmNucleonCoordinates, RadiusRule) {
  EXPECT_DOUBLE_EQ(dt_rnclus(12), 2.45);
  EXPECT_DOUBLE_EQ(dt_rnclus(9), 2.52);
  EXPECT_NEAR(dt_rnclus(8), 2.24, 1e-12);
  EXPECT_NEAR(dt_rnclus(27), 3.36, 1e-12);
  EXPECT_NEAR(dt_rnclus(1), 1.12, 1e-12);
  EXPECT_NEAR(dt_rnclus(208), 6.63599119, 1e-8);
  EXPECT_NEAR(dt_rnclus(19), 2.98860985, 1e-8); // first mass number past the light table
}

} // namespace
} // namespace voran
