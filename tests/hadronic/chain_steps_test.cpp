// Steps of chain hadronisation on hand-built tables: candidate hadrons and their priors, the
// low-mass decay on a small class table, the joining of two chain ends, the redistribution and
// orientation of transverse momenta, the flavour bookkeeping, the list transfers and the
// closed-form helpers.
#include "hadronic/chain_steps.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <numbers>
#include <string>

#include "hadronic/generator_cards.hpp"
#include "numerics/random.hpp"
#include "particles/ampart.hpp"
#include "records/auxpar.hpp"
#include "records/bptecm.hpp"
#include "records/chncmm.hpp"
#include "records/cphsps.hpp"
#include "records/crqrks.hpp"
#include "records/finpar.hpp"
#include "records/hdslcm.hpp"
#include "records/inpdat.hpp"
#include "records/korvcm.hpp"
#include "records/part.hpp"
#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kPi = std::numbers::pi;

class ChainSteps : public test::TempDirTest {
protected:
  test::Saved<Finpar> finpar_{finpar};
  test::Saved<Chfnpr> chfnpr_{chfnpr};
  test::Saved<Auxpar> auxpar_{auxpar};
  test::Saved<Inpdat> inpdat_{inpdat};
  test::Saved<Hdslcm> hdslcm_{hdslcm};
  test::Saved<Crqrks> crqrks_{crqrks};
  test::Saved<Korvcm> korvcm_{korvcm};
  test::Saved<Chncmm> chncmm_{chncmm};
  test::Saved<Difsct> difsct_{difsct};
  test::Saved<Hrsccm> hrsccm_{hrsccm};
  test::Saved<Pmrncm> pmrncm_{pmrncm};
  test::Saved<Valita> valita_{valita};
  // The steps run as in a run: with the generator defaults that START applies, and with
  // floating-point traps.
  void SetUp() override {
    TempDirTest::SetUp();
    inpdat = Inpdat();
    chncmm = Chncmm();
    heegdf();
    hdrini();
    chnini();
    fl64in(57, 0, 0, 0);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    TempDirTest::TearDown();
  }
  // The text of the error unit after a call that must stop the run.
  template <typename F>
  std::string stop_text(F&& f) {
    bool stopped = false;
    std::string message;
    try {
      f();
    } catch (const rt::Stop& s) {
      stopped = s.status != 0;
      message = s.message;
    }
    EXPECT_TRUE(stopped);
    rt::close_all_units();
    return message + slurp("fort.15");
  }
};

// ---- Candidate hadrons ----

struct Candidates {
  int n = 0;
  double p[Hdslcm::mxdsel] = {}, a[Hdslcm::mxdsel] = {}, e[Hdslcm::mxdsel] = {};
  double px[Hdslcm::mxdsel] = {}, py[Hdslcm::mxdsel] = {}, pz[Hdslcm::mxdsel] = {};
  int k[Hdslcm::mxdsel] = {};
  void build(int q1, int q2, int q3, double b8, double as, double p1b, double p2m, double e2m,
             double estar) {
    const Inpdat& d = inpdat;
    hdslct(q1, q2, q3, d.imps, d.imve, d.ib08, d.ia08, d.ib10, d.ia10, b8, as, p1b, p2m, e2m, estar,
           n, p, a, e, px, py, pz, k);
  }
};

TEST_F(ChainSteps, NeutralLightMesonListsRhoOmegaPionEtaEtaPrimeWithMixedPriors) {
  const double as = 0.3, p2m = 0.4, e2m = 0.7, estar = 0.2;
  for (auto [q1, q2] : {std::pair{1, 7}, std::pair{7, 1}}) {
    Candidates c;
    c.build(q1, q2, 0, 0.5, as, 0.5, p2m, e2m, estar);
    ASSERT_EQ(c.n, 5);
    const int codes[] = {33, 35, 23, 31, 95};
    const double h = p2m * e2m;
    const double priors[] = {(1 - p2m) * (1 - as), p2m * (1 - as), (1 - h) * as,
                             (1 - estar) * h * as, estar * h * as};
    double sum = 0;
    for (int n = 0; n < 5; ++n) {
      EXPECT_EQ(c.k[n], codes[n]) << q1;
      EXPECT_DOUBLE_EQ(c.p[n], priors[n]) << q1 << " " << n;
      EXPECT_EQ(c.e[n], c.a[n]);
      EXPECT_EQ(c.px[n] + c.py[n] + c.pz[n], 0.0);
      sum += c.p[n];
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(c.a[2], part.am(23)); // stable hadrons take their table masses
  }
}

TEST_F(ChainSteps, BaryonListsSplitSigmaLambdaAndUseAntibaryonTablesAboveSix) {
  const double b8 = 0.6, p1b = 0.3;
  struct Case {
    int q1, q2, q3;
    int codes[4];
    int n;
  };
  // s + ud: Sigma0/Lambda and Sigma*0/Lambda(1520); the antiquarks likewise; uuu has no octet.
  for (const Case& cs : {Case{3, 1, 2, {22, 17, 105, 211}, 4},
                         Case{9, 7, 8, {100, 18, 111, 212}, 4}, Case{1, 1, 1, {53}, 1}}) {
    Candidates c;
    c.n = 2; // appends after what the list holds
    c.build(cs.q1, cs.q2, cs.q3, b8, 0.5, p1b, 0.5, 0.5, 0.5);
    ASSERT_EQ(c.n, 2 + cs.n);
    double sum = 0;
    for (int n = 0; n < cs.n; ++n) {
      EXPECT_EQ(c.k[2 + n], cs.codes[n]);
      sum += c.p[2 + n];
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    if (cs.n == 4) {
      EXPECT_DOUBLE_EQ(c.p[2], b8 * (1 - p1b));
      EXPECT_DOUBLE_EQ(c.p[3], b8 * p1b);
      EXPECT_DOUBLE_EQ(c.p[4] + c.p[5], 1 - b8);
    } else {
      EXPECT_EQ(c.p[2], 1.0);
    }
  }
  // A list without room for the new candidates stops naming the table.
  Candidates full;
  full.n = Hdslcm::mxdsel - 2;
  EXPECT_NE(stop_text([&] { full.build(1, 7, 0, b8, 0.5, p1b, 0.5, 0.5, 0.5); }).find("HDSLCM"),
            std::string::npos);
}

// ---- Low-mass chain decay ----

class LowMassChain : public ChainSteps {
protected:
  test::Saved<Cphsps> cphsps_{cphsps};
  // Slots 9 pi+, 10 pi0, 11 pi-; class 11 (u ubar) holds the three-body pi+ pi- pi0 alone,
  // class 12 (u dbar) the two-body pi+ pi0 alone; d ubar is class -12.
  void SetUp() override {
    ChainSteps::SetUp();
    Cphsps& t = cphsps; // zero as at program start
    const int slots[3] = {9, 10, 11}, codes[3] = {13, 23, 14}, conj[3] = {14, 23, 13};
    for (int n = 0; n < 3; ++n) {
      const int s = slots[n];
      t.amphsp(1, s) = part.am(codes[n]);
      t.lmphsp(s) = 1;
      t.kpphsp(s) = codes[n];
      t.kcphsp(s) = conj[n];
    }
    t.iqphsp(1, 1, 9) = 1, t.iqphsp(2, 1, 9) = -2;
    t.iqphsp(1, 1, 10) = 1, t.iqphsp(2, 1, 10) = -1, t.iqphsp(1, 2, 10) = 2,
                   t.iqphsp(2, 2, 10) = -2;
    t.iqphsp(1, 1, 11) = 2, t.iqphsp(2, 1, 11) = -1;
    auto comb = [&](int ic, int w5, int w6, int n, double af) {
      t.ifphsp(5, ic) = w5;
      t.ifphsp(6, ic) = w6;
      t.ifphsp(7, ic) = n;
      t.afphsp(ic) = af;
      t.sdphsp(ic) = 1.0;
      t.bfphsp(ic) = 1.0;
    };
    const double mc = part.am(13), m0 = part.am(23);
    comb(1, 9, 11, 2, 2 * mc);
    comb(2, -1, 10, 3, 2 * mc + m0);
    comb(3, 9, 10, 2, mc + m0);
    t.idphsp(1, -1, 0, 0) = 11;
    t.k0phsp(11) = t.k1phsp(11) = 1;
    t.mcphsp(1) = 2;
    t.idphsp(1, -2, 0, 0) = 12;
    t.idphsp(2, -1, 0, 0) = -12;
    t.k0phsp(12) = t.k1phsp(12) = 2;
    t.mcphsp(2) = 3;
  }
};

TEST_F(LowMassChain, ThreeHadronDecayConservesTheChainFourMomentum) {
  for (double sqrts : {0.6, 1.0, 2.5}) {
    int ihad = -1;
    bool ok = false;
    lwmjev(ihad, 1, -1, 0, 0, true, true, false, false, sqrts, 0.1, 0.0, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ihad, 3);
    double e = 0, p[3] = {0, 0, 0};
    const int codes[] = {13, 14, 23};
    for (int m = 1; m <= 3; ++m) {
      EXPECT_EQ(finpar.ichnf(1, m), -(30000 + 100 * m));
      EXPECT_EQ(finpar.ichnf(2, m), 0);
      EXPECT_EQ(finpar.nref(m), codes[m - 1]);
      EXPECT_EQ(finpar.noqrk(m), 0);
      EXPECT_EQ(finpar.ichf(m), part.ich(codes[m - 1]));
      EXPECT_EQ(chfnpr.anf(m), chpart.aname(codes[m - 1]));
      e += finpar.hef(m);
      p[0] += finpar.pxf(m);
      p[1] += finpar.pyf(m);
      p[2] += finpar.pzf(m);
      const double pm2 = finpar.pxf(m) * finpar.pxf(m) + finpar.pyf(m) * finpar.pyf(m) +
                         finpar.pzf(m) * finpar.pzf(m);
      EXPECT_NEAR(std::sqrt(finpar.hef(m) * finpar.hef(m) - pm2), finpar.amf(m), 1e-12);
    }
    EXPECT_NEAR(e, sqrts, 2e-14 * sqrts);
    for (double c : p) EXPECT_NEAR(c, 0.0, 2e-14 * sqrts);
  }
}

TEST_F(LowMassChain, ConjugateMesonChainGivesChargeConjugatesAndUnknownSetsAreRefused) {
  int ihad = 0;
  bool ok = false;
  lwmjev(ihad, 2, -1, 0, 0, true, true, false, false, 1.0, 0.0, 0.0, ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(ihad, 2);
  EXPECT_EQ(finpar.nref(1), 14); // pi- in place of pi+
  EXPECT_EQ(finpar.nref(2), 23);
  EXPECT_EQ(finpar.ichnf(1, 2), -20200);
  // s sbar has no class: nothing changes.
  finpar.nref(1) = 777;
  ihad = 42;
  lwmjev(ihad, 3, -3, 0, 0, true, true, false, false, 1.0, 0.0, 0.0, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ihad, 42);
  EXPECT_EQ(finpar.nref(1), 777);
  // Below every threshold of the class.
  EXPECT_NE(stop_text([&] {
              lwmjev(ihad, 1, -1, 0, 0, true, true, false, false, 0.3, 0, 0, ok);
            }).find("3800"),
            std::string::npos);
}

TEST_F(LowMassChain, MomentumLoopThatNeverAcceptsStopsNamingTheRoutine) {
  // A slope above 200 gives every configuration weight 0.
  inpdat.b3korv = 300.0;
  inpdat.iptkxv = 102053; // slope without energy dependence
  int ihad = 0;
  bool ok = false;
  const std::string text =
      stop_text([&] { lwmjev(ihad, 1, -1, 0, 0, true, true, false, false, 1.0, 0, 0, ok); });
  EXPECT_NE(text.find("LWMJEV"), std::string::npos);
  EXPECT_NE(text.find("100000"), std::string::npos);
}

TEST_F(LowMassChain, BaryonChainLeadsWithItsBaryonThroughRotationAndMirroring) {
  // Class 2 (u u d) with p pi0 and n pi+; the leading-baryon rotation and mirroring are on.
  Cphsps& t = cphsps;
  const int kp[2] = {1, 8};
  for (int s = 1; s <= 2; ++s) {
    t.amphsp(1, s) = part.am(kp[s - 1]);
    t.lmphsp(s) = 1;
    t.kpphsp(s) = kp[s - 1];
    t.ibphsp(s) = 1;
    t.iqphsp(1, 1, s) = 1, t.iqphsp(2, 1, s) = s, t.iqphsp(3, 1, s) = 2;
  }
  t.ifphsp(5, 4) = 1, t.ifphsp(6, 4) = 10, t.ifphsp(7, 4) = 2;
  t.ifphsp(5, 5) = 2, t.ifphsp(6, 5) = 9, t.ifphsp(7, 5) = 2;
  for (int ic : {4, 5}) {
    t.afphsp(ic) = part.am(kp[ic - 4]) + part.am(ic == 4 ? 23 : 13);
    t.sdphsp(ic) = t.bfphsp(ic) = 1.0;
  }
  t.idphsp(1, 1, 2, 0) = 2;
  t.k0phsp(2) = 3;
  t.k1phsp(2) = 4;
  t.mcphsp(3) = 4;
  t.mcphsp(4) = 5;
  chncmm.ilwmjv = 300500;
  int seen[2] = {0, 0};
  for (int ev = 0; ev < 500; ++ev) {
    int ihad = 0;
    bool ok = false;
    lwmjev(ihad, 1, 1, 2, 0, true, true, true, false, 1.5, 0.0, 0.0, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ihad, 2);
    ASSERT_TRUE(finpar.nref(1) == 1 || finpar.nref(1) == 8);
    ++seen[finpar.nref(1) == 1 ? 0 : 1];
    EXPECT_EQ(finpar.ibarf(1) + finpar.ibarf(2), 1);
    EXPECT_EQ(finpar.ichf(1) + finpar.ichf(2), 1);
    EXPECT_NEAR(finpar.hef(1) + finpar.hef(2), 1.5, 3e-14);
    EXPECT_NEAR(finpar.pxf(1) + finpar.pxf(2), 0.0, 3e-14);
    EXPECT_NEAR(finpar.pzf(1) + finpar.pzf(2), 0.0, 3e-14);
    const double p2 = finpar.pxf(1) * finpar.pxf(1) + finpar.pyf(1) * finpar.pyf(1) +
                      finpar.pzf(1) * finpar.pzf(1);
    EXPECT_NEAR(finpar.hef(1) * finpar.hef(1) - p2, finpar.amf(1) * finpar.amf(1), 1e-12);
  }
  EXPECT_GT(seen[0], 50);
  EXPECT_GT(seen[1], 50);
}

TEST_F(LowMassChain, LeadingQuarkCarrierTendsToTheEndOfItsQuark) {
  // Class 11 with two channels, pi+ pi- and pi+ pi- pi0: the pi+ (holding the chain's u)
  // should move towards +z, the end of the u.
  Cphsps& t = cphsps;
  t.k0phsp(11) = 1;
  t.k1phsp(11) = 2;
  t.mcphsp(1) = 1;
  t.mcphsp(2) = 2;
  int forward = 0, two = 0, three = 0;
  const int n = 2000;
  for (int ev = 0; ev < n; ++ev) {
    int ihad = 0;
    bool ok = false;
    lwmjev(ihad, 1, -1, 0, 0, true, true, false, false, 1.0, 0.0, 0.0, ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ihad == 2 || ihad == 3);
    (ihad == 2 ? two : three) += 1;
    double e = 0, pz = 0;
    for (int m = 1; m <= ihad; ++m) {
      e += finpar.hef(m);
      pz += finpar.pzf(m);
      if (finpar.nref(m) == 13 && finpar.pzf(m) > 0) ++forward;
    }
    EXPECT_NEAR(e, 1.0, 2e-14);
    EXPECT_NEAR(pz, 0.0, 2e-14);
  }
  EXPECT_GT(two, n / 20);
  EXPECT_GT(three, n / 20);
  EXPECT_GT(forward, 3 * n / 4);
}

TEST_F(ChainSteps, TransverseMomentumWeight) {
  const double m = 0.14, pt = 0.4, e = 1.0, t = std::sqrt(m * m + pt * pt) - m;
  EXPECT_EQ(ptreje(pt, 200.5, 0.0, m, e, 2053, 500), 0.0);
  EXPECT_EQ(ptreje(pt, 250.0, 0.0, m, e, 2053, 501), 1.0);             // rejection off
  EXPECT_EQ(ptreje(pt, 2.0, 0.0, m, m * (1 + 1e-16), 2053, 500), 1.0); // at rest
  EXPECT_DOUBLE_EQ(ptreje(pt, 2.0, 0.0, m, e, 2053, 500), std::exp(-2.0 * t));
  EXPECT_DOUBLE_EQ(ptreje(pt, 2.0, 0.0, m, e, 2053, 502), std::exp(-t));
  EXPECT_NE(stop_text([&] { ptreje(pt, 2.0, 0.0, m, e, 2056, 500); }).find("STOP:PTREJE-JFLG"),
            std::string::npos);
}

// ---- List transfers and helpers ----

TEST_F(ChainSteps, SingleHadronChainCountsTheQuarksOfItsHadron) {
  int ihad = 0;
  parjet(ihad, 2, 1.5); // antiproton
  EXPECT_EQ(ihad, 1);
  EXPECT_EQ(finpar.noqrk(1), 3);
  EXPECT_EQ(finpar.ichnf(1, 1), -10);
  EXPECT_EQ(finpar.ichnf(2, 1), 3);
  EXPECT_EQ(finpar.hef(1), 1.5);
  EXPECT_EQ(finpar.amf(1), 1.5);
  EXPECT_EQ(finpar.ibarf(1), -1);
  parjet(ihad, 13, 0.2);
  EXPECT_EQ(finpar.noqrk(1), 2);
}

TEST_F(ChainSteps, BoostCopiesAtUnitGammaAndStableHadronsSurviveDecaux) {
  // Five protons with different momenta and chain words.
  const double mp = part.am(1);
  for (int k = 1; k <= 5; ++k) {
    finpar.pxf(k) = 0.1 * k, finpar.pyf(k) = -0.2, finpar.pzf(k) = 0.3 * k;
    finpar.amf(k) = mp;
    finpar.hef(k) = std::sqrt(0.01 * k * k + 0.04 + 0.09 * k * k + mp * mp);
    finpar.nref(k) = 1;
    finpar.ichf(k) = 1;
    finpar.ibarf(k) = 1;
    finpar.ichnf(1, k) = 100 * k + 40;
    chfnpr.anf(k) = chpart.aname(1);
  }
  const Finpar chain = finpar;
  lortra(5, 1, 1.0, 0.0, 0.0, 0.0);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(auxpar.pxa(k), chain.pxf(k));
    EXPECT_EQ(auxpar.pza(k), chain.pzf(k));
    EXPECT_EQ(auxpar.hepa(k), chain.hef(k));
    EXPECT_EQ(auxpar.nrea(k), 1);
    EXPECT_EQ(auxpar.ichnfa(1, k), 100 * k + 40);
  }
  // A boost along z raises the energy by gamma and keeps the invariant mass.
  lortra(1, 7, std::sqrt(1.25), 0.0, 0.0, 0.5);
  EXPECT_NEAR(auxpar.hepa(7) * auxpar.hepa(7) - auxpar.pxa(7) * auxpar.pxa(7) -
                  auxpar.pya(7) * auxpar.pya(7) - auxpar.pza(7) * auxpar.pza(7),
              mp * mp, 1e-14);
  // Stable hadrons come back unchanged (the decay may list them in another order), and both
  // lists hold the same set.
  const Auxpar aux = auxpar;
  int n = 5;
  decaux(n, 1);
  EXPECT_EQ(n, 5);
  for (int k = 1; k <= 5; ++k) {
    int found = 0;
    for (int m = 1; m <= 5; ++m)
      if (auxpar.ichnfa(1, m) == aux.ichnfa(1, k)) found = m;
    ASSERT_NE(found, 0);
    EXPECT_DOUBLE_EQ(auxpar.pxa(found), aux.pxa(k)); // rebuilt from direction and size
    EXPECT_EQ(auxpar.hepa(found), aux.hepa(k));
    EXPECT_EQ(auxpar.ama(found), aux.ama(k));
    EXPECT_EQ(finpar.pxf(k), auxpar.pxa(k));
    EXPECT_EQ(finpar.ichnf(1, k), auxpar.ichnfa(1, k));
  }
  // An empty list has nothing to decay.
  n = 0;
  decaux(n, 1);
  EXPECT_EQ(n, 0);
}

TEST_F(ChainSteps, BetaIntegralAndAzimuthHelpers) {
  EXPECT_DOUBLE_EQ(flbeta(1.0, 0.0, 1.0), 0.26424111765711533);
  EXPECT_EQ(flbeta(0.5, 0.5, 2.0), 0.0);
  EXPECT_EQ(flbeta(0.2, 0.5, 2.0), 0.0);
  EXPECT_DOUBLE_EQ(flbeta(10.0, 0.5, 10.0), (10 * 0.5 + 1) / 100 * std::exp(-5.0));
  for (double s : {-0.9, -0.3, 0.2, 0.99}) {
    const double a = crptal(0.5, 1.0, 0.0, 0.0, 0.0, s, false, 0);
    EXPECT_GT(a, -kPi);
    EXPECT_LE(a, kPi);
    EXPECT_GE(std::abs(a), 5 * kPi / 6 - 1e-15) << s; // within pi/6 of the opposite
    EXPECT_DOUBLE_EQ(crptal(2.0, 1.0, 0.0, 0.0, 0.0, s, false, 0), kPi * s);
    // The opposite direction when even it is too large; uniform when every direction fits.
    EXPECT_DOUBLE_EQ(crptal(0.5, 2.0, 0.5, 0.0, 0.0, s, true, 0), s < 0 ? -kPi : kPi);
    EXPECT_DOUBLE_EQ(crptal(0.5, 2.0, 5.0, 0.0, 0.0, s, true, 0), kPi * s);
  }
}

TEST_F(ChainSteps, TailLawAndCumulativeProbabilityOfTheAngularVariable) {
  test::Saved<Bptecm> saved{bptecm};
  Bptecm& t = bptecm;
  t.alnal0 = t.alnbe0 = -2.0, t.alnal1 = t.alnbe1 = 4.25, t.dlnalp = t.dlnbet = 0.25;
  for (int a = 0; a <= 25; ++a)
    for (int b = 0; b <= 25; ++b) {
      for (int ip = 0; ip <= 100; ++ip) t.epsper(ip, a, b) = 0.004 * ip;
      for (int k = 0; k <= 6; ++k) t.epsdcd(k, a, b) = 0.4 + 0.01 * k;
      t.epsomn(a, b) = 0.47;
      t.prcoof(a, b) = 0.125, t.prcotn(a, b) = 0.25, t.prchlf(a, b) = 0.99999999995;
      t.prchpi(a, b) = 0.9999999999;
    }
  EXPECT_EQ(rnbptd(0.0, 1.0, 1.0), 0.0);
  EXPECT_DOUBLE_EQ(rnbptd(1.0, 1.0, 1.0), 0.9999999999);
  EXPECT_DOUBLE_EQ(rnbptd(2.0, 1.0, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(rnbptd(0.004 * 37, 1.0, 1.0), 0.37);
  EXPECT_DOUBLE_EQ(rnbptd(0.42, 1.0, 1.0), 1.0 - 0.01 / 100.0);
  // Above the alpha grid eps scales with alpha^2 before the search.
  const double amax = std::exp(4.25);
  EXPECT_DOUBLE_EQ(rnbptd(0.004 * 25, 2.0 * amax, 1.0), rnbptd(0.004 * 100, amax, 1.0));
  // The far tail is continuous with the last decade and its inverse returns the argument.
  EXPECT_NEAR(rnbptd(0.46 + 1e-12, 1.0, 1.0), 0.99999999, 1e-12);
  for (double e : {0.1, 0.3, 0.46}) {
    const double f = fd0int(e, 0.46, 0.47, 0.99999999, 0.999999999);
    EXPECT_NEAR(fid0in(f, 0.46, 0.47, 0.99999999, 0.999999999), e, 1e-6);
  }
  EXPECT_EQ(fd0int(0.3, 0.5, 0.5, 0.9, 0.99), 0.99); // equal anchors: the upper one
  EXPECT_EQ(fid0in(0.95, 0.5, 0.5, 0.9, 0.99), 0.5);
}

// ---- Flavour bookkeeping and orientation ----

TEST_F(ChainSteps, EndPartonsVertexKindsAndJoinedQuarkContents) {
  int kx1, kx2;
  bool l1, l2;
  qrkini(4, 1, 3, 1, 2, 0, true, false, true, false, kx1, kx2, l1, l2);
  EXPECT_EQ(kx1 * 10 + kx2, 12);
  qrkini(4, 0, 3, 1, 2, 0, true, false, true, false, kx1, kx2, l1, l2);
  EXPECT_EQ(kx1 * 10 + kx2, 30);
  qrkini(4, 0, 9, 7, 8, 0, true, false, true, false, kx1, kx2, l1, l2);
  EXPECT_EQ(kx1 * 10 + kx2, 78);
  EXPECT_FALSE(l1);
  EXPECT_TRUE(l2);

  Korvcm& k = korvcm;
  for (int it = 1; it <= 40; ++it) {
    vertex(it, 0, 1, 1, k.iv, k.kfr1, k.kfr2, 0.5, 0.0, 0.5, 0.0, 3, 100);
    EXPECT_GE(k.iv(it, 1), 6);
    EXPECT_LE(k.iv(it, 1), 10);
    const int prev = it == 1 ? 1 : k.iv(it - 1, 1) - 5;
    if (prev == 2 || prev == 4 || prev == 5) {
      EXPECT_NE(k.iv(it, 1), 8); // no baryon: pophlp 0
    }
  }

  // Two single-quark ends: one meson, no random number.
  Crqrks& q = crqrks;
  Hdslcm& h = hdslcm;
  int r1 = 2, r2 = 0, lf1 = 8, lf2 = 0, icrr = 0, noq = 0;
  bool a = false, b = false, c = true, d = false;
  const int drawn = rm64cm.ntot;
  qrstvx(3, 1, 0, k.kfr1, k.kfr2, r1, r2, lf1, lf2, a, b, c, d, k.iv, q.iqurk1, q.iqurk2, q.iqurk3,
         2, h.nqdsel, h.ibdsel, 2, icrr, noq, 100);
  EXPECT_EQ(rm64cm.ntot, drawn);
  EXPECT_EQ(icrr, 1);
  EXPECT_EQ(q.iqurk1(1), 8);
  EXPECT_EQ(q.iqurk2(1), 2);
  EXPECT_EQ(q.iqurk3(1), 0);
  EXPECT_EQ(h.ibdsel(1), 0);
  EXPECT_EQ(noq, 1);
  // Two diquark ends: two mesons whose leading counts add up to the ends' flags.
  r1 = 1, r2 = 2, lf1 = 7, lf2 = 9;
  a = true, b = false, c = true, d = true;
  qrstvx(3, 1, 0, k.kfr1, k.kfr2, r1, r2, lf1, lf2, a, b, c, d, k.iv, q.iqurk1, q.iqurk2, q.iqurk3,
         2, h.nqdsel, h.ibdsel, 2, icrr, noq, 100);
  EXPECT_EQ(icrr, 2);
  EXPECT_EQ(h.nqdsel(1) + h.nqdsel(2), 3);
  EXPECT_EQ(q.iqurk1(1) + q.iqurk1(2), 3);
  EXPECT_EQ(q.iqurk2(1) + q.iqurk2(2), 16);
}

TEST_F(ChainSteps, OrientationBringsTheLeadingEnergyToItsTarget) {
  double e[3] = {2.0, 1.0, 3.0}, px[3] = {0.3, -0.1, 0.2}, py[3] = {0.1, 0.4, -0.3};
  const double pz[3] = {1.0, 0.2, -2.0};
  const int nr[3] = {}, nb[3] = {}, nq[3] = {1, 0, 0};
  const double ex = 0.3, ey = -0.4, g = std::sqrt(1 + ex * ex + ey * ey);
  // No option: nothing moves and nothing is drawn.
  const int drawn = rm64cm.ntot;
  stoqpt(3, e, px, py, pz, nr, nb, nq, 0, 1, ex, ey, 0.0, g, 1.9);
  EXPECT_EQ(px[0], 0.3);
  EXPECT_EQ(rm64cm.ntot, drawn);
  // Target mass equal to the leading energy: the leading pT ends perpendicular to the boost.
  stoqpt(3, e, px, py, pz, nr, nb, nq, 2, 0, ex, ey, 0.0, g, 2.0);
  EXPECT_NEAR(px[0] * ex + py[0] * ey, 0.0, 1e-15);
  EXPECT_NEAR(std::hypot(px[1], py[1]), std::hypot(-0.1, 0.4), 1e-15);
  // Reachable target 1.9: the transverse boost brings the leading energy to it.
  stoqpt(3, e, px, py, pz, nr, nb, nq, 2, 0, ex, ey, 0.0, g, 1.9);
  EXPECT_NEAR(g * (e[0] - 1.9) + std::hypot(ex, ey) * std::hypot(px[0], py[0]) *
                                     std::cos(std::atan2(py[0], px[0]) - std::atan2(ey, ex)),
              0.0, 1e-12);
  EXPECT_NE(stop_text([&] {
              stoqpt(3, e, px, py, pz, nr, nb, nq, 3, 0, ex, ey, 0, g, 1.9);
            }).find("STOP:STOQPT-MOQRK > 4"),
            std::string::npos);
}

TEST_F(ChainSteps, RedistributionKeepsEveryTransverseMagnitudeAndBalancesTheEnds) {
  for (int iptreo : {1, 2, 3, 4, 5, 6}) {
    const int n = 20;
    for (int k = 1; k <= n; ++k) {
      const double phi = 0.3 * k * k, pt = 0.1 + 0.02 * k;
      finpar.pxf(k) = pt * std::cos(phi) + 0.05; // a common drift makes an imbalance
      finpar.pyf(k) = pt * std::sin(phi) + 0.03;
      finpar.pzf(k) = 0.5 * (k % 3 - 1);
    }
    const Finpar before = finpar;
    double sx0 = 0, sy0 = 0;
    for (int k = 1; k <= n; ++k) sx0 += before.pxf(k), sy0 += before.pyf(k);
    double rxr = 9, ryr = 9, rxl = 9, ryl = 9;
    redistribute_chain_pt(n, iptreo, 8, rxr, ryr, rxl, ryl);
    double sxr = 0, syr = 0, sxl = 0, syl = 0;
    for (int k = 1; k <= n; ++k) {
      EXPECT_NEAR(std::hypot(finpar.pxf(k), finpar.pyf(k)),
                  std::hypot(before.pxf(k), before.pyf(k)), 1e-15)
          << iptreo << " " << k;
      EXPECT_EQ(finpar.pzf(k), before.pzf(k));
      (k > 8 ? sxl : sxr) += finpar.pxf(k);
      (k > 8 ? syl : syr) += finpar.pyf(k);
    }
    EXPECT_NEAR(rxr, -sxr, 1e-14);
    EXPECT_NEAR(ryl, -syl, 1e-14);
    // One level of two batches: turning the second towards the first's opposite shrinks the
    // total.
    if (iptreo == 1 || iptreo == 4) {
      EXPECT_LT(std::hypot(sxr + sxl, syr + syl), std::hypot(sx0, sy0)) << iptreo;
    }
  }
  // More hadrons than the working arrays hold: left as they are.
  for (int k = 1; k <= 121; ++k) finpar.pxf(k) = 0.1, finpar.pyf(k) = 0.0;
  double rxr = 9, ryr = 9, rxl = 9, ryl = 9;
  redistribute_chain_pt(121, 1, 60, rxr, ryr, rxl, ryl);
  EXPECT_EQ(finpar.pxf(121), 0.1);
  EXPECT_EQ(rxr, 9.0);
}

// ---- Chain-end break decision ----

TEST_F(ChainSteps, BreakDecisionClosesAnEndThatCannotGiveAHadron) {
  Korvcm& k = korvcm;
  const Inpdat& d = inpdat;
  SideD e0, rejtll;
  SideL labfll;
  EndFlavours iqrkll;
  QuarkMasses frdqms;
  iqrkll(1, 0) = 1, iqrkll(1, 1) = 8;
  k.kfr1(1, 0) = 1, k.kfr1(1, 1) = 8;
  auto call = [&](int it, int& la, double energy, double crsqrs, double& eab, double& am0,
                  double& rx, bool& pop) {
    k.re(it - 1, 0) = k.re(it - 1, 1) = energy;
    e0(0) = e0(1) = energy;
    abbrch(it, 0, la, 0, e0, 0, 0, 0, 0, k.kfr1, k.kfr2, false, false, k.re, iqrkll, false, false,
           false, false, k.rpx, k.rpy, k.rpz, 0, 0, 0, rejtll, k.iv, d.b1korv, d.b2korv, d.c1korv,
           d.c2korv, d.d12kxv, d.qrkmss, frdqms, d.dm0kxv, d.bm0kxv, d.em0kxv, d.ur0kxv, d.dr0kxv,
           d.sr0kxv, d.im0kxv, d.popkxv, d.ippkxv, pop, d.i3korv, 3, 0, eab, am0, rx, labfll,
           crsqrs, false, 100);
  };
  double eab = 0, am0 = 0, rx = 0;
  bool pop = true;
  int la = 1;
  frdqms(3) = 5.0;
  call(2, la, 5.0, 10.0, eab, am0, rx, pop);
  EXPECT_EQ(la, 1);
  EXPECT_FALSE(pop);
  EXPECT_EQ(frdqms(3), 1.0);
  EXPECT_EQ(eab, 0.0);
  int opened = 0;
  for (int n = 0; n < 200; ++n) {
    la = 0;
    call(2, la, 5.0, 10.0, eab, am0, rx, pop);
    if (la == 0) {
      ++opened;
      EXPECT_LT(eab, rx);
      EXPECT_GE(eab, am0);
    }
  }
  EXPECT_GT(opened, 150);
  // A chain of 0.1 GeV cannot give a hadron after its first break.
  la = 0;
  call(2, la, 0.05, 0.1, eab, am0, rx, pop);
  EXPECT_EQ(la, 1);
}

// ---- Joining of the chain ends ----

class Joining : public ChainSteps {
protected:
  int it = 1, la = 1, ihad = 1, iak = -1; // la: the driver closed the chain
  double rer = 2.0, rel = 3.0, rpxr = 0.2, rpyr = -0.1, rpzr = 1.5, rpxl = -0.3, rpyl = 0.05,
         rpzl = -2.6;
  int kr1r = 2, kr2r = 0, kr1l = 8, kr2l = 0;
  bool loqr1r = false, loqr2r = false, loqr1l = true, loqr2l = false;
  ChainSides illf{};
  int i3korv = 0, iopt = 3;
  void call(int iar, int ifrkxv) {
    const Inpdat& d = inpdat;
    Korvcm& k = korvcm;
    verein(it, la, 0, rer, rel, rpxr, rpyr, rpzr, rpxl, rpyl, rpzl, kr1r, kr2r, kr1l, kr2l, loqr1r,
           loqr2r, loqr1l, loqr2l, ihad, 0, k.kfr1, k.kfr2, d.imps, d.imve, d.ib08, d.ia08, d.ib10,
           d.ia10, d.b3korv, d.e3korv, d.f3korv, d.q3korv, d.t3korv, d.p3korv, d.r3korv, d.s3korv,
           d.ch3kxv, i3korv, d.iptkxv, 0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, iar, iak, 0, 1, 8, 0, 0,
           iopt, 0.0, 0.0, 10.0, 10.0, d.anbkxv, d.anmkxv, d.bzbkxv, d.bzmkxv, d.epckxv, ifrkxv,
           d.ippkxv, k.iv, illf, false, false, 100);
  }
};

TEST_F(Joining, WithoutHadronsTheChainIsMadeAgain) {
  it = 0;
  ihad = 7;
  call(0, 40102203);
  EXPECT_EQ(la, 2);
  EXPECT_EQ(ihad, 1);
  EXPECT_EQ(it, 0);
}

TEST_F(Joining, TwoQuarkEndsAndTheirPartnerBecomeTwoHadronsConservingFourMomentum) {
  for (int ifrkxv : {40102203, 40100200, 40100000}) {
    it = 1, la = 1, ihad = 1;
    kr1r = 2, kr1l = 8; // d at the right end, anti-d at the left end
    finpar.pxf(1) = 0.1, finpar.pyf(1) = 0.05, finpar.pzf(1) = 0.9;
    finpar.amf(1) = part.am(13);
    finpar.hef(1) = std::sqrt(0.01 + 0.0025 + 0.81 + part.am(13) * part.am(13));
    finpar.nref(1) = 13;
    finpar.ibarf(1) = 0;
    finpar.noqrk(1) = 1;
    finpar.ichnf(1, 1) = 101;
    illf(1) = 0;
    const double e = rer + rel + finpar.hef(1);
    const double p[3] = {rpxr + rpxl + 0.1, rpyr + rpyl + 0.05, rpzr + rpzl + 0.9};
    call(0, ifrkxv);
    ASSERT_EQ(la, 1) << ifrkxv;
    EXPECT_EQ(it, 2);
    EXPECT_EQ(ihad, 2);
    EXPECT_EQ(iak, 1);
    EXPECT_NEAR(finpar.hef(1) + finpar.hef(2), e, 1e-13);
    EXPECT_NEAR(finpar.pxf(1) + finpar.pxf(2), p[0], 1e-13);
    EXPECT_NEAR(finpar.pyf(1) + finpar.pyf(2), p[1], 1e-13);
    EXPECT_NEAR(finpar.pzf(1) + finpar.pzf(2), p[2], 1e-13);
    for (int k = 1; k <= 2; ++k) {
      const double p2 = finpar.pxf(k) * finpar.pxf(k) + finpar.pyf(k) * finpar.pyf(k) +
                        finpar.pzf(k) * finpar.pzf(k);
      EXPECT_NEAR(finpar.hef(k) * finpar.hef(k) - p2, finpar.amf(k) * finpar.amf(k), 1e-12);
    }
    EXPECT_EQ(finpar.ichnf(1, 1), 111);
    EXPECT_EQ(finpar.ichnf(1, 2), 240);
    EXPECT_EQ(finpar.ichnf(2, 2), 1); // the anti-d is a leading quark
    const int code = finpar.nref(2);
    EXPECT_TRUE(code == 33 || code == 35 || code == 23 || code == 31 || code == 95) << code;
  }
}

TEST_F(Joining, TwoDiquarkEndsMakeTwoNewHadronsAfterTheRedistribution) {
  // Three hadrons already emitted (two from the right end), an anti-diquark at the right end
  // and a diquark at the left end; every end parton is a leading quark of the chain.
  iopt = 5;
  i3korv = 1;
  const double px[3] = {0.3, -0.1, 0.25}, py[3] = {0.2, 0.15, -0.05}, pz[3] = {1.2, 0.4, -1.5};
  double sx = rpxr + rpxl, sy = rpyr + rpyl, sz = rpzr + rpzl, se = rer + rel;
  for (int k = 1; k <= 3; ++k) {
    finpar.pxf(k) = px[k - 1], finpar.pyf(k) = py[k - 1], finpar.pzf(k) = pz[k - 1];
    finpar.amf(k) = part.am(13);
    finpar.hef(k) = std::sqrt(px[k - 1] * px[k - 1] + py[k - 1] * py[k - 1] +
                              pz[k - 1] * pz[k - 1] + part.am(13) * part.am(13));
    finpar.noqrk(k) = 0;
    illf(k) = k == 3 ? 1 : 0;
    sz += pz[k - 1];
    se += finpar.hef(k);
  }
  (void)sx, (void)sy;
  for (int round = 0; round < 20; ++round) {
    it = 3, ihad = 3, la = 1;
    kr1r = 7, kr2r = 8, kr1l = 1, kr2l = 2;
    loqr1r = loqr2r = loqr1l = loqr2l = true;
    rpxr = 0.2, rpyr = -0.1, rpxl = -0.3, rpyl = 0.05;
    for (int k = 1; k <= 3; ++k) finpar.pxf(k) = px[k - 1], finpar.pyf(k) = py[k - 1];
    call(2, 40102203);
    ASSERT_EQ(la, 1);
    EXPECT_EQ(it, 5);
    EXPECT_EQ(ihad, 5);
    EXPECT_EQ(iak, 0);
    // The redistribution leaves the chain without net transverse momentum.
    double tx = 0, ty = 0, tz = 0, te = 0;
    for (int k = 1; k <= 5; ++k) {
      tx += finpar.pxf(k), ty += finpar.pyf(k), tz += finpar.pzf(k), te += finpar.hef(k);
      const double p2 = finpar.pxf(k) * finpar.pxf(k) + finpar.pyf(k) * finpar.pyf(k) +
                        finpar.pzf(k) * finpar.pzf(k);
      EXPECT_NEAR(finpar.hef(k) * finpar.hef(k) - p2, finpar.amf(k) * finpar.amf(k), 1e-12);
    }
    EXPECT_NEAR(tx, 0.0, 1e-13);
    EXPECT_NEAR(ty, 0.0, 1e-13);
    EXPECT_NEAR(tz, sz, 1e-13);
    EXPECT_NEAR(te, se, 1e-13);
    EXPECT_EQ(finpar.ichnf(1, 4), 460);
    EXPECT_EQ(finpar.ichnf(1, 5), 560);
    EXPECT_EQ(finpar.noqrk(4) + finpar.noqrk(5), 4);
  }
  EXPECT_EQ(slurp("fort.15").find("Verein"), std::string::npos); // all leading quarks found
}

TEST_F(Joining, SpacelikeEndsFailTheJoining) {
  rer = 0.5, rel = 0.5, rpzr = 3.0, rpzl = 0.0;
  finpar.hef(1) = 0.2, finpar.pzf(1) = 0.0, finpar.amf(1) = 0.2;
  call(0, 40102203);
  EXPECT_EQ(la, 3);
}

} // namespace
} // namespace voran
