// Parton densities of the photon/hadron generator: registry and activation, strong coupling,
// the dispatcher's assemblies and conversions, the analytic sets against published values and
// sum rules, the point-like photon density, the pomeron forms and grid, the test printout.
#include <cmath>
#include <fstream>

#include "photohadron/densities.hpp"
#include "photohadron_support.hpp"

namespace voran::test {
namespace {

struct DensitiesTest : PhotohadronTest {
  PdArray pd;
  // Stores (id, group, set, source) and activates it on side k.
  void use(int id, int gr, int se, int ex, int k = 1) {
    int t = 0, g = gr, s = se, e = ex, v = 0;
    wkt_setpdf(id, t, g, s, e, v, -1);
    wkt_actpdf(id, k);
  }
  // Momentum fraction integral of the light partons (heavy quarks in `heavy`) and number integral
  // of flavour k minus its antiquark, by the midpoint rule in ln x on [1e-5, 1].
  void sums(double q2, double& mom, double& nu, double& nd, double* heavy = nullptr) {
    mom = nu = nd = 0.0;
    if (heavy) *heavy = 0.0;
    // Down to x = 1e-9: the small-x valence tails carry a few per cent of the number sums.
    const int n = 6000;
    const double l0 = std::log(1e-9), dl = -l0 / n;
    for (int i = 0; i < n; ++i) {
      const double x = std::exp(l0 + (i + 0.5) * dl);
      wkt_pdf(1, x, q2, 0.0, pd);
      double all = 0.0, hq = 0.0;
      for (int k = -3; k <= 3; ++k) all += pd(k);
      for (int k = 4; k <= 6; ++k) hq += pd(k) + pd(-k);
      mom += all * x * dl;
      if (heavy) *heavy += hq * x * dl;
      nu += (pd(2) - pd(-2)) * dl;
      nd += (pd(1) - pd(-1)) * dl;
    }
  }
};

TEST_F(DensitiesTest, RegistryTypesOverwriteAndCapacity) {
  wkt_setpdf_clear();
  const int codes[4] = {22, 990, 211, 2212}, types[4] = {3, 20, 2, 1};
  for (int c : codes) {
    int t = 0, g = 5, s = 2, e = 0, v = 0;
    wkt_setpdf(c, t, g, s, e, v, -1);
  }
  for (int i = 0; i < 4; ++i) {
    int t = 0, g = 0, s = 0, e = 0, v = 0;
    wkt_setpdf(codes[i], t, g, s, e, v, 1);
    EXPECT_EQ(t, types[i]) << codes[i];
    EXPECT_EQ(v, 1);
  }
  poinou.lpri = 5;
  const auto out = printed([&] {
    int t = 0, g = 5, s = 6, e = 0, v = 0;
    wkt_setpdf(2212, t, g, s, e, v, -1);
  });
  EXPECT_EQ(count_containing(out, "WKT_SETPDF: overwrite old particle PDF"), 1);
  EXPECT_EQ(wkt_setpdf_entries(), 4);
  // Fill to 50, then the 51st new code stops the run.
  for (int c = 1; wkt_setpdf_entries() < 50; ++c) {
    int t = 0, g = 5, s = 6, e = 0, v = 0;
    wkt_setpdf(3000 + c, t, g, s, e, v, -1);
  }
  bool fatal = false;
  const auto full = printed(
      [&] {
        int t = 0, g = 5, s = 6, e = 0, v = 0;
        wkt_setpdf(9999, t, g, s, e, v, -1);
      },
      &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(full, "WKT_SETPDF:ERROR: no space left in IPDFS:"), 1);
  EXPECT_EQ(wkt_setpdf_entries(), 50);
}

TEST_F(DensitiesTest, RemnantLookupAndUnassignedCode) {
  pohdfl.ideqp(1) = 2212;
  pohdfl.ihfls(1) = 0;
  int t = 0, g = 0, s = 0, e = 0, v = 1;
  wkt_setpdf(81, t, g, s, e, v, 1);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(g, 5);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(v, 0);
  poinou.lpri = 5;
  bool fatal = false;
  const auto out = printed([&] { wkt_actpdf(4444, 1); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_SETPDF: no PDF assigned to "), 1);
}

TEST_F(DensitiesTest, ActivationOfDefaultsAndPomeronWithoutGrid) {
  wkt_actpdf(-2212, 1);
  EXPECT_EQ(std::string(poppdf.pdfnam(1).view()), "GRV94 LO");
  EXPECT_EQ(poppdf.iparid(1), -2212);
  EXPECT_EQ(poppdf.npaold, 1);
  // No grid installed: the default pomeron is the gluon-only form of group 3.
  ASSERT_FALSE(wkt_ckmt_grid_available());
  wkt_actpdf(990, 2);
  EXPECT_EQ(std::string(poppdf.pdfnam(2).view()), "POM-PDF1");
  EXPECT_DOUBLE_EQ(poppdf.pdflam(2), 0.3);
  EXPECT_DOUBLE_EQ(poppdf.pdfq2m(2), 2.0);
  // Asking for the grid set then stops naming the missing file.
  bool fatal = false;
  const auto out = printed([&] { use(990, 4, 0, 0, 2); }, &fatal);
  EXPECT_TRUE(fatal);
}

TEST_F(DensitiesTest, UnsupportedSourcesAndSets) {
  struct Case {
    int gr, se, ex;
    bool at_activation;
  };
  // External libraries are refused at activation; the anomalous-only name at evaluation.
  const Case cases[] = {{5, 6, 1, true},  {5, 6, 2, true},  {5, 6, 3, true},
                        {1, 1, 5, false}, {5, 9, 0, false}, {7, 7, 0, true}};
  for (const auto& c : cases) {
    bool fatal = false;
    bool activated = false;
    printed(
        [&] {
          use(2212, c.gr, c.se, c.ex);
          activated = true;
          wkt_pdf(1, 0.1, 10.0, 0.0, pd);
        },
        &fatal);
    EXPECT_TRUE(fatal) << c.gr << " " << c.se << " " << c.ex;
    EXPECT_EQ(activated, !c.at_activation) << c.gr << " " << c.se << " " << c.ex;
  }
}

TEST_F(DensitiesTest, StrongCouplingBandsAndValues) {
  poppdf.pdflam(1) = poppdf.pdflam(2) = 0.2;
  EXPECT_EQ(wkt_alphas(0.0, 0), 0.0);
  const double scales[4] = {0.0539136, 0.04, 0.0232754, 0.00302897};
  for (int b = 1; b <= 4; ++b)
    EXPECT_NEAR(pohapa.alqcd2(3, b), scales[b - 1], 5e-7 * scales[b - 1] * 10);
  struct Case {
    double q2, as;
    int nfb;
  };
  const Case cases[] = {{1.0, 0.47811, 3},       {2.25, 0.37420, 4},  {10.0, 0.27311, 4},
                        {20.25, 0.24216, 5},     {100.0, 0.19593, 5}, {30625.0, 0.11130, 6},
                        {30624.999, 0.11633, 5}, {1e5, 0.10369, 6}};
  for (const auto& c : cases) {
    for (int row = 1; row <= 3; ++row) {
      EXPECT_NEAR(wkt_alphas(c.q2, row), c.as, 6e-6) << c.q2;
      EXPECT_EQ(pohapa.nfbeta, c.nfb);
    }
  }
  EXPECT_EQ(pohapa.nf, 4);
  // Continuity at the lower thresholds.
  EXPECT_NEAR(wkt_alphas(2.25 * (1 - 1e-12), 1), wkt_alphas(2.25, 1), 1e-9);
  EXPECT_NEAR(wkt_alphas(20.25 * (1 - 1e-12), 1), wkt_alphas(20.25, 1), 1e-9);
  // Combined row from different sides, by -4 and by 0.
  poppdf.pdflam(2) = 0.3;
  EXPECT_EQ(wkt_alphas(0.04, -1), 0.0);
  EXPECT_EQ(wkt_alphas(0.09, -2), 0.0);
  EXPECT_EQ(wkt_alphas(0.0, -4), 0.0);
  EXPECT_NEAR(pohapa.alqcd2(3, 2), 0.06, 1e-15);
  pohapa.alqcd2(3, 2) = 0.0;
  wkt_alphas(0.0, 0);
  EXPECT_NEAR(pohapa.alqcd2(3, 2), 0.06, 1e-15);
}

TEST_F(DensitiesTest, StrongCouplingRefusesUnsetRowAndScaleBelowLambda) {
  pohapa.alqcd2.fill(0.0);
  bool fatal = false;
  const auto out = printed([&] { wkt_alphas(10.0, 3); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_ALPHAS"), 1);
  wkt_alphas(0.04, -1);
  fatal = false;
  printed([&] { wkt_alphas(0.05, 1); }, &fatal); // below the 3-flavour scale 0.0539
  EXPECT_TRUE(fatal);
}

TEST_F(DensitiesTest, Grv94LoPublishedValuesAndHeavyFlavours) {
  double uv, dv, del, udb, sb, gl;
  wkt_dor94lo(0.1, 10.0, uv, dv, del, udb, sb, gl);
  const double got[6] = {uv, dv, del, udb, sb, gl};
  const double want[6] = {0.4983, 0.2451, 0.04799, 0.2632, 0.03793, 1.109};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 6e-4 * want[i] + 5e-5) << i;
  // Charm starts at 2.25 GeV^2 and bottom at 20.25 GeV^2, both continuously from zero.
  use(2212, 5, 6, 0);
  wkt_pdf(1, 0.01, 2.24, 0.0, pd);
  EXPECT_EQ(pd(4), 0.0);
  wkt_pdf(1, 0.01, 2.26, 0.0, pd);
  EXPECT_GT(pd(4), 0.0);
  EXPECT_LT(pd(4), 1e-2);
  wkt_pdf(1, 0.01, 20.2, 0.0, pd);
  EXPECT_EQ(pd(5), 0.0);
  wkt_pdf(1, 0.01, 20.3, 0.0, pd);
  EXPECT_GT(pd(5), 0.0);
  EXPECT_LT(pd(5), 1e-3);
  // Assembly: u = uv + ubar, d = dv + dbar.
  wkt_pdf(1, 0.1, 10.0, 0.0, pd);
  EXPECT_NEAR(pd(2) - pd(-2), uv, 1e-12);
  EXPECT_NEAR(pd(1) - pd(-1), dv, 1e-12);
  EXPECT_NEAR(pd(-1) - pd(-2), del, 1e-12);
}

TEST_F(DensitiesTest, ProtonSumRulesAtSeveralScales) {
  for (int set : {6, 5, 7, 4, 3}) { // GRV94 LO, HO, DI and GRV92 LO, HO
    use(2212, 5, set, 0);
    // GRV94 evolves three light flavours and gets its heavy quarks on top, a few per cent;
    // GRV92 evolves its heavy quarks within the momentum sum.
    const bool heavy_inside = set <= 4;
    for (double q2 : {2.0, 10.0, 100.0, 1e4}) {
      double mom, nu, nd, heavy;
      sums(q2, mom, nu, nd, &heavy);
      EXPECT_GE(heavy, 0.0);
      EXPECT_LT(heavy, q2 < 2.25 ? 1e-12 : 0.07);
      EXPECT_NEAR(nu, 2.0, 0.03) << set << " " << q2;
      EXPECT_NEAR(nd, 1.0, 0.03) << set << " " << q2;
      EXPECT_NEAR(heavy_inside ? mom + heavy : mom, 1.0, 0.03) << set << " " << q2;
    }
  }
}

TEST_F(DensitiesTest, PositivityAndContinuityOfTheAnalyticSets) {
  PdArray near;
  struct Set {
    int id, gr, se;
    bool lo;
  };
  const Set sets[] = {{2212, 5, 6, true}, {2212, 5, 5, false}, {2212, 5, 7, false},
                      {2212, 5, 4, true}, {2212, 5, 3, false}, {211, 5, 1, false},
                      {211, 5, 2, true},  {22, 5, 3, true},    {22, 5, 2, false},
                      {22, 5, 1, true}};
  for (const auto& st : sets) {
    const int id = st.id;
    use(id, st.gr, st.se, 0);
    for (double q2 : {0.5, 2.25, 3.0, 20.25, 50.0, 5e3}) {
      for (int i = 0; i <= 200; ++i) {
        const double x = std::exp(std::log(1e-4) * (1.0 - i / 200.0)) * 0.999;
        wkt_pdf(1, x, q2, 0.0, pd);
        for (int k = -6; k <= 6; ++k) {
          // Leading-order densities are probability densities; the higher-order ones are
          // scheme-dependent and dip below zero near their input scale (the DIS-scheme light
          // sea at large x), so they are held to it from 2 GeV^2 on, to a small tolerance.
          if (st.lo || q2 >= 2.0) {
            ASSERT_GE(pd(k), st.lo ? 0.0 : -1e-5)
                << id << " " << st.se << " " << q2 << " " << x << " " << k;
          }
          ASSERT_TRUE(std::isfinite(pd(k)));
        }
        // No jump in x or in Q^2 (the heavy thresholds included).
        for (int dir = 0; dir < 2; ++dir) {
          wkt_pdf(1, dir == 0 ? x * (1 + 1e-7) : x, dir == 1 ? q2 * (1 + 1e-7) : q2, 0.0, near);
          for (int k = -6; k <= 6; ++k)
            EXPECT_NEAR(near(k), pd(k), 1e-3 * std::fabs(pd(k)) + 1e-9)
                << id << " " << q2 << " " << x;
        }
      }
    }
  }
}

TEST_F(DensitiesTest, PionAndPhotonPublishedValues) {
  double v, g, q, c, b;
  wkt_dorplo(0.1, 10.0, v, g, q, c, b);
  const double gp[5] = {v, g, q, c, b}, wp[5] = {0.2120, 1.220, 0.04511, 0.01539, 0.0};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(gp[i], wp[i], 6e-4 * wp[i] + 5e-5) << i;
  double u, d, s, cg, bg, gg;
  wkt_dorglo(0.1, 10.0, u, d, s, cg, bg, gg);
  const double gg6[6] = {u, d, s, cg, bg, gg}, wg[6] = {0.2176, 0.1610, 0.06664, 0.04442, 0, 1.466};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(gg6[i], wg[i], 6e-4 * wg[i] + 5e-5) << i;
}

TEST_F(DensitiesTest, FlavourConversionsAndSeaOnlyOption) {
  double v, g, q, c, b;
  wkt_dorplo(0.2, 10.0, v, g, q, c, b);
  wkt_actpdf(111, 1);
  wkt_pdf(1, 0.2, 10.0, 0.0, pd);
  for (int k : {1, -1, 2, -2}) EXPECT_NEAR(pd(k), q + v / 2, 1e-12);
  wkt_actpdf(321, 1);
  wkt_pdf(1, 0.2, 10.0, 0.0, pd);
  EXPECT_NEAR(pd(-3), q + v, 1e-12);
  EXPECT_NEAR(pd(-1), q, 1e-12);
  EXPECT_NEAR(pd(1), q, 1e-12);
  EXPECT_NEAR(pd(2), q + v, 1e-12);
  wkt_actpdf(-321, 1);
  wkt_pdf(1, 0.2, 10.0, 0.0, pd);
  EXPECT_NEAR(pd(3), q + v, 1e-12);
  EXPECT_NEAR(pd(-2), q + v, 1e-12);
  wkt_actpdf(130, 1);
  wkt_pdf(1, 0.2, 10.0, 0.0, pd);
  EXPECT_NEAR(pd(2), q, 1e-12);
  EXPECT_NEAR(pd(-2), q, 1e-12);
  for (int k : {1, -1, 3, -3}) EXPECT_NEAR(pd(k), q + v / 2, 1e-12);
  // Lambda from the proton set.
  wkt_actpdf(2212, 1);
  wkt_pdf(1, 0.2, 10.0, 0.0, pd);
  const double vu = pd(2) - pd(-2), vd = pd(1) - pd(-1);
  use(3122, 5, 6, 0);
  wkt_pdf(1, 0.2, 10.0, 0.0, pd);
  EXPECT_NEAR(pd(3) - pd(-3), vd, 1e-12);
  EXPECT_NEAR(pd(2) - pd(-2), vu / 2, 1e-12);
  EXPECT_NEAR(pd(1) - pd(-1), vu / 2, 1e-12);
  // Neutron: the u and d quark entries of the proton exchanged, antiquarks kept; antiproton.
  wkt_actpdf(2212, 1);
  PdArray pr, n;
  wkt_pdf(1, 0.2, 10.0, 0.0, pr);
  wkt_actpdf(2112, 1);
  wkt_pdf(1, 0.2, 10.0, 0.0, n);
  EXPECT_EQ(n(2), pr(1));
  EXPECT_EQ(n(1), pr(2));
  EXPECT_EQ(n(-1), pr(-1));
  wkt_actpdf(-2212, 1);
  wkt_pdf(1, 0.2, 10.0, 0.0, n);
  EXPECT_NEAR(n(-2) - n(2), vu, 1e-12);
  // Remnant side with the sea-only flag.
  pohdfl.ideqp(1) = 2212;
  pohdfl.ihfls(1) = 0;
  wkt_actpdf(81, 1);
  wkt_pdf(1, 0.2, 10.0, 0.0, n);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(n(k), n(-k));
  EXPECT_NEAR(n(2), n(-2), 0.0);
  EXPECT_GT(n(0), 0.0);
}

TEST_F(DensitiesTest, OutOfRangeMomentumFractionIsCorrected) {
  poinou.lpri = 5;
  wkt_actpdf(2212, 1);
  PdArray want;
  const auto out = printed([&] {
    wkt_pdf(1, 1.5, 10.0, 0.0, pd);
    wkt_pdf(1, 0.99999999999, 10.0, 0.0, want);
  });
  EXPECT_EQ(count_containing(out, "WKT_PDF: x>1 (corrected to x=1)"), 1);
  for (int k = -6; k <= 6; ++k) EXPECT_EQ(pd(k), want(k));
  const auto out2 = printed([&] {
    wkt_pdf(1, -0.2, 10.0, 0.0, pd);
    wkt_pdf(1, 1.0e-4, 10.0, 0.0, want);
  });
  EXPECT_EQ(count_containing(out2, "WKT_PDF: X <= 0 "), 1);
  for (int k = -6; k <= 6; ++k) EXPECT_EQ(pd(k), want(k));
  bool fatal = false;
  printed([&] { wkt_pdf(1, std::nan(""), 10.0, 0.0, pd); }, &fatal);
  EXPECT_TRUE(fatal);
  fatal = false;
  printed([&] { wkt_pdf(3, 0.1, 10.0, 0.0, pd); }, &fatal);
  EXPECT_TRUE(fatal);
}

TEST_F(DensitiesTest, PhotonVirtualityWeight) {
  wkt_actpdf(22, 1);
  PdArray real;
  wkt_pdf(1, 0.1, 10.0, 0.0, real);
  EXPECT_NEAR(real(2), 0.2176 / 137.0, 1e-6);
  wkt_pdf(1, 0.1, 10.0, 0.001, pd);
  for (int k = -6; k <= 6; ++k) EXPECT_EQ(pd(k), real(k));
  wkt_pdf(1, 0.1, 10.0, 1e4, pd);
  for (int k = -6; k <= 6; ++k) EXPECT_EQ(pd(k), 0.0);
  wkt_pdf(1, 0.1, 10.0, 1.0, pd);
  const double m2 = pomdls.parmdl(144);
  const double w = std::log(10.0 / (1.0 + m2)) / std::log(10.0 / m2);
  EXPECT_NEAR(pd(2), w * real(2), 1e-14);
  EXPECT_NEAR(pd(0), w * w * real(0), 1e-14);
}

TEST_F(DensitiesTest, PointLikePhotonDensity) {
  double a = 0, b = 0;
  wkt_qpmpdf(-4, 0.3, 50.0, 0.0, 0.0, a);
  wkt_qpmpdf(4, 0.3, 50.0, 0.0, 0.0, b);
  EXPECT_EQ(a, b);
  EXPECT_GT(a, 0.0);
  wkt_qpmpdf(4, 0.999, 50.0, 0.0, 0.0, a);
  EXPECT_EQ(a, 0.0);
  // A higher mass floor lowers the charm density; bottom keeps its own mass.
  wkt_qpmpdf(4, 0.3, 50.0, 2.0, 0.0, a);
  EXPECT_LT(a, b);
  double b5 = 0, b5r = 0;
  wkt_qpmpdf(5, 0.3, 50.0, 0.0, 0.0, b5);
  wkt_qpmpdf(5, 0.3, 50.0, 2.0, 0.0, b5r);
  EXPECT_EQ(b5, b5r);
  // Massless limit at large Q^2: e^2 x 3/(137 pi) [(x^2+(1-x)^2) ln(W^2/m^2)/2 + 6x(1-x) - 1].
  const double x = 0.3, q2 = 1e6, m = 0.25;
  double u = 0;
  wkt_qpmpdf(2, x, q2, 0.0, 0.0, u);
  const double w2 = q2 * (1 - x) / x;
  const double ll =
      (4.0 / 9.0) * x * 3 / (137 * M_PI) *
      ((x * x + (1 - x) * (1 - x)) * std::log(w2 / (m * m)) / 2 + 6 * x * (1 - x) - 1);
  EXPECT_NEAR(u, ll, 1e-3 * ll);
}

TEST_F(DensitiesTest, PomeronGluonForms) {
  pomdls.parmdl(26) = 1.5;
  pomdls.parmdl(78) = 0.8;
  const double f = 1.2, x = 0.1;
  const double want[3] = {6 * std::pow(1 - x, 5) * f, 6 * x * (1 - x) * f,
                          (0.18 / x + 5.46) * (1 - x) * f};
  for (int g = 1; g <= 3; ++g) {
    use(990, g, 0, 0);
    wkt_pdf(1, x, 10.0, 0.0, pd);
    EXPECT_NEAR(pd(0), want[g - 1], 1e-13);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(pd(k) + pd(-k), 0.0);
  }
  // The model set's factors 0.3 and 3.
  pomdls.parmdl(26) = 0.3;
  pomdls.parmdl(78) = 3.0;
  use(990, 3, 0, 0);
  wkt_pdf(1, 0.1, 10.0, 0.0, pd);
  EXPECT_NEAR(pd(0), 5.8806, 1e-12);
}

TEST_F(DensitiesTest, TestPrintoutForProtonAndPhoton) {
  poinou.lpri = 5;
  const auto out = printed([&] { wkt_pdftst(2212, 10.0, 0.0); });
  EXPECT_EQ(count_containing(out, " *** Structure Function Test Utility ***"), 1);
  EXPECT_EQ(count_containing(out, " corresponds to GRV94 LO"), 1);
  // Valence lines k = 1, 2 and the momentum sum.
  double v1 = 0, v2 = 0, mom = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == " WKT_PDFTST: valence flavours") {
      v1 = std::stod(out[i + 1].substr(12));
      v2 = std::stod(out[i + 2].substr(12));
    }
    if (out[i].rfind(" momentum sum rule", 0) == 0) mom = std::stod(out[i].substr(18));
  }
  EXPECT_NEAR(v1, 1.0, 0.05);
  EXPECT_NEAR(v2, 2.0, 0.05);
  EXPECT_NEAR(mom, 1.0, 0.05);
  const auto g = printed([&] { wkt_pdftst(22, 10.0, 0.0); });
  EXPECT_EQ(count_containing(g, "comparison PDF to contribution due to box diagram"), 1);
  for (std::size_t i = 0; i < g.size(); ++i)
    if (g[i].rfind(" momentum sum rule", 0) == 0) {
      const double m = std::stod(g[i].substr(18));
      EXPECT_GT(m, 1.0 / 137.0 / 5);
      EXPECT_LT(m, 5.0 / 137.0);
    }
  // Nothing printed at low print level, side 1 still activated.
  poinou.lpri = 0;
  const auto q = printed([&] { wkt_pdftst(211, 10.0, 0.0); });
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(poppdf.iparid(1), 211);
}

} // namespace
} // namespace voran::test

namespace voran::test {
namespace {

TEST(WktDbfint, NodesAreExactAndCellsBilinear) {
  const double ent[3 + 2] = {0.0, 1.0, 3.0, 10.0, 20.0};
  const int na[2] = {3, 2};
  // f = 2 a + 0.1 b + a b / 100 on the nodes, first dimension fastest.
  double tab[6];
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      const double a = ent[i], b = ent[3 + j];
      tab[i + 3 * j] = 2 * a + 0.1 * b + a * b / 100;
    }
  const auto f = [](double a, double b) { return 2 * a + 0.1 * b + a * b / 100; };
  const double pts[][2] = {{1.0, 10.0}, {3.0, 20.0}, {0.5, 15.0}, {2.0, 12.5}, {4.0, 25.0}};
  for (const auto& p : pts) EXPECT_NEAR(wkt_dbfint(2, p, na, ent, tab), f(p[0], p[1]), 1e-12);
  EXPECT_EQ(wkt_dbfint(0, pts[0], na, ent, tab), 0.0);
  EXPECT_EQ(wkt_dbfint(6, pts[0], na, ent, tab), 0.0);
}

struct GridSetsTest : PhotohadronTest {};

TEST_F(GridSetsTest, Grv98FromTheShippedGrid) {
  double uv, dv, us, ds, ss, gl;
  wkt_dor98lo(1.0, 10.0, uv, dv, us, ds, ss, gl);
  for (double v : {uv, dv, us, ds, ss, gl}) EXPECT_EQ(v, 0.0);
  // Clamped arguments.
  double a[6], b[6];
  wkt_dor98lo(1e-12, 0.5, a[0], a[1], a[2], a[3], a[4], a[5]);
  wkt_dor98lo(9.9e-10, 0.799, b[0], b[1], b[2], b[3], b[4], b[5]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a[i], b[i]);
  // Proton sum rules through the dispatcher.
  int t = 0, g = 5, s = 8, e = 0, v = 0;
  wkt_setpdf(2212, t, g, s, e, v, -1);
  wkt_actpdf(2212, 1);
  EXPECT_EQ(std::string(poppdf.pdfnam(1).view()), "GRV98 LO");
  PdArray pd;
  for (double q2 : {2.0, 50.0}) {
    double mom = 0, nu = 0, nd = 0;
    const int n = 4000;
    const double l0 = std::log(1e-5), dl = -l0 / n;
    for (int i = 0; i < n; ++i) {
      const double x = std::exp(l0 + (i + 0.5) * dl);
      wkt_pdf(1, x, q2, 0.0, pd);
      for (int k = -6; k <= 6; ++k) {
        ASSERT_GE(pd(k), 0.0);
        mom += pd(k) * x * dl;
      }
      nu += (pd(2) - pd(-2)) * dl;
      nd += (pd(1) - pd(-1)) * dl;
    }
    EXPECT_NEAR(nu, 2.0, 0.05) << q2;
    EXPECT_NEAR(nd, 1.0, 0.05) << q2;
    EXPECT_NEAR(mom, 1.0, 0.05) << q2;
  }
}

// A synthetic CKMT grid holding the set's telling values at s = 0, x = 0.001 and a pure
// power-law shape T (1 + j) (x/0.001)^-0.3 ((1-x)/0.999)^2 at step j, which the three-point
// fit reproduces exactly; steps 18 to 20 and kind 8 are zero.
struct CkmtTest : PhotohadronTest {
  std::string path;
  static constexpr double kT[7] = {0.03242, 0.03242, 0.02989, 0.02989, 0.02989, 0.02989, 0.48615};
  static double cell(int i, double j, double x) {
    return kT[i] * (1 + j) * std::pow(x / 0.001, -0.3) * std::pow((1 - x) / 0.999, 2);
  }
  void SetUp() override {
    path = scratch_path("ckmt");
    std::ofstream out(path);
    out.precision(9);
    out << "synthetic CKMT pomeron grid for tests\n";
    static const double xs[25] = {0.001, 0.002, 0.004, 0.008, 0.016, 0.032, 0.064, 0.1,  0.15,
                                  0.2,   0.25,  0.3,   0.35,  0.4,   0.45,  0.5,   0.55, 0.6,
                                  0.65,  0.7,   0.75,  0.8,   0.85,  0.9,   0.95};
    for (int k = 0; k < 25; ++k)
      for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 8; ++i)
          out << (j < 17 && i < 7 ? cell(i, j, xs[k]) : 0.0) << (i == 7 ? "\n" : " ");
    out.close();
    wkt_ckmt_grid_use(path);
    PhotohadronTest::SetUp();
  }
  void TearDown() override {
    wkt_ckmt_grid_use("");
    std::filesystem::remove(path);
  }
};

TEST_F(CkmtTest, DefaultPomeronUsesTheGrid) {
  wkt_actpdf(990, 2);
  EXPECT_EQ(std::string(poppdf.pdfnam(2).view()), "CKMT-POM");
  EXPECT_DOUBLE_EQ(poppdf.pdflam(2), 0.23);
  EXPECT_DOUBLE_EQ(poppdf.pdfq2m(2), 5.0);
  PdArray pd;
  // Q^2 = 2: step 1; at a grid node the fit returns the node value.
  wkt_ckmtpd(990, 0.001, 2.0, pd);
  EXPECT_NEAR(pd(0), 0.48615, 1e-5);
  EXPECT_NEAR(pd(3), 0.02989, 1e-6);
  // u and ubar averaged for the pomeron.
  EXPECT_NEAR(pd(2), (0.03242 + 0.02989) / 2, 1e-6);
  EXPECT_EQ(pd(2), pd(-2));
  EXPECT_EQ(pd(5), 0.0);
  // Between steps: linear in s.
  wkt_ckmtpd(990, 0.2, 10.0, pd);
  const float s = std::log(std::log(10.0f / 0.0529f) / std::log(2.0f / 0.0529f));
  EXPECT_NEAR(pd(0), cell(6, s / 0.1, 0.2), 1e-5 * pd(0));
  EXPECT_NEAR(pd(1), (cell(1, s / 0.1, 0.2) + cell(4, s / 0.1, 0.2)) / 2, 1e-5 * pd(1));
  wkt_ckmtpd(990, 0.96, 10.0, pd);
  EXPECT_EQ(pd(3), 0.0);
  EXPECT_EQ(pd(-3), 0.0);
  EXPECT_GT(pd(0), 0.0);
  wkt_ckmtpd(990, 0.999, 10.0, pd);
  for (int k = -6; k <= 6; ++k) EXPECT_EQ(pd(k), 0.0);
  // Through the dispatcher: group 4 scaled by parmdl(78), no b or t.
  pomdls.parmdl(78) = 2.0;
  PdArray w;
  wkt_ckmtpd(990, 0.1, 10.0, pd);
  wkt_pdf(2, 0.1, 10.0, 0.0, w);
  for (int k = -4; k <= 4; ++k) EXPECT_NEAR(w(k), 2.0 * pd(k), 1e-12);
  EXPECT_EQ(w(5) + w(-5) + w(6) + w(-6), 0.0);
  poinou.lpri = 5;
  bool fatal = false;
  const auto out = printed([&] { wkt_ckmtpd(2212, 0.1, 10.0, pd); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_CKMTPD:ERROR: invalid particle"), 1);
}

} // namespace
} // namespace voran::test

namespace voran::test {
namespace {

struct GrsTest : PhotohadronTest {};

TEST_F(GrsTest, PublishedValuesRangeAndAssembly) {
  struct Case {
    double p2, u, d, s, g;
  };
  const Case cases[] = {{0.0, 0.2223, 0.1624, 0.06507, 1.454},
                        {1.0, 0.06484, 0.03110, 0.01770, 0.2653}};
  for (const auto& c : cases) {
    double u, d, s, g;
    wkt_dorglv(0.1, 10.0, c.p2, u, d, s, g);
    EXPECT_NEAR(u, c.u, 6e-4 * c.u) << c.p2;
    EXPECT_NEAR(d, c.d, 6e-4 * c.d) << c.p2;
    EXPECT_NEAR(s, c.s, 6e-4 * c.s) << c.p2;
    EXPECT_NEAR(g, c.g, 6e-4 * c.g) << c.p2;
  }
  // The point-like part is continuous at P^2 = 0.25; P^2 = 0 and 0.25 differ by the damping.
  double a[4], b[4];
  wkt_dorglv(0.05, 20.0, 0.25, a[0], a[1], a[2], a[3]);
  wkt_dorglv(0.05, 20.0, 0.25 * (1 + 1e-9), b[0], b[1], b[2], b[3]);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-6 * a[i]);
  // Q^2 = 5 P^2 accepted, just below refused with zeros and the message.
  poinou.lpri = 5;
  double u = -1, d = -1, s = -1, g = -1;
  auto out = printed([&] { wkt_dorglv(0.1, 10.0, 2.0, u, d, s, g); });
  EXPECT_TRUE(out.empty());
  EXPECT_GT(u, 0.0);
  out = printed([&] { wkt_dorglv(0.1, 10.0 * (1 - 1e-9), 2.0, u, d, s, g); });
  EXPECT_EQ(count_containing(out, "GRS PDF parametrization: x/q2/p2 limits exceeded"), 1);
  EXPECT_EQ(u + d + s + g, 0.0);
  out = printed([&] { wkt_dorglv(0.99e-4, 10.0, 0.0, u, d, s, g); });
  EXPECT_EQ(count_containing(out, "limits exceeded"), 1);
  poinou.lpri = 0;
  // Through the dispatcher: divided by 137, charm from the point-like density.
  int t = 0, gr = 5, se = 4, e = 4, v = 0;
  wkt_setpdf(22, t, gr, se, e, v, -1);
  wkt_actpdf(22, 1);
  EXPECT_EQ(std::string(poppdf.pdfnam(1).view()), "GRS-G LO");
  PdArray pd;
  wkt_pdf(1, 0.1, 10.0, 0.0, pd);
  double c = 0;
  wkt_qpmpdf(4, 0.1, 10.0, 0.0, 0.0, c);
  EXPECT_NEAR(pd(2), 0.2223 / 137.0, 1e-6);
  EXPECT_EQ(pd(4), c);
  EXPECT_EQ(pd(-4), c);
  EXPECT_EQ(pd(5), 0.0);
}

} // namespace
} // namespace voran::test
