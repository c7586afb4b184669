// Partial widths of the resonances: reference widths with fixed couplings, the bookkeeping of
// totals and open fractions for every resonance of the table, the mirrored fractions of
// antiparticles, the input-width mode, non-resonances and the limits of the result arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyint1.hpp"
#include "records/pyint4.hpp"
#include "records/pypars.hpp"
#include "records/pysubs.hpp"
#include "stringfrag/pywidt_families.hpp"
#include "stringfrag/stringfrag.hpp"
#include "stringfrag/stringfrag_support.hpp"

namespace voran {
namespace {

struct Widths {
  double wdtp[201];
  double wdte[201][6];
};

struct WidthsTest : test::StringfragTest {
  Widths r;
  void eval(int kflr, double sh) { pywidt(kflr, sh, r.wdtp, r.wdte); }
  // The couplings of the reference widths: alpha_em = 1/128 and alpha_s = 0.12, both fixed.
  static void fixed_couplings() {
    pydat1.mstu(101) = 0;
    pydat1.paru(101) = 0.0078125;
    pydat1.mstu(111) = 0;
    pydat1.paru(111) = 0.12;
  }
  // Distinct open fractions for every code and column.
  static double fraction(int kc, int j) { return 1.0 / (1 + j + 0.01 * kc); }
  static void distinct_fractions() {
    for (int kc = 1; kc <= 500; ++kc)
      for (int j = 1; j <= 5; ++j) pyint4.wids(kc, j) = fraction(kc, j);
  }
};

// A reference value as printed, checked to half a unit of its last printed digit.
struct Ref {
  int pos;
  const char* text;
};
void expect_ref(const double* wdtp, const Ref& ref, const std::string& what) {
  const double want = std::strtod(ref.text, nullptr);
  const char* dot = std::strchr(ref.text, '.');
  const char* e = std::strpbrk(ref.text, "eE");
  const int decimals =
      dot ? static_cast<int>((e ? e : ref.text + std::strlen(ref.text)) - dot - 1) : 0;
  const int exponent = e ? std::atoi(e + 1) : 0;
  const double tol = 0.5 * std::pow(10.0, exponent - decimals) * (1 + 1e-9);
  EXPECT_NEAR(wdtp[ref.pos], want, tol) << what << " position " << ref.pos;
}

TEST_F(WidthsTest, ResonanceParameterRecordsAtProgramStart) {
  const Pyint1 int1;
  const Pyint4 int4;
  const Pypars pars;
  const Pysubs subs;
  for (int kc = 1; kc <= 500; ++kc)
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(int4.wids(kc, j), 0.0) << kc << " " << j;
  for (int i = 1; i <= 400; ++i) {
    EXPECT_EQ(int1.mint(i), 0) << i;
    EXPECT_EQ(int1.vint(i), 0.0) << i;
  }
  const std::pair<int, double> parp[] = {{37, 2},   {41, 0.02}, {42, 2},  {46, 123}, {141, 0.33333},
                                         {142, 82}, {143, 1},   {144, 4}, {145, 200}};
  for (auto [i, v] : parp) EXPECT_EQ(pars.parp(i), v) << i;
  const double ckin[] = {12, -1, 12, -1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(subs.ckin(45 + i), ckin[i]) << 45 + i;
}

TEST_F(WidthsTest, ReferenceWidthsWithFixedCouplings) {
  struct Case {
    int kf;
    double m;
    std::vector<Ref> refs;
  };
  const Case cases[] = {
      {23, 91.187, {{1, "0.38320"}, {9, "0.083729"}, {10, "0.16660"}, {0, "2.4897"}}},
      {24, 80.33, {{1, "0.66779"}, {17, "0.22542"}, {0, "2.0800"}}},
      {22, 50.0, {{1, "0.34607"}, {9, "1.0"}}},
      {6, 175.0, {{4, "4.2002e-5"}, {5, "0.0024641"}, {6, "1.3935"}, {0, "1.3960"}}},
  };
  for (const Case& c : cases) {
    test::reset_stringfrag();
    fixed_couplings();
    eval(c.kf, c.m * c.m);
    for (const Ref& ref : c.refs) expect_ref(r.wdtp, ref, "KF " + std::to_string(c.kf));
  }
}

TEST_F(WidthsTest, LightHiggsReferenceWidthsWithTheRunningMassScaleGiven) {
  // The running-mass factor reads the Lambda and flavour count of the last strong-coupling
  // call; the reference takes Lambda = 0.2 GeV with five flavours, set after the couplings.
  fixed_couplings();
  widths::WidthCall c = widths::begin_call(25, 80.0 * 80.0, r.wdtp, r.wdte, true);
  pydat1.paru(117) = 0.2;
  pydat1.mstu(118) = 5;
  widths::neutral_higgs(c);
  for (const Ref& ref : {Ref{5, "0.0025436"}, Ref{11, "1.6430e-4"}, Ref{13, "4.5802e-5"},
                         Ref{14, "2.1314e-6"}, Ref{0, "0.0028810"}})
    expect_ref(r.wdtp, ref, "h0");
  // Z0 Z0 and W+ W- lie above 80 GeV: evaluated, width 0.
  EXPECT_EQ(r.wdtp[16], 0.0);
  EXPECT_EQ(r.wdtp[17], 0.0);
}

TEST_F(WidthsTest, TotalsAndOpenFractionsAddUpForEveryResonance) {
  // Every resonance of the table, below, at and above its nominal mass, with all of its
  // daughters' decays open: WDTP(0) sums the channels not permanently off, WDTE(0,0) those
  // switched on, each column its own; widths are finite and not negative; the antiparticle has
  // the same widths.
  std::vector<int> codes = {21, 22};
  for (int kc = 1; kc <= 500; ++kc)
    if (pyint4.mwid(kc) == 1) codes.push_back(pydat2.kchg(kc, 4));
  for (int j = 1; j <= 5; ++j)
    for (int kc = 1; kc <= 500; ++kc) pyint4.wids(kc, j) = 1;
  int open_channels = 0;
  for (int kf : codes) {
    const int kc = pycomp(kf);
    const double m = kf <= 22 ? 100.0 : pydat2.pmas(kc, 1);
    for (double scale : {0.5, 1.0, 2.0}) {
      eval(kf, m * m * scale * scale);
      double sum = 0, on = 0;
      for (int i = 1; i <= pydat3.mdcy(kc, 3); ++i) {
        const int idc = pydat3.mdcy(kc, 2) + i - 1;
        const int state = pydat3.mdme(idc, 1);
        ASSERT_TRUE(std::isfinite(r.wdtp[i])) << kf << " " << i;
        EXPECT_GE(r.wdtp[i], 0.0) << kf << " " << i;
        if (state < 0) { EXPECT_EQ(r.wdtp[i], 0.0) << kf << " " << i; }
        if (state >= 0) sum += r.wdtp[i];
        if (state > 0) {
          on += r.wdtp[i];
          EXPECT_EQ(r.wdte[i][state], r.wdtp[i]) << kf << " " << i;
          EXPECT_EQ(r.wdte[i][0], r.wdtp[i]) << kf << " " << i;
          if (r.wdtp[i] > 0) ++open_channels;
        }
      }
      EXPECT_NEAR(r.wdtp[0], sum, 1e-12 * sum) << kf << " at " << scale;
      EXPECT_NEAR(r.wdte[0][0], on, 1e-12 * on) << kf << " at " << scale;
      EXPECT_NEAR(r.wdte[0][1], on, 1e-12 * on) << kf; // the start tables use state 1 only
      Widths particle = r;
      if (pydat2.kchg(kc, 3) == 1) {
        eval(-kf, m * m * scale * scale);
        for (int i = 0; i <= pydat3.mdcy(kc, 3); ++i)
          EXPECT_EQ(r.wdtp[i], particle.wdtp[i]) << -kf << " " << i;
      }
    }
  }
  EXPECT_GT(open_channels, 300);
}

TEST_F(WidthsTest, OpenFractionsOfResonanceDaughtersAreMirroredForAntiparticles) {
  distinct_fractions();
  auto f = [](int kc, int j) { return fraction(kc, j); };
  struct Case {
    int kf;
    double m;
    int pos;
    double particle, antiparticle; // WID2 of the particle and of the antiparticle
  };
  const Case cases[] = {
      {6, 175, 6, f(24, 2), f(24, 3)},                         // t -> W+ b
      {24, 400, 3, f(6, 2), f(6, 3)},                          // W+ -> dbar t
      {23, 400, 6, f(6, 1), f(6, 1)},                          // Z0 -> t tbar
      {25, 400, 15, f(23, 2), f(23, 2)},                       // h0 -> gamma Z0
      {25, 400, 16, f(23, 1), f(23, 1)},                       // h0 -> Z0 Z0
      {25, 400, 17, f(24, 1), f(24, 1)},                       // h0 -> W+ W-
      {35, 300, 19, f(25, 2) * f(25, 2), f(25, 2) * f(25, 2)}, // H0 -> h0 h0
      {36, 300, 18, f(23, 2) * f(25, 2), f(23, 2) * f(25, 2)}, // A0 -> Z0 h0
      {37, 300, 3, f(6, 2), f(6, 3)},                          // H+ -> bbar t
      {37, 300, 9, f(24, 2) * f(25, 2), f(24, 3) * f(25, 2)},  // H+ -> W+ h0
      {32, 500, 6, f(6, 1), f(6, 1)},                          // Z'0 -> t tbar
      {34, 500, 3, f(6, 2), f(6, 3)},                          // W'+ -> dbar t
      {40, 5000, 4, f(6, 3), f(6, 2)},                         // R0 -> c tbar
      {38, 400, 2, f(6, 1), f(6, 1)},                          // eta_tech0 -> t tbar
      {54, 200, 1, f(24, 1), f(24, 1)},                        // rho_tech0 -> W+ W-
      {54, 200, 2, f(24, 2) * f(52, 3), f(24, 2) * f(52, 3)},  // rho_tech0 -> W+ pi_tech-
      {55, 200, 1, f(24, 2) * f(23, 2), f(24, 3) * f(23, 2)},  // rho_tech+ -> W+ Z0
      {55, 200, 7, f(6, 2), f(6, 3)},                          // rho_tech+ -> dbar t
      {56, 200, 1, f(51, 2), f(51, 2)},                        // omega_tech -> gamma pi_tech0
      {4000001, 400, 3, f(23, 2), f(23, 2)},                   // d* -> Z0 d
      {4000001, 400, 4, f(24, 3), f(24, 2)},                   // d* -> W- u
      {4000002, 400, 4, f(24, 2), f(24, 3)},                   // u* -> W+ d
      {4000011, 400, 3, f(24, 3), f(24, 2)},                   // e* -> W- nu_e
  };
  for (const Case& c : cases) {
    const int kc = pycomp(c.kf);
    for (int sign : {1, -1}) {
      if (sign < 0 && pydat2.kchg(kc, 3) == 0) continue;
      eval(sign * c.kf, c.m * c.m);
      const double want = sign > 0 ? c.particle : c.antiparticle;
      ASSERT_GT(r.wdtp[c.pos], 0.0) << c.kf << " position " << c.pos;
      EXPECT_NEAR(r.wdte[c.pos][1], r.wdtp[c.pos] * want, 1e-14 * r.wdtp[c.pos])
          << sign * c.kf << " position " << c.pos;
      EXPECT_EQ(r.wdte[c.pos][0], r.wdte[c.pos][1]);
    }
  }
}

TEST_F(WidthsTest, StartFractionsCloseEveryChannelIntoAResonance) {
  // All WIDS start at 0: the top's W channels, the Z0's t tbar and the Higgs boson's gauge
  // pairs keep their widths but none of it is open.
  eval(6, 175.0 * 175.0);
  EXPECT_GT(r.wdtp[6], 1.0);
  EXPECT_EQ(r.wdte[6][0], 0.0);
  EXPECT_EQ(r.wdte[0][0], 0.0);
  eval(25, 400.0 * 400.0);
  EXPECT_GT(r.wdtp[17], 0.0);
  EXPECT_EQ(r.wdte[17][0], 0.0);
  EXPECT_GT(r.wdte[5][0], 0.0); // b bbar has no resonance daughter
}

TEST_F(WidthsTest, SwitchedOffChannelsCountInTheTotalOnlyAndStatesSortTheColumns) {
  eval(23, 91.187 * 91.187);
  const Widths all = r;
  pydat3.mdme(pydat3.mdcy(23, 2) + 8, 1) = 0; // e+ e- switched off
  pydat3.mdme(pydat3.mdcy(23, 2) + 9, 1) = 2; // nu_e pairs: state 2
  eval(23, 91.187 * 91.187);
  EXPECT_EQ(r.wdtp[9], all.wdtp[9]);
  EXPECT_EQ(r.wdtp[0], all.wdtp[0]);
  EXPECT_EQ(r.wdte[9][0], 0.0);
  EXPECT_EQ(r.wdte[10][2], r.wdtp[10]);
  EXPECT_EQ(r.wdte[10][1], 0.0);
  EXPECT_EQ(r.wdte[0][2], r.wdtp[10]);
  EXPECT_NEAR(r.wdte[0][0], all.wdte[0][0] - all.wdtp[9], 1e-14);
  EXPECT_NEAR(r.wdte[0][1], all.wdte[0][0] - all.wdtp[9] - all.wdtp[10], 1e-14);
}

TEST_F(WidthsTest, ThresholdsCloseChannels) {
  struct Case {
    int kf;
    double m;
    int pos;
    bool open;
  };
  const Case cases[] = {
      {21, 349.0, 6, false},     {21, 351.0, 6, true},     // gluon -> t tbar
      {22, 349.0, 6, false},     {22, 351.0, 6, true},     // photon -> t tbar
      {25, 182.0, 16, false},    {25, 183.0, 16, true},    // h0 -> Z0 Z0 (2 x 91.187)
      {25, 160.0, 17, false},    {25, 161.0, 17, true},    // h0 -> W+ W- (2 x 80.33)
      {4000001, 80.0, 4, false}, {4000001, 81.0, 4, true}, // d* -> W- u
  };
  for (const Case& c : cases) {
    eval(c.kf, c.m * c.m);
    EXPECT_EQ(r.wdtp[c.pos] > 0, c.open) << c.kf << " at " << c.m;
  }
  // The gluon and the photon are computed although they are not resonances.
  EXPECT_EQ(pyint4.mwid(21), 0);
  EXPECT_EQ(pyint4.mwid(22), 0);
}

TEST_F(WidthsTest, HiggsToPhotonAndZ0AtTheZ0Mass) {
  // At SH = m_Z^2 the two loop arguments coincide and the photon has no phase space: width 0;
  // just above, a small finite width.
  const double mz = pydat2.pmas(23, 1);
  eval(25, mz * mz);
  EXPECT_EQ(r.wdtp[15], 0.0);
  eval(25, mz * mz * (1 + 1e-12));
  EXPECT_TRUE(std::isfinite(r.wdtp[15]));
  EXPECT_GE(r.wdtp[15], 0.0);
  EXPECT_LT(r.wdtp[15], 1e-20);
  eval(25, 120.0 * 120.0);
  EXPECT_GT(r.wdtp[15], 0.0);
}

TEST_F(WidthsTest, PseudoscalarHiggsHasNoGaugeBosonPairsWithItsStartCouplings) {
  eval(36, 300.0 * 300.0);
  EXPECT_EQ(r.wdtp[16], 0.0);
  EXPECT_EQ(r.wdtp[17], 0.0);
  EXPECT_GT(r.wdtp[18], 0.0); // Z0 h0
  eval(35, 300.0 * 300.0);
  EXPECT_GT(r.wdtp[16], 0.0);
  EXPECT_GT(r.wdtp[17], 0.0);
  EXPECT_EQ(r.wdtp[18], 0.0); // H0 -> Z0 h0 has no width
}

TEST_F(WidthsTest, SupersymmetricPairsOfTheHeavyHiggsScaleFromTheInputWidth) {
  // The H0's pair of lightest neutralinos (position 21): at the nominal mass the input width
  // times the ratio, elsewhere times the mass ratio and the ratio of the pair velocities.
  const int kc = pycomp(1000022);
  pydat2.pmas(kc, 1) = 100;
  const int idc = pydat3.mdcy(35, 2) + 20;
  ASSERT_EQ(pydat3.kfdp(idc, 1), 1000022);
  ASSERT_EQ(pydat3.kfdp(idc, 2), 1000022);
  pydat3.brat(idc) = 0.3;
  const double m0 = pydat2.pmas(35, 1), g0 = pydat2.pmas(35, 2);
  eval(35, m0 * m0);
  EXPECT_NEAR(r.wdtp[21], g0 * 0.3, 1e-12);
  auto beta = [](double m) { return std::sqrt(1 - 4 * 100.0 * 100.0 / (m * m)); };
  eval(35, 400.0 * 400.0);
  EXPECT_NEAR(r.wdtp[21], g0 * 0.3 * (400 / m0) * beta(400) / beta(m0), 1e-12);
  pyint4.wids(kc, 1) = 0.4;
  eval(35, 400.0 * 400.0);
  EXPECT_NEAR(r.wdte[21][1], r.wdtp[21] * 0.4, 1e-14);
  // With the start ratios (0) every such position has no width.
  pydat3.brat(idc) = 0;
  eval(35, 400.0 * 400.0);
  EXPECT_EQ(r.wdtp[21], 0.0);
}

TEST_F(WidthsTest, NonResonancesAndCodesWithoutFormulas) {
  // A pion: one pseudo-channel of unit width.
  eval(211, 1.0);
  EXPECT_EQ(r.wdtp[0], 1.0);
  EXPECT_EQ(r.wdte[0][0], 1.0);
  for (int i = 1; i <= 200; ++i) EXPECT_EQ(r.wdtp[i], 0.0);
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(r.wdte[0][j], 0.0);
  // pi'_tech0 (53): a non-resonance at start, no channel computed even as a resonance.
  eval(53, 100.0 * 100.0);
  EXPECT_EQ(r.wdtp[0], 1.0);
  pyint4.mwid(53) = 1;
  eval(53, 100.0 * 100.0);
  for (int i = 0; i <= 200; ++i) EXPECT_EQ(r.wdtp[i], 0.0) << i;
  for (int i = 0; i <= 200; ++i)
    for (int j = 0; j <= 5; ++j) EXPECT_EQ(r.wdte[i][j], 0.0);
}

// The input-width mode on the lighter stop with channels of its own.
struct InputWidthsTest : WidthsTest {
  int kc = 0, first = 0;
  struct Row {
    int state, me;
    double brat;
    int kf[3];
  };
  void SetUp() override {
    WidthsTest::SetUp();
    kc = pycomp(1000006);
    first = pydat3.mdcy(kc, 2);
    pydat2.pmas(pycomp(1000022), 1) = 100;
    pydat2.pmas(pycomp(1000024), 1) = 200;
  }
  void set_rows(const std::vector<Row>& rows) {
    for (int i = 0; i < pydat3.mdcy(kc, 3); ++i) pydat3.mdme(first + i, 1) = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int idc = first + static_cast<int>(i);
      pydat3.mdme(idc, 1) = rows[i].state;
      pydat3.mdme(idc, 2) = rows[i].me;
      pydat3.brat(idc) = rows[i].brat;
      for (int j = 0; j < 5; ++j) pydat3.kfdp(idc, j + 1) = j < 3 ? rows[i].kf[j] : 0;
    }
  }
  // Two-body momentum over half the mass: the phase space of a channel with code 52.
  static double two_p_over_m(double m, double m1, double m2) {
    const double s = m * m;
    return std::sqrt((s - (m1 + m2) * (m1 + m2)) * (s - (m1 - m2) * (m1 - m2))) / s;
  }
};

TEST_F(InputWidthsTest, WidthsFromTheInputWidthAndRatios) {
  ASSERT_EQ(pyint4.mwid(kc), 2);
  set_rows({{1, 0, 0.3, {6, 1000022, 0}},      // plain: width times ratio
            {1, 53, 0.2, {5, 1000024, 0}},     // phase space relative to the nominal mass
            {1, 52, 0.1, {6, 1000022, 0}},     // absolute two-body phase space
            {1, 51, 0.15, {1000021, 6, 0}},    // below threshold: closed
            {0, 0, 0.25, {6, 1000022, 0}},     // switched off: in the total only
            {-1, 0, 0.5, {6, 1000022, 0}},     // permanently off: nowhere
            {1, 53, 0.05, {1000022, 6, 21}}}); // three-body, relative to the nominal mass
  const double m = pydat2.pmas(kc, 1), g = pydat2.pmas(kc, 2);
  const double mt = pydat2.pmas(6, 1), mb = pydat2.pmas(5, 1);
  eval(1000006, m * m);
  const double want[] = {0, g * 0.3,  g * 0.2, g * 0.1 * two_p_over_m(m, mt, 100),
                         0, g * 0.25, 0,       g * 0.05};
  for (int i = 1; i <= 7; ++i) EXPECT_NEAR(r.wdtp[i], want[i], 1e-12) << i;
  EXPECT_NEAR(r.wdtp[0], want[1] + want[2] + want[3] + want[5] + want[7], 1e-12);
  EXPECT_EQ(r.wdte[5][0], 0.0);
  // At another mass: plain channels grow with the mass, code 53 follows the momentum.
  const double m2 = 700;
  eval(1000006, m2 * m2);
  EXPECT_NEAR(r.wdtp[1], g * 0.3 * m2 / m, 1e-12);
  EXPECT_NEAR(r.wdtp[2],
              g * 0.2 * m2 / m * two_p_over_m(m2, mb, 200) * m2 * m2 /
                  (two_p_over_m(m, mb, 200) * m * m),
              1e-12);
  EXPECT_GT(r.wdtp[4], 0.0); // the gluino and the top now fit
  EXPECT_GT(r.wdtp[7], g * 0.05 * m2 / m);
}

TEST_F(InputWidthsTest, OpenFractionsOfIdenticalAndConjugatePairs) {
  distinct_fractions();
  auto f = [](int kc, int j) { return fraction(kc, j); };
  set_rows({{1, 0, 0.1, {6, -6, 0}},   // particle and antiparticle
            {1, 0, 0.1, {24, 24, 0}},  // two identical particles
            {1, 0, 0.1, {23, 23, 0}},  // two identical self-conjugate particles
            {1, 0, 0.1, {6, 24, 0}},   // two distinct particles
            {3, 0, 0.1, {23, -6, 0}},  // a self-conjugate one and an antiparticle, state 3
            {1, 0, 0.1, {6, 24, 6}},   // third = first
            {1, 0, 0.1, {6, 24, -6}},  // third = conjugate of the first
            {1, 0, 0.1, {24, 6, 6}},   // third = second
            {1, 0, 0.1, {24, 6, -6}},  // third = conjugate of the second
            {1, 0, 0.1, {5, 24, 6}}}); // all different
  struct Want {
    int state;
    double particle, antiparticle;
  };
  const Want want[] = {
      {1, f(6, 1), f(6, 1)},
      {1, f(24, 4), f(24, 5)},
      {1, f(23, 1), f(23, 1)},
      {1, f(6, 2) * f(24, 2), f(6, 3) * f(24, 3)},
      {3, f(23, 2) * f(6, 3), f(23, 2) * f(6, 2)},
      {1, f(6, 4) * f(24, 2), f(6, 5) * f(24, 3)},
      {1, f(6, 1) * f(24, 2), f(6, 1) * f(24, 3)},
      {1, f(6, 4) * f(24, 2), f(6, 5) * f(24, 3)},
      {1, f(6, 1) * f(24, 2), f(6, 1) * f(24, 3)},
      {1, f(5, 2) * f(24, 2) * f(6, 2), f(5, 3) * f(24, 3) * f(6, 3)},
  };
  const double m = pydat2.pmas(kc, 1);
  for (int sign : {1, -1}) {
    eval(sign * 1000006, m * m);
    for (int i = 1; i <= 10; ++i) {
      const Want& w = want[i - 1];
      ASSERT_GT(r.wdtp[i], 0.0);
      EXPECT_NEAR(r.wdte[i][w.state], r.wdtp[i] * (sign > 0 ? w.particle : w.antiparticle), 1e-15)
          << "row " << i << " sign " << sign;
      EXPECT_EQ(r.wdte[i][0], r.wdte[i][w.state]);
    }
  }
}

TEST_F(WidthsTest, StartRatiosOfTheResonancesFollowTheirWidthsAtTheNominalMass) {
  // The Z0 keeps its four given light-quark ratios and shares the rest by its widths; b', t'
  // and tau' keep 0; every other resonance computed from couplings has the ratios of its
  // widths, to the six digits of the table.
  const int z0 = 23, first_z0 = pydat3.mdcy(z0, 2);
  const double given[4] = {0.15403, 0.11945, 0.15402, 0.11931};
  for (int q = 0; q < 4; ++q) EXPECT_EQ(pydat3.brat(first_z0 + q), given[q]);
  int checked = 0;
  for (int kc = 1; kc <= 500; ++kc) {
    if (pyint4.mwid(kc) != 1) continue;
    const int first = pydat3.mdcy(kc, 2), n = pydat3.mdcy(kc, 3);
    if (kc == 7 || kc == 8 || kc == 17) {
      for (int i = 0; i < n; ++i) EXPECT_EQ(pydat3.brat(first + i), 0.0) << kc;
      continue;
    }
    const double m = pydat2.pmas(kc, 1);
    eval(pydat2.kchg(kc, 4), m * m);
    double total = r.wdtp[0], share = 1;
    if (kc == z0) {
      for (int q = 1; q <= 4; ++q) total -= r.wdtp[q];
      share = 1 - (given[0] + given[1] + given[2] + given[3]);
    }
    ASSERT_GT(total, 0.0) << kc;
    for (int i = kc == z0 ? 5 : 1; i <= n; ++i) {
      const double want = pydat3.mdme(first + i - 1, 1) < 0 ? 0.0 : share * r.wdtp[i] / total;
      EXPECT_NEAR(pydat3.brat(first + i - 1), want, 1e-5 * want + 1e-12) << kc << " " << i;
      ++checked;
    }
  }
  EXPECT_GT(checked, 400);
}

TEST_F(WidthsTest, DecayListsBeyondTheResultArraysStopTheRun) {
  struct Case {
    const char* what;
    int count, state;
  };
  const Case cases[] = {{"WDTP(0:200)", 201, 1}, {"WDTE(0:200,0:5)", 16, 6}};
  for (const Case& c : cases) {
    test::reset_stringfrag();
    pydat3.mdcy(23, 3) = c.count;
    pydat3.mdme(pydat3.mdcy(23, 2), 1) = c.state;
    testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      eval(23, 91.187 * 91.187);
    } catch (const rt::Stop& s) {
      stopped = true;
      EXPECT_NE(s.status, 0);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stopped) << c.what;
    EXPECT_NE(out.find(c.what), std::string::npos) << out;
  }
}

} // namespace
} // namespace voran
