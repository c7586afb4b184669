// Code access of the older string package: flavour content and spin class of every code range,
// charges, nominal and formula masses, the Breit-Wigner spread of resonances, names, and the
// consistency of the particle data and decay table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "oldstring_support.hpp"
#include "qmd/qmd_run.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using CodesTest = test::OldstringTest;

TEST_F(CodesTest, FlavoursAndSpinClassOfEachCodeRange) {
  struct Case {
    int kf, ifla, iflb, iflc, ksp;
  };
  const Case cases[] = {
      {17, -2, 1, 0, 0},  {-17, 2, -1, 0, 0}, {18, -3, 1, 0, 0},    {20, 4, -1, 0, 0},
      {27, -2, 1, 0, 1},  {23, 1, -1, 0, 0},  {35, 3, -3, 0, 1},    {87, 5, -5, 0, 1},
      {41, 2, 1, 1, 2},   {42, 2, 2, 1, 2},   {-42, -2, -2, -1, 2}, {57, 3, 2, 1, 3},
      {61, 1, 1, 1, 4},   {70, 3, 3, 3, 4},   {101, 5, -1, 0, 0},   {104, 5, -4, 0, 0},
      {123, 5, -1, 0, 1}, {145, 5, 1, 1, 2},  {392, 8, 8, 8, 4},    {393, 0, 0, 0, -1},
      {501, 0, 0, 0, -1}, {7, 0, 0, 0, -1},   {0, 0, 0, 0, -1},     {39, 0, 0, 0, -1}};
  for (const Case& c : cases) {
    int a = 9, b = 9, cc = 9, ksp = 9;
    luiflv(c.kf, a, b, cc, ksp);
    EXPECT_EQ(a, c.ifla) << c.kf;
    EXPECT_EQ(b, c.iflb) << c.kf;
    EXPECT_EQ(cc, c.iflc) << c.kf;
    EXPECT_EQ(ksp, c.ksp) << c.kf;
  }
}

TEST_F(CodesTest, EveryHadronCodeDecodesToFlavoursThatRebuildIt) {
  // The numbering formulas of the code blocks, applied to the decoded flavours, give the code
  // back: this covers every block of the offset table, not only the listed examples.
  const auto& kfr = ludat2.kfr;
  for (int kf = 17; kf <= 392; ++kf) {
    if ((kf >= 37 && kf <= 40) || kf == 81 || kf == 82 || (kf >= 91 && kf <= 100)) continue;
    int a, b, c, ksp;
    luiflv(kf, a, b, c, ksp);
    ASSERT_GE(ksp, 0) << kf;
    if (ksp <= 1) {
      const int ha = std::abs(a), hb = std::abs(b);
      EXPECT_EQ(c, 0) << kf;
      EXPECT_LT(a * b, 0) << kf; // a quark and an antiquark
      if (ha == hb) continue;    // flavour-diagonal codes are listed apart
      const int heavy = std::max(ha, hb), light = std::min(ha, hb);
      EXPECT_EQ(kfr(8 * ksp + heavy) + light, kf) << kf;
    } else {
      EXPECT_GE(a, b) << kf;
      EXPECT_GE(b, c) << kf;
      EXPECT_GE(c, 1) << kf;
      EXPECT_EQ(kfr(16 * (ksp - 1) + a) + kfr(16 * ksp - 8 + b) + c, kf) << kf;
    }
  }
}

TEST_F(CodesTest, NeutralKaonsDrawTheirStrangenessEvenly) {
  int sd = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    int a, b, c, ksp;
    luiflv(37, a, b, c, ksp);
    ASSERT_EQ(ksp, 0);
    ASSERT_TRUE((a == 3 && b == -2) || (a == -3 && b == 2)) << a << " " << b;
    if (a == 3) ++sd;
  }
  EXPECT_LT(test::chi2({double(sd), double(n - sd)}, {1, 1}), 10.8);
  EXPECT_EQ(test::draws_of([] {
              int a, b, c, k;
              luiflv(-38, a, b, c, k);
            }),
            1);
  EXPECT_EQ(test::draws_of([] {
              int a, b, c, k;
              luiflv(41, a, b, c, k);
            }),
            0);
}

TEST_F(CodesTest, ThreeTimesTheCharge) {
  const std::pair<int, int> cases[] = {
      {7, -3},   {-7, 3},  {23, 0},   {42, 0},  {61, 6},   {101, -3}, {145, 3},  {501, 2},
      {-502, 1}, {521, 1}, {500, 0},  {41, 3},  {-41, -3}, {47, -3},  {48, 6},   {0, 0},
      {450, 0},  {589, 0}, {603, -1}, {700, 0}, {3, 3},    {17, 3},   {-18, -3}, {37, 0}};
  for (auto [kf, q] : cases) EXPECT_EQ(luchge(kf), q) << kf;
}

TEST_F(CodesTest, HadronChargesAreTheSumOfTheirQuarkCharges) {
  for (int kf = 101; kf <= 392; ++kf) {
    int a, b, c, ksp;
    luiflv(kf, a, b, c, ksp);
    // Three times the charge of u, d, s, c, b, t and the two heavier flavours.
    constexpr int charge3[9] = {0, 2, -1, -1, 2, -1, 2, -1, 2};
    auto q3 = [&](int f) { return charge3[std::abs(f)] * (f > 0 ? 1 : -1); };
    const int want = q3(a) + q3(b) + (c != 0 ? q3(c) : 0);
    EXPECT_EQ(luchge(kf), want) << kf;
    EXPECT_EQ(luchge(-kf), -want) << kf;
  }
}

TEST_F(CodesTest, NominalConstituentAndCurrentMasses) {
  struct Case {
    int mmass, kf;
    float m, tol;
  };
  const Case cases[] = {{0, 27, 0.77f, 0},        {1, 41, 0.938f, 0},      {0, 101, 5.294f, 0.001f},
                        {0, 123, 5.335f, 0.001f}, {2, 3, 0.5f, 0},         {2, 503, 0.5f, 0},
                        {2, 603, 0.5f, 0},        {3, 3, 0.3f, 1e-6f},     {2, 0, 0.0f, 0},
                        {0, 500, 0.0f, 0},        {3, 521, 0.598f, 1e-5f}, {3, 512, 0.406f, 1e-5f},
                        {2, 21, 0.65f, 1e-6f},    {0, 0, 0.0f, 0},         {0, 450, 0.0f, 0},
                        {1, -42, 0.938f, 0},      {0, 17, 0.138f, 0}};
  ludat1.mst(8) = 1; // no smearing of any of these: no width entry, or mmass 0
  for (const Case& c : cases)
    EXPECT_NEAR(ulmass(c.mmass, c.kf), c.m, c.tol) << c.mmass << " " << c.kf;
}

TEST_F(CodesTest, HeavyBaryonMassesFollowTheFormula) {
  // b u u (Sigma-like): the baryon constant 0.11, three constituent masses and the hyperfine
  // terms, -2 for each b u pair and +1 for the u u pair; b d u (Lambda-like): -3 on the light
  // pair only.
  const float h = 0.325f * 0.325f, mbq = 5.0f * 0.325f;
  EXPECT_NEAR(ulmass(0, 145), 5.76f + 0.048f * h * (-4.0f / mbq + 1.0f / h), 1e-4f);
  int a, b, c, ksp;
  luiflv(241, a, b, c, ksp);
  ASSERT_EQ(ksp, 3);
  EXPECT_NEAR(ulmass(0, 241), 5.76f - 0.144f, 1e-4f);
}

TEST_F(CodesTest, RhoMassIsBreitWignerSmearedWithinItsCut) {
  ludat1.mst(8) = 0;
  EXPECT_EQ(test::draws_of([] { EXPECT_EQ(ulmass(1, 27), 0.77f); }), 0);
  ludat1.mst(8) = 1;
  EXPECT_EQ(ulmass(0, 27), 0.77f);
  // Cauchy of full width 0.148 cut at +-0.4: bins of equal Cauchy probability inside the cut.
  const double g = 0.148, d = 0.4, a = std::atan(2 * d / g);
  const int nb = 10, n = 40000;
  std::vector<double> counts(nb, 0.0), w(nb, 1.0);
  for (int i = 0; i < n; ++i) {
    const float m = ulmass(1, 27);
    ASSERT_LE(std::fabs(m - 0.77f), 0.4f + 1e-5f);
    const double u = (std::atan(2 * (m - 0.77) / g) / a + 1) / 2;
    counts[std::min(nb - 1, std::max(0, int(u * nb)))] += 1;
  }
  EXPECT_LT(test::chi2(counts, w), 27.9); // 9 degrees of freedom, 0.1 %
  EXPECT_EQ(test::draws_of([] { ulmass(1, 27); }), 1);
  EXPECT_EQ(test::draws_of([] { ulmass(1, 41); }), 0);
}

TEST_F(CodesTest, Names) {
  const std::pair<int, const char*> cases[] = {
      {17, "pi  +   "},  {-17, "pi  b-  "},  {42, "n   0   "},   {-42, "n   b   "},
      {23, "pi0     "},  {61, "delt++  "},   {101, "bu  -   "},  {123, "bu *-   "},
      {145, "buu1+   "}, {500, "g   jet "},  {501, "u   jet "},  {-501, "ua  jet "},
      {521, "du 1jet "}, {512, "du 0jet "},  {-521, "dua1jet "}, {590, "specjet "},
      {591, "qra jet "}, {592, "qbrajet "},  {0, "        "},    {700, "        "},
      {15, "phas    "},  {-101, "bu  b+  "}, {612, "u jqd iq"},  {-610, "uajq    "}};
  for (auto [kf, name] : cases) {
    rt::FixedString<8> s;
    luname(kf, s);
    EXPECT_EQ(std::string(s.view()), name) << kf;
  }
}

TEST_F(CodesTest, DecayTableClassesEndAtCumulativeOne) {
  // Every class with channels runs through rising cumulative ratios to exactly 1; the 91
  // classes share 264 channels, the heavy-flavour blocks one list per block.
  int classes = 0, lastChannel = 0;
  for (int kc = 1; kc <= 120; ++kc) {
    const int first = ludta3.idb(kc);
    if (first <= 0) continue;
    ++classes;
    float prev = 0.0f;
    int idc = first;
    for (;; ++idc) {
      ASSERT_LE(idc, 264) << kc;
      EXPECT_GT(ludta3.cbr(idc), prev) << kc << " " << idc;
      prev = ludta3.cbr(idc);
      const int mat = std::abs(ludta3.kdp(4 * idc - 3)) / 1000;
      EXPECT_TRUE(mat == 0 || mat == 1 || mat == 3 || (mat >= 5 && mat <= 8) ||
                  (mat >= 11 && mat <= 13))
          << idc;
      for (int j = 4 * idc - 2; j <= 4 * idc; ++j) EXPECT_LT(std::abs(ludta3.kdp(j)), 1000) << idc;
      if (ludta3.cbr(idc) >= 1.0f) break;
    }
    EXPECT_EQ(ludta3.cbr(idc), 1.0f) << kc;
    lastChannel = std::max(lastChannel, idc);
  }
  EXPECT_EQ(classes, 91);
  EXPECT_EQ(lastChannel, 264);
  EXPECT_EQ(ludta3.cbr(265), 0.0f);
  for (int kc : {103, 104, 105}) EXPECT_EQ(ludta3.idb(kc), 243);
  for (int kc = 106; kc <= 110; ++kc) EXPECT_EQ(ludta3.idb(kc), 250);
  for (int kc = 116; kc <= 120; ++kc) EXPECT_EQ(ludta3.idb(kc), 264);
  for (int kc : {1, 7, 9, 17, 18, 38, 41, 42}) EXPECT_EQ(ludta3.idb(kc), 0) << kc;
}

TEST_F(CodesTest, TellingRowsOfTheDecayTable) {
  struct Row {
    int idc;
    float cbr;
    int kdp[4];
  };
  const Row rows[] = {
      {1, 0.03f, {7, -7, 0, 0}},        // Z0 into e- e+
      {7, 0.375f, {501, -501, 0, 0}},   // Z0 into u ubar
      {12, 1.0f, {506, -506, 0, 0}},    // Z0 into t tbar, the last channel
      {23, 0.175f, {-12008, 7, 12, 0}}, // tau- into nu_e-bar e- nu_tau, weak matrix element
      {36, 1.0f, {6591, 592, 0, 0}},    // phase-space pseudo-particle into a new quark pair
      {37, 0.5f, {37, 0, 0, 0}},        // K0 into K0S
      {38, 1.0f, {38, 0, 0, 0}},        // K0 into K0L
      {87, 0.988f, {1, 1, 0, 0}},       // pi0 into two photons
      {88, 1.0f, {1, 7, -7, 0}},        // pi0 Dalitz decay
      {147, 0.642f, {41, -17, 0, 0}},   // Lambda into p pi-
      {264, 1.0f, {5003, 507, 590, 0}}, // heavy blocks into W+, a flavour-7 quark, spectator
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ludta3.cbr(r.idc), r.cbr) << r.idc;
    for (int j = 0; j < 4; ++j) EXPECT_EQ(ludta3.kdp(4 * r.idc - 3 + j), r.kdp[j]) << r.idc;
  }
  EXPECT_EQ(ludta3.idb(2), 1);
  EXPECT_EQ(ludta3.idb(11), 23);
  EXPECT_EQ(ludta3.idb(15), 36);
  EXPECT_EQ(ludta3.idb(19), 37);
  EXPECT_EQ(ludta3.idb(23), 87);
  EXPECT_EQ(ludta3.idb(57), 147);
}

TEST_F(CodesTest, ChannelsConserveChargeAndTheirProductsAreDefinedCodes) {
  // For every channel of a class up to 100: the product charges (place-holders 591/592 as a
  // neutral pair) add up to the parent's charge, and every product has a mass entry or is a
  // parton.
  for (int kc = 1; kc <= 100; ++kc) {
    const int first = ludta3.idb(kc);
    if (first <= 0) continue;
    for (int idc = first;; ++idc) {
      int q = 0;
      for (int j = 4 * idc - 3; j <= 4 * idc; ++j) {
        const int w = ludta3.kdp(j);
        const int kp = (std::abs(w) % 1000) * (w < 0 ? -1 : 1);
        if (kp == 0 || std::abs(kp) >= 591) continue;
        q += luchge(kp);
      }
      EXPECT_EQ(q, luchge(kc)) << "class " << kc << " channel " << idc;
      if (ludta3.cbr(idc) >= 1.0f) break;
    }
  }
}

TEST_F(CodesTest, WidthEntriesPointAtTheirPairs) {
  // The resonances with a width entry and their full widths.
  const std::pair<int, float> cases[] = {{2, 2.8f},    {3, 2.8f},    {27, 0.148f}, {28, 0.05f},
                                         {29, 0.052f}, {33, 0.154f}, {34, 0.01f},  {35, 0.004f},
                                         {61, 0.115f}, {64, 0.115f}, {65, 0.035f}, {67, 0.04f},
                                         {68, 0.009f}, {69, 0.01f}};
  for (auto [kf, gam] : cases) {
    const int w = ludat2.ktyp(kf) / 10;
    ASSERT_GE(w, 1) << kf;
    EXPECT_EQ(ludat2.pwid(2 * w - 1), gam) << kf;
  }
  int withWidth = 0;
  for (int kf = 1; kf <= 100; ++kf) withWidth += ludat2.ktyp(kf) >= 10;
  EXPECT_EQ(withWidth, 17);
  EXPECT_EQ(aludat.prtgam(27), 0.154f); // the QMD generator's own rho width
}

TEST_F(CodesTest, RandomNumbersComeFromTheRunsGenerator) {
  test::reseed();
  const float a = rlu(0);
  test::reseed();
  EXPECT_EQ(ranf(0.0f), a);
  EXPECT_GE(a, 0.0f);
  EXPECT_LE(a, 1.0f);
}

} // namespace
} // namespace voran
