// The background cross sections of a mixture's resonant nuclides and the interpolation of the
// Bondarenko factors in ln(sigma0).
#include "lowneutron/self_shielding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace voran {
namespace {

const std::vector<double> kGrid = {1e10, 100, 1};

// The factor of a table of kGrid written out by hand: linear in ln(sigma0) between the points.
double by_hand(const std::vector<double>& f, double s0) {
  if (s0 >= 1e10) return f[0];
  if (s0 <= 1) return f[2];
  if (s0 >= 100) return f[0] + (f[1] - f[0]) * std::log(s0 / 1e10) / std::log(100 / 1e10);
  return f[1] + (f[2] - f[1]) * std::log(s0 / 100) / std::log(1 / 100.0);
}

TEST(SelfShielding, FactorInterpolatesInLogSigma0AndKeepsItsEnds) {
  const std::vector<double> f = {1.0, 0.5, 0.2};
  for (double s0 : {1e12, 1e10, 3e7, 100.0, 20.0, 1.0, 0.01})
    EXPECT_NEAR(shield_factor(kGrid, f, s0), by_hand(f, s0), 1e-12) << s0;
  // A table of another length than the grid is no table: infinite dilution.
  EXPECT_EQ(shield_factor(kGrid, {0.5, 0.5}, 10), 1);
}

// Two resonant nuclides A and B and a background: the fixed point of
// sigma0_A = (N_B sigma_B f_B(sigma0_B) + bg) / N_A, sigma0_B = (N_A sigma_A f_A(sigma0_A) + bg) /
// N_B, found by bisection on sigma0_A.
struct Mixture {
  double na, nb, sa, sb, bg;
  std::vector<double> fa, fb;
};

TEST(SelfShielding, Sigma0IterationFindsTheMixturesFixedPoint) {
  const std::vector<Mixture> cases = {
      // B unshielded: sigma0_A = N_B sigma_B / N_A = 20 b at once.
      {0.01, 0.02, 50, 10, 0, {1, 0.5, 0.2}, {1, 1, 1}},
      // both shielded, no background
      {0.01, 0.02, 50, 10, 0, {1, 0.5, 0.2}, {1, 0.8, 0.6}},
      // a dilute trace of A in a background (1 % of A in water: sigma0_A of thousands of barns)
      {0.0003, 0.0001, 20, 5, 0.1, {1, 0.7, 0.3}, {1, 0.9, 0.8}},
      // a dense absorber: sigma0 below the table's last point takes the last factor
      {0.05, 1e-4, 500, 10, 0, {1, 0.3, 0.1}, {1, 0.9, 0.5}},
  };
  for (const Mixture& m : cases) {
    auto sb_of = [&](double s0a) { return (m.na * m.sa * by_hand(m.fa, s0a) + m.bg) / m.nb; };
    auto residual = [&](double s0a) {
      return s0a - (m.nb * m.sb * by_hand(m.fb, sb_of(s0a)) + m.bg) / m.na;
    };
    double lo = 1e-6, hi = 1e12;
    for (int i = 0; i < 200; ++i) {
      const double mid = std::sqrt(lo * hi);
      (residual(mid) > 0 ? hi : lo) = mid;
    }
    const double want_a = std::sqrt(lo * hi), want_b = sb_of(want_a);
    const std::vector<double> dens = {m.na, m.nb}, sig = {m.sa, m.sb};
    const std::vector<const std::vector<double>*> ft = {&m.fa, &m.fb};
    std::vector<double> s0(2, 0.0);
    const int it = sigma0_iteration(kGrid, dens, sig, ft, m.bg, s0);
    ASSERT_GT(it, 0);
    EXPECT_NEAR(s0[0] / want_a, 1, 1e-5) << m.na << " " << m.nb;
    EXPECT_NEAR(s0[1] / want_b, 1, 1e-5) << m.na << " " << m.nb;
  }
}

TEST(SelfShielding, Sigma0IterationThatDoesNotSettleSaysSo) {
  const std::vector<double> fa = {1, 0.5, 0.2}, fb = {1, 0.8, 0.6};
  const std::vector<double> dens = {0.01, 0.02}, sig = {50, 10};
  const std::vector<const std::vector<double>*> ft = {&fa, &fb};
  std::vector<double> s0(2, 0.0);
  EXPECT_EQ(sigma0_iteration(kGrid, dens, sig, ft, 0, s0, 1), -1);
  EXPECT_GT(sigma0_iteration(kGrid, dens, sig, ft, 0, s0), 1);
}

} // namespace
} // namespace voran
