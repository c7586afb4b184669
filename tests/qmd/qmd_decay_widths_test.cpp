// Decay times and widths of the QMD generator: the width table of the string-package codes,
// the resonance family tables, the total widths by type, the sampled lifetimes, the partial
// widths of the resonance families and the meson resonance numbers.
#include <cmath>
#include <vector>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd_decay_support.hpp"
#include "records/aludat.hpp"
#include "records/bresbk.hpp"

namespace voran::test {
namespace {

using QmdWidthsTest = QmdDecayTest;

TEST_F(QmdWidthsTest, WidthTableHoldsEveryCodeAsStored) {
  struct Row {
    int from, to;
    float gam;
    int iso, iso3, g;
  } rows[] = {
      {1, 16, -1, -1, -1, 0},      {17, 17, -1, 2, 2, -1},       {18, 18, -1, 1, 1, 0},
      {19, 19, -1, 1, -1, 0},      {20, 20, 1e-6f, 1, -1, 0},    {21, 21, 1e-6f, 1, 1, 0},
      {22, 22, 1e-6f, 0, 0, 0},    {23, 23, -1, 2, 0, -1},       {24, 24, -1, 0, 0, 1},
      {25, 25, 0.00028f, 0, 0, 1}, {26, 26, 0.01f, 0, 0, 0},     {27, 27, 0.154f, 2, 2, 1},
      {28, 28, 0.0508f, 1, 1, 0},  {29, 29, 0.0508f, 1, -1, 0},  {30, 30, 0.004f, 1, -1, 0},
      {31, 31, 0.002f, 1, 1, 0},   {32, 32, 1e-6f, 0, 0, 0},     {33, 33, 0.154f, 2, 0, 1},
      {34, 34, 0.0099f, 0, 0, -1}, {35, 35, 0.00421f, 0, 0, -1}, {36, 36, 0.00063f, 0, 0, 0},
      {37, 37, 1e-6f, 0, 0, 0},    {38, 38, -1, 0, 0, 0},        {39, 39, -1, -1, -1, 0},
      {40, 40, 1e30f, -1, -1, 0},  {41, 41, -1, 1, 1, 0},        {42, 42, -1, 1, -1, 0},
      {43, 43, -1, 2, 2, 0},       {44, 44, -1, 2, 0, 0},        {45, 45, -1, 2, -2, 0},
      {46, 46, -1, 1, 1, 0},       {47, 47, -1, 1, -1, 0},       {48, 48, 1e-6f, 2, 2, 0},
      {49, 49, 1e-6f, 2, 0, 0},    {50, 50, 1e-6f, 2, -2, 0},    {51, 56, 1e-6f, -1, -1, 0},
      {57, 57, -1, 0, 0, 0},       {58, 58, 1e-6f, 0, 0, 0},     {59, 60, 1e-6f, -1, -1, 0},
      {61, 61, 0.12f, 3, 3, 0},    {62, 62, 0.12f, 3, 1, 0},     {63, 63, 0.12f, 3, -1, 0},
      {64, 64, 0.12f, 3, -3, 0},   {65, 65, 0.036f, 2, 2, 0},    {66, 66, 0.036f, 2, 0, 0},
      {67, 67, 0.039f, 2, -2, 0},  {68, 68, 0.009f, 1, 1, 0},    {69, 69, 0.01f, 1, -1, 0},
      {70, 70, -1, 0, 0, 0},       {71, 80, 1e-6f, -1, -1, 0},   {81, 82, -1, -1, -1, 0},
      {83, 90, 1e-6f, -1, -1, 0},  {91, 100, -1, -1, -1, 0},     {101, 120, 1e-6f, -1, -1, 0}};
  int seen = 0;
  for (const Row& w : rows)
    for (int kf = w.from; kf <= w.to; ++kf, ++seen) {
      EXPECT_EQ(aludat.prtgam(kf), w.gam) << kf;
      EXPECT_EQ(aludat.isosp(kf), w.iso) << kf;
      EXPECT_EQ(aludat.isosp3(kf), w.iso3) << kf;
      EXPECT_EQ(aludat.mgpar(kf), w.g) << kf;
    }
  EXPECT_EQ(seen, 120);
}

TEST_F(QmdWidthsTest, FamilyTablesCountTheirSpinStates) {
  const Bresbk& br = bresbk;
  for (int f = 1; f <= 8; ++f) {
    int nb = 0, nm = 0;
    for (int l = 0; l <= 11; ++l) {
      if (br.embarr(l, f) == 0) break; // empty slot behind the family's last level
      nb += br.jspbar(l, f) + 1;
      EXPECT_EQ(br.nstatb(l, f), nb) << f << " " << l;
    }
    for (int l = 0; l <= 3; ++l) {
      nm += br.jspmes(l, f) < 0 ? 0 : br.jspmes(l, f) + 1;
      EXPECT_EQ(br.nstatm(l, f), nm) << f << " " << l;
      EXPECT_EQ(br.jspmes(l, f) < 0, br.emmesr(l, f) == -1.0f) << f << " " << l;
    }
    // Pole masses do not fall over the levels that may be produced.
    for (int l = 1; l <= br.mxbsta(f); ++l)
      EXPECT_GE(br.embarr(l, f), br.embarr(l - 1, f)) << f << l;
  }
  EXPECT_EQ(br.gambar(5, 6), 127.0f);
  EXPECT_EQ(br.embarr(10, 2), 1.99f);
  EXPECT_EQ(br.mxbsta(2), 9);
  EXPECT_EQ(br.mxbsta(3), 11);
  EXPECT_EQ(br.emmesr(0, 8), 0.895f);
  EXPECT_EQ(br.anglmx(2, 2), 35.26f);
  EXPECT_EQ(br.ssbdif, 0.3f);
}

TEST_F(QmdWidthsTest, DeltaWidthVanishesAtThresholdAndFollowsItsLawAbove) {
  EXPECT_EQ(dwidth(1.076f), 0.0f);
  EXPECT_EQ(dwidth(1.0f), 0.0f);
  for (float m : {1.08f, 1.232f, 1.6f}) {
    const float pr = pcmsr(m, 0.938f, 0.138f);
    EXPECT_FLOAT_EQ(dwidth(m), 29 * pr * pr * pr / (1 + 40 * pr * pr)) << m;
  }
  EXPECT_NEAR(dwidth(1.232f), 0.12f, 0.01f); // near the nominal width at the pole
  // A Delta at threshold never decays.
  place(1, 5, 0, 1.07f);
  dupdat(1, 3.0f);
  EXPECT_EQ(bl4.decay(1), 1.0e35f);
  place(1, 5, 1, 1.2f);
  dupdat(1, 3.0f);
  EXPECT_GT(bl4.decay(1), 3.0f);
  EXPECT_LT(bl4.decay(1), 1.0e30f);
}

TEST_F(QmdWidthsTest, TotalWidthByTypeSubCodeAndMass) {
  struct Case {
    int it, np;
    float em1, emeff, width;
  } cases[] = {
      {1, 0, 0.938f, 0.938f, 0},
      {2, 0, 0.938f, 0.938f, 0},
      {8, 0, 0.138f, 0.138f, 0},
      {8, 2, 0.77f, 0.7f, 0.154f},
      {7, 1, 0.5f, 0.5f, -1.0f},
      {9, 5, 0.5f, 0.5f, 0},
      {12, 0, 0.55f, 0.55f, 0},
      {14, 1, 0.5f, 0.5f, 0},
      {13, 0, 1.116f, 1.116f, 0},
      {15, 0, 1.2f, 1.2f, 0},
      {99, 23, 0.135f, 0.135f, 0},
      {99, 17, 0.14f, 0.14f, 0},
      {99, 25, 0.958f, 0.958f, 0.00028f},
      {99, -27, 0.77f, 0.77f, 0.154f},
      {-9999, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int kerr = 5;
    EXPECT_FLOAT_EQ(gamind(kerr, c.it, c.np, 0, c.em1, c.emeff), c.width) << c.it << " " << c.np;
    EXPECT_EQ(kerr, 0);
  }
  // The light states above their stable masses take the cluster width (gmprop 0.1).
  int kerr = 0;
  EXPECT_FLOAT_EQ(gamind(kerr, 12, 2, 0, 0.6f, 0.6f), 0.1f);
  EXPECT_FLOAT_EQ(gamind(kerr, 14, 1, 0, 0.51f, 0.51f), 0.1f);
  // An excited nucleon and Delta take the total width of their partial-width tables.
  EXPECT_FLOAT_EQ(gamind(kerr, 11, -2, 0, 1.52f, 1.52f), 0.1f);
  EXPECT_FLOAT_EQ(gamind(kerr, 4, -102, 0, 1.7f, 1.7f), gamind(kerr, 4, -2, 0, 1.7f, 1.7f));
}

TEST_F(QmdWidthsTest, DecayTimesOfSpecialObjects) {
  struct Case {
    int it, np;
    float em, decay;
  } cases[] = {{-9999, 0, 0.0f, 1.0e35f}, {98, 40, 2.0f, 4.0f},    {99, 40, 2.0f, 4.0f},
               {7, 1, 0.5f, 4.0f},        {2, 0, 0.938f, 1.0e35f}, {99, 23, 0.138f, 1.0e35f}};
  for (const Case& c : cases) {
    place(1, c.it, c.np, c.em, 0.1f, 0.2f, 0.3f);
    dupdat(1, 4.0f);
    EXPECT_EQ(bl4.decay(1), c.decay) << c.it << " " << c.np;
  }
}

TEST_F(QmdWidthsTest, LifetimeIsExponentialWithTheDilatedMeanAndScalesWithTheDivisor) {
  // Width 0.1 GeV at rest: mean 1/(0.1 * 5.0674) fm; moving with gamma 2: twice that.
  const int n = 20000;
  double sum1 = 0, sum2 = 0, sumg = 0;
  for (int i = 0; i < n; ++i) sum1 += timelf(0.1f, 1.0f, 0, 0, 0);
  parmbl.da(4) = 2.0f;
  for (int i = 0; i < n; ++i) sum2 += timelf(0.1f, 1.0f, 0, 0, 0);
  parmbl.da(4) = 1.0f;
  for (int i = 0; i < n; ++i) sumg += timelf(0.1f, 1.0f, 0, 0, std::sqrt(3.0f));
  const double tau = 1.0 / (0.1 * 5.0674), sigma = tau / std::sqrt(double(n));
  EXPECT_NEAR(sum1 / n, tau, 4 * sigma);
  EXPECT_NEAR(sum2 / n, 2 * tau, 8 * sigma);
  EXPECT_NEAR(sumg / n, 2 * tau, 8 * sigma);
  EXPECT_EQ(timelf(-0.5f, 1, 0, 0, 0), 0.0f);
  EXPECT_EQ(timelf(2.0e10f, 1, 0, 0, 0), 0.0f);
}

TEST_F(QmdWidthsTest, ClusterWidthKeepsLightObjectsAndDecaysHeavyOnesAtOnce) {
  prtpar.gmprop = -0.1f;
  parmbl.ida(18) = 2;
  for (int i = 0; i < 200; ++i) EXPECT_EQ(gamcon(2.0f), 0.1f);
  // The survival probability halves for every emctst - 2 = 0.5 GeV above 2 GeV.
  int kept = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) kept += gamcon(2.5f) > 0;
  EXPECT_NEAR(kept, n * 0.5, 4 * std::sqrt(n * 0.25)); // exp(-0.5 * 1.386) = 0.5
  parmbl.ida(18) = 1;
  EXPECT_EQ(gamcon(2.4f), 0.1f);
  EXPECT_EQ(gamcon(2.6f), -0.1f);
  parmbl.ida(18) = 0;
  EXPECT_EQ(gamcon(1.0f), -0.1f);
}

TEST_F(QmdWidthsTest, PartialWidthsAddUpAndGiveTheBranchingAtThePole) {
  // Branching ratios of every resonance add up to 1 wherever a channel is open.
  for (float em : {1.3f, 1.6f, 2.0f, 2.5f}) {
    for (int j = 1; j <= 10; ++j) {
      float s = 0;
      for (int i = 0; i <= 6; ++i) s += dcratn(i, j, em);
      EXPECT_NEAR(s, 1.0f, 1e-5f) << j << " " << em;
    }
    for (int j = 1; j <= 9; ++j) {
      float s = 0;
      for (int i = 0; i <= 4; ++i) s += dcratd(i, j, em);
      EXPECT_NEAR(s, 1.0f, 1e-5f) << j << " " << em;
    }
  }
  for (int j = 1; j <= 5; ++j) {
    float s = 0;
    for (int i = 1; i <= 8; ++i) s += dcratc(i, j, 2.2f);
    EXPECT_NEAR(s, 1.0f, 1e-5f) << j;
  }
  // N*(1520) at its pole: N pi (0.55) and Delta pi (0.25) open and at full weight, the
  // others closed; total width 0.125 * 0.8.
  EXPECT_FLOAT_EQ(dcratn(1, 2, 1.52f), 0.55f / 0.8f);
  EXPECT_FLOAT_EQ(gamrbk.gamres, 0.125f * 0.8f);
  // Only nucleon + pion is open at 1.2 GeV.
  EXPECT_FLOAT_EQ(dcratd(1, 1, 1.2f), 1.0f);
  // The Omega resonance: Xi K and Xi(1530) K.
  EXPECT_NEAR(dcrato(1, 1, 2.23f) + dcrato(2, 1, 2.23f), 1.0f, 1e-6f);
  EXPECT_NEAR(gamrbk.gamres, 0.036f, 0.002f);
}

TEST_F(QmdWidthsTest, WidthOfExcitedHadronsByMultipletAndCode) {
  EXPECT_EQ(widr(0, 17, 0.5f), -1.0f);
  EXPECT_EQ(widr(0, -28, 0.9f), 0.0508f);
  dcratc(1, 4, 1.9f);
  const float xi4 = gamrbk.gamres;
  EXPECT_FLOAT_EQ(widr(9, 47, 1.9f), xi4);
  dcratc(1, 5, 2.0f);
  EXPECT_FLOAT_EQ(widr(4, 68, 2.0f), gamrbk.gamres);
  EXPECT_EQ(widr(5, 47, 1.9f), 0.093f);
  EXPECT_EQ(widr(2, 57, 1.5f), 0.0155f);
  EXPECT_EQ(widr(5, 66, 2.0f), 127.0f);
  // A copy of the mass goes to the width routines.
  const float m = 1.6f;
  EXPECT_EQ(dcr(1, 62, m), widr(1, 62, 1.6f));
  EXPECT_TRUE(resampled([] { EXPECT_EQ(widr(0, 71, 1.0f), -99.0f); }));
  EXPECT_NE(errex_log().find("wrong input in widr: npida unknown"), std::string::npos);
  expect_errex_stop([] { widr(12, 41, 1.0f); }, "wrong input in widr: kmult unknown");
}

TEST_F(QmdWidthsTest, MesonResonanceNumbers) {
  struct Case {
    int kmult, kf, id;
  } cases[] = {{1, 17, 11}, {1, -17, 11}, {1, 24, 17}, {1, 25, 10}, {1, 19, 25},
               {2, 23, 13}, {2, -27, 34}, {2, 34, 12}, {2, 35, 20}, {2, -28, 24},
               {2, 25, 20}, {3, 17, 30},  {3, 24, 14}, {3, 25, 31}, {3, -18, 26}};
  for (const Case& c : cases) EXPECT_EQ(idtmes(c.kmult, c.kf), c.id) << c.kmult << " " << c.kf;
  EXPECT_TRUE(resampled([] { EXPECT_EQ(idtmes(1, -24), 0); }));
  EXPECT_NE(errex_log().find("dcrm1, unknown meson code"), std::string::npos);
  EXPECT_TRUE(resampled([] { EXPECT_EQ(idtmes(1, 27), 0); }));
  EXPECT_TRUE(resampled([] { EXPECT_EQ(idtmes(4, 17), 0); }));
  EXPECT_NE(errex_log().find("dcrm, unknown meson code"), std::string::npos);
}

TEST_F(QmdWidthsTest, CoherentTreatmentIdentifiersOfTheMesonResonances) {
  const int idx[] = {0, 6, 7, 8, 15, 28}, want[] = {5, 9, 6, 10, 17, 35};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(idres(idx[k], 1), want[k]) << idx[k];
  EXPECT_TRUE(resampled([] { EXPECT_EQ(idres(29, 1), -1); }));
  EXPECT_NE(errex_log().find("idres:wrong jswi/i combination"), std::string::npos);
  EXPECT_TRUE(resampled([] { EXPECT_EQ(idres(3, 2), -1); }));
  EXPECT_NE(errex_log().find("idres:wrong jswi"), std::string::npos);
}

TEST_F(QmdWidthsTest, DecayUpdateReportsItsVersionOnce) {
  iounits.ioflag = true;
  place(1, 8, 2, 0.77f);
  dupdat(1, 0.0f);
  dupdat(1, 0.0f);
  const auto lines = out();
  EXPECT_EQ(count_with(lines, "d u p d a t  --  decay update"), 1);
  EXPECT_EQ(count_with(lines, "version devo 2.2  -- 17-mar-95"), 1);
  EXPECT_GT(bl4.decay(1), 0.0f);
  EXPECT_FLOAT_EQ(dtestb.ammag, 0.154f);
}

} // namespace
} // namespace voran::test
