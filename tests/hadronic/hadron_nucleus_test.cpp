#include "hadronic/hadron_nucleus.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "nuclear/reaction_thresholds.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmpisg.hpp"
#include "records/isotop.hpp"
#include "records/kaxscm.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int hydrog = 3, oxygen = 8, carbon = 6, lead = 17, water = 26, c12 = 27;

class HadronNucleus : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    shxini(1);
    pisgrd();
    sknatt_reset();
    test::load_nuclear_data();
    // Water as a compound of natural hydrogen and oxygen; a carbon-12 material.
    const double mol = 2 * qvzmat.amss(hydrog) + qvzmat.amss(oxygen);
    qvzmat.nmat = c12;
    qvzmat.rho(water) = 1.0;
    qvzmat.icomp(water) = 1;
    qvzcmp.icompl(water) = 2;
    qvzcmp.matnum(1) = hydrog;
    qvzcmp.matnum(2) = oxygen;
    qvzcmp.contnt(1) = 2 * qvzmat.amss(hydrog) / mol;
    qvzcmp.contnt(2) = qvzmat.amss(oxygen) / mol;
    qvzmat.amss(water) = mol / 3;
    qvzmat.rho(c12) = 2.0;
    qvzmat.amss(c12) = 12.0;
    qvzmat.ztar(c12) = 6.0;
    qvzmat.mssnum(c12) = 12;
    qvzmat.icomp(c12) = 0;
  }
  void TearDown() override {
    sknatt_reset();
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }
  static double eke_of(int ip, double p) {
    const double m = paprop.am(ip);
    return std::sqrt(p * p + m * m) - m;
  }
  template <typename F>
  static int stop_status(F f) {
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& st) { status = st.status; }
    rt::close_all_units();
    return status;
  }
  static double p_of(int ip, double e) { return std::sqrt(e * (e + 2 * paprop.am(ip))); }
  static double nizl_si(int ip, double a, double p) {
    double si = 0, zl = 0;
    nizl(ip, a, eke_of(ip, p), p, si, zl);
    return si;
  }

  test::Saved<Qvzmat> saved_mat_{qvzmat};
  test::Saved<Qvzcmp> saved_cmp_{qvzcmp};
  test::Saved<Nucflg> saved_flg_{nucflg};
  test::Saved<Kaxscm> saved_kx_{kaxscm};
  test::Saved<Cmpisg> saved_pi_{cmpisg};
};

TEST_F(HadronNucleus, GeneralInelasticTableValues) {
  struct Case {
    int ip;
    double a, p, want, tol;
  };
  const double kminus =
      0.5 * (51.7 + 36.6) * 1.27 * std::pow(12.01, 0.748) * 0.5 * (1 + std::sqrt(1.244) - 0.494);
  const Case cases[] = {
      {1, 1.0079, 0.7, 0.0, 0},        // below the pion-production threshold on hydrogen
      {1, 1.0079, 1.0, 4.0, 1e-12},    // table node
      {1, 1.0079, 1.25, 14.25, 1e-12}, // linear between 4 and 24.5
      {2, 55.85, 2.0, 90.2 * 0.9 * std::pow(55.85, 0.63), 1e-9}, // scaled antiproton total
      {16, 12.01, 1.0, kminus, 1e-9},    // K- with its kinetic-energy factor
      {1, 207.2, 10000.0, 1945.0, 1e-9}, // last momentum node
      {13, 1.0079, 0.28, 5e-16, 0},      // pi+ on hydrogen just above threshold
      {13, 1.0079, 0.25, 0.0, 0},        // and below it
      {14, 1.0079, 0.13, 0.1, 1e-12},    // pi- on hydrogen, low-momentum table
      {14, 1.0079, 0.12, 1e-30, 0},      // kinetic energy below 0.0499 GeV
  };
  for (const Case& c : cases)
    EXPECT_NEAR(nizl_si(c.ip, c.a, c.p), c.want, c.tol * std::max(c.want, 1.0))
        << c.ip << " " << c.p;
  // Lead-uranium power law: between the two at 220, above uranium beyond it.
  EXPECT_GT(nizl_si(1, 220, 5), 1893);
  EXPECT_LT(nizl_si(1, 220, 5), 2090);
  EXPECT_GT(nizl_si(1, 250, 5), 2090);
  // Above 10 TeV/c: linear in ln s with the slope of the last two nodes, so it keeps growing.
  EXPECT_GT(nizl_si(1, 207.2, 1e5), 1945);
}

TEST_F(HadronNucleus, NeutralKaonChoiceIsKeptWhileNoNumberIsDrawn) {
  const double k0 = nizl_si(24, 12.01, 3), ak0 = nizl_si(25, 12.01, 3);
  ASSERT_NE(k0, ak0);
  for (int round = 0; round < 20; ++round) {
    const double first = nizl_si(12, 12.01, 3);
    EXPECT_EQ(first, nizl_si(12, 12.01, 3));
    EXPECT_TRUE(first == k0 || first == ak0);
    flrndm();
  }
}

TEST_F(HadronNucleus, GeneralElasticJoinsTableAndHighEnergyFormula) {
  double sel = 0, zl = 0, s10 = 0, s20 = 0;
  sigelh(13, 44, 100, eke_of(13, 15), 15, sel, zl);
  sigelh(13, 44, 100, eke_of(13, 10), 10, s10, zl);
  sigelh(13, 44, 100, eke_of(13, 20), 20, s20, zl);
  EXPECT_NEAR(sel, 0.5 * (s10 + s20), 1e-9 * sel);
  // A proton on a nucleus at low momentum comes from the nucleon table (carbon node, 0.5 GeV/c).
  sigelh(1, 6, 12, eke_of(1, 0.5), 0.5, sel, zl);
  EXPECT_NEAR(sel, 175, 1e-9);
  EXPECT_NEAR(zl, 12 / (175 * avogmb), 1e-9 * zl);
  // No elastic scattering below 20 MeV on a nucleus, and no family.
  sigelh(1, 6, 12, 0.015, p_of(1, 0.015), sel, zl);
  EXPECT_EQ(sel, 1e-30);
  sigelh(7, 6, 12, 1, 1, sel, zl);
  EXPECT_EQ(zl, 1e30);
  // Beyond the last node the power law extrapolates.
  sigelh(1, 92, 300, eke_of(1, 2), 2, sel, zl);
  EXPECT_GT(sel, 1600);
}

TEST_F(HadronNucleus, ProtonFitTermsOfTheMassNumberKept) {
  // The terms of the proton-nucleus fit that depend on the mass number alone are kept per mass
  // number.  Mass numbers 12, 28, 44 and 12.011 share a place in the kept set, and so do 16 and
  // 32; 1.5 GeV takes the term above 600 MeV.  A value does not depend on what was asked for
  // before it, and the values that share a place differ.
  const double masses[] = {12, 28, 44, 12.011, 16, 32};
  const double energies[] = {0.3, 1.5};
  for (double e : energies) {
    EXPECT_NE(sipash(e, 12, 6), sipash(e, 28, 6)) << e;
    EXPECT_NE(sipash(e, 12, 6), sipash(e, 12.011, 6)) << e;
    EXPECT_NE(sipash(e, 16, 6), sipash(e, 32, 6)) << e;
  }
  for (double a : masses)
    for (double e : energies) {
      const double v = sipash(e, a, 6);
      EXPECT_GT(v, 0.0) << a << " " << e;
      for (double before : masses)
        for (double eb : energies) {
          (void)sipash(eb, before, 6);
          EXPECT_EQ(sipash(e, a, 6), v) << a << " at " << e << " after " << before << " at " << eb;
        }
    }
}

TEST_F(HadronNucleus, NucleonNucleusThresholdsAndJoins) {
  // Proton on carbon-12: below the 4.7 MeV threshold 0, just above a small positive value.
  EXPECT_EQ(xsepro(0.004, p_of(1, 0.004), 6, 12), 0.0);
  const double s5 = xsepro(0.005, p_of(1, 0.005), 6, 12);
  EXPECT_GT(s5, 0.0);
  EXPECT_LT(s5, xsepro(0.02, p_of(1, 0.02), 6, 12));
  // Carbon-13 (1.1 %) takes the threshold of its own proton-induced reactions and the Coulomb
  // barrier: open at 4 MeV, where carbon-12 is still closed, and not the element's threshold
  // that a mass number off the whole numbers gets.
  const test::Saved<Isotop> saved_thresholds{isotop};
  cmpnth();
  EXPECT_GT(xsepro(0.004, p_of(1, 0.004), 6, 13), 0.0);
  EXPECT_NE(xsepro(0.004, p_of(1, 0.004), 6, 13), xsepro(0.004, p_of(1, 0.004), 6, 13.001));
  // Equal charges: exactly 1.
  EXPECT_EQ(xcoucr(1, 1, 82, 207.2, 0.01, 1000), 1.0);
  EXPECT_EQ(xcoucr(8, 0, 82, 207.2, 0.01, 1000), 1.0);
  // A 30 MeV neutron on carbon is stnash alone; on iron the low-energy form alone.
  EXPECT_EQ(sneunc(0.03, p_of(8, 0.03), 12, 6), stnash(0.03, 12, 6));
  EXPECT_NE(sneunc(0.03, p_of(8, 0.03), 55.85, 26), stnash(0.03, 55.85, 26));
  // Deuterium: the neutron-deuteron total, its elastic part that minus the inelastic one.
  const double p = p_of(8, 0.2);
  EXPECT_EQ(sneunc(0.2, p, 2.0141, 1), shdtot(8, p));
  EXPECT_NEAR(senenc(0.2, p, 2.0141, 1), shdtot(8, p) - xseneu(0.2, p, 1, 2.0141), 1e-12);
  // Neutron blends: 3 GeV is the general parametrisation alone, 1.4 GeV the equal blend.
  double si = 0, zl = 0;
  nizl(8, 55.85, 3.0, p_of(8, 3.0), si, zl);
  EXPECT_EQ(xseneu(3.0, p_of(8, 3.0), 26, 55.85), si);
  nizl(8, 55.85, 1.4, p_of(8, 1.4), si, zl);
  EXPECT_NEAR(xseneu(1.4, p_of(8, 1.4), 26, 55.85), 0.5 * (sinash(1.4, 55.85, 26) + si), 1e-9);
  // Below 10 MeV a neutron has no inelastic cross section from the fit.
  EXPECT_EQ(xseneu(0.009, p_of(8, 0.009), 26, 55.85), 0.0);
  // Energy-dependent and of the right size: a few hundred mb on carbon at 50 MeV.
  const double n50 = xseneu(0.05, p_of(8, 0.05), 6, 12.011);
  EXPECT_GT(n50, 250);
  EXPECT_LT(n50, 450);
  // The Z table is checked before use.
  EXPECT_NE(stop_status([] { xseneu(0.05, 0.3, 101, 260); }), 0);
}

TEST_F(HadronNucleus, AntinucleonTables) {
  const double a = 12.01;
  EXPECT_NEAR(sancai(2, 0.1, p_of(2, 0.1), 6, a), 468.2, 1e-3);
  EXPECT_NEAR(sancae(2, 0.1, p_of(2, 0.1), 6, a), 236.6, 1e-3);
  EXPECT_NEAR(sancat(2, 0.1, p_of(2, 0.1), 6, a), 704.8, 1e-3);
  EXPECT_NEAR(sancai(2, 0.105, p_of(2, 0.105), 6, a), 464.95, 1e-3);
  EXPECT_NEAR(sancai(9, 0.001, p_of(9, 0.001), 82, 207.2), 2777.7, 1e-2);
  // 200 GeV: linear in log10 E between the 100 and 316.228 GeV columns.
  const double lo = sancai(2, 100, 100, 6, a), hi = sancai(2, 316.228, 316, 6, a);
  EXPECT_NEAR(sancai(2, 200, 200, 6, a), lo + 0.60206 * (hi - lo), 1e-3);
  // Deuterium extrapolates from the tritium-helium pair; positive.
  EXPECT_GT(sancai(2, 0.1, 0.4, 1, 2.014), 0);
}

TEST_F(HadronNucleus, PionTablesAndCoulombBarrier) {
  // Neutral pion on carbon: the mean of the two charges.
  EXPECT_NEAR(spiain(23, 0.1, p_of(23, 0.1), 6, 12.01), 382.4, 0.05);
  // PION+ on lead below its barrier (about 17.8 MeV): 0, also in the interval of the moved point.
  EXPECT_EQ(spiain(13, 0.005, p_of(13, 0.005), 82, 207.2), 0.0);
  EXPECT_EQ(spiain(13, 0.015, p_of(13, 0.015), 82, 207.2), 0.0);
  const double rise = spiain(13, 0.019, p_of(13, 0.019), 82, 207.2);
  EXPECT_GT(rise, 0.0);
  EXPECT_LT(rise, spiain(13, 0.02, p_of(13, 0.02), 82, 207.2));
  // PION- at 5 MeV: between (-|B|, 0) and (10 MeV, 1754.8 mb).
  const double neg = spiain(14, 0.005, p_of(14, 0.005), 82, 207.2);
  EXPECT_GT(neg, 0.0);
  EXPECT_LT(neg, 1754.8);
  // The point moved for lead is back for the next call: carbon at 10 MeV is the table value.
  EXPECT_NEAR(spiain(13, 0.01, p_of(13, 0.01), 6, 12.01), 37.2, 1e-3);
  EXPECT_NEAR(spiael(14, 0.2, p_of(14, 0.2), 6, 12.01), 263.7, 1e-3);
  EXPECT_EQ(spiain(13, eke_of(13, 60), 60, 6, 12.01), nizl_si(13, 12.01, 60));
}

TEST_F(HadronNucleus, OlderPionModelBySwitch) {
  cmpisg.lnwspi = false;
  struct Case {
    int ip;
    double e, z, a, tot, ine;
  };
  const Case cases[] = {{13, 0.02, 6, 12.01, 140, 94},
                        {13, 0.04, 6, 12.01, 192, 132},
                        {13, 0.05, 6, 12.01, 243, 158},
                        {14, 0.02, 82, 207.2, 5890, 1575}};
  for (const Case& c : cases) {
    const double p = p_of(c.ip, c.e);
    EXPECT_NEAR(spiatt(c.ip, c.e, p, c.z, c.a), c.tot, 1e-9 * c.tot) << c.e;
    EXPECT_NEAR(spiain(c.ip, c.e, p, c.z, c.a), c.ine, 1e-9 * c.tot) << c.e;
    EXPECT_NEAR(spiael(c.ip, c.e, p, c.z, c.a), c.tot - c.ine, 1e-9 * c.tot) << c.e;
  }
  // Nitrogen-oxygen pair: each nucleus on its own grid; positive and between the two.
  const double s15 = spiain(13, 0.25, p_of(13, 0.25), 7.5, 15);
  EXPECT_GT(s15, 0);
  // PION+ below the lead barrier: 0.
  EXPECT_EQ(spiain(13, 0.01, p_of(13, 0.01), 82, 207.2), 0.0);
  cmpisg.lnwspi = true;
  EXPECT_NE(spiain(13, 0.05, p_of(13, 0.05), 6, 12.01), 158.0);
}

TEST_F(HadronNucleus, KaonNucleusFromReferenceData) {
  // A K+ on lead below its barrier gets 0; a K- at the same energy is positive.
  const double b = 0.0011519721384931215 * 82 / (std::cbrt(207.2) * 1.12);
  EXPECT_EQ(sknain(15, 0.5 * b, p_of(15, 0.5 * b), 82, 207.2), 0.0);
  EXPECT_GT(sknain(16, 0.5 * b, p_of(16, 0.5 * b), 82, 207.2), 0.0);
  // K0 and anti-K0 totals at a reference momentum on a reference nucleus: their mean is the
  // neutral-kaon reference total, their difference the K+ minus K- total.
  const int n = 2; // carbon
  const double a = kaxscm.akaxsc(n), p = kaxscm.pkpmax(3);
  const double t24 = sknatt(24, eke_of(24, p), p, 6, a), t25 = sknatt(25, eke_of(25, p), p, 6, a);
  const double tref = kaxscm.xskloa(3, 1, n) + kaxscm.xskloa(3, 2, n);
  EXPECT_NEAR(0.5 * (t24 + t25), tref, 1e-9 * tref);
  const double tp = kaxscm.xskpla(3, 1, n) + kaxscm.xskpla(3, 2, n);
  const double tm = kaxscm.xskmia(3, 1, n) + kaxscm.xskmia(3, 2, n);
  EXPECT_NEAR(t24 - t25, tp - tm, 1e-9 * tref);
  // Above 1.5 GeV/c the general parametrisation answers.
  EXPECT_EQ(sknain(16, eke_of(16, 2), 2, 6, 12.01), nizl_si(16, 12.01, 2));
  EXPECT_NE(stop_status([] { sknain(12, 0.3, 0.7, 6, 12); }), 0);
}

TEST_F(HadronNucleus, TabulatedNucleusNucleusShapes) {
  EXPECT_NEAR(dpmxs(0, 246, 246, 10), 7844.01, 0.01);
  EXPECT_NEAR(dpmxs(0, 246, 246, 1000), 8352.99, 0.01);
  EXPECT_NEAR(dpmxs(0, 12, 4, 100), 582.01, 0.01);
  EXPECT_NEAR(dpmxs(0, 1, 1, 3), 32.56, 0.01);
  EXPECT_NEAR(dpmxs(0, 300, 300, 10), 8953.55, 0.01);
  EXPECT_NEAR(dpmxs(0, 12, 18, 10), 1010.41, 0.01);
  EXPECT_NEAR(dpmxs(0, 12, 21, 10), 1140.35, 0.01);
  EXPECT_NEAR(dpmxs(0, 12, 19, 10), 1054.85, 0.01);
  EXPECT_NEAR(dpmxs(0, 238, 238, 10), 7685.26, 0.01);
  for (int a : {1, 3, 7, 19, 56, 100, 207, 238, 300})
    for (int b : {2, 4, 12, 27, 63, 197, 250})
      EXPECT_EQ(dpmxs(0, a, b, 20), dpmxs(0, b, a, 20)) << a << " " << b;
}

TEST_F(HadronNucleus, AnalyticNucleusNucleusCrossSection) {
  EXPECT_NEAR(rdaaxs(5), 2.56441, 5e-6);
  EXPECT_NEAR(rdaaxs(12), 3.19005, 5e-6);
  double mp = 0, mt = 0;
  EXPECT_NEAR(aalexs(6, 12, mp, 6, 12, mt, 3.0), 784.6, 0.1);
  mp = mt = 0;
  EXPECT_NEAR(aalexs(2, 4, mp, 6, 12, mt, 0.4), 503.6, 0.1);
  mp = mt = 0;
  EXPECT_NEAR(aalexs(26, 56, mp, 82, 208, mt, 56), 4858, 1);
  // The roots and powers of the mass numbers are kept per pair of nuclei: the value of a pair
  // does not depend on the pair asked for before it.  The table holds pairs that share a place
  // in the kept set: the same nuclei but one mass number 32 apart (unphysical isotopes, valid
  // inputs of the formula), and a pair different in every number at the same place.
  struct Pair {
    int zp, ap, zt, at;
  };
  // Every fit of the projectile takes a row (deuteron, triton, alpha on light, medium and
  // heavy targets, mass numbers 5, 6 and 21-26), and one pair is changed in each of its four
  // numbers by 32, which keeps its place in the kept set.
  const Pair pairs[] = {{6, 12, 8, 16},    {6, 12, 8, 48},    {3, 7, 13, 27},    {8, 16, 82, 208},
                        {8, 48, 82, 208},  {5, 11, 73, 181},  {26, 56, 82, 208}, {82, 208, 82, 208},
                        {20, 40, 79, 197}, {1, 2, 1, 2},      {1, 2, 8, 16},     {1, 2, 82, 208},
                        {1, 3, 6, 12},     {1, 3, 26, 56},    {2, 4, 8, 16},     {2, 4, 29, 63},
                        {2, 4, 79, 197},   {2, 4, 82, 208},   {2, 5, 6, 12},     {3, 6, 8, 16},
                        {3, 6, 26, 56},    {11, 24, 82, 208}, {38, 12, 8, 48},   {6, 44, 8, 48},
                        {6, 12, 8, 80},    {6, 12, 40, 48}};
  // The four changed pairs give values of their own.
  for (std::size_t i = 22; i < std::size(pairs); ++i)
    for (double e : {0.05, 0.4}) {
      double p = 0, t = 0, p0 = 0, t0 = 0;
      EXPECT_NE(aalexs(pairs[i].zp, pairs[i].ap, p, pairs[i].zt, pairs[i].at, t, e * pairs[i].ap),
                aalexs(6, 12, p0, 8, 48, t0, e * 12))
          << i << " " << e;
    }
  const double per_nucleon[] = {0.05, 0.15, 0.4, 4.0};
  auto value = [&](const Pair& c, double e) {
    double p = 0, t = 0;
    return aalexs(c.zp, c.ap, p, c.zt, c.at, t, e * c.ap);
  };
  for (const Pair& c : pairs)
    for (double e : per_nucleon) {
      const double v = value(c, e);
      for (const Pair& before : pairs) {
        (void)value(before, e);
        EXPECT_EQ(value(c, e), v) << c.ap << " on " << c.at << " after " << before.ap << " on "
                                  << before.at << " at " << e << " GeV/u";
      }
    }
  // The last value of a pair is kept with its masses and energy: another mass of either
  // nucleus or another energy is computed anew, and asking again gives each value back.
  struct Ask {
    double mp, mt, ek;
  };
  const Ask asks[] = {{0, 0, 4.8}, {11.0, 0, 4.8}, {0, 15.0, 4.8}, {0, 0, 4.9}};
  auto ask = [](const Ask& a) {
    double p = a.mp, t = a.mt;
    return aalexs(6, 12, p, 8, 16, t, a.ek);
  };
  double first[std::size(asks)];
  for (std::size_t i = 0; i < std::size(asks); ++i) first[i] = ask(asks[i]);
  for (std::size_t i = 1; i < std::size(asks); ++i) EXPECT_NE(first[i], first[0]) << i;
  for (std::size_t i = std::size(asks); i-- > 0;) EXPECT_EQ(ask(asks[i]), first[i]) << i;
  // The terms of the energy per nucleon alone are kept for the last energy. Projectiles of
  // mass numbers 2, 4, 8 and 16 with masses in proportion reach the same energy per nucleon to
  // the last bit, through fits with different energy scales: each value in a row at that
  // energy is the one computed after a call at another energy.
  const int light[][2] = {{1, 2}, {2, 4}, {4, 8}, {8, 16}};
  auto light_value = [](const int* zap, double gev_per_nucleon) {
    double p = zap[1], t = 0;
    return aalexs(zap[0], zap[1], p, 6, 12, t, zap[1] * gev_per_nucleon);
  };
  double fresh[std::size(light)];
  for (std::size_t i = 0; i < std::size(light); ++i) {
    (void)light_value(light[i], 0.7);
    fresh[i] = light_value(light[i], 0.3);
  }
  auto row = [&](bool forward) {
    for (const auto& zap : light) (void)light_value(zap, 0.5); // the last values of the pairs
    for (std::size_t k = 0; k < std::size(light); ++k) {
      const std::size_t i = forward ? k : std::size(light) - 1 - k;
      EXPECT_EQ(light_value(light[i], 0.3), fresh[i]) << light[i][1] << " " << forward;
    }
  };
  row(true);
  row(false);
  // Missing masses are filled in the caller's variables.
  double ma = 0, mc = 0, sine = 0;
  sigiaa(2, 4, ma, 6, 12, mc, 0.4, sine);
  EXPECT_NEAR(ma, 3.72495562774485, 1e-13);
  EXPECT_NEAR(sine, 503.6, 0.1);
  // Carbon on a proton target: a proton of the ion's velocity on carbon.
  double m12 = 0, mpr = 0;
  sigiaa(6, 12, m12, 1, 1, mpr, 12.0, sine);
  const double ek = 12.0 * 0.93827231 / (12 * 0.9312389069362119);
  double si = 0, zl = 0;
  nizlnw(1, 6, 12, ek, std::sqrt((2 * 0.93827231 + ek) * ek), si, zl);
  EXPECT_EQ(sine, si);
  // The blend: aalexs alone at umo = 3, dpmxs alone from 6 on.
  const double ek3 = (9 - 3.5262753289034436) / 1.87783794 * 12;
  double m1 = 0, m2 = 0, s3 = 0;
  sigiaa(6, 12, m1, 6, 12, m2, ek3, s3);
  m1 = m2 = 0;
  EXPECT_NEAR(s3, aalexs(6, 12, m1, 6, 12, m2, ek3), 1e-6);
}

TEST_F(HadronNucleus, DispatchByFamily) {
  double si = 0, zl = 0;
  for (int ip : {7, -3, 10}) {
    nizlnw(ip, 6, 12, 1, 1.5, si, zl);
    EXPECT_EQ(si, 1e-30) << ip;
    EXPECT_EQ(zl, 1e30) << ip;
  }
  // KAONSHRT on hydrogen: the mean of K0 and anti-K0 on protons.
  nizlnw(19, 1, 1, eke_of(19, 5), 5, si, zl);
  EXPECT_NEAR(si, 0.5 * (shpine(24, 5) + shpine(25, 5)), 1e-12);
  // A 30 MeV pion on carbon: 0 without the pre-equilibrium stage.
  nucflg.lpreeq = false;
  nizlnw(13, 6, 12.01, 0.03, p_of(13, 0.03), si, zl);
  EXPECT_EQ(si, 0.0);
  nucflg.lpreeq = true;
  nizlnw(13, 6, 12.01, 0.03, p_of(13, 0.03), si, zl);
  EXPECT_EQ(si, spiain(13, 0.03, p_of(13, 0.03), 6, 12.01));
  EXPECT_NEAR(zl, 12.01 / si / avogmb, 1e-9 * zl);
  // 30 MeV antiproton: the table with the switches on, 0 with the tables off.
  nizlnw(2, 6, 12.01, 0.03, p_of(2, 0.03), si, zl);
  EXPECT_EQ(si, sancai(2, 0.03, p_of(2, 0.03), 6, 12.01));
  nucflg.lnwxan = false;
  nizlnw(2, 6, 12.01, 0.03, p_of(2, 0.03), si, zl);
  EXPECT_EQ(si, 0.0);
  // A lambda on lead follows the neutron, a sigma-plus the proton.
  nizlnw(17, 82, 207.2, 0.5, 1.1, si, zl);
  EXPECT_EQ(si, xseneu(0.5, 1.1, 82, 207.2));
  nizlnw(21, 82, 207.2, 0.5, 1.1, si, zl);
  EXPECT_EQ(si, xsepro(0.5, 1.1, 82, 207.2));
}

TEST_F(HadronNucleus, MaterialsAndSingleNuclei) {
  double sine = 0, ainl = 0, sel = 0, zl = 0;
  // No interaction: a photon, or a nucleus lighter than 0.99.
  siginh(7, 6, 12, 1, 1, sine, ainl);
  EXPECT_EQ(sine, 1e-30);
  EXPECT_EQ(ainl, 1e30);
  siginh(1, 1, 0.5, 1, 1.7, sine, ainl);
  EXPECT_EQ(sine, 1e-30);
  EXPECT_EQ(ainl, 1e30);
  // A single-isotope material: the per-nucleus value and amss / (avogmb sine) at any density.
  for (double rho : {2.0, 0.01}) {
    qvzmat.rho(c12) = rho;
    siginm(1, c12, 1.0, p_of(1, 1.0), sine, ainl);
    EXPECT_NEAR(sine, xsepro(1.0, p_of(1, 1.0), 6, 12), 1e-9 * sine);
    EXPECT_NEAR(ainl, 12 / (avogmb * sine), 1e-9 * ainl);
  }
  // Energy dependence: the proton interaction length in lead changes between 50 MeV and 5 GeV.
  double a1 = 0, a2 = 0;
  siginm(1, lead, 0.05, p_of(1, 0.05), sine, a1);
  siginm(1, lead, 5.0, p_of(1, 5.0), sine, a2);
  EXPECT_GT(std::abs(a1 - a2), 0.05 * a2);
  // Water: five elastic entries; an alpha sees only hydrogen-1.
  sigelm(1, water, 1.0, p_of(1, 1.0), sel, zl);
  EXPECT_GT(sel, 1e-30);
  const int h1 = isotop.isondx(1, 1);
  const double n_h = avogmb * qvzcmp.contnt(1) / qvzmat.amss(hydrog);
  const double n_o = avogmb * qvzcmp.contnt(2) / qvzmat.amss(oxygen);
  const double n_h1 = n_h * isotop.abuiso(h1);
  const double pa = 4.0, pswp = pa * 0.93827231 / paprop.am(-6);
  const double eswp = std::sqrt(pswp * pswp + paprop.am(1) * paprop.am(1)) - paprop.am(1);
  sigelm(-6, water, eke_of(-6, pa), pa, sel, zl);
  EXPECT_NEAR(sel, n_h1 * seprnc(eswp, pswp, 4, 2) / (n_h + n_o), 1e-9 * sel);
  EXPECT_NEAR(zl, 1.0 / (n_h1 * seprnc(eswp, pswp, 4, 2)), 1e-9 * zl);
  // An ion on a single nucleus, even hydrogen-1: no elastic scattering.
  sigel(-6, 1, 1, 1, 4, sel, zl);
  EXPECT_EQ(sel, 1e-30);
  EXPECT_EQ(zl, 1e30);
  // sigel on carbon-12 equals sigelm on the carbon-12 material.
  double s1 = 0, z1 = 0;
  sigel(8, 6, 12, 0.2, p_of(8, 0.2), sel, zl);
  sigelm(8, c12, 0.2, p_of(8, 0.2), s1, z1);
  EXPECT_EQ(sel, s1);
  EXPECT_NEAR(zl, 12 / (avogmb * sel), 1e-9 * zl);
  // An alpha in carbon goes to the nucleus-nucleus cross section.
  siginm(-6, c12, 0.4, p_of(-6, 0.4), sine, ainl);
  double ma = 0, mc = 0, want = 0;
  ma = paprop.am(-6);
  sigiaa(2, 4, ma, 6, 12, mc, 0.4, want);
  EXPECT_NEAR(sine, want, 1e-9 * want);
}

} // namespace
} // namespace voran
