// Laser-backscattering and beamstrahlung photon drivers, the sampling from a tabulated density
// and the scaled Bessel function I0.
#include <cmath>

#include "drivers_support.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

using PhotonBeamTest = DriverTest;

TEST_F(PhotonBeamTest, TabulatedDensitiesAreSampledByTheirLinearInterpolation) {
  const int n = 40000, nb = 20;
  struct Case {
    std::vector<double> x, f;
    double (*density)(double);
  };
  const Case cases[] = {{{0, 1}, {0, 1}, [](double x) { return 2 * x; }},
                        {{0.2, 0.7}, {3, 3}, [](double) { return 1.0; }},
                        {{0, 0.5, 1}, {1, 0, 1}, [](double x) { return std::abs(2 * x - 1); }}};
  for (const Case& c : cases) {
    const int nd = static_cast<int>(c.x.size());
    std::vector<double> fint(nd);
    double x = 0;
    wkt_samp1d(-1, c.x.data(), c.f.data(), fint.data(), nd, x);
    const double lo = c.x.front(), hi = c.x.back(), w = (hi - lo) / nb;
    std::vector<double> cnt(nb, 0), exp(nb, 0);
    for (int i = 0; i < n; ++i) {
      wkt_samp1d(1, c.x.data(), c.f.data(), fint.data(), nd, x);
      ASSERT_GE(x, lo);
      ASSERT_LE(x, hi);
      cnt[std::min(nb - 1, static_cast<int>((x - lo) / w))] += 1;
    }
    for (int b = 0; b < nb; ++b) exp[b] = simpson(c.density, lo + b * w, lo + (b + 1) * w, 20);
    EXPECT_LT(chi2(cnt, exp), 19 + 5 * std::sqrt(38.0)) << nd;
  }
  poinou.lpri = 5;
  double x = 7, fint[2] = {};
  const double xs[2] = {0, 1}, fs[2] = {1, 1};
  auto out = printed([&] { wkt_samp1d(3, xs, fs, fint, 2, x); });
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(count_containing(out, "WKT_SAMP1D: invalid option Imode:      3"), 1);
}

TEST_F(PhotonBeamTest, ScaledBesselFunctionMatchesI0WithinTheApproximationError) {
  EXPECT_NEAR(wkt_expbessi0(0), 1.0, 1e-12);
  EXPECT_NEAR(wkt_expbessi0(10), 0.1278, 5e-5);
  for (double x : {0.1, 1.0, 3.7, 3.75, 5.0, 20.0, 300.0}) {
    const double ref = std::exp(-x) * std::cyl_bessel_i(0.0, x);
    EXPECT_NEAR(wkt_expbessi0(x), ref, 2e-7 * std::max(1.0, ref * std::sqrt(x))) << x;
    EXPECT_EQ(wkt_expbessi0(-x), wkt_expbessi0(x));
  }
}

// Compton spectrum of laser light backscattered off an electron beam (unnormalised).
double compton(double y, double x, double p) {
  const double r = y / (x * (1 - y));
  return 1 / (1 - y) - y + (2 * r - 1) * (2 * r - 1) - x * p * r * (2 * r - 1) * (2 - y);
}

TEST_F(PhotonBeamTest, LaserPhotonsFollowTheComptonSpectrumUpToTheirKinematicEnd) {
  poinou.lpri = 5;
  auto& f = pofcut;
  f.ymin1 = f.ymin2 = 0.05;
  f.ymax1 = f.ymax2 = 0.95;
  f.ecmin = 1.0;
  const int n = 20000;
  // rho = 0: the photon beams overlap completely, every pair has weight 1.
  auto out = printed([&] { wkt_ggblsr(n, 250, 250, -0.8, 0.8, 4.8, 4.8, 0.0, 1.0); });
  EXPECT_NEAR(f.ymax1, 4.8 / 5.8, 1e-15);
  EXPECT_NEAR(f.ymax2, 4.8 / 5.8, 1e-15);
  EXPECT_EQ(scripted.calls.front().p1[3], 250 * f.ymax1);
  const auto v = numbers_after(out, "EFFECTIVE WEIGHT (FLUX,TOTAL)");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], scripted.sigmax);
  const int nb = 12;
  const double lo = 0.05, w = (f.ymax1 - lo) / nb;
  std::vector<double> c1(nb, 0), c2(nb, 0), e1(nb, 0), e2(nb, 0);
  for (const auto& e : accepted()) {
    c1[std::min(nb - 1, static_cast<int>((e.y1 - lo) / w))] += 1;
    c2[std::min(nb - 1, static_cast<int>((e.y2 - lo) / w))] += 1;
    EXPECT_NEAR(e.ecm, 2 * 250 * std::sqrt(e.y1 * e.y2), 1e-9 * e.ecm);
  }
  for (int b = 0; b < nb; ++b) {
    e1[b] =
        simpson([](double y) { return compton(y, 4.8, -0.8); }, lo + b * w, lo + (b + 1) * w, 20);
    e2[b] =
        simpson([](double y) { return compton(y, 4.8, 0.8); }, lo + b * w, lo + (b + 1) * w, 20);
  }
  // The driver's 50-point table is linear between its points: a little above the statistics.
  EXPECT_LT(chi2(c1, e1), 11 + 6 * std::sqrt(22.0));
  EXPECT_LT(chi2(c2, e2), 11 + 6 * std::sqrt(22.0));
  EXPECT_GT(chi2(c1, e2), chi2(c1, e1)); // the two helicities give different spectra

  // Limits below the minimum: refused before any initialisation.
  scripted = ScriptedEvents{};
  f.ymin1 = 0.9;
  out = printed([&] { wkt_ggblsr(10, 250, 250, 0, 0, 4.8, 4.8, 0, 1); });
  EXPECT_TRUE(scripted.calls.empty());
  EXPECT_EQ(count_containing(out, "WKT_GGBLSR:ERROR: invalid Ymin1,Ymin2"), 1);
}

TEST_F(PhotonBeamTest, NearlyRoundSpotsGiveTheSameOverlapByClosedFormAndAzimuthalSum) {
  auto& f = pofcut;
  const int n = 4000;
  std::vector<double> accept;
  for (double a : {1.0005, 1.002}) {
    scripted = ScriptedEvents{};
    f.ymin1 = f.ymin2 = 0.05;
    f.ymax1 = f.ymax2 = 0.95;
    f.ecmin = 1.0;
    poinou.lpri = 5;
    auto out = printed([&] { wkt_ggblsr(n, 250, 250, 0, 0, 4.8, 4.8, 1.5, a); });
    const auto v = numbers_after(out, "EFFECTIVE WEIGHT (FLUX,TOTAL)");
    ASSERT_EQ(v.size(), 2u);
    accept.push_back(v[0]);
  }
  // Mean overlap weight (itry / itrw) well below 1 and the same for both forms.
  EXPECT_LT(accept[0], 0.9);
  EXPECT_NEAR(accept[0], accept[1], 4 * std::sqrt(accept[0] * (1 - accept[0]) / n));
}

// Beamstrahlung spectrum of the driver's parametrisation at Upsilon ypsi and photons per
// electron angam.
double beamstrahlung(double y, double ypsi, double angam) {
  const double akap = 2.0 / 3.0 / ypsi, ww = 1 / (6 * std::sqrt(akap));
  const double g = 1 - 0.5 * std::pow(1 - y, 2.0 / 3.0) *
                           ((1 + y) * std::sqrt(1 + std::pow(ypsi, 2.0 / 3.0)) + 1 - y);
  return std::cbrt(akap) / std::tgamma(1.0 / 3.0) * std::pow(y, -2.0 / 3.0) *
         std::pow(1 - y, -1.0 / 3.0) * std::exp(-akap * y / (1 - y)) *
         ((1 - ww) / g * (1 - (1 - std::exp(-g * angam)) / (g * angam)) +
          ww * (1 - (1 - std::exp(-angam)) / angam));
}

TEST_F(PhotonBeamTest, BeamstrahlungPhotonsFollowTheSpectrumOfTheBunch) {
  poinou.lpri = 5;
  auto& f = pofcut;
  f.ymin1 = 0.1;
  f.ymax1 = 0.95; // the spectrum is taken up to 0.9
  f.ymin2 = 0.5;  // side 2 limits are not used
  f.ymax2 = 0.6;
  f.ecmin = 1.0;
  const double ee = 250, sigx = 5e-4, sigy = 5e-6, sigz = 0.3, aeb = 1e10;
  // Upsilon 0 on the card: computed from the bunch, 5 r_e^2 gamma N / (6 alpha sz (sx + sy)).
  double ypsi = 0;
  auto out = printed([&] { wkt_ggbeam(1, ee, ypsi, sigx, sigy, sigz, aeb); });
  const double re = 2.818e-12, gam = ee / 5.12e-4;
  EXPECT_NEAR(ypsi, 5 * re * re * gam * aeb * 137 / (6 * sigz * (sigx + sigy)), 1e-3 * ypsi);
  EXPECT_EQ(count_containing(out, "WKT_GGBEAM: beamstrahlung parameter:"), 1);
  EXPECT_EQ(count_containing(out, "WKT_GGBEAM:NO OUTPUT OF HISTOGRAMS   1"), 1);
  EXPECT_EQ(scripted.calls.front().p1[3], 0.9 * ee);
  EXPECT_EQ(scripted.calls.front().p2[3], 0.9 * ee);

  scripted = ScriptedEvents{};
  ypsi = 1.0;
  const int n = 20000;
  out = printed([&] { wkt_ggbeam(n, ee, ypsi, sigx, sigy, sigz, aeb); });
  EXPECT_EQ(ypsi, 1.0);
  const double angam =
      ypsi * 5 * sigz * 5.12e-4 / (37538 * re * ee) / std::sqrt(1 + std::pow(ypsi, 2.0 / 3.0));
  // The table's first interval is counted twice (its two first bins both start at the lower
  // limit): the comparison starts above it.
  const double delly = std::log(9.0) / 99;
  const int nb = 10;
  const double l0 = std::log(0.1) + delly, dl = (std::log(0.9) - l0) / nb;
  std::vector<double> c1(nb, 0), c2(nb, 0), w(nb, 0);
  for (const auto& e : accepted()) {
    ASSERT_GE(e.y1, 0.1 * (1 - 1e-12));
    ASSERT_LE(e.y2, 0.9 * (1 + 1e-12));
    if (std::log(e.y1) >= l0)
      c1[std::min(static_cast<int>((std::log(e.y1) - l0) / dl), nb - 1)] += 1;
    if (std::log(e.y2) >= l0)
      c2[std::min(static_cast<int>((std::log(e.y2) - l0) / dl), nb - 1)] += 1;
  }
  for (int b = 0; b < nb; ++b)
    w[b] = simpson([&](double t) { return std::exp(t) * beamstrahlung(std::exp(t), ypsi, angam); },
                   l0 + b * dl, l0 + (b + 1) * dl, 40);
  EXPECT_LT(chi2(c1, w), 9 + 5 * std::sqrt(18.0));
  EXPECT_LT(chi2(c2, w), 9 + 5 * std::sqrt(18.0));
  // No cut rejects: the run's flux is the square of the spectrum's integral (within the
  // table's sum: 100 points over 99 intervals, about 1 % above it).
  const double flux =
      simpson([&](double t) { return std::exp(t) * beamstrahlung(std::exp(t), ypsi, angam); },
              std::log(0.1), std::log(0.9), 400);
  const auto v = numbers_after(out, "EFFECTIVE WEIGHT (FLUX,TOTAL)");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0], flux * flux, 0.03 * flux * flux);

  // A lower limit that is not positive has no logarithm: refused.
  scripted = ScriptedEvents{};
  f.ymin1 = 0;
  out = printed([&] { wkt_ggbeam(5, ee, ypsi, sigx, sigy, sigz, aeb); });
  EXPECT_TRUE(scripted.calls.empty());
  EXPECT_EQ(count_containing(out, "WKT_GGBEAM:ERROR:"), 1);
  // No events requested: a message and no run.
  f.ymin1 = 0.1;
  out = printed([&] { wkt_ggbeam(0, ee, ypsi, sigx, sigy, sigz, aeb); });
  EXPECT_TRUE(scripted.calls.empty());
  EXPECT_EQ(count_containing(out, "WKT_GGBEAM: no events simulated"), 1);
}

} // namespace
} // namespace voran::test
