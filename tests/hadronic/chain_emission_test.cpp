// Hadron emission and hadron energy at a break point of a chain, and the break-point sampler
// epsbpt on the generated break-point tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <vector>

#include "hadronic/chain_choice.hpp"
#include "hadronic/chain_steps.hpp"
#include "hadronic/generator_cards.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/random.hpp"
#include "records/bptecm.hpp"
#include "records/chncmm.hpp"
#include "records/crqrks.hpp"
#include "records/difsct.hpp"
#include "records/finpar.hpp"
#include "records/hdslcm.hpp"
#include "records/inpdat.hpp"
#include "records/korvcm.hpp"
#include "records/part.hpp"
#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/record_file.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int kPiPlus = 13, kRhoPlus = 32;

class ChainEmission : public test::TempDirTest {
protected:
  test::Saved<Finpar> finpar_{finpar};
  test::Saved<Chfnpr> chfnpr_{chfnpr};
  test::Saved<Hdslcm> hdslcm_{hdslcm};
  test::Saved<Crqrks> crqrks_{crqrks};
  test::Saved<Korvcm> korvcm_{korvcm};
  test::Saved<Bptecm> bptecm_{bptecm};
  test::Saved<Inpdat> inpdat_{inpdat};
  test::Saved<Chncmm> chncmm_{chncmm};
  test::Saved<Difsct> difsct_{difsct}; // the defaults set them too
  test::Saved<Hrsccm> hrsccm_{hrsccm};
  test::Saved<Rm64cm> rm64cm_{rm64cm}; // seeded below
  // The chain parameters as START sets them (the KORVET defaults).
  void SetUp() override {
    TempDirTest::SetUp();
    inpdat = Inpdat();
    chncmm = Chncmm();
    heegdf();
    hdrini();
    fl64in(57, 0, 0, 0);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    TempDirTest::TearDown();
  }
  static long drawn() { return rm64cm.ntot; }
  // The break-point tables of the build's "elasct.bin".
  static void load_tables() {
    test::RecordFile(test::RecordFile::build_file("elasct.bin")).write("elasct.bin");
    try {
      elsgrd();
    } catch (const rt::Stop&) {}
    rt::close_all_units();
    ASSERT_GT(bptecm.dlnalp, 0.0);
  }
  static double alpha_of(int ia) { return std::exp(bptecm.alnal0 + ia * bptecm.dlnalp); }
  static double beta_of(int ib) { return std::exp(bptecm.alnbe0 + ib * bptecm.dlnbet); }
};

// ---- epsbpt ----

TEST_F(ChainEmission, EpsbptAtGridNodesAndAboveTheAlphaGrid) {
  load_tables();
  const Bptecm& t = bptecm;
  int checked = 0;
  for (int ia : {0, 3, 12, 20, 25})
    for (int ib : {0, 7, 18, 25}) {
      if (!(t.prchpi(ia, ib) > 0.5)) continue;
      ++checked;
      EXPECT_NEAR(epsbpt(0.5, alpha_of(ia), beta_of(ib)), t.epsper(50, ia, ib), 1e-9)
          << ia << " " << ib;
    }
  EXPECT_GT(checked, 5);
  // Above the alpha grid the value found at its upper edge shrinks as alpha^-2.
  const double amax = std::exp(t.alnal1);
  for (double g : {0.2, 0.5, 0.9})
    EXPECT_NEAR(epsbpt(g, 2.0 * amax, beta_of(10)), 0.25 * epsbpt(g, amax, beta_of(10)), 1e-12);
}

TEST_F(ChainEmission, EpsbptIsFlatBetweenOneAndTwoAbovePrchpi) {
  load_tables();
  const Bptecm& t = bptecm;
  // A node where eps <= 1 is not certain.
  int ia = -1, ib = 0;
  for (int a = 0; a <= 25 && ia < 0; ++a)
    for (int b = 0; b <= 25; ++b)
      if (t.prchpi(a, b) < 0.9) {
        ia = a;
        ib = b;
        break;
      }
  ASSERT_GE(ia, 0);
  const double f1 = t.prchpi(ia, ib);
  for (double s : {0.1, 0.5, 0.9}) {
    const double g = f1 + s * (1.0 - f1);
    EXPECT_NEAR(epsbpt(g, alpha_of(ia), beta_of(ib)), 1.0 + s, 1e-9);
  }
}

TEST_F(ChainEmission, EpsbptInvertsRnbptdAndRisesWithTheDeviate) {
  load_tables();
  const Bptecm& t = bptecm;
  int nodes = 0;
  for (int ia = 0; ia <= 25; ia += 5)
    for (int ib = 0; ib <= 25; ib += 5) {
      if (!(t.prchpi(ia, ib) > 0.99)) continue;
      ++nodes;
      const double a = alpha_of(ia), b = beta_of(ib);
      for (int k = 1; k <= 198; ++k) {
        const double g = 0.005 * k;
        EXPECT_NEAR(rnbptd(epsbpt(g, a, b), a, b), g, 1e-9) << ia << " " << ib << " " << g;
      }
    }
  EXPECT_GT(nodes, 3);
  // Between and off the nodes, through the decades and the far tail, eps never falls.
  for (double a : {0.02, 0.7, 3.3, alpha_of(25)})
    for (double b : {0.05, 1.1, beta_of(25)}) {
      double prev = -1.0;
      for (double g : {0.001, 0.3, 0.95, 0.99, 0.995, 0.9999, 0.999999, 0.99999999, 0.999999995,
                       0.9999999995, 0.99999999995}) {
        const double e = epsbpt(g, a, b);
        EXPECT_GE(e, prev - 1e-12) << a << " " << b << " " << g;
        EXPECT_GE(e, 0.0);
        EXPECT_LE(e, 2.0);
        prev = e;
      }
    }
}

// ---- energi ----

// One hadron at break 1 of side 0: a pi+ (or the hadron code) from an end of energy 10 GeV
// (or re0).
struct EnergiSetup {
  double rxmnm = 0.3, a1m = 0.0, anm = 0.0, bzm = 0.0, epc = 0.0, rmxpop = 0.0;
  int ifrflg = 0, kind = 1, code = kPiPlus;
  double re0 = 10.0;
  double crsqrs = 0.0; // > 0: light-cone kinematics of a remaining system of this mass at rest
};

struct EnergiOut {
  double hma, hps, hpx, hpy, hpz, he;
  bool lirsmp, lvrsmp;
};

EnergiOut run_energi(const EnergiSetup& s) {
  Korvcm& k = korvcm;
  Finpar& f = finpar;
  k.re(0, 0) = s.re0;
  k.iv(1, 0) = s.kind;
  f.amf(1) = part.am(s.code);
  f.hef(1) = f.amf(1);
  f.nref(1) = s.code;
  f.pxf(1) = f.pyf(1) = f.pzf(1) = 0.0;
  EnergiOut o{};
  energi(1, 3, 0, 0, 0, k.iv, k.re, k.rpx, k.rpy, k.rpz, o.hma, o.hps, o.hpx, o.hpy, o.hpz, o.he,
         s.rxmnm, 0.0, 0.0, -1.0, -1e30, -1.0, 0.0, 0.5, s.a1m, 2.0, s.anm, 0.0, s.bzm, s.epc,
         s.rmxpop, 1.0, s.crsqrs, s.crsqrs, s.crsqrs, 0.0, 0.0, s.ifrflg, o.lirsmp, o.lvrsmp,
         s.crsqrs > 0.0, 100);
  return o;
}

TEST_F(ChainEmission, EnergiEtaFollowsTheFlatAndPowerMixture) {
  // eta = 1 - E/rx lies in [0, 1 - m/rx]; density flat (anm 0), eta^1 (a1m 1), or half and
  // half (fixed weights with ifrflg 15000).
  struct Case {
    double a1m, anm;
    int ifrflg;
    double flat; // share of the flat part
  };
  const Case cases[] = {{0.5, 0.0, 0, 1.0}, {1.0, 1.0, 0, 0.0}, {0.5, 1.0, 15000, 0.5}};
  constexpr int kBins = 20, kN = 20000;
  const double rx = 10.0 - 0.3, etamax = 1.0 - part.am(kPiPlus) / rx;
  for (const Case& c : cases) {
    std::vector<double> counts(kBins, 0.0), weights(kBins);
    for (int b = 0; b < kBins; ++b) {
      const double lo = etamax * b / kBins, hi = etamax * (b + 1) / kBins;
      weights[b] =
          c.flat * (hi - lo) / etamax + (1.0 - c.flat) * (hi * hi - lo * lo) / (etamax * etamax);
    }
    EnergiSetup s;
    s.a1m = c.a1m;
    s.anm = c.anm;
    s.ifrflg = c.ifrflg;
    for (int n = 0; n < kN; ++n) {
      const EnergiOut o = run_energi(s);
      ASSERT_FALSE(o.lirsmp);
      ASSERT_FALSE(o.lvrsmp);
      // The end keeps exactly what the hadron does not take.
      ASSERT_NEAR(o.he + korvcm.re(1, 0), 10.0, 1e-12);
      ASSERT_EQ(finpar.hef(1), o.he);
      const double eta = 1.0 - o.he / rx;
      ASSERT_GE(eta, -1e-15);
      ASSERT_LE(eta, etamax + 1e-15);
      counts[std::min(kBins - 1, int(eta / etamax * kBins))] += 1.0;
    }
    EXPECT_LT(test::chi2(counts, weights), 50.0) << c.a1m << " " << c.anm << " " << c.ifrflg;
  }
}

TEST_F(ChainEmission, EnergiLightConeFractionOfTheRemainingSystem) {
  // A remaining system of mass 10 at rest, E + pz = E - pz = 10: the hadron takes the
  // light-cone fraction z of E + pz, stays on its mass shell, and the end keeps the rest.
  EnergiSetup s;
  s.crsqrs = 10.0;
  s.rxmnm = 0.5;
  s.bzm = 0.85;
  s.ifrflg = 40102203;
  const double m = part.am(kPiPlus);
  // A rejected hadron is drawn again from its candidate list: here the pi+ alone.
  Hdslcm& h = hdslcm;
  h.nidsel(1) = 1;
  h.kidsel(1, 1) = kPiPlus;
  h.aidsel(1, 1) = h.atdsel(1, 1) = m;
  h.pidsel(1, 1) = 1.0;
  for (int n = 0; n < 2000; ++n) {
    const EnergiOut o = run_energi(s);
    ASSERT_FALSE(o.lirsmp);
    const double pz = finpar.pzf(1);
    ASSERT_NEAR((o.he - pz) * (o.he + pz), m * m, 1e-12);
    ASSERT_GT(o.he + pz, 0.0);
    ASSERT_LE(o.he + pz, 10.0 * (1.0 + 1e-15));
    ASSERT_NEAR(o.he + korvcm.re(1, 0), 10.0, 1e-12);
    // Room for the reserve: the rest's mass at least rxmnm.
    const double er = 10.0 - o.he, pr = -pz;
    ASSERT_GE((er - pr) * (er + pr), s.rxmnm * s.rxmnm * (1.0 - 1e-12));
  }
}

TEST_F(ChainEmission, EnergiAcceptedShareFollowsTheFragmentationWeightWithTheDefaults) {
  // The START options (40102203): eta drawn from eta^an alone (a1 1), z measured against
  // p + E, accepted with the mass factor exp(-b eta m^2/z) (1 - exp(-b p^2/z)) and the
  // threshold factor ((1 - fc)/(1 - g))^an, fc = m^2/(rx E), g = (m/rx)^2: a rho+ from an end
  // of 2.5 GeV, where both factors matter.  A one-candidate list, so that a rejection draws
  // again for the same rho+.  The accepted eta against the density integrated bin by bin.
  EnergiSetup s;
  s.a1m = 1.0;
  s.anm = 0.82;
  s.bzm = 0.85;
  s.ifrflg = 40102203;
  s.code = kRhoPlus;
  s.re0 = 2.5;
  Hdslcm& h = hdslcm;
  const double m = part.am(kRhoPlus), rx = s.re0 - s.rxmnm, b = s.bzm, an = s.anm;
  h.nidsel(1) = 1;
  h.kidsel(1, 1) = kRhoPlus;
  h.aidsel(1, 1) = h.atdsel(1, 1) = m;
  h.pidsel(1, 1) = 1.0;
  const double pmax = std::sqrt(rx * rx - m * m);
  const double zmin = std::max(m / (pmax + rx), b * m * m / (b * m * m + 15.0));
  const double etamax = 1.0 - zmin;
  auto density = [&](double eta) {
    const double z = 1.0 - eta, w = z * (pmax + rx);
    const double p = (w * w - m * m) / (2.0 * w), e = std::sqrt(m * m + p * p);
    const double fc = std::min(m * m / (rx * e), 1.0), g = (m / rx) * (m / rx);
    return std::pow(eta, an) * std::exp(-b * eta * m * m / z) * (1.0 - std::exp(-b * p * p / z)) *
           std::pow((1.0 - fc) / (1.0 - g), an);
  };
  constexpr int kBins = 20, kN = 40000, kSteps = 200;
  std::vector<double> counts(kBins, 0.0), weights(kBins, 0.0);
  for (int bin = 0; bin < kBins; ++bin) {
    // Simpson's rule over the bin.
    const double lo = etamax * bin / kBins, step = etamax / kBins / kSteps;
    for (int k = 0; k <= kSteps; ++k) {
      const double c = k == 0 || k == kSteps ? 1.0 : k % 2 == 1 ? 4.0 : 2.0;
      weights[bin] += c * density(lo + k * step) * step / 3.0;
    }
  }
  for (int n = 0; n < kN; ++n) {
    const EnergiOut o = run_energi(s);
    ASSERT_FALSE(o.lirsmp);
    const double p = std::sqrt((o.he - m) * (o.he + m));
    const double eta = 1.0 - (o.he + p) / (pmax + rx);
    ASSERT_GE(eta, -1e-12);
    ASSERT_LE(eta, etamax + 1e-12);
    counts[std::clamp(int(eta / etamax * kBins), 0, kBins - 1)] += 1.0;
  }
  // 19 degrees of freedom: 50 is beyond the 0.9999 quantile.
  EXPECT_LT(test::chi2(counts, weights), 50.0);
}

TEST_F(ChainEmission, EnergiAcceptsAtTheFirstDrawWithoutASlope) {
  EnergiSetup s;
  s.ifrflg = 10; // weights on, units digit 0, no slope
  const long before = drawn();
  for (int n = 0; n < 100; ++n) run_energi(s);
  EXPECT_EQ(drawn() - before, 100);
}

TEST_F(ChainEmission, EnergiRejectionHandsTheHadronBackOrStopsNamingEnergi) {
  // A popcorn vertex whose normalisation makes every acceptance vanish.
  EnergiSetup s;
  s.kind = 4;
  s.epc = 1.0;
  s.rmxpop = 1e30;
  s.ifrflg = 11; // rejected hadrons go back to the caller
  korvcm.re(1, 0) = -7.0;
  const EnergiOut o = run_energi(s);
  EXPECT_TRUE(o.lirsmp);
  EXPECT_EQ(korvcm.re(1, 0), -7.0);
  EXPECT_EQ(finpar.hef(1), part.am(kPiPlus));

  // Re-chosen here from a one-candidate list: the bounded loop stops the run.
  Hdslcm& h = hdslcm;
  h.nidsel(1) = 1;
  h.kidsel(1, 1) = kPiPlus;
  h.aidsel(1, 1) = h.atdsel(1, 1) = part.am(kPiPlus);
  h.pidsel(1, 1) = 1.0;
  s.ifrflg = 1;
  int status = 0;
  try {
    run_energi(s);
  } catch (const rt::Stop& e) { status = e.status; }
  EXPECT_NE(status, 0);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find("ENERGI"), std::string::npos);
}

// ---- hdstin ----

// An ordinary break 1 on side 0 of a u end that makes a meson with a new d: a pi+ or rho+.
struct Break {
  double rx = 5.0, rxmnm = 1.0, rm0par = 0.0, em0par = 0.1;
  double cxlght = 0.0, cylght = 0.0; // transverse momentum of the remaining chain
  double bzm = inpdat.bzmkxv;
  int ifrflg = 40102203, la = 0;
  bool lmnmss = false;
  double rnptbf = 0, rnphbf = 0, b3ptbf = 0, q3ptbf = 0, rmxpop = 0;
};

void run_hdstin(Break& b, int& it) {
  Korvcm& k = korvcm;
  const Inpdat& d = inpdat;
  k.kfr1(0, 0) = 1;
  k.kfr2(0, 0) = 0;
  k.kfr1(1, 0) = 2;
  k.kfr2(1, 0) = 0;
  k.iv(1, 0) = 1;
  int kr1r = 1, kr2r = 0, kr1l = 7, kr2l = 0, noqvtx = 1;
  bool l1 = false, l2 = false, l3 = false, l4 = false;
  hdstin(it, 0, b.la, 0, 0, 0, k.kfr1, k.kfr2, kr1r, kr2r, kr1l, kr2l, l1, l2, l3, l4, k.iv, d.imps,
         d.imve, d.ib08, d.ia08, d.ib10, d.ia10, d.b3korv, d.e3korv, d.f3korv, d.q3korv, d.t3korv,
         d.p3korv, d.r3korv, d.s3korv, d.ch3kxv, d.i3korv, d.iptkxv, b.rnptbf, b.rnphbf, b.b3ptbf,
         b.q3ptbf, d.askorv, d.b8korv, d.p1korv, d.p2korv, d.e2korv, d.estkxv, 3, b.rx, b.rxmnm,
         b.rx, b.rx, b.cxlght, b.cylght, b.rm0par, b.em0par, d.anbkxv, d.anmkxv, d.bzbkxv, b.bzm,
         d.epckxv, b.rmxpop, b.ifrflg, d.ippkxv, b.lmnmss, noqvtx, false, 100);
}

TEST_F(ChainEmission, HdstinClosesAtOnceWithoutAnEndMassRamp) {
  Break b;
  b.rx = 1.0;
  b.rxmnm = 1.0 - 0.5 * part.am(kPiPlus); // rxuse below the pi+ mass, rx above it
  finpar.hef(1) = -3.0;
  finpar.nref(1) = -3;
  // The candidate list of the pi+ content alone: its resonance masses are sampled.
  const long list_start = drawn();
  int n = 0;
  Hdslcm& h = hdslcm;
  const Inpdat& d = inpdat;
  hdslct(8, 1, 0, d.imps, d.imve, d.ib08, d.ia08, d.ib10, d.ia10, d.b8korv, d.askorv, d.p1korv,
         d.p2korv, d.e2korv, d.estkxv, n, &h.pidsel(1, 1), &h.aidsel(1, 1), &h.atdsel(1, 1),
         &h.pxdsel(1, 1), &h.pydsel(1, 1), &h.pzdsel(1, 1), &h.kidsel(1, 1));
  const long list_draws = drawn() - list_start;
  const long before = drawn();
  int it = 1;
  run_hdstin(b, it);
  EXPECT_EQ(b.la, 1);
  EXPECT_EQ(it, 1);
  EXPECT_EQ(drawn() - before, list_draws); // no deviate of its own
  EXPECT_EQ(finpar.hef(1), -3.0);
  EXPECT_EQ(finpar.nref(1), -3);
  EXPECT_EQ(b.rxmnm, 1.0 - 0.5 * part.am(kPiPlus));
}

TEST_F(ChainEmission, HdstinBorrowsFromTheReserveOrReleasesPartOfIt) {
  const double m = part.am(kPiPlus);
  // Just below the lightest mass with a ramp: accepted almost surely, the reserve shrinks to
  // what (1 + rm0par) m leaves.
  {
    Break b;
    b.rx = 2.0;
    b.rxmnm = 2.0 - (m - 1e-9);
    b.rm0par = 0.5;
    int it = 1;
    run_hdstin(b, it);
    EXPECT_EQ(b.la, 0);
    EXPECT_NEAR(b.rxmnm, 2.0 - 1.5 * m, 1e-15);
  }
  // Room for the lightest hadron but less than m rm0par above it: the release is bounded by
  // em0par from below and by the reserve from above.
  struct Case {
    double rxmnm, em0par, released;
  };
  const Case cases[] = {{1.0, 0.9, 0.9}, {0.3, 0.9, 0.3}, {1.0, 0.0, 0.5 * m}};
  for (const Case& c : cases) {
    Break b;
    b.rx = c.rxmnm + 1.2 * m;
    b.rxmnm = c.rxmnm;
    b.rm0par = 0.5;
    b.em0par = c.em0par;
    int it = 1;
    run_hdstin(b, it);
    EXPECT_EQ(b.la, 0);
    EXPECT_NEAR(c.rxmnm - b.rxmnm, c.released, 1e-15) << c.rxmnm << " " << c.em0par;
  }
}

TEST_F(ChainEmission, HdstinCandidateKinematicsAndTheDrawnHadron) {
  // Transverse-momentum modes 2 (defaults) and 3 (own break-point angle per candidate).
  load_tables();
  for (int ifrflg : {40102203, 40103203}) {
    int codes[2] = {0, 0};
    for (int n = 0; n < 400; ++n) {
      Break b;
      b.ifrflg = ifrflg;
      int it = 1;
      run_hdstin(b, it);
      ASSERT_EQ(b.la, 0);
      ASSERT_EQ(it, 1);
      const Hdslcm& h = hdslcm;
      ASSERT_EQ(h.nidsel(1), 2);
      for (int j = 1; j <= 2; ++j) {
        if (!(h.fidsel(j, 1) > 0.0)) continue;
        const double m = h.aidsel(j, 1), px = h.pxdsel(j, 1), py = h.pydsel(j, 1);
        // Transverse mass and momentum of every candidate that has room.
        ASSERT_NEAR(h.atdsel(j, 1) * h.atdsel(j, 1), m * m + px * px + py * py, 1e-12);
        ASSERT_LE(h.atdsel(j, 1), b.rx - b.rxmnm);
      }
      const Finpar& f = finpar;
      ASSERT_TRUE(f.nref(1) == kPiPlus || f.nref(1) == kRhoPlus);
      ++codes[f.nref(1) == kPiPlus ? 0 : 1];
      ASSERT_EQ(f.hef(1), h.atdsel(h.jidsel(1), 1));
      ASSERT_EQ(f.ichf(1), 1);
      if (ifrflg == 40102203) {
        EXPECT_EQ(b.rnptbf, -1.0);
      } else {
        ASSERT_GE(b.rnptbf, 0.0);
        ASSERT_LE(b.rnptbf, 1.0);
        ASSERT_GT(b.b3ptbf, 0.0);
      }
    }
    // Both species occur, the pseudoscalar with its smaller prior but lighter mass.
    EXPECT_GT(codes[0], 20) << ifrflg;
    EXPECT_GT(codes[1], 20) << ifrflg;
  }
  // Asked for the lightest: always the pi+.
  for (int n = 0; n < 20; ++n) {
    Break b;
    b.lmnmss = true;
    int it = 1;
    run_hdstin(b, it);
    EXPECT_EQ(finpar.nref(1), kPiPlus);
  }
}

TEST_F(ChainEmission, HdstinCandidateAzimuthsTurnWithTheChainsTransverseMomentum) {
  // The new transverse momentum is correlated with what the remaining chain carries: turning
  // that by an angle turns the candidates that take the correlated azimuth (all but the
  // lightest) by the same angle, with the same random numbers and weights.
  load_tables();
  const double th = 2.2, ct = std::cos(th), st = std::sin(th);
  for (int ifrflg : {40102203, 40103203}) {
    int turned = 0;
    for (int n = 0; n < 200; ++n) {
      double px[2][3], py[2][3], fid[2][3];
      int lightest = 0;
      for (int r = 0; r < 2; ++r) {
        fl64in(1000 + n, 0, 0, 0);
        Break b;
        b.ifrflg = ifrflg;
        b.cxlght = r == 0 ? 0.3 : 0.3 * ct - 0.1 * st;
        b.cylght = r == 0 ? 0.1 : 0.3 * st + 0.1 * ct;
        int it = 1;
        run_hdstin(b, it);
        ASSERT_EQ(b.la, 0);
        const Hdslcm& h = hdslcm;
        ASSERT_EQ(h.nidsel(1), 2);
        lightest = h.aidsel(1, 1) < h.aidsel(2, 1) ? 1 : 2;
        for (int j = 1; j <= 2; ++j) {
          px[r][j] = h.pxdsel(j, 1);
          py[r][j] = h.pydsel(j, 1);
          fid[r][j] = h.fidsel(j, 1);
        }
      }
      const int j = 3 - lightest;
      ASSERT_NEAR(fid[1][j], fid[0][j], 1e-12 * fid[0][j]) << ifrflg << " " << n;
      if (!(fid[0][j] > 0.0)) continue;
      EXPECT_NEAR(px[1][j], ct * px[0][j] - st * py[0][j], 1e-12) << ifrflg << " " << n;
      EXPECT_NEAR(py[1][j], st * px[0][j] + ct * py[0][j], 1e-12) << ifrflg << " " << n;
      if (px[0][j] * px[0][j] + py[0][j] * py[0][j] > 1e-6) ++turned;
    }
    EXPECT_GT(turned, 100) << ifrflg;
  }
}

TEST_F(ChainEmission, HdstinWeightsFollowThePriorsOrTheRescaledMassFactor) {
  Hdslcm& h = hdslcm;
  // No threshold factor and no slope: every weight 1, the rho+ and pi+ drawn by their priors.
  {
    std::vector<double> counts(2, 0.0);
    for (int n = 0; n < 4000; ++n) {
      Break b;
      b.ifrflg = 40102201;
      b.bzm = 0.0;
      int it = 1;
      run_hdstin(b, it);
      ASSERT_EQ(h.kidsel(1, 1), kRhoPlus);
      ASSERT_EQ(h.fidsel(1, 1), 1.0);
      ASSERT_EQ(h.fidsel(2, 1), 1.0);
      counts[finpar.nref(1) == kRhoPlus ? 0 : 1] += 1.0;
    }
    EXPECT_LT(test::chi2(counts, {1.0 - inpdat.askorv, inpdat.askorv}), 12.0);
  }
  // Transverse-momentum mode 0 with a slope that puts b m^2 of the rho+ at 80: its exponent
  // lies below ln 1e-30, the side's weights are lifted by one common factor, and the two
  // mass factors keep the ratio exp(-b m_rho^2) / exp(-b m_pi^2).
  const double bz = 100.0 / (part.am(kRhoPlus) * part.am(kRhoPlus));
  int rescaled = 0;
  for (int n = 0; n < 50; ++n) {
    Break b;
    b.ifrflg = 40100201;
    b.rx = 6.0;
    b.bzm = bz;
    int it = 1;
    run_hdstin(b, it);
    const double m1 = h.aidsel(1, 1), m2 = h.aidsel(2, 1);
    ASSERT_EQ(h.kidsel(2, 1), kPiPlus);
    const double e1 = bz * m1 * m1;
    if (e1 >= 2.0 * 69.07755278982137) {
      EXPECT_EQ(h.fidsel(1, 1), 0.0);
      continue;
    }
    if (e1 > 69.07755278982137) ++rescaled;
    EXPECT_NEAR(h.fidsel(1, 1) / h.fidsel(2, 1), std::exp(-bz * (m1 * m1 - m2 * m2)),
                1e-9 * std::exp(-bz * (m1 * m1 - m2 * m2)))
        << m1;
  }
  EXPECT_GT(rescaled, 10);
}

TEST_F(ChainEmission, HdstinPopcornMesonFallsOffWithItsMassAboveTheLightest) {
  // Side 1 of a (u, d) end splits off a popcorn meson of its u with a new s-bar (K*+ or K+);
  // a u-bar end splits off an ordinary meson with a new s (K*- or K-).  Without slope and
  // threshold the weight is the popcorn factor alone, 1 at the ordinary vertex.
  Korvcm& k = korvcm;
  const Inpdat& d = inpdat;
  Hdslcm& h = hdslcm;
  for (int kind : {9, 6}) {
    k.iv(1, 1) = kind;
    k.kfr1(0, 1) = kind == 9 ? 1 : 7;
    k.kfr2(0, 1) = kind == 9 ? 2 : 0;
    k.kfr1(1, 1) = kind == 9 ? 3 : 9;
    k.kfr2(1, 1) = 0;
    int it = 1, la = 0, kr1r = 1, kr2r = 0, kr1l = 7, kr2l = 0, noqvtx = 1;
    bool l1 = false, l2 = false, l3 = false, l4 = false;
    double rnptbf, rnphbf, b3ptbf, q3ptbf, rmxpop = -1.0, rxmnm = 1.0;
    const double epc = 2.5;
    hdstin(it, 0, la, 0, 1, 0, k.kfr1, k.kfr2, kr1r, kr2r, kr1l, kr2l, l1, l2, l3, l4, k.iv, d.imps,
           d.imve, d.ib08, d.ia08, d.ib10, d.ia10, d.b3korv, d.e3korv, d.f3korv, d.q3korv, d.t3korv,
           d.p3korv, d.r3korv, d.s3korv, d.ch3kxv, d.i3korv, d.iptkxv, rnptbf, rnphbf, b3ptbf,
           q3ptbf, d.askorv, d.b8korv, d.p1korv, d.p2korv, d.e2korv, d.estkxv, 3, 6.0, rxmnm, 6.0,
           6.0, 0.0, 0.0, 0.0, 0.1, d.anbkxv, d.anmkxv, 0.0, 0.0, epc, rmxpop, 40102201, 4312101,
           false, noqvtx, false, 100);
    ASSERT_EQ(la, 0);
    ASSERT_EQ(h.nidsel(1), 2);
    const int light = h.aidsel(1, 1) < h.aidsel(2, 1) ? 1 : 2;
    const double ml = h.aidsel(light, 1), mh = h.aidsel(3 - light, 1);
    EXPECT_EQ(h.kidsel(light, 1), kind == 9 ? 15 : 16); // K+, K-
    if (kind == 9) {
      EXPECT_NEAR(h.fidsel(light, 1), 1.0, 1e-15);
      EXPECT_NEAR(h.fidsel(3 - light, 1), std::exp(-(mh - ml) * epc), 1e-15);
      EXPECT_NEAR(rmxpop, std::exp(-epc * ml), 1e-15);
    } else {
      EXPECT_EQ(h.fidsel(1, 1), 1.0);
      EXPECT_EQ(h.fidsel(2, 1), 1.0);
      EXPECT_EQ(rmxpop, 0.0);
    }
  }
}

TEST_F(ChainEmission, HdstinClosingPairIsRedrawnUntilItFits) {
  // A diquark end against an antidiquark end closes with two mesons; in 1 GeV two vector mesons
  // do not fit, and the redraws (then the lightest pair) always bring the pair within it.
  Korvcm& k = korvcm;
  const Inpdat& d = inpdat;
  int heavy = 0;
  for (int n = 0; n < 300; ++n) {
    int it = 2, kr1r = 1, kr2r = 2, kr1l = 7, kr2l = 8, noqvtx = 0, la = 1;
    bool l1 = false, l2 = false, l3 = false, l4 = false;
    double rnptbf, rnphbf, b3ptbf, q3ptbf, rmxpop, rxmnm = 0.0;
    hdstin(it, 0, la, 1, 0, 0, k.kfr1, k.kfr2, kr1r, kr2r, kr1l, kr2l, l1, l2, l3, l4, k.iv, d.imps,
           d.imve, d.ib08, d.ia08, d.ib10, d.ia10, d.b3korv, d.e3korv, d.f3korv, d.q3korv, d.t3korv,
           d.p3korv, d.r3korv, d.s3korv, d.ch3kxv, d.i3korv, d.iptkxv, rnptbf, rnphbf, b3ptbf,
           q3ptbf, d.askorv, d.b8korv, d.p1korv, d.p2korv, d.e2korv, d.estkxv, 5, 1.0, rxmnm, 1.0,
           1.0, 0.0, 0.0, 0.0, 0.1, d.anbkxv, d.anmkxv, d.bzbkxv, d.bzmkxv, d.epckxv, rmxpop,
           40102203, d.ippkxv, false, noqvtx, false, 100);
    ASSERT_EQ(crqrks.nprtst, 2);
    ASSERT_EQ(it, 3);
    ASSERT_EQ(la, 1);
    ASSERT_LE(finpar.amf(2) + finpar.amf(3), 1.0);
    ASSERT_EQ(finpar.ichf(2) + finpar.ichf(3), 0); // end charges +1/3 and -1/3
    if (finpar.amf(2) + finpar.amf(3) > 0.5) ++heavy;
  }
  EXPECT_GT(heavy, 0); // a vector meson with a pseudoscalar still occurs
}

TEST_F(ChainEmission, EveryOptionKeepsTheKinematicsFinite) {
  // Transverse-momentum modes 0..9 and correlation modes 0..6, with and without light-cone
  // kinematics of a remaining chain that carries transverse momentum, at ordinary breaks
  // followed by the energy sharing, and at breaks closing with one or two hadrons.
  load_tables();
  Korvcm& k = korvcm;
  Finpar& f = finpar;
  const Inpdat& d = inpdat;
  auto finite = [](double x) { return std::isfinite(x) && std::abs(x) <= 1e30; };
  constexpr int kI3[] = {0, 30, 1120030, 340010};
  int made = 0;
  for (int corr : {0, 1, 3, 4, 5, 6})
    for (int mode = 0; mode <= 9; ++mode)
      for (bool lctsqs : {false, true})
        for (int kind : {0, 1, 2}) {
          const int ifrflg = corr * 10000000 + 102003 + mode * 1000;
          for (int n = 0; n < 24; ++n) {
            // Orientation, reduced-scale and carry-over options of the transverse momenta.
            const int i3 = kI3[n % 4];
            const double m = 3.0, cx = 0.3, cy = -0.2;
            const double cl = std::sqrt(m * m + cx * cx + cy * cy);
            int it = kind == 0 ? 1 + n % 3 : 2, la = kind == 0 ? 0 : 1, noqvtx = 1;
            int kr1r = 1, kr2r = kind == 2 ? 2 : 0, kr1l = 8, kr2l = kind == 2 ? 7 : 0;
            bool l1 = false, l2 = false, l3 = false, l4 = false;
            double rnptbf, rnphbf, b3ptbf, q3ptbf, rmxpop, rxmnm = kind == 0 ? 0.8 : 0.0;
            k.kfr1(it - 1, 0) = 1;
            k.kfr2(it - 1, 0) = 0;
            k.kfr1(it, 0) = 2;
            k.kfr2(it, 0) = 0;
            k.iv(it, 0) = 1;
            k.re(it - 1, 0) = m;
            f.amf(1) = part.am(kPiPlus);
            f.hef(1) = 1.0;
            f.ibarf(1) = 0;
            f.noqrk(1) = 1;
            f.nref(1) = kPiPlus;
            f.ichnf(1, 1) = 101;
            hdstin(it, 0, la, 1, 0, 0, k.kfr1, k.kfr2, kr1r, kr2r, kr1l, kr2l, l1, l2, l3, l4, k.iv,
                   d.imps, d.imve, d.ib08, d.ia08, d.ib10, d.ia10, d.b3korv, d.e3korv, d.f3korv,
                   1.3, 0.5, 0.5, d.r3korv, d.s3korv, d.ch3kxv, i3, d.iptkxv, rnptbf, rnphbf,
                   b3ptbf, q3ptbf, d.askorv, d.b8korv, d.p1korv, d.p2korv, d.e2korv, d.estkxv, 3, m,
                   rxmnm, cl, cl, cx, cy, 0.3, 0.1, d.anbkxv, d.anmkxv, d.bzbkxv, d.bzmkxv,
                   d.epckxv, rmxpop, ifrflg, d.ippkxv, false, noqvtx, lctsqs, 100);
            ASSERT_TRUE(la == 0 || la == 1) << la;
            for (int e = 2 - (kind == 0); e <= it; ++e)
              for (double x : {f.hef(e), f.pxf(e), f.pyf(e), f.pzf(e), f.amf(e)})
                ASSERT_TRUE(finite(x)) << ifrflg << " " << lctsqs << " " << kind;
            ASSERT_TRUE(finite(rnptbf) && finite(b3ptbf) && finite(q3ptbf) && finite(rmxpop));
            if (kind != 0 || la != 0 || !(f.hef(it) < m - rxmnm - 1e-5)) continue;
            double hma, hps, hpx, hpy, hpz, he;
            bool lirsmp, lvrsmp;
            energi(it, 3, 0, 0, 0, k.iv, k.re, k.rpx, k.rpy, k.rpz, hma, hps, hpx, hpy, hpz, he,
                   rxmnm, d.r3korv, d.s3korv, rnptbf, rnphbf, b3ptbf, q3ptbf, 0.5, 0.5, d.anbkxv,
                   d.anmkxv, d.bzbkxv, d.bzmkxv, d.epckxv, rmxpop, 1.0, m, cl, cl, cx, cy, ifrflg,
                   lirsmp, lvrsmp, lctsqs, 100);
            for (double x : {hma, hps, hpx, hpy, hpz, he, k.re(it, 0)})
              ASSERT_TRUE(std::isfinite(x)) << ifrflg << " " << lctsqs;
            ASSERT_GE(he, hma);
            ++made;
          }
        }
  EXPECT_GT(made, 1000);
}

} // namespace
} // namespace voran
