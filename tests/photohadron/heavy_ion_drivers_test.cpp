// Heavy-ion photon-photon and photon-hadron drivers: the nuclear constants and the limits of
// the photon fractions, the equivalent-photon spectrum of photons emitted outside the nucleus,
// the removal of overlapping nuclei, and the diffractive selection of photon-hadron events.
#include <cmath>

#include "drivers_support.hpp"
#include "photohadron/heavy_ion_flux.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

constexpr double kLeadMass = 0.938 * 208;
const double kLeadRadius = 6.084 * std::pow(208.0, 0.3330000042915344);

struct HeavyIonTest : DriverTest {
  void ranges(double ymin, double ymax) {
    auto& f = pofcut;
    f.ymin1 = f.ymin2 = ymin;
    f.ymax1 = f.ymax2 = ymax;
  }
};

TEST_F(HeavyIonTest, LeadConstantsAndTheLimitsOfTheFractions) {
  poinou.lpri = 5;
  ranges(0.0, 0.9);
  auto out = printed([] { wkt_gghiof(1, 2750, 208, 82); });
  const auto& f = pofcut;
  EXPECT_EQ(count_containing(out, "HADRON MASS (GeV)            0.19510E+03"), 1);
  EXPECT_EQ(count_containing(out, "HADRON RADIUS (GeV**-1)      0.35984E+02"), 1);
  EXPECT_NEAR(f.q2max1, 1.5446e-3, 1e-7);
  EXPECT_EQ(f.q2max1, f.q2max2);
  EXPECT_EQ(pofsrc.radsrc(1), kLeadRadius);
  EXPECT_NEAR(pofsrc.gamsrc(1), 2931.77, 0.01);
  // The c.m. cut raises a lower limit of 0 to (5 / (2 * 572000))^2, then to that over ymax.
  EXPECT_EQ(
      count_containing(out, "WKT_GGHIOF: ymin1 increased to (old/new) 0.00000E+00 0.19102E-10"), 1);
  // The coherent cut-off ends the spectrum near y = 2e-4.
  EXPECT_EQ(count_containing(out, "WKT_GGHIOF: ymax1 changed from/to"), 1);
  const double m2 = kLeadMass * kLeadMass;
  EXPECT_GE(m2 * f.ymax1 * f.ymax1 / (1 - f.ymax1), f.q2max1);
  // ... at the first point of the 100-point logarithmic scan from the raised lower limit.
  const double step = std::pow(0.9 / 1.9102e-11, 1 / 99.0), yb = f.ymax1 / step;
  EXPECT_LT(m2 * yb * yb / (1 - yb), f.q2max1);
  EXPECT_NEAR(f.ymax1, 2.0e-4, 0.5e-4);
  EXPECT_GE(f.ymin1, 1.9102e-11 * 0.9999);
  // The initialisation sees two photons at the largest fractions.
  const auto& k = scripted.calls.front();
  EXPECT_EQ(k.ifpap1, 22);
  EXPECT_EQ(k.p1[3], f.ymax1 * 572000);
  EXPECT_EQ(k.p2[2], -f.ymax2 * 572000);

  // A lower limit above the c.m. cut stays and is reported.
  scripted = ScriptedEvents{};
  ranges(1e-6, 0.9);
  out = printed([] { wkt_gghiof(1, 2750, 208, 82); });
  EXPECT_EQ(
      count_containing(out, "ECM-CUT CORRESPONDS TO YMIN1 OF 0.19102E-10  INSTEAD OF 0.10000E-05"),
      1);
  EXPECT_EQ(pofcut.ymin1, 1e-6);
}

// (alpha / 2 pi) W / y of a lead nucleus with the coherent cut-off (alpha left out).
double lead_spectrum(double y) {
  const double m2 = kLeadMass * kLeadMass, q2max = 2 / (kLeadRadius * kLeadRadius);
  const double ql = m2 * y * y / (1 - y);
  if (ql >= q2max) return 0;
  return ((1 + (1 - y) * (1 - y)) * std::log(q2max / ql) - 2 * m2 * y * y * (1 / ql - 1 / q2max)) /
         y;
}

TEST_F(HeavyIonTest, PhotonsOutsideTheNucleusFollowTheEquivalentPhotonSpectrum) {
  ranges(1e-5, 0.9);
  pomdls.ipamdl(174) = 0; // every photon at its smallest virtuality
  pomdls.iswmdl(26) = 0;  // no overlap test of the two nuclei
  const int n = 20000;
  printed([] { wkt_gghiof(n, 2750, 208, 82); });
  // Photons with 1/Q inside the radius are removed: y below y* with m^2 y^2 / (1 - y) = 1/R^2.
  const double m2 = kLeadMass * kLeadMass, r2 = 1 / (kLeadRadius * kLeadRadius);
  const double ystar = (-r2 + std::sqrt(r2 * r2 + 4 * m2 * r2)) / (2 * m2);
  const int nb = 12;
  const double l0 = std::log(1e-5), dl = (std::log(ystar) - l0) / nb;
  std::vector<double> c(nb, 0), w(nb, 0);
  for (const auto& e : accepted()) {
    ASSERT_LE(e.y1, ystar * (1 + 1e-9));
    ASSERT_LE(e.q21, r2 * (1 + 1e-9));
    EXPECT_NEAR(e.q21, m2 * e.y1 * e.y1 / (1 - e.y1), 1e-9 * e.q21);
    // The photon's mass is its virtuality: p^2 = -Q^2.
    const auto& p = e.p1;
    const double pp = p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2];
    EXPECT_NEAR(pp, -e.q21, 2e-7 + 1e-6 * e.q21);
    EXPECT_GT(p[2], 0);
    EXPECT_LT(e.p2[2], 0);
    c[std::min(nb - 1, static_cast<int>((std::log(e.y1) - l0) / dl))] += 1;
  }
  for (int b = 0; b < nb; ++b)
    w[b] = simpson([](double t) { return std::exp(t) * lead_spectrum(std::exp(t)); }, l0 + b * dl,
                   l0 + (b + 1) * dl, 40);
  EXPECT_LT(chi2(c, w), 11 + 5 * std::sqrt(22.0));

  // Virtualities sampled and the overlap test on: no photon from inside its nucleus, and the
  // emission points of the two photons at least two radii apart.
  scripted = ScriptedEvents{};
  pomdls.ipamdl(174) = 1;
  pomdls.iswmdl(26) = 1;
  ranges(1e-5, 0.9);
  printed([] { wkt_gghiof(2000, 2750, 208, 82); });
  for (const auto& e : accepted()) {
    EXPECT_LE(e.q21, r2 * (1 + 1e-9));
    EXPECT_LE(e.q22, r2 * (1 + 1e-9));
    EXPECT_GE(1 / std::sqrt(e.q21) + 1 / std::sqrt(e.q22), 2 * kLeadRadius * (1 - 1e-9));
  }
}

TEST_F(HeavyIonTest, RunsThatCannotStartAreRefusedOrStopped) {
  poinou.lpri = 5;
  ranges(1e-5, 0.9);
  auto out = printed([] { wkt_gghiof(0, 2750, 208, 82); });
  EXPECT_TRUE(scripted.calls.empty());
  EXPECT_EQ(count_containing(out, "WKT_GGHIOF: no events simulated    0"), 1);
  // No c.m. cut and a lower limit of 0: the fractions have no logarithm.
  pofcut.ecmin = 0;
  ranges(0.0, 0.9);
  out = printed([] { wkt_gghiog(5, 2750, 208, 82); });
  EXPECT_TRUE(scripted.calls.empty());
  EXPECT_EQ(count_containing(out, "WKT_GGHIOG:ERROR: Y limits not positive"), 1);
  // A smallest virtuality above the coherent cut-off: the run stops.
  pofcut.ecmin = 5;
  ranges(1e-5, 0.9);
  pofcut.q2min1 = 1e-2;
  bool fatal = false;
  out = printed([] { wkt_gghiof(5, 2750, 208, 82); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_GGHIOF:ERROR:INCONSISTENT Q**2 RANGE 1"), 1);
  EXPECT_TRUE(scripted.calls.empty());
}

TEST_F(HeavyIonTest, ImpactParameterPhotonsAreKeptWhereTheNucleiDoNotOverlap) {
  poinou.lpri = 5;
  struct Case {
    double e, wgx;
  };
  for (const Case c : {Case{2.0, 0.946}, Case{20.0, 0.763}}) {
    scripted = ScriptedEvents{};
    const double y = c.e / 572000;
    auto& f = pofcut;
    f.ymin1 = y * (1 - 1e-5);
    f.ymax1 = y * (1 + 1e-5);
    f.ymin2 = 1e-3; // the second photon is drawn from side 1's range as well
    f.ymax2 = 0.5;
    f.ecmin = 1.0;
    const int n = 300;
    auto out = printed([] { wkt_gghiog(n, 2750, 208, 82); });
    for (const auto& e : accepted()) {
      EXPECT_GE(e.y1, f.ymin1);
      EXPECT_LE(e.y1, f.ymax1);
      EXPECT_GE(e.y2, f.ymin1);
      EXPECT_LE(e.y2, f.ymax1);
      EXPECT_EQ(e.q21, 0.0);
    }
    const auto v = numbers_after(out, "WKT_GGHIOG:SUMMARY:NITER,ITRY,ITRW");
    ASSERT_EQ(v.size(), 3u);
    const double p = n / v[2];
    EXPECT_NEAR(p, c.wgx, 4 * c.wgx * std::sqrt((1 - c.wgx) / n)) << c.e;
  }
}

// Event record of an accepted photon-proton event: a diffractive entry of mass md (none when
// md < 0) and a final-state proton of longitudinal momentum pz (none when pz = 0).
void diffractive_event(double md, double pz) {
  auto& e = poevt1;
  e.nhep = 0;
  auto put = [&](int st, int id, double p1, double p3) {
    const int i = ++e.nhep;
    e.isthep(i) = st;
    e.idhep(i) = id;
    e.phep(1, i) = p1;
    e.phep(3, i) = p3;
  };
  put(1, 211, 0.1, 1.0);
  if (md >= 0) put(30, 0, md, 0.0);
  if (pz != 0) put(1, 2212, 0.2, pz);
}

TEST_F(HeavyIonTest, PhotonHadronRunsKeepDiffractiveEventsAboveTheMassAndFeynmanXCuts) {
  poinou.lpri = 5;
  ranges(1e-5, 0.9);
  pofcut.ecmin = 1.0; // below the diffractive threshold: raised
  pomdls.parmdl(72) = 0.1;
  static constexpr double een = 2750;
  scripted.fill = [] {
    switch (scripted.event_calls) {
    case 1: diffractive_event(-1, 0); break;            // no diffractive system
    case 2: diffractive_event(1.5, 0); break;           // below the 2 GeV minimum
    case 3: diffractive_event(3.0, -0.05 * een); break; // proton with x_F 0.05
    default: diffractive_event(3.0, 0.5 * een); break;
    }
  };
  pomdls.ipamdl(175) = 1;
  auto out = printed([] { wkt_ghhiof(1, een, 208, 82); });
  EXPECT_NEAR(pofcut.ecmin, 0.3 / std::sqrt(0.4) + 0.1, 1e-12);
  EXPECT_EQ(
      count_containing(out, "WKT_GHHIOF: ecmin corrected to (old/new) 0.10000E+01 0.57434E+00"), 1);
  EXPECT_EQ(count_containing(out, "WKT_GHHIOF: no diffractive entry found"), 1);
  EXPECT_EQ(scripted.count(1), 4);
  EXPECT_EQ(count_containing(out, "           1           1           0           4"), 1);
  EXPECT_EQ(scripted.calls.front().ifpap1, 22);
  EXPECT_EQ(scripted.calls.front().ifpap2, 2212);

  // Only one nucleus radiates when asked: the photon moves along its direction, the struck
  // nucleon the other way.
  for (int side : {1, 2}) {
    scripted = ScriptedEvents{};
    pofsrc = Pofsrc();
    ranges(1e-5, 0.9);
    pomdls.ipamdl(175) = side;
    pomdls.parmdl(72) = 0;
    scripted.fill = [] { diffractive_event(3.0, 0); };
    printed([] { wkt_ghhiof(200, een, 208, 82); });
    const auto ev = accepted();
    ASSERT_EQ(ev.size(), 200u);
    for (const auto& e : ev) {
      EXPECT_EQ(e.p1[2] > 0, side == 1);
      EXPECT_NEAR(e.p2[2], (side == 1 ? -1 : 1) * std::sqrt(een * een - 0.938 * 0.938), 1e-9);
      EXPECT_EQ(side == 1 ? e.y2 : e.y1, 0.0); // the other side never radiated
    }
  }
}

TEST_F(HeavyIonTest, AsymmetricRunHasTheNucleusRadiateOntoTheProtonBeam) {
  poinou.lpri = 5;
  ranges(1e-5, 0.9);
  pomdls.parmdl(72) = 0;
  scripted.fill = [] { diffractive_event(3.0, 0); };
  const double e = 2750;
  auto out = printed([&] { wkt_ghhias(50, e, e, 208, 82); });
  ASSERT_FALSE(scripted.calls.empty());
  EXPECT_EQ(scripted.calls.front().ifpap1, 2212);
  EXPECT_EQ(scripted.calls.front().ifpap2, 22);
  const auto v = numbers_after(out, "SQRT(S) PER NUCLEON, TOTAL  ");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NEAR(v[0], 2 * e, 1e-4 * e);
  EXPECT_NEAR(v[1], 2 * std::sqrt(e * e * 208), 1e-4 * v[1]);
  for (const auto& c : accepted()) {
    EXPECT_GT(c.p1[2], 0);
    EXPECT_LT(c.p2[2], 0); // the photon moves along the nucleus beam
    EXPECT_GE(c.ecm, pofcut.ecmin);
  }
}

} // namespace
} // namespace voran::test

namespace voran::test {
namespace {

TEST_F(HeavyIonTest, PrintedFluxOfOneNucleusIsItsSpectrumIntegrated) {
  poinou.lpri = 5;
  podebg.ideb(30) = 1;
  const double alpha = 82.0 * 82.0 / 137.0;
  // Equivalent-photon spectrum with the coherent cut-off.
  ranges(1e-5, 0.9);
  auto out = printed([] { wkt_gghiof(1, 2750, 208, 82); });
  EXPECT_EQ(count_containing(out, "WKT_GGHIOF: table of raw photon flux (side 1)  100"), 1);
  auto v = numbers_after(out, "WKT_GGHIOF: integrated flux (one side):");
  ASSERT_EQ(v.size(), 1u);
  double lo = std::log(pofcut.ymin1), hi = std::log(pofcut.ymax1);
  double ref =
      alpha / (2 * M_PI) *
      simpson([](double t) { return std::exp(t) * lead_spectrum(std::exp(t)); }, lo, hi, 2000);
  EXPECT_NEAR(v[0], ref, 0.03 * ref);

  // Impact-parameter flux outside the radius: Z^2 alpha F(omega R / gamma) / y.
  scripted = ScriptedEvents{};
  ranges(1e-5, 0.9);
  out = printed([] { wkt_gghiog(1, 2750, 208, 82); });
  v = numbers_after(out, "WKT_GGHIOG: integrated flux (one side):");
  ASSERT_EQ(v.size(), 1u);
  lo = std::log(pofcut.ymin1);
  hi = std::log(pofcut.ymax1);
  const double xi_per_y = 572000 * kLeadRadius / (572000 / kLeadMass);
  ref = alpha * simpson([&](double t) { return wkt_ggflcl(std::exp(t) * xi_per_y); }, lo, hi, 2000);
  EXPECT_NEAR(v[0], ref, 0.03 * ref);
}

} // namespace
} // namespace voran::test
