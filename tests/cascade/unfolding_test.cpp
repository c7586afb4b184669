#include "cascade/unfolding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "numerics/random.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Ten shells, the first 1.2 fm wide and the others 0.8 fm, with a falling density profile.
struct Shells {
  static constexpr int n = 10;
  double radsft[n + 1];
  double rhosft[n + 1];
  double w = 0.8;
  Shells() {
    radsft[0] = 0;
    radsft[1] = 1.2;
    for (int k = 2; k <= n; ++k) radsft[k] = radsft[1] + (k - 1) * w;
    rhosft[0] = 0;
    for (int k = 1; k <= n; ++k) {
      const double r = 0.5 * (radsft[k - 1] + radsft[k]);
      rhosft[k] = 0.16 / (1 + std::exp((r - 6.0) / 0.6));
    }
  }
  int shell(double r) const {
    if (r <= radsft[1]) return 1;
    return n - static_cast<int>((radsft[n] - r) / w);
  }
};

class Unfolding : public test::TempDirTest {};

TEST_F(Unfolding, TruncationProbabilityOfTheExponentialKernel) {
  EXPECT_NEAR(unfldp_prora0(), 0.9972306042844884, 1e-16);
}

TEST_F(Unfolding, UnknownModeStops) {
  const Shells sh;
  int isf = 0;
  double x, y, z, r;
  int status = 0;
  try {
    unfldg(3, isf, 0, 0, 2, 2, x, y, z, r, 1.0, sh.n, sh.radsft, sh.w, sh.rhosft, 0, 0.4, 5);
  } catch (const rt::Stop& s) { status = s.status; }
  rt::close_all_units();
  EXPECT_NE(status, 0);
  EXPECT_NE(slurp("fort.15").find("UNKNOWN IUNMOD OPTION"), std::string::npos);
}

TEST_F(Unfolding, ModeFourTakesTheExponentialKernelByTheWavelength) {
  const Shells sh;
  int isf = 0, nexp = 0;
  double x, y, z, r;
  const int n = 20000;
  for (int k = 0; k < n; ++k) {
    unfldg(3, isf, 0, 0, 2, 2, x, y, z, r, 1.0, sh.n, sh.radsft, sh.w, sh.rhosft, 0, 0.4, 4);
    nexp += unfldg_mode() == 1;
  }
  const double p = std::exp(-0.5);
  EXPECT_NEAR(nexp, n * p, 4 * std::sqrt(n * p * (1 - p)));
}

// Per shell, the new points follow the kernel around the collision point times the shell's
// density: counts against rho_k times the integral of the kernel over shell k.
TEST_F(Unfolding, PointsPerShellFollowTheKernelTimesTheDensity) {
  const Shells sh;
  const double el = 1.1;
  struct Case {
    int mode;
    double rcol;
  };
  for (const Case c : {Case{1, 0.0}, Case{1, 4.0}, Case{2, 0.0}, Case{2, 4.0}}) {
    const bool gauss = c.mode == 2;
    const double cut = gauss ? 5 * el : 10 * el;
    // Expected weights by quadrature in radius and polar angle about the collision point.
    std::vector<double> expect(sh.n, 0.0), counts(sh.n, 0.0);
    for (int k = 1; k <= sh.n; ++k) {
      const int nr = 300, nm = 600;
      const double r0 = sh.radsft[k - 1], r1 = sh.radsft[k];
      double sum = 0;
      for (int i = 0; i < nr; ++i) {
        const double r = r0 + (i + 0.5) * (r1 - r0) / nr;
        for (int j = 0; j < nm; ++j) {
          const double mu = -1 + (j + 0.5) * 2.0 / nm;
          const double d = std::sqrt(std::max(0.0, r * r + c.rcol * c.rcol - 2 * r * c.rcol * mu));
          if (d >= cut) continue;
          const double kern = gauss ? std::exp(-d * d / (2 * el * el)) : std::exp(-d / el);
          sum += kern * r * r * (r1 - r0) / nr;
        }
      }
      expect[k - 1] = sh.rhosft[k] * sum;
    }
    const int isfc = c.rcol > 0 ? sh.shell(c.rcol) : 1;
    const double zc = c.rcol;
    int isf = 0;
    double x, y, z, r;
    for (int n = 0; n < 100000; ++n) {
      unfldg(isfc, isf, 0, 0, zc, c.rcol, x, y, z, r, el, sh.n, sh.radsft, sh.w, sh.rhosft, 0, 0.0,
             c.mode);
      ASSERT_LE(r, sh.radsft[sh.n]);
      ASSERT_EQ(isf, sh.shell(r));
      ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), r, 1e-9);
      ASSERT_LE(std::sqrt(x * x + y * y + (z - zc) * (z - zc)), cut * (1 + 1e-12));
      counts[isf - 1] += 1;
    }
    // Shells out of the kernel's reach get no point; over the others (at most nine degrees of
    // freedom) 1e-4 of chance lies above 33.7.
    std::vector<double> cn, ex;
    for (int k = 0; k < sh.n; ++k) {
      if (expect[k] > 0) {
        cn.push_back(counts[k]);
        ex.push_back(expect[k]);
      } else {
        EXPECT_EQ(counts[k], 0.0) << k + 1;
      }
    }
    EXPECT_LT(test::chi2(cn, ex), 33.7) << "mode " << c.mode << " rcol " << c.rcol;
  }
}

TEST_F(Unfolding, SingleShellStops) {
  const double rad[2] = {0, 3}, rho[2] = {0, 0.16};
  int isf = 0, status = 0;
  double x, y, z, r;
  try {
    unfldg(1, isf, 0, 0, 1, 1, x, y, z, r, 1.0, 1, rad, 3.0, rho, 0, 0.0, 1);
  } catch (const rt::Stop& s) { status = s.status; }
  rt::close_all_units();
  EXPECT_NE(status, 0);
  EXPECT_NE(slurp("fort.15").find("UNFLDG"), std::string::npos);
}

} // namespace
} // namespace voran
