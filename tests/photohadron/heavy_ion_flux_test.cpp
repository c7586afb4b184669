// Equivalent-photon fluxes of fast nuclei: the Bessel approximations against the library
// functions within the published error bounds, the closed-form flux outside the radius against
// its reference values and against the integrated density, the inner overlap integral against
// a brute-force quadrature, and the overlap luminosity of lead beams.
#include <cmath>
#include <numbers>

#include "photohadron/heavy_ion_flux.hpp"
#include "photohadron_support.hpp"

namespace voran::test {
namespace {

using HeavyIonFluxTest = PhotohadronTest;

// Composite Simpson rule with n (even) panels.
template <typename F>
double simpson(F&& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
  return s * h / 3.0;
}

TEST_F(HeavyIonFluxTest, BesselFunctionsStayWithinThePublishedErrorBounds) {
  // Each branch with the quantity the book bounds and its bound: the small-argument I forms
  // bound I0 and I1/x, the large-argument forms the scaled x^1/2 e^-x I, e^x x^1/2 K.
  struct Branch {
    const char* name;
    double lo, hi, bound;
    double (*ours)(double);
    double (*ref)(double);
  };
  const Branch table[] = {
      {"I0 small", -3.7, 3.7, 1.6e-7, [](double x) { return wkt_bessi0(x); },
       [](double x) { return std::cyl_bessel_i(0.0, std::abs(x)); }},
      {"I0 large", 3.75, 40, 1.9e-7,
       [](double x) { return std::sqrt(x) * std::exp(-x) * wkt_bessi0(x); },
       [](double x) { return std::sqrt(x) * std::exp(-x) * std::cyl_bessel_i(0.0, x); }},
      {"I1 small", 0.01, 3.7, 8e-9, [](double x) { return wkt_bessi1(x) / x; },
       [](double x) { return std::cyl_bessel_i(1.0, x) / x; }},
      {"I1 large", 3.75, 40, 2.2e-7,
       [](double x) { return std::sqrt(x) * std::exp(-x) * wkt_bessi1(x); },
       [](double x) { return std::sqrt(x) * std::exp(-x) * std::cyl_bessel_i(1.0, x); }},
      {"K0 small", 0.01, 1.99, 1e-8, [](double x) { return wkt_bessk0(x); },
       [](double x) { return std::cyl_bessel_k(0.0, x); }},
      {"K0 large", 2.0, 40, 1.9e-7,
       [](double x) { return std::sqrt(x) * std::exp(x) * wkt_bessk0(x); },
       [](double x) { return std::sqrt(x) * std::exp(x) * std::cyl_bessel_k(0.0, x); }},
      {"K1 small", 0.01, 1.99, 8e-9, [](double x) { return x * wkt_bessk1(x); },
       [](double x) { return x * std::cyl_bessel_k(1.0, x); }},
      {"K1 large", 2.0, 40, 2.2e-7,
       [](double x) { return std::sqrt(x) * std::exp(x) * wkt_bessk1(x); },
       [](double x) { return std::sqrt(x) * std::exp(x) * std::cyl_bessel_k(1.0, x); }},
  };
  for (const Branch& b : table) {
    for (int i = 0; i <= 200; ++i) {
      const double x = b.lo + (b.hi - b.lo) * i / 200.0;
      // The published coefficients are rounded to eight decimals: allow that rounding on top.
      // K0 below 2 carries the error of I0 through its -ln(x/2) I0 term.
      const double inherited = b.ours == table[4].ours ? 1.6e-7 * std::abs(std::log(x / 2)) : 0.0;
      EXPECT_NEAR(b.ours(x), b.ref(x), 1.1 * (b.bound + inherited) + 2e-9) << b.name << " x=" << x;
    }
  }
}

TEST_F(HeavyIonFluxTest, BesselSymmetriesAndTheBranchPoints) {
  for (double x : {0.3, 2.0, 3.75, 7.0}) {
    EXPECT_EQ(wkt_bessi0(-x), wkt_bessi0(x)) << x;
    EXPECT_EQ(wkt_bessi1(-x), -wkt_bessi1(x)) << x;
  }
  EXPECT_EQ(wkt_bessi0(0.0), 1.0);
  EXPECT_EQ(wkt_bessi1(0.0), 0.0);
  // The two forms meet at the branch points to the accuracy of the approximations.
  for (auto f : {&wkt_bessk0, &wkt_bessk1}) {
    const double below = f(std::nextafter(2.0, 0.0)), at = f(2.0);
    EXPECT_NEAR(below / at, 1.0, 3e-7);
  }
  for (auto f : {&wkt_bessi0, &wkt_bessi1}) {
    const double below = f(std::nextafter(3.75, 0.0)), at = f(3.75);
    EXPECT_NEAR(below / at, 1.0, 3e-7);
  }
}

TEST_F(HeavyIonFluxTest, FluxOutsideTheRadiusHasItsReferenceValuesAndFalls) {
  // Reference values to their last printed digit; the last two at the lead energies of the
  // overlap test (xi = omega R / gamma with omega 2 and 20 GeV).
  struct Ref {
    double xi, f, tol;
  };
  const double xl = 35.9836 / 2931.77;
  const Ref table[] = {{0.1, 1.23221, 5e-6},       {0.5, 0.337069, 2e-6},
                       {1.0, 0.102434, 5e-6},      {2.0, 0.0118911, 5e-6},
                       {5.0, 2.5759e-5, 2e-5},     {2.0 * xl, 2.11647, 3e-6},
                       {20.0 * xl, 0.697469, 1e-6}};
  for (const Ref& r : table) EXPECT_NEAR(wkt_ggflcl(r.xi) / r.f, 1.0, r.tol) << r.xi;
  double last = wkt_ggflcl(0.01);
  for (double xi = 0.02; xi < 8.0; xi *= 1.1) {
    const double f = wkt_ggflcl(xi);
    EXPECT_LT(f, last) << xi;
    last = f;
  }
}

TEST_F(HeavyIonFluxTest, DensityIntegratedOutsideTheRadiusGivesTheClosedForm) {
  // 2 pi rho n(omega, rho, gamma) integrated from R outwards, in t = ln(rho / R).
  struct Case {
    double w, r, gamma;
  };
  const Case table[] = {{2.0, 35.9836, 2931.77}, {20.0, 35.9836, 2931.77}, {1.0, 10.0, 5.0}};
  for (const Case& c : table) {
    auto f = [&](double t) {
      const double rho = c.r * std::exp(t);
      return 2.0 * std::numbers::pi * rho * rho * wkt_ggfnuc(c.w, rho, c.gamma);
    };
    const double tmax = std::log(60.0 * c.gamma / (c.w * c.r)) + 1.0;
    const double integral = simpson(f, 0.0, tmax, 4000);
    EXPECT_NEAR(integral / wkt_ggflcl(c.w * c.r / c.gamma), 1.0, 2e-6) << c.w << " " << c.gamma;
  }
}

TEST_F(HeavyIonFluxTest, InnerOverlapIntegralMatchesABruteForceQuadrature) {
  pofsrc.radsrc(1) = 35.9836;
  pofsrc.gamsrc(1) = pofsrc.gamsrc(2) = 2931.77;
  pofsrc.pgam(4, 1) = 20.0;
  pofsrc.pgam(4, 2) = 5.0;
  const double r = pofsrc.radsrc(1);
  // b1 = R (the range starts at R), 2.5 R (still at R) and 4 R (from b1 - 2R): the overlap
  // half-angle vanishes where the two nuclei just touch.
  for (double b1 : {r, 2.5 * r, 4.0 * r}) {
    auto integrand = [&](double b2) {
      const double c = (b1 * b1 + b2 * b2 - 4 * r * r) / (2 * b1 * b2);
      const double phi = c >= 1.0 ? 0.0 : (c <= -1.0 ? std::numbers::pi : std::acos(c));
      return b2 * wkt_ggfnuc(20.0, b1, 2931.77) * wkt_ggfnuc(5.0, b2, 2931.77) * phi;
    };
    const double lo = std::max(b1 - 2 * r, r), hi = b1 + 2 * r;
    const double ref = simpson(integrand, lo, hi, 20000);
    EXPECT_NEAR(wkt_ggfaux(b1) / ref, 1.0, 0.01) << b1 / r;
  }
}

TEST_F(HeavyIonFluxTest, OverlapLuminosityOfLeadBeams) {
  // Lead at 2750 GeV per nucleon: radius and Lorentz factor of the nucleus.
  pofsrc.radsrc(1) = 35.9836;
  pofsrc.gamsrc(1) = pofsrc.gamsrc(2) = 2931.77;
  struct Case {
    double w, lov, ratio;
    int intervals;
  };
  const Case table[] = {{2.0, 0.24046, 0.0537, 6}, {20.0, 0.115320, 0.237, 5}};
  for (const Case& c : table) {
    pofsrc.pgam(4, 1) = pofsrc.pgam(4, 2) = c.w;
    const double lov = wkt_ggflcr(0.0);
    EXPECT_NEAR(lov / c.lov, 1.0, 5e-5) << c.w;
    EXPECT_EQ(wkt_ggflcr_intervals(), c.intervals) << c.w;
    const double f = wkt_ggflcl(c.w * 35.9836 / 2931.77);
    EXPECT_NEAR(lov / (f * f), c.ratio, 0.0006) << c.w;
    // The overlap part is a part: below the product of the two fluxes outside R.
    EXPECT_LT(lov, f * f);
  }
}

} // namespace
} // namespace voran::test
