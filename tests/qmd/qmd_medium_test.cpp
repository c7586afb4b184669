// Resonance formation and meson collisions of the QMD generator: the first-call reports, the
// meson-meson channel parametrisations, annihilation rules, cross sections, channel choice and
// final states, the meson resonance maps and coherent sums, the in-medium absorption of pions
// and Deltas and its entrances, and the formation of baryon resonances and hyperons.
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd_support.hpp"
#include "records/cohebk.hpp"
#include "records/ludat2.hpp"
#include "records/mmclbk.hpp"
#include "records/pimabk.hpp"
#include "records/qmdxs.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

class QmdMediumTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    iounits.iou = kQmdOut;
    // The pion-nucleon normalisations are set by the first total cross section.
    float sig = 0;
    cross1(1, 1.3f, pcmsr(1.3f, 0.938f, 0.138f), 38, sig, 0.938f, 0.138f, 2, 9, 0, 0);
    // The N* weights of the resonance tables make this normalisation positive; it is 0 while
    // those weights are the stand-in's, so the fixture gives it a value.
    if (xspibk.wnorm1 == 0) xspibk.wnorm1 = 1.0f;
    bl1.kclst = 1;
    bl1.iofset = 0;
  }
  template <typename F>
  void expect_errex_stop(F&& f, const std::string& why) {
    const rt::Stop s = stopped(f);
    EXPECT_NE(s.status, -1) << why;
    EXPECT_NE(slurp("fort.15").find("reason " + why), std::string::npos) << why;
  }
  // Row l: kind t at rest at (x, y, z), or with momentum pz along z; mass m.
  static void row(int l, int t, float m, float x, float y, float z, float pz = 0) {
    bl1.ityp(l) = t;
    bl1.npidec(l) = 0;
    bl1.issn(l) = l;
    bl4.em(l) = m;
    bl4.decay(l) = 1.0e35f;
    const float xs[4] = {0, x, y, z};
    for (int mu = 0; mu <= 3; ++mu) {
      bl4.x(mu, l) = xs[mu];
      bl4.qdot(mu, l) = 0;
      bl4.p(mu, l) = 0;
    }
    bl4.p(3, l) = pz;
    bl4.p(0, l) = std::sqrt(m * m + pz * pz);
  }
};

// Three times the charge, the baryon number and the strangeness of a string-package code.
struct Charges {
  int q3 = 0, b = 0, s = 0;
  bool operator==(const Charges&) const = default;
};
Charges of_code(int kf) {
  Charges c;
  if (kf == 0) return c;
  c.q3 = luchge(kf);
  int a = 0, b = 0, d = 0, ksp = 0;
  luiflv(kf, a, b, d, ksp);
  c.b = d != 0 ? (kf > 0 ? 1 : -1) : 0;
  for (int f : {a, b, d}) c.s += (f == -3) - (f == 3);
  return c;
}
Charges plus(Charges x, Charges y) { return {x.q3 + y.q3, x.b + y.b, x.s + y.s}; }
Charges of_slot(int l) {
  int t = bl1.ityp(l), n = bl1.npidec(l), kf = 0;
  transl(-1, t, n, kf);
  return of_code(std::abs(kf) >= 6000 ? (kf < 0 ? -1 : 1) * (std::abs(kf) - 6000) : kf);
}

// ---------------------------------------------------------------- first-call reports

// The first call of the formation step reports its version and checks that the pion-nucleon
// normalisations exist; the pion absorption reports its version on its first call.
TEST_F(QmdMediumTest, FirstCallsReportTheirVersionsOnceAndNeedTheNormalisations) {
  iounits.ioflag = true;
  parmbl.ida(4) = 1;
  auto call = [this] {
    row(1, 2, 0.938f, 0, 0, 0, -0.2f);
    row(2, 9, 0.138f, 0, 0, 0.5f, 0.2f);
    bl1.nrbar(1) = 1;
    bl1.lmax = 2;
    int i3 = 0, i4 = 0, nop = 1, itagdl = 0, jesant = 0, iqqst = 0, isoan = 0, ichanl = 2;
    const float cme = 1.2f, pr = pcmsr(cme, 0.938f, 0.138f);
    int t1 = 9, n1 = 0, t2 = 2, n2 = 0;
    float m1 = 0.138f, m2 = 0.938f;
    absorb(2, 1, i3, i4, nop, itagdl, jesant, 1, iqqst, isoan, t1, n1, t2, n2, 0, 0, 0, 0, ichanl,
           38, 17, 0, 41, 0, 0.0f, 10.0f, m1, m2, pr, 0, 0, cme);
  };
  const float wnorm1 = xspibk.wnorm1;
  xspibk.wnorm1 = 0;
  expect_errex_stop(call, "absorb abort: wnorm not initialized");
  xspibk.wnorm1 = wnorm1 > 0 ? wnorm1 : 1.0f;
  call();
  call();
  const auto lines = out();
  EXPECT_EQ(count_with(lines, "-8- a b s o r b  -- resonance formation           "), 1);
  EXPECT_EQ(count_with(lines, "-8- version  devo 2.3 -- 23-sep-96   "), 1);
  EXPECT_EQ(count_with(lines, "-8- p i w e g  -- pion  absorption                "), 1);
  EXPECT_EQ(count_with(lines, "-8- version devo 1.09 -- 14-jul-93   "), 1);
}

// ---------------------------------------------------------------- channel parametrisations

TEST_F(QmdMediumTest, ChannelUnitsRiseFromTheirThresholdAndFallAsAPower) {
  EXPECT_NEAR(fctact(2.0f, 12), 0.4151f, 0.0005f);
  EXPECT_NEAR(fctact(2.0f, 12),
              1.6303f * (1 - std::exp(-2.477f * 1.01f - 1.3499f * 1.01f * 1.01f)) *
                  std::pow(2.0f / 1.1591f, -2.4693f),
              1e-5f);
  struct Edge {
    int unit;
    float xmin, a, b;
  };
  for (const Edge e : {Edge{1, 0.99f, 0.0496f, 0.9664f}, Edge{21, 0.276f, 3.5109f, 3.3602f},
                       Edge{27, 2.038f, 4.3529f, 3.9049f}, Edge{9, 1.6777f, 2.4496f, 2.1528f}}) {
    EXPECT_EQ(fctact(e.xmin, e.unit), 0.0f) << e.unit;
    EXPECT_EQ(fctact(e.xmin - 0.1f, e.unit), 0.0f) << e.unit;
    const float dx = 1e-3f;
    EXPECT_NEAR(fctact(e.xmin + dx, e.unit) / (e.a * e.b * dx), 1.0f, 0.01f) << e.unit;
  }
  for (float x : {1.4f, 1.8f, 3.0f}) EXPECT_EQ(fctact(x, 14), fctact(x, 15));
  EXPECT_NE(fctact(1.8f, 1), fctact(1.8f, 2));
  EXPECT_NEAR(fctact(1.8f, 1) / fctact(1.8f, 2), 0.0496f / 0.0688f, 0.01f);
}

TEST_F(QmdMediumTest, ChannelAddressesMapToTheirUnits) {
  struct Addr {
    int block, fine, unit;
  };
  const Addr table[] = {{1, 1, 1},  {1, 7, 7},  {2, 1, 9},  {2, 2, 8},  {2, 3, 11}, {2, 4, 10},
                        {3, 1, 12}, {3, 2, 18}, {3, 3, 13}, {3, 4, 15}, {3, 5, 14}, {3, 6, 17},
                        {3, 7, 16}, {4, 1, 19}, {4, 4, 22}, {5, 1, 31}, {5, 2, 23}, {5, 3, 28},
                        {5, 4, 26}, {6, 1, 30}, {6, 2, 24}, {6, 3, 27}, {6, 4, 29}, {6, 5, 25}};
  for (const Addr a : table)
    EXPECT_EQ(spspsv(a.block, a.fine, 2.6f), fctact(2.6f, a.unit)) << a.block << " " << a.fine;
  expect_errex_stop([] { spspsv(2, 5, 2.6f); }, "sppsv:iblock=2,wrong ifine in input");
}

TEST_F(QmdMediumTest, WrongChannelAddressKeepsThePreviousUnitWhenTheRunGoesOn) {
  parmbl.ida(43) = 0;
  EXPECT_EQ(spspsv(6, 2, 2.6f), fctact(2.6f, 24));
  EXPECT_EQ(spspsv(6, 6, 2.6f), fctact(2.6f, 24));
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_EQ(spspsv(7, 1, 2.6f), fctact(2.6f, 24));
}

// ---------------------------------------------------------------- annihilation rules

TEST_F(QmdMediumTest, AnnihilationFollowsGParityIsospinAndHiddenStrangeness) {
  float w = -1;
  int kf = -1;
  for (int jt = 1; jt <= 9; ++jt) {
    mmann(17, 17, 2, 2, -1, 2, 2, -1, 1, jt, w, kf); // pi+ pi+: projection 4
    EXPECT_EQ(w, 0.0f) << jt;
    EXPECT_EQ(kf, 0) << jt;
    mmann(35, 17, 0, 0, -1, 2, 2, -1, 1, jt, w, kf); // phi pi never forms a state
    EXPECT_EQ(w, 0.0f) << jt;
  }
  for (int jt : {2, 3, 7}) {
    mmann(17, -17, 2, 2, -1, 2, -2, -1, 1, jt, w, kf);
    EXPECT_EQ(w, 0.0f) << jt;
  }
  std::set<int> seen;
  for (int k = 0; k < 200; ++k) {
    mmann(17, -17, 2, 2, -1, 2, -2, -1, 1, 4, w, kf);
    EXPECT_NEAR(w, 0.33333f, 1e-4f);
    EXPECT_TRUE(kf == 6024 || kf == 6025) << kf;
    seen.insert(kf);
    mmann(18, -18, 1, 1, 0, 1, -1, 0, 1, 9, w, kf); // K+ K-: only u ubar may annihilate
    EXPECT_NEAR(w, 0.5f, 1e-5f);
    EXPECT_EQ(kf, 6035);
  }
  EXPECT_TRUE(seen.count(6024));
  mmann(17, -17, 2, 2, -1, 2, -2, -1, 0, 4, w, kf); // weight without a code
  EXPECT_NEAR(w, 0.33333f, 1e-4f);
  EXPECT_EQ(kf, 0);
  expect_errex_stop([&] { mmann(17, -17, 2, 2, -1, 2, -2, -1, 1, 10, w, kf); },
                    "mmann: jtype out of range");
}

TEST_F(QmdMediumTest, AnnihilationWithoutACommonPairGivesUpInResamplingMode) {
  // K+ K+ couples to isospin 1 but no quark meets its antiquark.
  parmbl.ida(43) = 0;
  float w = -1;
  int kf = -1;
  mmann(18, 18, 1, 1, 0, 1, 1, 0, 1, 1, w, kf);
  EXPECT_EQ(w, 0.0f);
  EXPECT_EQ(kf, 0);
  EXPECT_TRUE(resampling.lresamp);
  rt::flush_unit(lunqer);
  EXPECT_EQ(count_with(read_lines("fort.77"), "mmann:no common q/qbar-pair"), 1);
}

TEST_F(QmdMediumTest, ReferenceTableOfTheAnnihilationTermComesFromTheResonanceModel) {
  // Formation cross sections at 1.8 GeV of the resonance classes in their reference channels,
  // summed with unit isospin weight over the class: Breit-Wigner terms with the momentum-
  // dependent partial widths, the f0(1400) of the pion and kaon entrances as the second of its
  // coherent pair (background phase 1.3613565/sqrt(s) in the pion entrance). Evaluated by hand
  // in double precision from the resonance table.
  const float expect[9] = {9.14994f,  15.79665f, 16.40836f, 14.42044f, 12.47609f,
                           20.87284f, 0.0f,      4.34240f,  1.70380f};
  for (int k = 1; k <= 9; ++k) mmclbk.xsmmcl(k) = -1;
  fndxsm();
  for (int k = 1; k <= 9; ++k)
    EXPECT_NEAR(mmclbk.xsmmcl(k), expect[k - 1], 2e-4f * expect[k - 1] + 1e-6f) << k;
  // A second table is the same table.
  const rt::Vec<float, 9> first = mmclbk.xsmmcl;
  fndxsm();
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(mmclbk.xsmmcl(k), first(k)) << k;
}

TEST_F(QmdMediumTest, MesonResonanceCrossSectionsDoNotDependOnEarlierCalls) {
  // Calls that reach the coherent f0(1400) without its partner f0(975) (the class of the
  // eta-like annihilation term in the pion and kaon entrances) and calls that reach both
  // (all resonances of the pi+ pi- entrance), interleaved: each repeats its first value.
  // The class sums are the hand-evaluated resonance-model values.
  struct Case {
    int iswi, identr, i1, i31, i2, i32, iclcod;
    float s, expect;
  } cases[] = {
      {-1, 4, 2, 2, 2, -2, 1, 2.0f, 12.65265f}, // pi+ pi-, class 4, 2 GeV
      {-1, 4, 2, 2, 2, -2, 1, 1.8f, 16.40836f}, {-1, 4, 1, 1, 1, -1, 5, 1.8f, 15.79665f}, // K+ K-
      {0, 0, 2, 2, 2, -2, 1, 1.0f, -1}, // both f0s in one sum
      {0, 0, 2, 2, 2, -2, 1, 1.45f, -1},
  };
  float first[5] = {};
  for (int round = 0; round < 20; ++round) {
    for (int c = 0; c < 5; ++c) {
      const Case& k = cases[c];
      int k1 = 0, k2 = 0;
      float xs = -1, wav = -1;
      mesres(k.iswi, k.identr, k.i1, k.i31, k.i2, k.i32, k1, k2, k.iclcod, 0, 0, k.s, xs, wav);
      ASSERT_FALSE(resampling.lresamp) << c << " call " << round;
      if (round == 0) {
        first[c] = xs;
        EXPECT_GT(xs, 0.0f) << c;
        if (k.expect > 0) EXPECT_NEAR(xs, k.expect, 2e-4f * k.expect) << c;
      } else {
        EXPECT_EQ(xs, first[c]) << c << " call " << round;
      }
    }
  }
}

// ---------------------------------------------------------------- meson-meson channels

TEST_F(QmdMediumTest, PairsOutsideTheChannelTablesHaveNoCrossSection) {
  const std::pair<int, int> pairs[] = {{18, 19},   {-18, -19}, {18, 28}, {28, 29}, {-18, -28},
                                       {-28, -29}, {25, 17},   {17, 41}, {17, 36}};
  for (auto [a, b] : pairs) {
    float x = -1;
    int c1 = a, c2 = b, isw = 7;
    pspsv(2.2f, 0.9f, x, 0, c1, c2, isw, 1);
    EXPECT_EQ(x, 0.0f) << a << " " << b;
    EXPECT_EQ(c1, a);
    EXPECT_EQ(c2, b);
    EXPECT_EQ(isw, 7);
  }
}

TEST_F(QmdMediumTest, LikeChargedPionsScatterOnlyInIsospinTwo) {
  for (float srt : {0.8f, 1.5f, 2.5f}) {
    const float pin = pcmsr(srt, 0.138f, 0.138f);
    const float d = -0.12f * pin / 0.138f;
    float s2 = 9.787449f / (pin * pin) * std::sin(d) * std::sin(d);
    if (srt > 0.99f) s2 *= 0.99f / srt;
    float x = 0;
    int c1 = 17, c2 = 17, isw = 0;
    pspsv(srt, pin, x, 0, c1, c2, isw, 1);
    EXPECT_NEAR(x, s2, 1e-5f * s2) << srt;
    EXPECT_EQ(c1, 17);
    EXPECT_EQ(c2, 17);
  }
}

TEST_F(QmdMediumTest, ChosenMesonChannelsConserveChargeAndStrangeness) {
  const std::pair<int, int> pairs[] = {{17, -17}, {23, 23},  {17, 23},  {18, -18}, {18, -19},
                                       {17, 19},  {-17, 18}, {27, -17}, {24, 17},  {34, 17},
                                       {18, 24},  {18, 34},  {28, 34},  {33, 34},  {35, 27},
                                       {28, -29}, {34, 34},  {24, 35},  {27, 29}};
  for (auto [a, b] : pairs) {
    const Charges in = plus(of_code(a), of_code(b));
    int changed = 0;
    for (int k = 0; k < 300; ++k) {
      float x = 0;
      int c1 = a, c2 = b, isw = 0;
      pspsv(2.6f, 1.0f, x, 0, c1, c2, isw, 1);
      auto code = [](int c) {
        return std::abs(c) >= 6000 ? (c < 0 ? -1 : 1) * (std::abs(c) - 6000) : c;
      };
      const Charges outc = plus(of_code(code(c1)), of_code(code(c2)));
      EXPECT_EQ(outc.q3, in.q3) << a << " " << b << " -> " << c1 << " " << c2;
      EXPECT_EQ(outc.s, in.s) << a << " " << b << " -> " << c1 << " " << c2;
      changed += c1 != a || c2 != b;
    }
    EXPECT_GT(changed, 0) << a << " " << b;
  }
}

TEST_F(QmdMediumTest, AntikaonPionPairsAreChosenAsKaonPairsAndConjugatedBack) {
  std::map<std::pair<int, int>, int> n;
  for (int k = 0; k < 3000; ++k) {
    int jesant = 0, ic = 5, km1 = 9, lt1 = 9, km2 = 9, lt2 = 9, isw = 0;
    float x = 0, e1 = 0, e2 = 0;
    mesmes(jesant, 2.2f, 0.9f, x, e1, e2, ic, 0, -18, 0, 17, km1, lt1, km2, lt2, isw, 1);
    ASSERT_GT(x, 0.0f);
    if (ic == 0) continue;
    const Charges outc = plus(of_code(lt1), of_code(lt2));
    EXPECT_EQ(outc, plus(of_code(-18), of_code(17))) << lt1 << " " << lt2;
    ++n[{std::min(lt1, lt2), std::max(lt1, lt2)}];
  }
  EXPECT_GT((n[{-29, 34}]), 0);
  EXPECT_EQ((n[{29, 34}]), 0);
  // An excited meson has no meson-meson cross section here.
  int jesant = 0, ic = 5, a = 0, b = 0, c = 0, d = 0, isw = 0;
  float x = -1, e1 = 0, e2 = 0;
  mesmes(jesant, 2.2f, 0.9f, x, e1, e2, ic, 1, 27, 0, 17, a, b, c, d, isw, 0);
  EXPECT_EQ(x, 0.0f);
}

TEST_F(QmdMediumTest, AnnihilationStateTakesTheWholeMass) {
  int states = 0;
  for (int k = 0; k < 2000 && states < 20; ++k) {
    int jesant = 0, ic = 5, km1 = 9, lt1 = 9, km2 = 9, lt2 = 9, isw = 0;
    float x = 0, e1 = 0, e2 = 0;
    mesmes(jesant, 2.5f, 1.2f, x, e1, e2, ic, 0, 17, 0, -17, km1, lt1, km2, lt2, isw, 1);
    if (ic != -2) {
      EXPECT_EQ(jesant, 0);
      continue;
    }
    ++states;
    EXPECT_EQ(jesant, 1);
    const bool first = km1 == -1;
    EXPECT_EQ(first ? e1 : e2, 2.5f);
    EXPECT_EQ(first ? e2 : e1, 0.0f);
    EXPECT_EQ(first ? km2 : km1, 0);
    EXPECT_EQ(first ? lt2 : lt1, 0);
    const int code = first ? lt1 : lt2;
    EXPECT_TRUE(code == 24 || code == 25 || code == 23 || code == 33 || code == 34 || code == 35)
        << code;
  }
  EXPECT_GT(states, 0);
}

TEST_F(QmdMediumTest, ChargeConjugationKeepsSelfConjugateCodes) {
  const std::pair<int, int> table[] = {{17, -17}, {33, 33}, {-28, 28}, {36, 36}, {23, 23},
                                       {24, 24},  {25, 25}, {34, 34},  {35, 35}, {41, -41}};
  for (auto [in, want] : table) EXPECT_EQ(kfcrev(in), want) << in;
}

// ---------------------------------------------------------------- resonance maps and sums

TEST_F(QmdMediumTest, ResonanceIndicesMapToMultipletsAndCodes) {
  struct Row {
    int ires, m, kmult, kf;
  };
  const Row table[] = {{0, 2, 0, 27},   {0, -2, 0, -27}, {0, 0, 0, 33},  {7, -1, 0, 29},
                       {7, 1, 0, 28},   {8, 0, -1, 0},   {1, 2, 3, 17},  {2, 0, 3, 25},
                       {6, 0, 0, 35},   {10, 0, 2, 34},  {12, 0, 3, 24}, {20, 1, 2, 18},
                       {24, -1, 3, 19}, {22, 1, 2, 28},  {28, 0, -1, 0}};
  for (const Row r : table) {
    int km = 99, kf = 99;
    mescon(r.ires, r.m, km, kf);
    EXPECT_EQ(km, r.kmult) << r.ires;
    EXPECT_EQ(kf, r.kf) << r.ires;
  }
  int km = 0, kf = 0;
  expect_errex_stop([&] { mescon(29, 0, km, kf); }, "mescon: ires input out of range");
}

TEST_F(QmdMediumTest, ResonanceIdentifiersByIndex) {
  const std::pair<int, int> table[] = {{0, 5}, {6, 9}, {7, 6}, {8, 10}, {15, 17}, {28, 35}};
  for (auto [i, id] : table) EXPECT_EQ(idres(i, 1), id) << i;
  parmbl.ida(43) = 0;
  EXPECT_EQ(idres(29, 1), -1);
  EXPECT_EQ(idres(3, 0), -1);
  EXPECT_TRUE(resampling.lresamp);
}

TEST_F(QmdMediumTest, CoherentSumOfTwoResonances) {
  // At the pole the Breit-Wigner strength is 4: elastic and inelastic halves give 4 x 1/4.
  Cohebk& c = cohebk;
  c.pchan(1) = 0.05f, c.ncha(1) = 11;
  c.pchan(2) = 0.05f, c.ncha(2) = 7;
  float s = 0;
  CoherePair one;
  cohere(one, 11, 2, 10, 0.9f, 0.3f, 0.9f, 0.1f, s);
  EXPECT_NEAR(s, 1.0f, 1e-5f);
  EXPECT_EQ(c.pchan(1), 0.0f);
  EXPECT_NEAR(c.pchan(2), 1.0f, 1e-6f);
  // Two purely elastic resonances at their common pole: the phases add to pi, S = 1, no
  // scattering is left.
  c.pchan(1) = 0.1f, c.ncha(1) = 11;
  CoherePair two;
  cohere(two, 11, 1, 10, 0.9f, 0.3f, 0.9f, 0.1f, s);
  EXPECT_EQ(s, 0.0f);
  c.pchan(1) = 0.1f;
  cohere(two, 11, 1, 17, 0.9f, 0.3f, 0.9f, 0.1f, s);
  EXPECT_NEAR(s, 0.0f, 1e-5f);
  // Pion-pion entrance below 0.7 GeV: only the broad low-mass background phase remains.
  const float srt = 0.5f, pr = 0.2f;
  c.pchan(1) = 0.1f, c.ncha(1) = 1;
  CoherePair low;
  cohere(low, 1, 1, 10, srt, pr, 0.77f, 0.1f, s);
  c.pchan(1) = 0.2f;
  cohere(low, 1, 1, 17, srt, pr, 1.0f, 0.2f, s);
  const float db = std::atan2(0.5f * 2.06f * pr, 0.801f - srt);
  EXPECT_NEAR(s, 4 * std::sin(db) * std::sin(db), 1e-5f);
  EXPECT_NEAR(c.pchan(1), 1.0f, 1e-6f);
  // No channel of the entrance class.
  c.pchan(1) = 0.1f, c.ncha(1) = 3;
  expect_errex_stop([&] { cohere(low, 1, 1, 10, srt, pr, 0.77f, 0.1f, s); }, "cohere abort:iel=0");
}

// ---------------------------------------------------------------- in-medium absorption

class QmdMediumAbsorptionTest : public QmdMediumTest {
protected:
  // Nucleon i2 (row 1, kind t2) at the origin, further nucleons, and the pion in row 9.
  void medium(int t2, std::initializer_list<std::pair<int, float>> others, int tpi, float ppi) {
    row(1, t2, 0.938f, 0, 0, 0);
    int l = 1;
    for (auto [t, z] : others) row(++l, t, 0.938f, 0, 0, z);
    bl1.nrbar(1) = l;
    row(9, tpi, 0.138f, 0, 0, 0, ppi);
    bl1.lmax = 9;
    bl1.nspect = 0;
    timbl.dtprop = 0;
  }
  // s-wave absorption request with a bound below every weight: accepted whenever the
  // medium is there.
  void swave(int& ichanl, int& nop, int& i3) {
    float pimsed = 0, pimsmx = 1;
    int i4 = 0;
    const float srt = std::sqrt(std::pow(bl4.p(0, 9) + bl4.p(0, 1), 2.0f) -
                                std::pow(bl4.p(3, 9) + bl4.p(3, 1), 2.0f));
    imsed(srt, pimsed, pimsmx, 1e-8f, ictype(bl1.ityp(9), bl1.ityp(1)), 9, 1, i3, i4, ichanl, nop);
  }
};

TEST_F(QmdMediumAbsorptionTest, ConstantsOfTheAbsorption) {
  medium(1, {}, 8, 0.2f);
  int ichanl = 1, nop = 1, i3 = 0;
  swave(ichanl, nop, i3);
  EXPECT_NEAR(pimabk.ds2n, 2.838f, 0.001f);
  EXPECT_NEAR(pimabk.b0im, 96.505f, 0.001f);
  EXPECT_NEAR(pimabk.parama, 11.8208f, 0.001f);
  EXPECT_NEAR(pimabk.paramb, 61.659f, 0.01f);
}

TEST_F(QmdMediumAbsorptionTest, NeighboursLieWithinThreeFermiOfTheNucleon) {
  struct Case {
    float z;
    bool flag; // itdth(2) set on the second nucleon
    bool absorbed;
  };
  for (const Case cs :
       {Case{3.0f, false, true}, Case{3.0001f, false, false}, Case{1.0f, true, false}}) {
    medium(1, {{1, cs.z}}, 8, 0.2f);
    bl1.itdth(2, 2) = cs.flag ? 1 : 0;
    int ichanl = 1, nop = 1, i3 = 0;
    swave(ichanl, nop, i3);
    if (cs.absorbed) {
      EXPECT_EQ(nop, 3) << cs.z;
      EXPECT_EQ(i3, 2) << cs.z;
    } else {
      // One nucleon alone is no medium: the absorption request is dropped.
      EXPECT_EQ(ichanl, 0) << cs.z;
      EXPECT_EQ(nop, 1) << cs.z;
      EXPECT_EQ(bl1.ityp(9), 8) << cs.z;
    }
  }
}

TEST_F(QmdMediumAbsorptionTest, PionAtRestInTheMediumIsLeftToTheCaller) {
  medium(1, {{1, 1.0f}, {2, 1.5f}}, 8, 0.0f);
  int ichanl = 1, nop = 1, i3 = 0;
  swave(ichanl, nop, i3);
  EXPECT_EQ(ichanl, 1);
  EXPECT_EQ(nop, 1);
  EXPECT_EQ(bl1.ityp(9), 8);
}

TEST_F(QmdMediumAbsorptionTest, PositivePionOnAProtonTakesANeutronPartner) {
  for (int k = 0; k < 50; ++k) {
    medium(2, {{2, 1.0f}, {1, 1.5f}, {2, -1.2f}}, 9, 0.25f);
    float ptot[4];
    for (int mu = 0; mu <= 3; ++mu) ptot[mu] = bl4.p(mu, 1) + bl4.p(mu, 3) + bl4.p(mu, 9);
    int ichanl = 1, nop = 1, i3 = 0;
    swave(ichanl, nop, i3);
    ASSERT_EQ(nop, 3);
    EXPECT_EQ(i3, 3);
    EXPECT_EQ(bl1.ityp(3), 2);
    EXPECT_EQ(bl1.ityp(1), 2);
    EXPECT_EQ(bl1.ityp(9), -9999);
    EXPECT_EQ(bl4.em(9), 0.0f);
    for (int mu = 0; mu <= 3; ++mu) {
      EXPECT_EQ(bl4.p(mu, 9), 0.0f);
      EXPECT_NEAR(bl4.p(mu, 1) + bl4.p(mu, 3), ptot[mu], 2e-5f) << mu;
    }
    // Both nucleons on their mass shell.
    for (int l : {1, 3}) {
      const float m2 = bl4.p(0, l) * bl4.p(0, l) - bl4.p(1, l) * bl4.p(1, l) -
                       bl4.p(2, l) * bl4.p(2, l) - bl4.p(3, l) * bl4.p(3, l);
      EXPECT_NEAR(std::sqrt(m2), 0.938f, 1e-4f);
    }
  }
  // A negative pion on a neutron needs a proton, which becomes a neutron.
  medium(1, {{1, 1.0f}, {2, 1.5f}}, 7, 0.25f);
  int ichanl = 1, nop = 1, i3 = 0;
  swave(ichanl, nop, i3);
  ASSERT_EQ(nop, 3);
  EXPECT_EQ(i3, 3);
  EXPECT_EQ(bl1.ityp(3), 1);
  EXPECT_EQ(bl1.ityp(1), 1);
}

TEST_F(QmdMediumAbsorptionTest, OutgoingNucleonsAreIsotropicInTheirRestFrame) {
  constexpr int nbin = 10, nev = 3000;
  std::vector<double> counts(nbin, 0.0), flat(nbin, 1.0);
  for (int k = 0; k < nev; ++k) {
    medium(1, {{1, 0.8f}, {2, -0.8f}}, 8, 0.3f);
    int ichanl = 1, nop = 1, i3 = 0;
    swave(ichanl, nop, i3);
    ASSERT_EQ(nop, 3);
    double P[4], q[4];
    for (int mu = 0; mu <= 3; ++mu) {
      P[mu] = double(bl4.p(mu, 1)) + bl4.p(mu, i3);
      q[mu] = bl4.p(mu, 1);
    }
    // Nucleon 1 in the pair's rest frame.
    const double M = std::sqrt(P[0] * P[0] - P[1] * P[1] - P[2] * P[2] - P[3] * P[3]);
    const double bpq = (P[1] * q[1] + P[2] * q[2] + P[3] * q[3]);
    const double f = (bpq / (P[0] + M) - q[0]) / M;
    const double k3[3] = {q[1] + f * P[1], q[2] + f * P[2], q[3] + f * P[3]};
    const double kl = std::sqrt(k3[0] * k3[0] + k3[1] * k3[1] + k3[2] * k3[2]);
    const double c = k3[2] / kl;
    counts[std::min(nbin - 1, int((c + 1) / 2 * nbin))] += 1;
  }
  EXPECT_LT(chi2(counts, flat), 30.0);
}

TEST_F(QmdMediumAbsorptionTest, PionEntranceWindowEndsAtOnePointFiveGeV) {
  for (float srt : {1.5f, std::nextafter(1.5f, 2.0f)}) {
    int dropped = 0;
    for (int k = 0; k < 400; ++k) {
      medium(2, {{1, 1.0f}}, 9, 0.5f);
      int i3 = 0, i4 = 0, nop = 1, ichanl = 2;
      // A tagged pion is never absorbed: its absorption share is dropped.
      piweg(9, 1, i3, i4, nop, 1, 1, 0, ichanl, srt, 38);
      EXPECT_EQ(nop, 1);
      dropped += ichanl == 0;
    }
    if (srt == 1.5f) {
      EXPECT_GT(dropped, 0);
    } else {
      EXPECT_EQ(dropped, 0);
    }
  }
}

TEST_F(QmdMediumAbsorptionTest, IneligibleNucleonDeltaPairKeepsTheProductionInTwoOfThree) {
  constexpr int n = 3000;
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    row(1, 2, 0.938f, 0, 0, 0);
    row(2, 2, 0.938f, 0, 0, 1.0f);
    sveifo(1, 1);
    sveifo(2, 2);
    row(1, 5, 1.232f, 0, 0, 0, 0.1f); // the collision made a Delta+
    row(2, 2, 0.938f, 0, 0, 1.0f, -0.1f);
    int i3 = 0, i4 = 0, nop = 2, ichanl = 3;
    int id1 = 0, id2 = 0, t1 = 5, n1 = 0, t2 = 2, n2 = 0;
    float m1 = 1.232f, m2 = 0.938f;
    ndmed(1, 2, i3, i4, nop, 2.3f, id1, id2, 1, 0, 2, t1, n1, t2, n2, m1, m2, ichanl);
    if (ichanl != 0) {
      ++kept;
      EXPECT_EQ(bl1.ityp(1), 5);
    } else {
      EXPECT_EQ(bl1.ityp(1), 2);
      EXPECT_EQ(bl4.em(1), 0.938f);
      EXPECT_EQ(bl4.p(3, 1), 0.0f);
      EXPECT_EQ(bl4.p(3, 2), 0.0f);
    }
  }
  const double p = 1.0 / 1.5, sd = std::sqrt(n * p * (1 - p));
  EXPECT_NEAR(kept, n * p, 4 * sd);
}

TEST_F(QmdMediumAbsorptionTest, DeltaWithoutMediumGoesOnInTwoOfThree) {
  constexpr int n = 3000;
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    row(1, 2, 0.938f, 0, 0, 0);
    row(2, 5, 1.232f, 0, 0, 0.2f, 0.1f);
    bl1.nrbar(1) = 2;
    bl1.lmax = 2;
    int i3 = 0, i4 = 0, nop = 2, ichanl = 3;
    float pimsed = 0, pimsmx = 0.1f;
    imsed(2.3f, pimsed, pimsmx, 0.0f, 2, 2, 1, i3, i4, ichanl, nop);
    EXPECT_EQ(nop, 2);
    kept += ichanl != 0;
  }
  const double p = 1.0 / 1.5, sd = std::sqrt(n * p * (1 - p));
  EXPECT_NEAR(kept, n * p, 4 * sd);
}

// ---------------------------------------------------------------- resonance formation

class QmdFormationTest : public QmdMediumTest {
protected:
  struct Had {
    int ityp, npid, ltype, kmult;
    float m;
  };
  struct Result {
    int ichanl, jesant, isoan, iqqst;
  };
  // Baryon (or second hadron) in row 1, meson in row 2, back to back in their c.m. frame.
  Result form(Had mes, Had bar, float cme, int iann, float sigqsq = 0, int itag2 = 0,
              float xstot = 10) {
    const float pr = cme > mes.m + bar.m ? pcmsr(cme, mes.m, bar.m) : 0.0f;
    row(1, bar.ityp, bar.m, 0, 0, 0, -pr);
    bl1.npidec(1) = bar.npid;
    row(2, mes.ityp, mes.m, 0, 0, 0.4f, pr);
    bl1.npidec(2) = mes.npid;
    bl1.nrbar(1) = 1;
    bl1.lmax = 2;
    Result r{2, 0, 0, 0};
    int i3 = 0, i4 = 0, nop = 1, itagdl = 0;
    int t1 = mes.ityp, n1 = mes.npid, t2 = bar.ityp, n2 = bar.npid;
    float m1 = mes.m, m2 = bar.m;
    absorb(2, 1, i3, i4, nop, itagdl, r.jesant, iann, r.iqqst, r.isoan, t1, n1, t2, n2, 0, 0, itag2,
           0, r.ichanl, ictype(mes.ityp, bar.ityp), mes.ltype, mes.kmult, bar.ltype, bar.kmult,
           sigqsq, xstot, m1, m2, pr, 0, 0, cme);
    return r;
  }
  struct Snapshot {
    int t1, t2;
    float e1, e2, m1, m2;
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot snap() {
    return {bl1.ityp(1), bl1.ityp(2), bl4.p(0, 1), bl4.p(0, 2), bl4.em(1), bl4.em(2)};
  }
  static constexpr Had pip{9, 0, 17, 0, 0.138f}, pim{7, 0, -17, 0, 0.138f},
      pi0{8, 0, 23, 0, 0.138f}, kp{14, 2, 18, 0, 0.494f}, km{14, -2, -18, 0, 0.494f},
      pro{2, 0, 41, 0, 0.938f}, neu{1, 0, 42, 0, 0.938f};
};

TEST_F(QmdFormationTest, RefusalsLeaveTheTableUntouched) {
  form(pip, pro, 1.6f, 1); // sets the pair up
  struct Case {
    Had mes, bar;
    float cme;
    int iann, itag2;
  };
  for (const Case c : {Case{pip, pro, 1.6f, 1, 3}, Case{pip, pro, 0.138f + 0.938f, 1, 0},
                       Case{kp, pro, 1.8f, 1, 0}}) {
    const float pr = c.cme > c.mes.m + c.bar.m ? pcmsr(c.cme, c.mes.m, c.bar.m) : 0.0f;
    row(1, c.bar.ityp, c.bar.m, 0, 0, 0, -pr);
    row(2, c.mes.ityp, c.mes.m, 0, 0, 0.4f, pr);
    const Snapshot before = snap();
    const Result r = form(c.mes, c.bar, c.cme, c.iann, 0, c.itag2);
    EXPECT_EQ(r.ichanl, 0) << c.cme;
    EXPECT_EQ(snap(), before) << c.cme;
  }
}

TEST_F(QmdFormationTest, OmegaClassMergesThePairIntoTheSecondSlot) {
  const float cme = 2.2f, pr = pcmsr(cme, 0.138f, 0.938f);
  const Result r = form(pip, pro, cme, 4);
  EXPECT_EQ(r.ichanl, 2);
  EXPECT_EQ(r.jesant, 0);
  EXPECT_EQ(r.isoan, 0);
  EXPECT_EQ(r.iqqst, 0);
  EXPECT_EQ(bl1.ityp(2), -9999);
  EXPECT_EQ(bl4.em(2), 0.0f);
  EXPECT_EQ(bl4.decay(2), 1.0e35f);
  EXPECT_EQ(bl4.em(1), cme);
  EXPECT_NEAR(bl4.p(0, 1),
              std::sqrt(0.138f * 0.138f + pr * pr) + std::sqrt(0.938f * 0.938f + pr * pr), 1e-5f);
  EXPECT_NEAR(bl4.p(3, 1), 0.0f, 1e-6f);
}

TEST_F(QmdFormationTest, PositivePionOnAProtonFormsADoublyChargedDelta) {
  parmbl.ida(4) = 0;
  for (float cme : {1.15f, 1.232f, 1.45f, 1.7f, 2.2f}) {
    int formed = 0;
    for (int k = 0; k < 100; ++k) {
      const Result r = form(pip, pro, cme, 1);
      if (r.ichanl != 2) continue;
      ++formed;
      EXPECT_EQ(bl1.ityp(1), 6) << cme;
      if (cme < 1.5f) { EXPECT_EQ(bl1.npidec(1), 1) << cme; }
    }
    EXPECT_GT(formed, 0) << cme;
  }
}

TEST_F(QmdFormationTest, BelowOnePointFiveGeVEveryIsospinThreeHalvesStateIsTheDelta) {
  parmbl.ida(4) = 0;
  for (float cme : {1.18f, 1.3f, 1.45f}) {
    int deltas = 0;
    for (int k = 0; k < 300; ++k) {
      const Result r = form(pim, pro, cme, 1);
      if (r.ichanl != 2) continue;
      if (bl1.ityp(1) >= 3 && bl1.ityp(1) <= 6) {
        ++deltas;
        EXPECT_EQ(bl1.ityp(1), 4);
        EXPECT_EQ(bl1.npidec(1), 1);
      } else {
        EXPECT_EQ(bl1.ityp(1), 10);
      }
    }
    EXPECT_GT(deltas, 0) << cme;
  }
}

TEST_F(QmdFormationTest, ContinuumOutcomeEncodesTheIncomingCodes) {
  parmbl.ida(4) = 0;
  int seen = 0;
  for (int k = 0; k < 300; ++k) {
    for (const Had mes : {pim, pi0}) {
      const Result r = form(mes, pro, 2.2f, 1);
      if (r.ichanl != 2 || r.jesant != 1) continue;
      ++seen;
      const int sgn = mes.ltype < 0 ? -1 : 1;
      // Channel 11 is the continuum state (sub-code 3); 12 to 16 a resonance state tagged by
      // the decay class of its family.
      const int base = sgn * (100000 * 41 + 100 * std::abs(mes.ltype));
      const int c = sgn * (r.isoan - base);
      EXPECT_TRUE(c >= 11 && c <= 16) << r.isoan;
      if (c == 11) EXPECT_EQ(bl1.npidec(1), 3);
    }
  }
  EXPECT_GT(seen, 0);
}

TEST_F(QmdFormationTest, AntikaonOnANeutronWithoutExchangeFormsOnlySigmaStates) {
  std::set<int> kinds;
  for (int k = 0; k < 300; ++k) {
    const Result r = form(km, neu, 1.7f, 2);
    if (r.ichanl != 2) continue;
    EXPECT_EQ(r.jesant, 1);
    // Antikaon-nucleon channel 5, or after a strangeness exchange 7, 8 or 9, with the incoming
    // codes: -(100000 42 + 100 18 + channel).
    EXPECT_TRUE(r.isoan == -4201805 || r.isoan == -4201807 || r.isoan == -4201808 ||
                r.isoan == -4201809)
        << r.isoan;
    const int t = bl1.ityp(1);
    EXPECT_TRUE((t == 15 && bl1.npidec(1) == -1) || (t >= 85 && bl1.npidec(1) == 45)) << t;
    kinds.insert(t);
  }
  EXPECT_FALSE(kinds.empty());
  std::set<int> pkinds;
  for (int k = 0; k < 300; ++k) {
    const Result r = form(km, pro, 1.7f, 2);
    if (r.ichanl == 2) pkinds.insert(bl1.ityp(1));
  }
  // On a proton the pair forms Lambda- or Sigma-family states, ground or excited.
  ASSERT_FALSE(pkinds.empty());
  for (const int t : pkinds) EXPECT_TRUE(t == 13 || t == 15 || t >= 85) << t;
}

TEST_F(QmdFormationTest, FormedStatesCarryThePairsChargeBaryonNumberAndStrangeness) {
  parmbl.ida(4) = 0;
  struct Case {
    Had mes, bar;
    int iann;
  };
  const Case cases[] = {{pip, pro, 1}, {pim, pro, 1}, {pi0, neu, 1}, {pim, neu, 1},
                        {pip, neu, 1}, {km, pro, 2},  {km, neu, 2}};
  for (const Case c : cases)
    for (float cme : {1.3f, 1.7f, 2.4f}) {
      int formed = 0;
      for (int k = 0; k < 100; ++k) {
        const Charges in = plus(of_code(c.mes.ltype), of_code(c.bar.ltype));
        const Result r = form(c.mes, c.bar, cme, c.iann);
        if (r.ichanl != 2) continue;
        ++formed;
        EXPECT_EQ(of_slot(1), in) << c.mes.ltype << " " << c.bar.ltype << " " << cme << " -> "
                                  << bl1.ityp(1) << " " << bl1.npidec(1);
        EXPECT_EQ(bl1.ityp(2), -9999);
      }
      if (c.iann == 1) { EXPECT_GT(formed, 0) << c.mes.ltype << " " << c.bar.ltype << " " << cme; }
    }
}

TEST_F(QmdFormationTest, SwitchOfTheInMediumTreatmentIsRestoredOnEveryReturn) {
  for (int ida4 : {0, 1, 2}) {
    parmbl.ida(4) = ida4;
    for (float cme : {1.0f, 1.2f, 1.7f, 2.4f}) {
      form(pip, pro, cme, 1);
      EXPECT_EQ(parmbl.ida(4), ida4);
      form(pim, pro, cme, 1, 1e6f);
      EXPECT_EQ(parmbl.ida(4), ida4);
    }
  }
}

} // namespace
} // namespace voran::test
