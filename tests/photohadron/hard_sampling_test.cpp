// Sampling of accepted hard scatterings: process shares against the tabulated cross sections,
// the pT spectrum against dsigma/dpT, ranges of the scattering variables, closed momenta of the
// four partons, flavours of the direct photon-photon process, statistics and the stops.
#include <cfenv>
#include <cmath>

#include "cross_section_support.hpp"
#include "photohadron/hard.hpp"
#include "records/pockin.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

struct HardSamplingTest : CrossSectionTest {
  // The pair at ecm with its hard tables up to ecm (points on the grid), interpolated at the
  // grid's last energy, and the momentum-fraction limits of the whole sub-collision.
  double prepare(int a, int b, double ecm, int points) {
    collide(a, b, ecm);
    pohtab.ih_ecm_up(1) = points;
    wkt_harmci(1, ecm);
    const double e = pohtab.hecm_tab(points, 1);
    popcms.ecmp = e;
    wkt_harint(1, e, 0.0, 0.0, -1, 16, 3, 4, 1);
    set_hard_sampling_limits(e);
    for (int s = 1; s <= 2; ++s) pocsec.fsup(s) = pocsec.fsuh(s) = 1.0;
    return e;
  }
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
};

TEST_F(HardSamplingTest, ResolvedScatteringsFollowTheCrossSectionsAndTheSpectrum) {
  const double e = prepare(2212, 2212, 200.0, 15);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  wkt_harsca(-1, 1);
  const double cut = pockin.ptwant;
  const int n = 100000, nbin = 20;
  // pT bins from the cut-off, widths growing geometrically up to 40 GeV; the last is open.
  std::vector<double> edge(nbin + 1);
  for (int b = 0; b <= nbin; ++b) edge[b] = cut * std::pow(40.0 / cut, double(b) / (nbin - 1));
  edge[nbin] = 0.5 * e;
  std::vector<double> by_process(8, 0.0), by_pt(nbin, 0.0);
  double vmin = 0.0, vmax = -1.0, umin = 0.0, umax = -1.0, worst = 0.0;
  for (int i = 0; i < n; ++i) {
    wkt_harsca(2, 1);
    const auto& k = pockin;
    ASSERT_GE(k.mspr, 1);
    ASSERT_LE(k.mspr, 8);
    by_process[k.mspr - 1] += 1;
    for (int b = 0; b < nbin; ++b)
      if (k.pt >= edge[b] && k.pt < edge[b + 1]) by_pt[b] += 1;
    vmin = std::min(vmin, k.v);
    vmax = std::max(vmax, k.v);
    umin = std::min(umin, k.u);
    umax = std::max(umax, k.u);
    // The four partons close energy and momentum.
    for (int c = 1; c <= 4; ++c) {
      const double in = k.phi1(c) + k.phi2(c), out = k.pho1(c) + k.pho2(c);
      worst = std::max(worst, std::abs(in - out) / (k.phi1(4) + k.phi2(4)));
    }
  }
  EXPECT_LT(worst, 1e-8);
  EXPECT_GE(vmin, -0.99999999999999);
  EXPECT_LE(vmax, -1e-14);
  EXPECT_GE(umin, -0.99999999999999);
  EXPECT_LE(umax, -1e-14);
  std::vector<double> share(8);
  for (int m = 1; m <= 8; ++m) share[m - 1] = pohrcs.hsig(m) / pohrcs.hsig(9);
  EXPECT_LT(chi2(by_process, share), 24.3); // 7 degrees of freedom, p = 0.001
  // dsigma/dpT integrated over each bin.
  std::vector<double> ref(nbin, 0.0);
  for (int b = 0; b < nbin; ++b) {
    double z[16], w[16];
    wkt_gauset(edge[b], edge[b + 1], 16, z, w);
    for (int j = 0; j < 16; ++j) {
      HardXsec d;
      wkt_harxpt(e, z[j], 1, d);
      ref[b] += w[j] * d(9).real();
    }
  }
  EXPECT_LT(chi2(by_pt, ref), 43.8); // 19 degrees of freedom, p = 0.001
  // Statistics: process -1 is counted apart and joins 3 in the summary, once per summary.
  const auto& h = pohrcs;
  EXPECT_EQ(h.mh_acc_1(-1, 1) + h.mh_acc_1(3, 1), by_process[2]);
  EXPECT_GT(h.mh_acc_1(-1, 1), 0);
  const int minus1 = h.mh_acc_1(-1, 1), three = h.mh_acc_1(3, 1);
  wkt_harsca(-2, 1);
  EXPECT_EQ(h.mh_acc_1(3, 1), three + minus1);
  EXPECT_EQ(h.mh_acc_1(9, 1), n);
  EXPECT_EQ(h.mh_acc_1(0, 1), n);
  EXPECT_GE(h.mh_tried(9, 1), n);
  wkt_harsca(-2, 1);
  EXPECT_EQ(h.mh_acc_1(3, 1), three + 2 * minus1);
  wkt_harsca(-1, 1);
  EXPECT_EQ(h.mh_acc_1(3, 1), 0);
}

TEST_F(HardSamplingTest, PhotonPairMakesUpTypeQuarksSixteenTimesAsOftenAsDownType) {
  prepare(22, 22, 50.0, 3);
  pomdls.ipamdl(64) = 0;
  for (int m = 10; m <= 13; ++m) pohrcs.mh_pro_on(m, 1) = 0;
  ASSERT_GT(pohrcs.hwgx(14), 0.0);
  const int n = 20000;
  std::vector<double> type(2, 0.0);
  double swapped = 0.0;
  for (int i = 0; i < n; ++i) {
    wkt_harsca(1, 1);
    const auto& k = pockin;
    ASSERT_EQ(k.mspr, 14);
    ASSERT_EQ(k.ia, 0);
    ASSERT_EQ(k.ib, 0);
    ASSERT_EQ(k.ic, -k.id);
    ASSERT_GE(std::abs(k.ic), 1);
    ASSERT_LE(std::abs(k.ic), 4);
    type[std::abs(k.ic) % 2 == 0 ? 0 : 1] += 1;
    if (k.ic < 0) swapped += 1;
    EXPECT_EQ(k.iv1 + k.iv2, 0);
  }
  EXPECT_LT(chi2(type, {16.0, 1.0}), 10.8); // 1 degree of freedom, p = 0.001
  EXPECT_NEAR(swapped / n, 0.5, 4.0 * std::sqrt(0.25 / n));
}

TEST_F(HardSamplingTest, DirectProcessesOfTheCollisionCarryTheirSuppressionFactors) {
  prepare(22, 22, 50.0, 3);
  pomdls.ipamdl(115) = 0;
  pocsec.fsuh(1) = 0.0; // photon 1 cannot couple point-like: 10, 11 and 14 vanish
  std::vector<int> seen(17, 0);
  for (int i = 0; i < 3000; ++i) {
    wkt_harsca(1, 1);
    ++seen[pockin.mspr];
  }
  EXPECT_EQ(seen[10] + seen[11] + seen[14], 0);
  EXPECT_EQ(seen[12] + seen[13], 3000);
  EXPECT_GT(seen[12], 0);
  EXPECT_GT(seen[13], 0);
  // Without room for a resolved side only the photon pair remains, and its factor is zero too.
  pockin.z1dif = -1.0;
  poinou.lpri = 5;
  bool fatal = false;
  auto out = printed([] { wkt_harsca(1, 1); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "no direct/single-resolved process possible (IP)"), 1);
}

TEST_F(HardSamplingTest, NoProcessPossibleStopsTheRun) {
  prepare(2212, 2212, 50.0, 3);
  poinou.lpri = 5;
  struct Case {
    int imode;
    const char* message;
  };
  const Case cases[] = {
      {2, "WKT_HARSCA:ERROR: no resolved process possible for IP"},
      {1, "WKT_HARSCA:ERROR: no direct/single-resolved process possible (IP)"}, // hadrons
      {3, "WKT_HARSCA:ERROR: unsupported mode"},
  };
  for (int m = -1; m <= 16; ++m) pohrcs.mh_pro_on(m, 1) = 0;
  for (const Case& c : cases) {
    bool fatal = false;
    int status = 0;
    auto out = printed([&] { wkt_harsca(c.imode, 1); }, &fatal, &status);
    EXPECT_TRUE(fatal) << c.imode;
    EXPECT_NE(status, 0);
    EXPECT_EQ(count_containing(out, c.message), 1) << c.imode;
  }
}

} // namespace
} // namespace voran::test

namespace voran::test {
namespace {

using HardDriverTest = HardSamplingTest;

TEST_F(HardDriverTest, ProtonPairAt200GeVTabulatesEveryCombinationAndSamplesClosedScatterings) {
  collide(2212, 2212, 200.0);
  poinou.lpri = 5;
  podebg.ideb(8) = 5;
  bool fatal = false;
  auto out = printed([] { wkt_mcini(); }, &fatal);
  ASSERT_FALSE(fatal);
  EXPECT_EQ(count_containing(out, " WKT_HARINI: hard scattering parameters for IP:"), 4);
  EXPECT_EQ(count_containing(out, "min. PT   :    2.5  (energy-dependent)"), 4);
  EXPECT_EQ(count_containing(out, "WKT_HARMCI: weights, maxima (ID1/2,IP,PTC)"), 4);
  poinou.lpri = 0;
  wkt_csint(1, 2212, 2212, -1, -1, 200.0, 0.0, 0.0);
  EXPECT_GT(pocsec.sighar, 0.0);
  // Scatterings of the collision at its energy, after the tables of the pomeron combinations
  // (the last set-up was the collision's own).
  popcms.ecmp = 200.0;
  wkt_harint(1, 200.0, 0.0, 0.0, -1, 16, 3, 4, 1);
  set_hard_sampling_limits(200.0);
  auto& k = pockin;
  double worst = 0.0;
  for (int i = 0; i < 1000; ++i) {
    wkt_harsca(2, 1);
    for (int c = 1; c <= 4; ++c)
      worst = std::max(worst, std::abs(k.phi1(c) + k.phi2(c) - k.pho1(c) - k.pho2(c)) /
                                  (k.phi1(4) + k.phi2(4)));
  }
  EXPECT_LT(worst, 1e-8);
}

} // namespace
} // namespace voran::test
