// Photon-projectile cross sections: the closed-form mass integral against a numerical
// integration of its integrand, the sampled fluctuation masses against their density, the
// kinematics that any two of x, Q^2 and W (or nu) fix, the unsuppressed direct part of the
// photon/hadron generator's tables, and the point-like share drawn in proportion to its cross
// section.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dpm/glauber.hpp"
#include "dpm/photon_xs.hpp"
#include "dpm_support.hpp"
#include "photohadron/cross_sections.hpp"
#include "records/dtpart.hpp"
#include "records/pomdls.hpp"
#include "records/potabl.hpp"

namespace voran {
namespace {

std::string stop_text(auto&& f) {
  try {
    f();
  } catch (const rt::Stop& s) { return s.message; }
  return "<no stop>";
}

// Simpson rule in ln(M^2 + Q^2) of f(M^2) dM^2 from lo to hi.
template <typename F>
double integrate_m2(F f, double lo, double hi, double q2, int n = 20000) {
  const double a = std::log(lo + q2), b = std::log(hi + q2), h = (b - a) / n;
  double sum = 0;
  for (int k = 0; k <= n; ++k) {
    const double u = std::exp(a + k * h), m2 = u - q2;
    const double w = (k == 0 || k == n) ? 1.0 : (k % 2 ? 4.0 : 2.0);
    sum += w * f(m2) * u;
  }
  return sum * h / 3.0;
}

class DpmPhotonXs : public ::testing::Test {
protected:
  // The photon/hadron generator's tables and model parameters are set here and given back.
  Potabl saved_tables = potabl;
  Pomdls saved_model = pomdls;
  void TearDown() override {
    potabl = saved_tables;
    pomdls = saved_model;
    dt_poilik_forget();
  }
  void SetUp() override {
    test::reset_dpm_setup();
    dt_poilik_forget();
    dtvdmp.ishad(1) = dtvdmp.ishad(2) = dtvdmp.ishad(3) = 1;
    dtprta.ijproj = 7;
    // Tables of the photon/hadron generator at 1, 10, 100, 1000 GeV: the total cross section
    // 10 ln W mb and the direct component 0.1 ln W mb, both linear in ln W, so that the logarithmic
    // interpolation is exact.
    potabl = Potabl();
    potabl.isimax = 4;
    for (int i = 1; i <= 4; ++i) {
      const double e = std::pow(10.0, i - 1);
      potabl.sigecm(1, i) = e;
      potabl.sigtab(1, 1, i) = 10.0 * std::log(e);
      potabl.sigtab(1, 28, i) = 5.0;
      potabl.sigtab(1, 29, i) = 0.1 * std::log(e);
    }
    // A pure rho form factor.
    pomdls.parmdl = {};
    pomdls.parmdl(27) = 1.0;
    pomdls.parmdl(31) = 0.6;
    pomdls.parmdl(32) = pomdls.parmdl(33) = pomdls.parmdl(34) = 1.0;
  }
  static double rho_ff(double q2) {
    return (1.0 + q2 / 2.4) / ((1.0 + q2 / 0.6) * (1.0 + q2 / 0.6));
  }
};

TEST_F(DpmPhotonXs, MassIntegralAgreesWithItsIntegrand) {
  struct Case {
    double rl2, eps, q2, lo, hi;
  };
  const Case cases[] = {{2.0, 0.0, 0.01, 0.18, 16.0},
                        {2.0, 0.4, 3.0, 0.6, 121.0},
                        {0.0, 0.4, 0.5, 0.18, 400.0},
                        {-1.0, 0.0, 3.0, 16.0, 121.0},
                        {0.5, 1.0, 10.0, 1.0, 2500.0}};
  for (const Case& c : cases) {
    dtvdmp.rl2 = c.rl2;
    dtvdmp.epspol = c.eps;
    const double l2 = c.rl2 > 0.0 ? c.rl2 : 0.0;
    auto f = [&](double m2) {
      const double u = m2 + c.q2;
      return (m2 + c.eps * c.q2) / (u * u * (u + l2));
    };
    const double want = integrate_m2(f, c.lo, c.hi, c.q2);
    EXPECT_NEAR(dt_rm2(c.lo, c.hi, c.q2), want, 1e-8 * want) << c.rl2 << " " << c.q2;
    EXPECT_EQ(dt_rm2(c.lo, c.lo, c.q2), 0.0);
  }
  // With the charge factor over the whole mass range of x and Q^2.
  dtvdmp.rl2 = 2.0;
  dtvdmp.epspol = 0.2;
  const double x = 0.001, q2 = 1.0, m = dtpart.aam(1);
  const double w2 = (1.0 - x) * q2 / x + m * m;
  const double hi = std::pow(std::sqrt(w2) - m, 2), lo = std::pow(3.0 * dtpart.aam(13), 2);
  auto f = [&](double m2) {
    const double u = m2 + q2;
    return (m2 + 0.2 * q2) / (u * u * (u + 2.0));
  };
  // The charge factor is constant on each mass interval.
  const double want = 2.0 * integrate_m2(f, lo, 16.0, q2) +
                      10.0 / 3.0 * integrate_m2(f, 16.0, 121.0, q2) +
                      11.0 / 3.0 * integrate_m2(f, 121.0, hi, q2);
  EXPECT_NEAR(dt_rrm2(x, q2), want, 1e-8 * want);
}

TEST_F(DpmPhotonXs, SampledMassesFollowTheirDensity) {
  const double q2 = 0.5, w = 30.0, m = dtpart.aam(1);
  const double lo = std::pow(3.0 * dtpart.aam(13), 2), hi = std::pow(w - m, 2);
  auto density = [&](double m2) {
    const double r = m2 <= 16.0 ? 2.0 : (m2 <= 121.0 ? 10.0 / 3.0 : 11.0 / 3.0);
    return r * m2 / ((m2 + q2) * (m2 + q2));
  };
  constexpr int nbin = 20, n = 200000;
  const double a = std::log(lo + q2), b = std::log(hi + q2);
  std::vector<double> expect(nbin);
  double total = 0;
  for (int k = 0; k < nbin; ++k) {
    const double ulo = std::exp(a + (b - a) * k / nbin) - q2;
    const double uhi = std::exp(a + (b - a) * (k + 1) / nbin) - q2;
    expect[k] = integrate_m2(density, ulo, uhi, q2, 2000);
    total += expect[k];
  }
  std::vector<int> count(nbin, 0);
  for (int i = 0; i < n; ++i) {
    const double m2 = dt_sam2(q2, w);
    ASSERT_GE(m2, lo * (1 - 1e-12));
    ASSERT_LE(m2, hi * (1 + 1e-12));
    const int k = std::min(nbin - 1, static_cast<int>((std::log(m2 + q2) - a) / (b - a) * nbin));
    ++count[k];
  }
  double chi2 = 0;
  for (int k = 0; k < nbin; ++k) {
    const double e = n * expect[k] / total;
    chi2 += (count[k] - e) * (count[k] - e) / e;
  }
  EXPECT_LT(chi2, 43.8) << "chi-square of 19 degrees of freedom at 0.1 %";
}

TEST_F(DpmPhotonXs, TwoOfXQ2AndWFixTheKinematics) {
  const double m = dtpart.aam(1);
  double stot, sine, sdir;
  // x = 0.1 and Q^2 = 10: W^2 = 90 + m^2.
  dt_siggp(0.1, 10.0, 0.0, 0.0, stot, sine, sdir);
  const double w = std::sqrt(90.0 + m * m), f = rho_ff(10.0);
  EXPECT_NEAR(stot, f * 10.0 * std::log(w) - f * 0.1 * std::log(w) + 0.1 * std::log(w), 1e-12);
  // The direct part is not suppressed by the form factor, the resolved part is.
  EXPECT_NEAR(sdir, 0.1 * std::log(w), 1e-12);
  EXPECT_NEAR(sine, 5.0 * f, 1e-12);
  // nu alone: W^2 = m^2 + 2 nu m, with the virtuality of a real photon, 1e-4.
  dt_siggp(0.0, 0.0, 0.0, 10.0, stot, sine, sdir);
  const double w2 = std::sqrt(m * m + 20.0 * m), f2 = rho_ff(1e-4);
  EXPECT_NEAR(stot, f2 * 9.9 * std::log(w2) + 0.1 * std::log(w2), 1e-12);
  // Nothing to derive from.
  EXPECT_EQ(stop_text([&] { dt_siggp(0.0, 5.0, 0.0, 0.0, stot, sine, sdir); }),
            " SIGGP: inconsistent input");
  // Above the tables: the last point, with a warning on every call.
  bool stopped = false;
  auto lines = test::dpm_printed(
      [&] {
        dt_siggp(0.0, 1e-4, 5000.0, 0.0, stot, sine, sdir);
        dt_siggp(0.0, 1e-4, 6000.0, 0.0, stot, sine, sdir);
      },
      &stopped);
  EXPECT_FALSE(stopped);
  int warnings = 0;
  for (const auto& l : lines) warnings += l.find("SIGGP:WARNING:TOO HIGH ENERGY") == 1;
  EXPECT_EQ(warnings, 2);
  EXPECT_NEAR(stot, rho_ff(1e-4) * 9.9 * std::log(1000.0) + 0.1 * std::log(1000.0), 1e-9);
  // Without the photon/hadron generator's form-factor parameters nothing can be divided by it.
  pomdls.parmdl(31) = 0.0;
  EXPECT_NE(stop_text([&] { dt_siggp(0.1, 10.0, 0.0, 0.0, stot, sine, sdir); }).find("PARMDL"),
            std::string::npos);
  pomdls.parmdl(31) = 0.6;
  pomdls.parmdl(27) = 0.0;
  EXPECT_NE(stop_text([&] { dt_siggp(0.1, 10.0, 0.0, 0.0, stot, sine, sdir); }).find("PARMDL"),
            std::string::npos);
}

TEST_F(DpmPhotonXs, FluctuationCrossSectionReproducesThePhotonCrossSection) {
  // Model 4: the fluctuations weighted by the mass integral give back the photon-proton cross
  // section of the tables; x and Q^2 not positive mean 1e-4.
  const double x = 0.002, q2 = 0.3;
  double stot, sine, sdir;
  dt_siggp(x, q2, 0.0, 0.0, stot, sine, sdir);
  const double alpha = 1.0 / 137.0;
  EXPECT_NEAR(alpha / (3.0 * std::numbers::pi) * dt_rrm2(x, q2) * dt_sigvp(x, q2), stot,
              1e-12 * stot);
  EXPECT_EQ(dt_sigvp(0.0, 0.0), dt_sigvp(1e-4, 1e-4));
  // Model 1 below Q^2 = 2: the same identity with F2 of the structure function.
  dtvdmp.modega = 1;
  dt_siggp(x, q2, 0.0, 0.0, stot, sine, sdir);
  EXPECT_NEAR(alpha / ((1.0 - x) * 3.0 * std::numbers::pi) * dt_rrm2(x, q2) * dt_sigvp(x, q2), stot,
              1e-10 * stot);
  EXPECT_GT(stot, 0.05);
  EXPECT_LT(stot, 0.5) << "a photon-proton cross section of order 0.1 mb";
  // The mass-integral model asks for the fluctuation cross section, which it cannot give.
  dtvdmp.modega = 2;
  EXPECT_EQ(stop_text([&] { dt_siggp(x, q2, 0.0, 0.0, stot, sine, sdir); }),
            " DT_SIGVP: F2 not defined for this MODEGA !");
}

TEST_F(DpmPhotonXs, PointLikeShareIsDrawnInProportionToItsCrossSection) {
  const double w = 100.0, q2 = 1e-4;
  double stot, sine, sdir;
  dt_siggp(0.0, q2, w, 0.0, stot, sine, sdir);
  const double an = dt_sano(w);
  EXPECT_NEAR(an, 0.105 * 0.011905, 1e-12);
  const double dir = 0.1 * std::log(w);
  // At Q^2 near 0 the form factor is 1 and the point-like share is its part of the total.
  int ipnt = -1;
  double rpnt = 0;
  const long long before = test::host_draws();
  dt_poilik(1, 1, w, q2, ipnt, rpnt, 1);
  EXPECT_EQ(test::host_draws() - before, 1);
  EXPECT_NEAR(rpnt, (dir + an) / stot, 1e-3 * rpnt);
  int n1 = 0, n2 = 0;
  constexpr int n = 200000;
  for (int i = 0; i < n; ++i) {
    dt_poilik(1, 1, w, q2, ipnt, rpnt, 1);
    n1 += ipnt == 1;
    n2 += ipnt == 2;
  }
  const double p1 = dir / (dir + an) * rpnt, p2 = an / (dir + an) * rpnt;
  EXPECT_NEAR(n1, n * p1, 4.0 * std::sqrt(n * p1));
  EXPECT_NEAR(n2, n * p2, 4.0 * std::sqrt(n * p2));
  // Without the direct and anomalous switches the photon is never point-like.
  dtvdmp.ishad(1) = 0;
  dtvdmp.ishad(2) = 0;
  dt_poilik(1, 1, 200.0, q2, ipnt, rpnt, 1);
  EXPECT_EQ(rpnt, 0.0);
  EXPECT_EQ(ipnt, 0);
  // On a nucleus: the point-like parts of its nucleons against the nuclear cross section.
  dtvdmp.ishad(1) = dtvdmp.ishad(2) = 1;
  dtglxs.xspro(1, 1, 3) = 1.5;
  dt_poilik(12, 3, w, q2, ipnt, rpnt, 2);
  EXPECT_NEAR(rpnt, 12.0 * (dir + an) / 1.5, 1e-3 * rpnt);
  dtglxs.xspro(1, 1, 3) = 0.0;
  EXPECT_NE(stop_text([&] { dt_poilik(12, 3, w, q2, ipnt, rpnt, 2); }).find("POILIK"),
            std::string::npos);
}

} // namespace
} // namespace voran
