// Lepton-beam photon drivers: limits of the photon fractions, the equivalent-photon spectra
// sampled in fraction and virtuality, the photon helicities, the tagging conditions, the
// kinematics of the photons and scattered leptons, and the run's cross section.
#include <cmath>

#include "drivers_support.hpp"
#include "photohadron/photon_luminosity.hpp"
#include "records/rm64cm.hpp"
#include "support/chi2.hpp"
#include "support/saved.hpp"

namespace voran::test {
namespace {

constexpr double kMe2 = 2.62144e-7; // squared electron mass of the flux, GeV^2

// Equivalent-photon spectrum dN/dy of a lepton (without alpha / 2 pi) integrated over Q^2.
double lepton_flux(double y, double q2min, double q2max, bool longitudinal) {
  const double ql = std::max(q2min, kMe2 * y * y / (1 - y));
  if (ql >= q2max) return 0;
  const double l = std::log(q2max / ql);
  double f = (1 + (1 - y) * (1 - y)) / y * l - 2 * kMe2 * y * (1 / ql - 1 / q2max);
  if (longitudinal) f += 2 * (1 - y) / y * l;
  return f;
}

struct LeptonTest : DriverTest {
  // Each test draws from the generator as a run starts it, whatever an earlier test drew: the
  // acceptance statistics are checked on one known stream.
  Saved<Rm64cm> rn_{rm64cm};
  void SetUp() override {
    DriverTest::SetUp();
    rm64cm = Rm64cm{};
  }
  // Both taggers set, no tagging condition, a c.m. cut that the ranges always pass.
  void tag(double ymin, double ymax, double q2min, double q2max) {
    auto& f = pofcut;
    f.ymin1 = f.ymin2 = ymin;
    f.ymax1 = f.ymax2 = ymax;
    f.q2min1 = f.q2min2 = q2min;
    f.q2max1 = f.q2max2 = q2max;
    f.itag1 = f.itag2 = 3;
    f.ecmin = 0.01;
  }
  void run_epem(int n, double e1 = 50, double e2 = 50) {
    double a = e1, b = e2;
    wkt_ggepem(-1, a, b);
    wkt_ggepem(n, a, b);
  }
};

// Momentum sums: photon = incoming lepton - scattered lepton, and its virtuality.
void expect_closed(int side, double q2) {
  const auto& s = pofsrc;
  double m2 = 0;
  for (int i = 1; i <= 4; ++i) {
    const double d = s.pini(i, side) - s.pfin(i, side);
    EXPECT_NEAR(d, s.pgam(i, side), 1e-9 * std::max(1.0, std::abs(s.pini(4, side))));
    m2 += (i == 4 ? 1 : -1) * s.pgam(i, side) * s.pgam(i, side);
  }
  EXPECT_NEAR(m2, -q2, 1e-6 * std::max(q2, 1e-3));
  EXPECT_EQ(s.pgam(5, side), -std::sqrt(q2));
}

TEST_F(LeptonTest, InitialisationLimitsTheFractionsByTheBeamEnergyAndTheCmsCut) {
  poinou.lpri = 5;
  auto& f = pofcut;
  f.ymin1 = f.ymin2 = 0.0;
  f.ymax1 = 0.9999999;
  f.ymax2 = 0.9;
  f.q2max1 = f.q2max2 = 1.0;
  f.ecmin = 5.0;
  double e1 = 100, e2 = 50;
  auto out = printed([&] { wkt_ggepem(-1, e1, e2); });
  EXPECT_EQ(f.ymax1, 1 - 5.12e-4 / 100);
  EXPECT_EQ(count_containing(out, " WKT_GGEPEM: Ymax1 decreased (old/new) 0.10000E+01 0.99999E+00"),
            1);
  EXPECT_NEAR(f.ymin1, 25.0 / (4 * 100 * 50 * 0.9), 1e-15);
  EXPECT_NEAR(f.ymin2, 25.0 / (4 * 100 * 50 * f.ymax1), 1e-15);
  EXPECT_EQ(count_containing(out, "WKT_GGEPEM: Ymin1 increased (old/new)"), 1);
  ASSERT_EQ(scripted.calls.size(), 1u);
  const auto& k = scripted.calls[0];
  EXPECT_EQ(k.p1[3], f.ymax1 * 100);
  EXPECT_EQ(k.p2[3], f.ymax2 * 50);
  EXPECT_EQ(k.ifpap1, 22);
  EXPECT_EQ(k.ifpap2, 22);
  EXPECT_LE(pomdls.parmdl(19), 5.0);
  // Equal beams: 25 / (4 * 2500 * 0.9).
  f.ymin1 = f.ymin2 = 0.0;
  f.ymax1 = f.ymax2 = 0.9;
  e1 = e2 = 50;
  printed([&] { wkt_ggepem(-1, e1, e2); });
  EXPECT_NEAR(f.ymin1, 0.0027777777777777779, 1e-15);
}

TEST_F(LeptonTest, PhotonFractionsFollowTheEquivalentPhotonSpectrum) {
  for (int helicities : {1, 2}) {
    scripted = ScriptedEvents{};
    pomdls.iswmdl(10) = helicities;
    // Virtualities far below the photon-photon mass: the exact c.m. cut never applies.
    tag(1e-3, 0.9, 0.0, 1e-3);
    const int n = 20000;
    run_epem(n);
    const auto ev = accepted();
    ASSERT_EQ(static_cast<int>(ev.size()), n);
    const int nb = 15;
    const double l0 = std::log(1e-3), dl = (std::log(0.9) - l0) / nb;
    std::vector<double> c1(nb, 0), c2(nb, 0), w(nb, 0);
    for (const auto& e : ev) {
      c1[std::min(nb - 1, static_cast<int>((std::log(e.y1) - l0) / dl))] += 1;
      c2[std::min(nb - 1, static_cast<int>((std::log(e.y2) - l0) / dl))] += 1;
    }
    for (int b = 0; b < nb; ++b)
      w[b] = simpson(
          [&](double t) { return std::exp(t) * lepton_flux(std::exp(t), 0, 1e-3, helicities > 1); },
          l0 + b * dl, l0 + (b + 1) * dl, 40);
    EXPECT_LT(chi2(c1, w), 14 + 5 * std::sqrt(28.0)) << helicities;
    EXPECT_LT(chi2(c2, w), 14 + 5 * std::sqrt(28.0)) << helicities;
  }
}

TEST_F(LeptonTest, VirtualityFollowsTheFluxAtFixedFractionAndClosesTheLeptonVertex) {
  tag(0.5, 0.5000001, 0.0, 1e-5);
  pomdls.iswmdl(10) = 1;
  const int n = 20000;
  std::vector<double> q2s;
  wkt_presel_hook = [](int mode, int& irej) {
    EXPECT_EQ(mode, 5);
    expect_closed(1, pofsrc.gq2(1));
    expect_closed(2, pofsrc.gq2(2));
    irej = 0;
  };
  run_epem(200);
  wkt_presel_hook = nullptr;
  run_epem(n);
  for (const auto& e : accepted()) q2s.push_back(e.q21);
  const double y = 0.5, ql = kMe2 * y * y / (1 - y), qm = 1e-5;
  const int nb = 12;
  const double l0 = std::log(ql), dl = (std::log(qm) - l0) / nb;
  std::vector<double> c(nb, 0), w(nb, 0);
  for (double q : q2s) {
    ASSERT_GE(q, ql * (1 - 1e-9));
    ASSERT_LE(q, qm * (1 + 1e-9));
    c[std::clamp(static_cast<int>((std::log(q) - l0) / dl), 0, nb - 1)] += 1;
  }
  // dN/dQ^2 ~ ((1 + (1 - y)^2) - 2 m^2 y^2 / Q^2) / Q^2, per ln Q^2 without the last 1/Q^2.
  for (int b = 0; b < nb; ++b)
    w[b] =
        simpson([&](double t) { return (1 + (1 - y) * (1 - y)) - 2 * kMe2 * y * y / std::exp(t); },
                l0 + b * dl, l0 + (b + 1) * dl, 40);
  EXPECT_LT(chi2(c, w), 11 + 5 * std::sqrt(22.0));

  // Without virtuality sampling every photon has the smallest allowed virtuality.
  scripted = ScriptedEvents{};
  pomdls.ipamdl(174) = 0;
  run_epem(50);
  for (const auto& e : accepted()) EXPECT_NEAR(e.q21, kMe2 * e.y1 * e.y1 / (1 - e.y1), 1e-12 * ql);
}

TEST_F(LeptonTest, FarAboveItsLimitAHalfEnergyPhotonIsLongitudinalWithProbabilityOneIn2_25) {
  tag(0.5, 0.5000001, 0.1, 1.0);
  pomdls.iswmdl(10) = 2;
  const int n = 20000;
  run_epem(n);
  int lon = 0;
  for (const auto& e : accepted()) {
    ASSERT_TRUE(e.hel1 == 0 || e.hel1 == 1);
    lon += e.hel1 == 0;
  }
  const double p = 1 / 2.25;
  EXPECT_NEAR(lon / static_cast<double>(n), p, 5 * std::sqrt(p * (1 - p) / n));
  scripted = ScriptedEvents{};
  pomdls.iswmdl(10) = 1;
  run_epem(20);
  for (const auto& e : accepted()) EXPECT_EQ(e.hel1, -1);
}

TEST_F(LeptonTest, TaggingConditionsSelectTheScatteredLeptons) {
  // A lepton keeps at least 25 of its 50 GeV (is tagged) exactly when its photon has y <= 0.5.
  struct Case {
    int itag1, itag2;
    bool (*ok)(bool, bool);
  };
  const Case cases[] = {
      {0, 0, [](bool t1, bool t2) { return t1 || t2; }},
      {2, 2, [](bool t1, bool t2) { return t1 != t2; }},
      {1, 1, [](bool t1, bool t2) { return t1 && t2; }},
      {-1, -1, [](bool t1, bool t2) { return !t1 && !t2; }},
      {1, -1, [](bool t1, bool t2) { return t1 && !t2; }},
  };
  for (const Case& c : cases) {
    scripted = ScriptedEvents{};
    tag(0.05, 0.95, 0.0, 1e-3);
    auto& f = pofcut;
    f.eemin1 = f.eemin2 = 25.0;
    f.itag1 = c.itag1;
    f.itag2 = c.itag2;
    run_epem(2000);
    int both = 0, one = 0, none = 0;
    for (const auto& e : accepted()) {
      const bool t1 = e.y1 <= 0.5, t2 = e.y2 <= 0.5;
      EXPECT_TRUE(c.ok(t1, t2)) << c.itag1 << " " << c.itag2 << " y " << e.y1 << " " << e.y2;
      (t1 && t2 ? both : t1 || t2 ? one : none) += 1;
    }
    if (c.itag1 == 0) { EXPECT_GT(one, 0); }
    if (c.itag1 == 2) { EXPECT_GT(one, 100); }
  }
}

TEST_F(LeptonTest, RunCrossSectionIsTheMaximumTimesTheTwoPhotonLuminosity) {
  poinou.lpri = 5;
  tag(1e-2, 0.9, 0.0, 1e-2);
  scripted.sigmax = 0.5;
  // Half of the events are rejected by the event routine: the luminosity stays the same.
  scripted.reject = [](int n) { return n % 2; };
  const int n = 20000;
  run_epem(n);
  double sig = 0, siggg = 0;
  auto out = printed([&] { wkt_ggepem(-2, sig, siggg); });
  const double one =
      simpson([](double t) { return std::exp(t) * lepton_flux(std::exp(t), 0, 1e-2, true); },
              std::log(1e-2), std::log(0.9), 400) /
      (274 * M_PI);
  EXPECT_NEAR(sig / (0.5 * 0.5), one * one, 0.03 * one * one);
  EXPECT_NEAR(siggg, 0.25, 0.02);
  EXPECT_EQ(scripted.calls.back().nev, -2);
  EXPECT_EQ(scripted.calls.back().fac, sig);
  const auto v = numbers_after(out, "WKT_GGEPEM:summary: NITER,ITRY,ITRW");
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0], n);
  EXPECT_EQ(v[1], 2.0 * n);
  EXPECT_EQ(count_containing(out, "Helicity decomposition:"), 1);
  EXPECT_EQ(phist_calls.back().first, -2);

  // One event: statistics, no histogram output.
  scripted = ScriptedEvents{};
  phist_calls.clear();
  run_epem(1);
  out = printed([&] { wkt_ggepem(-2, sig, siggg); });
  EXPECT_EQ(count_containing(out, "WKT_GGEPEM: no output of histograms   1"), 1);
  EXPECT_EQ(phist_calls.back().first, 1);
  EXPECT_EQ(scripted.calls.back().nev, -2);
}

// Sum of the acceptance probabilities min(1, exact / approximate) of the configurations.
inline double reweight_sum = 0;
inline int reweight_configs = 0;

TEST_F(LeptonTest, ReweightedEventsAreKeptWithTheRatioOfExactToApproximateLuminosity) {
  tag(1e-2, 0.9, 0.0, 1.0);
  pomdls.ipamdl(116) = 1;
  reweight_sum = 0;
  reweight_configs = 0;
  wkt_presel_hook = [](int, int& irej) {
    double app = 0, qpm = 0;
    wkt_wgepem(app, qpm, 0);
    reweight_sum += std::min(1.0, qpm / app);
    ++reweight_configs;
    irej = 0;
  };
  const int n = 5000;
  run_epem(n);
  wkt_presel_hook = nullptr;
  const int calls = scripted.event_calls;
  ASSERT_EQ(calls, reweight_configs);
  const double p = reweight_sum / reweight_configs;
  EXPECT_LT(p, 0.999); // the approximation is not exact at large virtualities
  EXPECT_NEAR(static_cast<double>(n) / calls, p, 5 * std::sqrt(p * (1 - p) / calls) + 1e-3);
}

TEST_F(LeptonTest, LeptonProtonRunTakesThePhotonFromTheLeptonSide) {
  poinou.lpri = 5;
  auto& f = pofcut;
  f.ymin2 = 0.01;
  f.ymax2 = 0.9;
  f.q2min2 = 0.0;
  f.q2max2 = 0.01;
  f.ecmin = 5.0;
  pomdls.iswmdl(10) = 1;
  wkt_presel_hook = [](int, int& irej) {
    expect_closed(2, pofsrc.gq2(2));
    irej = 0;
  };
  const int n = 20000;
  auto out = printed([&] { wkt_gphera(n, 820, 27.5); });
  wkt_presel_hook = nullptr;
  ASSERT_EQ(scripted.calls.front().nev, -1);
  EXPECT_EQ(scripted.calls.front().ifpap1, 2212);
  EXPECT_EQ(scripted.calls.front().ifpap2, 22);
  EXPECT_EQ(scripted.calls.front().p2[3], 27.5 * 0.9);
  const int nb = 10;
  const double l0 = std::log(0.01), dl = (std::log(0.9) - l0) / nb;
  std::vector<double> c(nb, 0), w(nb, 0);
  for (const auto& e : accepted()) {
    EXPECT_GT(e.p1[2], 0);
    EXPECT_LT(e.p2[2], 0);
    c[std::min(nb - 1, static_cast<int>((std::log(e.y2) - l0) / dl))] += 1;
  }
  for (int b = 0; b < nb; ++b)
    w[b] = simpson([&](double t) { return std::exp(t) * lepton_flux(std::exp(t), 0, 0.01, false); },
                   l0 + b * dl, l0 + (b + 1) * dl, 40);
  EXPECT_LT(chi2(c, w), 9 + 5 * std::sqrt(18.0));
  const double flux =
      simpson([](double t) { return std::exp(t) * lepton_flux(std::exp(t), 0, 0.01, false); },
              std::log(0.01), std::log(0.9), 400) /
      (2 * 137 * M_PI);
  const auto v = numbers_after(out, "EFFECTIVE WEIGHT (FLUX,TOTAL)");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0], flux, 0.03 * flux);
  EXPECT_NEAR(v[1], flux * scripted.sigmax, 0.03 * flux * scripted.sigmax);
}

} // namespace
} // namespace voran::test

namespace voran::test {
namespace {

inline int visible_outside = 0, invisible_outside = 0;

TEST_F(LeptonTest, LeptonProtonRunVetoesAVisibleLeptonOutsideItsAngularWindow) {
  poinou.lpri = 5;
  auto& f = pofcut;
  f.ymin2 = 0.01;
  f.ymax2 = 0.9;
  f.q2min2 = 1e-3; // above the kinematic limit at the lower fraction: reported and used
  f.q2max2 = 4.0;
  f.eemin2 = 10.0;
  f.thmin2 = 3.1;
  f.thmax2 = M_PI;
  visible_outside = invisible_outside = 0;
  wkt_presel_hook = [](int, int& irej) {
    const auto& s = pofsrc;
    const bool outside = s.pfthe(2) < 3.1;
    if (s.pfin(4, 2) > 10.0)
      visible_outside += outside;
    else
      invisible_outside += outside;
    EXPECT_GE(s.gq2(2), 1e-3);
    irej = 0;
  };
  auto out = printed([] { wkt_gphera(3000, 820, 27.5); });
  wkt_presel_hook = nullptr;
  EXPECT_EQ(count_containing(out, "WKT_GPHERA: lower Q2 cutoff larger than kin. limit:"), 1);
  EXPECT_EQ(visible_outside, 0);
  EXPECT_GT(invisible_outside, 0);
}

} // namespace
} // namespace voran::test
