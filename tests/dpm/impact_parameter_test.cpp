// Impact-parameter sampling: on a table whose inverse is a quadratic in the uniform number the
// three-site interpolation is exact, so the sampled b (less the half-site shift of the ring
// centres) follows the tabulated distribution (Kolmogorov-Smirnov); central collisions,
// cross-section windows and the host's table of the current configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dpm/glauber.hpp"
#include "dpm/glauber_event.hpp"
#include "dpm_support.hpp"
#include "records/dpm2gl.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/toni.hpp"

namespace voran {
namespace {

std::string stop_text(auto&& f) {
  try {
    f();
  } catch (const rt::Stop& s) { return s.message; }
  return "<no stop>";
}

constexpr double kR = 12.0; // the table reaches 1 at b = kR
// b(y) = kR (y + y^2)/2 and its inverse, the tabulated cumulative distribution.
double b_of(double y) { return kR * (y + y * y) / 2.0; }
double cdf(double b) {
  return b <= 0 ? 0.0 : (b >= kR ? 1.0 : (-1.0 + std::sqrt(1.0 + 8.0 * b / kR)) / 2.0);
}

// Kolmogorov-Smirnov distance of the sample from the cdf.
double ks(std::vector<double> v, double (*f)(double)) {
  std::sort(v.begin(), v.end());
  const double n = v.size();
  double d = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    d = std::max({d, std::abs((i + 1) / n - f(v[i])), std::abs(i / n - f(v[i]))});
  return d;
}

class DpmImpactParameter : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dtimpa = Dtimpa();
    dt_modb_forget();
    // Entry 3: 49 sites of step kR/48, the radii of C-12 on Ag-108.
    Dtglam& g = dtglam;
    g.nsiteb = 49;
    g.bstep(3) = kR / 48.0;
    g.bmax(3) = kR + 1.0;
    for (int i = 1; i <= 49; ++i) g.bsite(0, 1, 3, i) = cdf((i - 1) * g.bstep(3));
    g.rash(1) = 2.45;
    g.rbsh(3) = 5.3;
    g.rash(3) = 4.0;
    g.rbsh(1) = 4.0;
  }
  std::vector<double> draw(int nidx, int n = 20000) {
    std::vector<double> v(n);
    for (double& b : v) dt_modb(b, nidx);
    return v;
  }
};

TEST_F(DpmImpactParameter, SampledImpactParametersFollowTheTable) {
  const double half = 0.5 * dtglam.bstep(3);
  std::vector<double> v = draw(-3);
  for (double& b : v) b -= half;
  EXPECT_LT(ks(v, cdf), 1.63 / std::sqrt(v.size())) << "KS at 1 %";
  // Capped at the table's largest impact parameter.
  dtglam.bmax(3) = 6.0;
  v = draw(-3, 2000);
  EXPECT_LE(*std::max_element(v.begin(), v.end()), 6.0);
  EXPECT_EQ(*std::max_element(v.begin(), v.end()), 6.0);
}

TEST_F(DpmImpactParameter, CentralCollisions) {
  dtimpa.icentr = 2;
  // Radii of entry 3 with nidx > 0: projectile entry 3, target entry 1, equal.
  std::vector<double> v = draw(3, 20000);
  double mean2 = 0;
  for (double b : v) {
    EXPECT_LT(b, 0.3 * 4.0);
    mean2 += b * b / v.size();
  }
  EXPECT_NEAR(mean2, 0.5 * 1.2 * 1.2, 0.02 * 0.72) << "b^2 uniform below (0.3 R)^2";
  v = draw(-3, 5000);
  const double lim = std::sqrt(1.4) * (5.3 - 2.45);
  for (double b : v) EXPECT_LT(b, lim);
  EXPECT_GT(*std::max_element(v.begin(), v.end()), 0.95 * lim);
}

TEST_F(DpmImpactParameter, WindowsAndTheirCrossSectionShare) {
  // A fraction: the window starts at 0 and ends where 10 % of the cross section lie.
  dtimpa.icentr = -100;
  dtimpa.xsfrac = 0.1;
  dtimpa.bimin = 3.0;
  dtglxs.xspro(1, 1, 3) = 800.0;
  bool stopped = false;
  std::vector<double> v;
  auto lines = test::dpm_printed([&] { v = draw(-3, 5000); }, &stopped);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(dtimpa.bimin, 0.0);
  EXPECT_NEAR(dtimpa.bimax, b_of(0.1), 0.01);
  for (double b : v) EXPECT_LE(b, dtimpa.bimax);
  EXPECT_GT(*std::max_element(v.begin(), v.end()), 0.9 * dtimpa.bimax);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[1], " DT_MODB:      Biasing in impact parameter");
  bool share = false;
  for (const auto& l : lines) share |= l == "     corresponding cross section :    80.000 mb";
  EXPECT_TRUE(share);
}

TEST_F(DpmImpactParameter, WindowGivenInFermiBecomesAShare) {
  dtimpa.icentr = -1;
  dtimpa.bimin = 2.0;
  dtimpa.bimax = 4.0;
  dtglxs.xspro(1, 1, 3) = 500.0;
  auto lines = test::dpm_printed([&] { draw(-3, 3000); });
  EXPECT_NEAR(dtimpa.xsfrac, cdf(4.0) - cdf(2.0), 2e-3);
  bool pct = false;
  for (const auto& l : lines) pct |= l.find("percentage of cross section :") == 5;
  EXPECT_TRUE(pct);
  // Only impact parameters inside the window come out, in the table's proportions.
  std::vector<double> v = draw(-3, 20000);
  const double half = 0.5 * dtglam.bstep(3);
  double inner = 0;
  for (double b : v) {
    EXPECT_GE(b, 2.0);
    EXPECT_LE(b, 4.0);
    inner += (b - half < 3.0 - half) ? 1.0 / v.size() : 0.0;
  }
  const double want = (cdf(3.0 - half) - cdf(2.0 - half)) / (cdf(4.0 - half) - cdf(2.0 - half));
  EXPECT_NEAR(inner, want, 0.015);
}

TEST_F(DpmImpactParameter, ShareOfAWindowAndWindowsOffTheTable) {
  double frac = 0, blo = 20.0, bhi = 30.0;
  dt_getbxs(frac, blo, bhi, 3);
  EXPECT_EQ(frac, 0.0) << "a window beyond the last site holds nothing";
  frac = 0.5;
  dt_getbxs(frac, blo, bhi, 3);
  EXPECT_EQ(blo, 0.0);
  EXPECT_NEAR(bhi, b_of(0.5), 0.01);
  frac = 0.0;
  blo = 0.0;
  bhi = 1.0e10;
  dt_getbxs(frac, blo, bhi, 3);
  EXPECT_NEAR(frac, 1.0, 1e-12);
  // A narrow window returns its lower end.
  dtimpa.icentr = -1;
  dtimpa.bimin = 5.0;
  dtimpa.bimax = 5.0005;
  double b = 0;
  dt_modb(b, -3);
  EXPECT_EQ(b, 5.0);
}

TEST_F(DpmImpactParameter, WindowOutsideTheTableStops) {
  dtimpa.icentr = -1;
  dtimpa.bimin = 20.0;
  dtimpa.bimax = 30.0;
  double b = 0;
  EXPECT_NE(stop_text([&] { dt_modb(b, -3); }).find("DT_MODB"), std::string::npos);
}

// The host's table of the configuration, from a ready-made set of C-12 on Pb-208 (the same
// distribution in every momentum bin).
void write_host_set() {
  std::filesystem::create_directories("kanlix");
  std::FILE* f = std::fopen("kanlix/GLAUBTAR.DAT", "w");
  const double step = kR / 79.0;
  std::fprintf(f, " NUCLEUS  %10d%10d%10d%10d\n", 12, 6, 208, 82);
  std::fprintf(f, "%10.5f%10.5f%10.5f%10.5f\n", 4.0 * kR, step, 2.45, 6.6);
  for (int bin = 1; bin <= 24; ++bin)
    for (int i = 0; i < 200; ++i)
      std::fprintf(f, "%16.8E%s", i < 80 ? cdf(i * step) : 1.0, i % 5 == 4 ? "\n" : "");
  std::fclose(f);
}

TEST_F(DpmImpactParameter, HostTableOfTheConfiguration) {
  test::ScratchCwd cwd("hostb");
  write_host_set();
  oae = Oae();
  dpm2gl = Dpm2gl();
  dpm2gl.ascii = initasciigl();
  ASSERT_EQ(dpm2gl.ascii, 1);
  ASSERT_EQ(dpm2gl.nread, 1);
  dtprta.ip = 12;
  dtprta.it = 208;
  dtprta.ibproj = 1;
  dtltra.pproj = 100.0;
  dtltra.umo = 13.7;
  const double half = 0.5 * kR / 79.0;
  std::vector<double> v(20000);
  double y = 0;
  for (double& b : v) {
    fl_modb(b, -2, y);
    EXPECT_LE(b, toni.info(1));
    b -= half;
  }
  EXPECT_LT(ks(v, cdf), 1.63 / std::sqrt(v.size()));
  EXPECT_GT(y, 0.0);
  // The radii of the host table become those of the configuration.
  EXPECT_EQ(dtglam.rash(1), toni.info(3));
  EXPECT_EQ(dtglam.rbsh(2), toni.info(4));
  // Host-mode biasing uses the host's table.
  dtimpa.icentr = -100;
  dtimpa.xsfrac = 0.5;
  double b = 0;
  dt_modb(b, -2);
  EXPECT_NEAR(dtimpa.bimax, b_of(0.5), 0.02);
  for (int i = 0; i < 2000; ++i) {
    dt_modb(b, -2);
    EXPECT_LE(b, dtimpa.bimax);
  }
}

} // namespace
} // namespace voran
