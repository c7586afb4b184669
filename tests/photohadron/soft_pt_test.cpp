// Soft transverse momenta: the slope matched at the hard cut-off, the spectra the sampler draws
// from, balanced sets whose transverse momenta add up to zero, and the caps and guards.
#include <functional>

#include "partons_support.hpp"
#include "records/rm64cm.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {
namespace {

struct SoftPtTest : PartonsTest {
  void SetUp() override {
    PartonsTest::SetUp();
    popcms.ecmp = 100.0;
  }
  static void init(double ptcut) {
    double xv = 0, ptsof[3] = {};
    int iv = 0;
    wkt_softpt(-1, ptcut, ptcut, &xv, &iv, ptsof);
  }
};

TEST_F(SoftPtTest, WithoutACutOffThereIsNoMatchAndTheEnergySlopeIsUsed) {
  point3.sigs = 40, point3.sigh = 5, point3.dsighp = 3, point3.fs = point3.fh = 1;
  struct Case {
    int model;
    double betas; // slope at 100 GeV from the energy interpolation of the set-up defaults
  };
  for (const Case c : {Case{1, 3.46384}, Case{0, 1.049371}}) {
    pomdls.iswmdl(3) = c.model;
    point3.aas = 99;
    init(0.0);
    EXPECT_NEAR(point3.betas(1), c.betas, 5e-6) << c.model;
    EXPECT_EQ(point3.betas(3), point3.betas(1));
    EXPECT_EQ(point3.aas, 0.0);
  }
  // Model 10 matches nothing and keeps the slopes.
  pomdls.iswmdl(3) = 10;
  point3.betas(1) = 7, point3.betas(3) = 8;
  init(2.0);
  EXPECT_EQ(point3.betas(1), 7);
  EXPECT_EQ(point3.betas(3), 8);
}

TEST_F(SoftPtTest, MatchedSlopeJoinsTheHardSpectrumAndCarriesTheSoftCrossSection) {
  // The soft spectrum dsigma/dpT = A pT exp(-beta pT) (model 1) or 2 A pT exp(-beta pT^2)
  // (model 0) takes the hard value at the cut-off and integrates to FS*SIGS + FH*SIGH below it.
  struct Case {
    int model;
    double c, sigs, sigh, dsighp;
  };
  for (const Case k : {Case{1, 2.0, 10, 2, 5}, Case{0, 1.5, 8, 1, 4}, Case{1, 3.0, 30, 5, 2}}) {
    pomdls.iswmdl(3) = k.model;
    point3.sigs = k.sigs, point3.sigh = k.sigh, point3.dsighp = k.dsighp;
    point3.fs = 1.0, point3.fh = 0.5;
    init(k.c);
    const double beta = point3.betas(3);
    ASSERT_LT(beta, point3.betas(1)) << k.model;
    const auto shape = [&](double pt) {
      return k.model == 1 ? pt * std::exp(-beta * pt) : 2 * pt * std::exp(-beta * pt * pt);
    };
    const double a = k.dsighp / shape(k.c);
    double integral = 0;
    const int steps = 20000;
    for (int i = 0; i < steps; ++i) {
      const double x = (i + 0.5) * k.c / steps;
      integral += a * shape(x) * k.c / steps;
    }
    const double s = k.sigs + 0.5 * k.sigh;
    EXPECT_NEAR(integral, s, 2e-3 * s) << k.model;
    EXPECT_EQ(point3.ptcon, k.c);
    EXPECT_GT(point3.aas, 0.0);
  }
}

// Draws n single soft transverse momenta of a sea parton with slope beta below ptcut and
// compares them with the cumulative distribution cdf by chi-square over 20 bins.
double single_draw_chi2(double ptcut, const std::function<double(double)>& cdf) {
  const int n = 40000, nb = 20;
  std::vector<long> bins(nb, 0);
  std::vector<double> shares(nb);
  for (int b = 0; b < nb; ++b) shares[b] = cdf((b + 1) * ptcut / nb) - cdf(b * ptcut / nb);
  const double xv = 0.2;
  const int iv = 0;
  for (int i = 0; i < n; ++i) {
    double p[3] = {};
    wkt_softpt(1, ptcut, 100.0, &xv, &iv, p);
    EXPECT_NEAR(p[0] * p[0], p[1] * p[1] + p[2] * p[2], 1e-12);
    bins[std::min(nb - 1, static_cast<int>(p[0] / ptcut * nb))] += 1;
  }
  return chi_square(bins, shares);
}

TEST_F(SoftPtTest, SingleTransverseMomentaFollowTheirSpectra) {
  const double beta = 2.0, c = 3.0;
  point3.betas(3) = beta;
  pomdls.iswmdl(3) = 1;
  pomdls.parmdl(43) = 0.0;
  init(0.0); // no cut-off: nothing matched, the transverse-mass offset taken from the set-up
  point3.betas(3) = beta;
  // dN/dpT = pT exp(-beta pT)
  const auto cdf1 = [&](double x) { return 1 - (1 + beta * x) * std::exp(-beta * x); };
  EXPECT_LT(single_draw_chi2(c, cdf1), 43.8); // 19 d.o.f., 0.1 %
  // dN/dpT^2 = exp(-beta pT^2)
  pomdls.iswmdl(3) = 0;
  const auto cdf0 = [&](double x) { return 1 - std::exp(-beta * x * x); };
  EXPECT_LT(single_draw_chi2(c, cdf0), 43.8);
}

TEST_F(SoftPtTest, BalancedSetsAddUpToZeroAndStayBelowTheCap) {
  point3.betas(1) = 3.0, point3.betas(3) = 2.5;
  const double xv[6] = {0.3, -0.2, 0.1, -0.05, 0.02, 0.4};
  const int iv[6] = {1, 1, 0, 0, -1, 0};
  for (int isoft : {2, 3, 6}) {
    for (int rep = 0; rep < 2000; ++rep) {
      double p[18] = {};
      const double ptmax = 1.2;
      wkt_softpt(isoft, 2.0, ptmax, xv, iv, p);
      double sx = 0, sy = 0;
      for (int i = 0; i < isoft; ++i) {
        sx += p[3 * i + 1];
        sy += p[3 * i + 2];
        EXPECT_NEAR(p[3 * i] * p[3 * i], p[3 * i + 1] * p[3 * i + 1] + p[3 * i + 2] * p[3 * i + 2],
                    1e-12);
        EXPECT_LE(p[3 * i], ptmax);
      }
      EXPECT_NEAR(sx, 0.0, 1e-12);
      EXPECT_NEAR(sy, 0.0, 1e-12);
      EXPECT_LT(p[0], ptmax);
    }
  }
}

TEST_F(SoftPtTest, CapsWindowsAndRequestsOutsideTheTablesAreHandled) {
  point3.betas(1) = point3.betas(3) = 0.5;
  const double xv[3] = {0.1, 0.1, 0.1};
  const int iv[3] = {0, 0, 0};
  // A cap of zero or below gives no transverse momentum, for one parton and for a set.
  for (double ptmax : {0.0, -1.0}) {
    for (int isoft : {1, 3}) {
      double p[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
      wkt_softpt(isoft, 2.0, ptmax, xv, iv, p);
      for (int k = 0; k < 3 * isoft; ++k) EXPECT_EQ(p[k], 0.0) << ptmax << " " << isoft;
    }
  }
  // A drawn value above the cap comes back as the cap.
  bool capped = false;
  for (int i = 0; i < 200 && !capped; ++i) {
    double p[3] = {};
    wkt_softpt(1, 5.0, 0.3, xv, iv, p);
    ASSERT_LE(p[0], 0.3);
    capped = p[0] == 0.3;
  }
  EXPECT_TRUE(capped);
  // Upper bound below 0.01 GeV or a narrower window: exactly 0.
  double pts = 1, beta = 1;
  wkt_selpt(0.1, 0.0, 0.009, pts, beta, 0);
  EXPECT_EQ(pts, 0.0);
  pts = 1;
  wkt_selpt(0.1, 1.0, 1.0099, pts, beta, 1);
  EXPECT_EQ(pts, 0.0);
  // A window deep in the tail ends after its bound of tries with 0 and a message.
  poinou.lpri = 5;
  pts = 1, beta = 50;
  auto out = printed([&] { wkt_selpt(0.1, 5.0, 6.0, pts, beta, 0); });
  EXPECT_EQ(pts, 0.0);
  EXPECT_EQ(count_containing(out, "WKT_SELPT: no pT in the window after 10000 tries"), 1);
  // Sets beyond the slope table and unknown requests stop; an unknown model stops.
  for (int isoft : {101, -3}) {
    bool fatal = false;
    std::vector<double> p(3 * 110, 0.0), x(110, 0.1);
    std::vector<int> v(110, 0);
    printed([&] { wkt_softpt(isoft, 2.0, 1.0, x.data(), v.data(), p.data()); }, &fatal);
    EXPECT_TRUE(fatal) << isoft;
  }
  pomdls.iswmdl(3) = 2;
  bool fatal = false;
  out = printed([&] { init(2.0); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_SELPT:ERROR: invalid distribution"), 1);
}

TEST_F(SoftPtTest, ValencePartonsOnAPhotonSideUseTheirOwnModelAndTheMatchedSlope) {
  // Photon on side 1, proton on side 2: a valence parton of side 1 uses ISWMDL(4) (here model
  // 10, no pT), one of side 2 keeps ISWMDL(3) with the unmatched slope.
  popcms.idpdg1 = 22, popcms.idpdg2 = 2212;
  pomdls.iswmdl(4) = 10;
  point3.betas(1) = 2.0, point3.betas(3) = 2.0;
  const int iv = 1;
  int nonzero2 = 0;
  for (int i = 0; i < 100; ++i) {
    double p[3] = {1, 1, 1};
    const double x1 = 0.3, x2 = -0.3;
    wkt_softpt(1, 2.0, 5.0, &x1, &iv, p);
    EXPECT_EQ(p[0], 0.0);
    wkt_softpt(1, 2.0, 5.0, &x2, &iv, p);
    nonzero2 += p[0] > 0;
  }
  EXPECT_GT(nonzero2, 90);
}

} // namespace
} // namespace voran::test
