// The proton structure function of the photon cross sections: the analytic form below
// Q^2 = 2 GeV^2 obeys the parton-model sum F2 = sum of e_q^2 x (q + qbar) and vanishes like Q^2
// for real photons; the evolved branch reads its grids through an x fit and a linear step in
// the evolution variable, tested on synthetic grids whose functions that procedure
// reproduces exactly; an empty grid stops the run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dpm/photon_xs.hpp"
#include "dpm_support.hpp"

namespace voran {
namespace {

// Grid function i of the synthetic grids: c x^a (1 - x)^b (1 + d s) with its own exponents.
double synthetic(int i, double x, double s) {
  const double c = 0.2 + 0.1 * i, a = -0.3 + 0.05 * i, b = 2.0 + 0.5 * i, d = 0.4 - 0.1 * i;
  return c * std::pow(x, a) * std::pow(1.0 - x, b) * (1.0 + d * s);
}

// Fills the grid of set ipar; functions 3 to 6 are made equal (the sea is flavour-symmetric)
// when `symmetric`.
void fill_grid(int ipar, bool symmetric) {
  CkmtGrid& g = dt_ckmt_grid(ipar);
  const float delta = ipar == 2212 ? 0.1f : 0.13f;
  const int rows = ipar == 2212 ? 19 : 15;
  const float* xg = dt_ckmt_xgrid();
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 20; ++j)
      for (int k = 1; k <= 25; ++k) {
        const int f = symmetric && i >= 3 && i <= 6 ? 3 : i;
        g.gf(i, j, k) =
            j <= rows ? static_cast<float>(synthetic(f, xg[k - 1], (j - 1) * delta)) : 0.0f;
      }
  g.filled = true;
}

std::string stop_text(auto&& f) {
  try {
    f();
  } catch (const rt::Stop& s) { return s.message; }
  return "<no stop>";
}

class DpmStructureFunction : public ::testing::Test {
protected:
  void SetUp() override { test::reset_dpm_setup(); }
  void TearDown() override {
    dt_ckmt_grid(2212) = CkmtGrid();
    dt_ckmt_grid(100) = CkmtGrid();
  }
};

struct Densities {
  double upv, dnv, usea, dsea, str, chm, bot, top, gl, f2;
};
Densities ckmt(double x, double q2, int ipar = 2212) {
  Densities d{};
  dt_ckmt(x, std::sqrt(q2), d.upv, d.dnv, d.usea, d.dsea, d.str, d.chm, d.bot, d.top, d.gl, d.f2,
          ipar);
  return d;
}

// F2 of the parton model from the densities of one call (sea quarks equal to antiquarks).
double parton_f2(const Densities& d) {
  return 4.0 / 9.0 * (d.upv + 2.0 * d.usea + 2.0 * d.chm) + 1.0 / 9.0 * (d.dnv + 2.0 * d.dsea) +
         1.0 / 9.0 * 2.0 * d.str + 1.0 / 9.0 * 2.0 * d.bot;
}

TEST_F(DpmStructureFunction, AnalyticFormBelowTheStartingScale) {
  for (int ipar : {2212, 100})
    for (double x : {1e-4, 0.01, 0.3, 0.8})
      for (double q2 : {1e-3, 0.5, 1.9}) {
        const Densities d = ckmt(x, q2, ipar);
        double valu0, vald0, sea0;
        dt_ckmtq0(q2, x, ipar, valu0, vald0, sea0);
        EXPECT_EQ(d.gl, 0.0);
        EXPECT_EQ(d.chm + d.bot + d.top, 0.0);
        EXPECT_DOUBLE_EQ(d.usea, 0.75 * sea0);
        EXPECT_EQ(d.usea, d.dsea);
        EXPECT_EQ(d.usea, d.str);
        EXPECT_NEAR(d.f2, parton_f2(d), 1e-12 * d.f2) << x << " " << q2;
        EXPECT_GT(d.f2, 0.0);
      }
  // The grids are not needed there: they are empty in this test.
  EXPECT_FALSE(dt_ckmt_grid(2212).filled);
}

TEST_F(DpmStructureFunction, RealPhotonLimitAndSmallXRise) {
  // F2 vanishes for real photons.
  double last = ckmt(0.01, 1.0).f2;
  for (double q2 : {0.1, 0.01, 1e-3, 1e-5, 1e-8}) {
    const double f2 = ckmt(0.01, q2).f2;
    EXPECT_LT(f2, last) << q2;
    last = f2;
  }
  EXPECT_LT(last, 1e-3 * ckmt(0.01, 1.0).f2);
  // At small x the sea rises with a power that grows with Q^2.
  auto slope = [](double q2) {
    return std::log(ckmt(1e-5, q2).f2 / ckmt(1e-4, q2).f2) / std::log(10.0);
  };
  EXPECT_GT(slope(0.1), 0.0);
  EXPECT_GT(slope(1.9), slope(0.1));
  // The second set has its own valence normalisations.
  EXPECT_NE(ckmt(0.3, 1.0, 100).upv, ckmt(0.3, 1.0, 2212).upv);
}

TEST_F(DpmStructureFunction, UnknownSetsStopNamingTheirRoutine) {
  bool stopped = false;
  auto lines = test::dpm_printed([] { ckmt(0.1, 1.0, 7); }, &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " PDF0:   IPAR =   7 not implemented!");
  double a, b, c;
  EXPECT_NE(stop_text([&] { dt_ckmtq0(1.0, 0.1, 7, a, b, c); }).find("CKMTQ0"), std::string::npos);
  float pd[13], f2;
  EXPECT_NE(stop_text([&] { dt_ckmtx(5, 0.1, 5.0, pd, f2); }).find("CKMTX"), std::string::npos);
}

TEST_F(DpmStructureFunction, EmptyGridsStopAboveTheStartingScale) {
  EXPECT_EQ(stop_text([] { ckmt(0.1, 10.0); }), " DT_CKMTX: evolution grids not available");
}

TEST_F(DpmStructureFunction, GridInterpolationReproducesSmoothFunctions) {
  fill_grid(2212, false);
  fill_grid(100, false);
  struct Case {
    int ipar;
    float x, s;
  };
  // Off the x points, between rows, below the first and above the last x point.
  const Case cases[] = {{2212, 0.0013f, 0.05f}, {2212, 0.12f, 0.87f}, {2212, 0.63f, 1.31f},
                        {2212, 0.0005f, 0.3f},  {2212, 0.97f, 0.2f},  {100, 0.12f, 0.87f},
                        {100, 0.41f, 1.7f}};
  for (const Case& c : cases)
    for (int i = 1; i <= 8; ++i) {
      if ((i == 3 || i == 8) && c.x > 0.95f) continue;
      float v = 0;
      if (c.ipar == 2212)
        dt_ckmtpr(i, 0, c.x, c.s, v);
      else
        dt_ckmtde(i, 0, c.x, c.s, v);
      const double want = synthetic(i, c.x, c.s);
      EXPECT_NEAR(v, want, 2e-4 * want) << c.ipar << " " << i << " " << c.x << " " << c.s;
    }
  float v = 1;
  dt_ckmtpr(3, 0, 0.97f, 0.2f, v);
  EXPECT_EQ(v, 0.0f);
  dt_ckmtpr(8, 0, 0.97f, 0.2f, v);
  EXPECT_EQ(v, 0.0f);
  dt_ckmtpr(1, 0, 0.999f, 0.2f, v);
  EXPECT_EQ(v, 0.0f);
  // The x fit alone: exact at a grid point.
  float row[25];
  for (int k = 0; k < 25; ++k) row[k] = static_cast<float>(synthetic(2, dt_ckmt_xgrid()[k], 0.0));
  EXPECT_NEAR(dt_ckmtff(0.25f, row), synthetic(2, 0.25, 0.0), 1e-5);
}

TEST_F(DpmStructureFunction, EvolvedBranchTakesTheGridDensities) {
  fill_grid(2212, true);
  const double x = 0.05, q2 = 20.0;
  const double s = std::log(std::log(q2 / 0.0529) / std::log(2.0 / 0.0529));
  const Densities d = ckmt(x, q2);
  const double u = synthetic(1, x, s), dq = synthetic(2, x, s), sea = synthetic(3, x, s);
  EXPECT_NEAR(d.usea, sea, 2e-4 * sea);
  EXPECT_EQ(d.usea, d.dsea);
  EXPECT_EQ(d.usea, d.str);
  EXPECT_NEAR(d.upv, u - sea, 3e-4 * u);
  EXPECT_NEAR(d.dnv, dq - sea, 3e-4 * dq);
  EXPECT_NEAR(d.chm, synthetic(8, x, s), 2e-4 * synthetic(8, x, s));
  EXPECT_NEAR(d.gl, synthetic(7, x, s), 2e-4 * synthetic(7, x, s));
  EXPECT_EQ(d.bot + d.top, 0.0);
  // With a flavour-symmetric sea the grid F2 is the parton-model sum.
  float pd[13], f2g;
  dt_ckmtx(2212, x, q2, pd, f2g);
  EXPECT_NEAR(f2g, parton_f2(d), 1e-5 * f2g);
  // Only F2 is smoothed, by a factor that is 1 at the starting scale.
  const Densities d2 = ckmt(x, 2.0);
  dt_ckmtx(2212, x, 2.0, pd, f2g);
  EXPECT_NEAR(d2.f2, f2g, 1e-9 * f2g);
  EXPECT_NE(d.f2, static_cast<double>(f2g));
  // Above x = 0.9985 every grid value and so F2 vanish.
  EXPECT_EQ(ckmt(0.999, 20.0).f2, 0.0);
}

} // namespace
} // namespace voran
