// Hadron-nucleus models of the interaction driver: the Glauber multiple-collision road (number
// of collisions, parton fractions, grey nucleons, the events) and the intermediate-energy model
// (cascade parameters, knock-on sampling, the event), with conservation over seeded events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hadronic/driver_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "hadronic/glauber.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/interaction_driver.hpp"
#include "hadronic/intermediate_model.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/evaporation.hpp"
#include "nuclear/evaporation_setup.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/chncmm.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmshpr.hpp"
#include "records/corinc.hpp"
#include "records/decayc.hpp"
#include "records/depnuc.hpp"
#include "records/difsct.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/higfis.hpp"
#include "records/inpdat.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chain_models.hpp"
#include "support/deexcitation_records.hpp"
#include "support/event_balance.hpp"
#include "support/nuclear_data.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kHydrogen = 1, kCarbon = 2, kLead = 3;

class HadronNucleusModels : public test::TempDirTest {
protected:
  test::ChainModelRecords chain_model_records_;
  void SetUp() override {
    TempDirTest::SetUp();
    test::reset_deexcitation_records();
    test::load_resonance_tables();
    derive_particle_properties();
    test::load_chain_models();
    pisgrd(); // the pion-nucleon cross sections that choose the struck nucleon
    genthr = Genthr{};
    incini();
    fl64in(54217, 137, 0, 0);
    const struct {
      int m, a;
      double z;
    } mats[] = {{kHydrogen, 1, 1}, {kCarbon, 12, 6}, {kLead, 208, 82}};
    for (const auto& m : mats) {
      qvzmat.ztar(m.m) = m.z;
      qvzmat.mssnum(m.m) = m.a;
      qvzmat.rho(m.m) = 1;
    }
  }
  void TearDown() override {
    reset_particle_tables();
    derive_particle_properties();
    TempDirTest::TearDown();
  }

  // Momentum of a particle of code kp with kinetic energy t.
  static double mom(int kp, double t) {
    const double m = part.am(part.iptokp(kp));
    return std::sqrt((2 * m + t) * t);
  }

  static test::Balance balance() { return test::event_balance(); }

  Saved<Resnuc> rn_{resnuc};
  Saved<Genstk> gs_{genstk};
  Saved<Fheavy> fh_{fheavy};
  Saved<Higfis> hf_{higfis};
  Saved<Nucdat> nd_{nucdat};
  Saved<Parevt> pe_{parevt};
  Saved<Evaflg> ef_{evaflg};
  Saved<Frbkcm> fb_{frbkcm};
  Saved<Nucflg> nf_{nucflg};
  Saved<Clsccm> cl_{clsccm};
  Saved<Cmblnc> cb_{cmblnc};
  Saved<Genthr> gt_{genthr};
  Saved<Ncsfta> nc_{ncsfta};
  Saved<Isotop> is_{isotop};
  Saved<Evaprd> ep_{evaprd};
  Saved<Evapix> ex_{evapix};
  Saved<Cmshpr> cs_{cmshpr};
  Saved<Qvzmat> qm_{qvzmat};
  Saved<Inpdat> in_{inpdat};
  Saved<Chncmm> cm_{chncmm};
  Saved<Difsct> df_{difsct};
};

// Seeded events of protons and positive pions on carbon and lead, through the Glauber road
// (20 GeV/c) and the intermediate-energy model (2 GeV/c, pre-equilibrium cascade off): charge
// and baryon number exact, energy and momentum within 1e-10 of the initial system.
TEST_F(HadronNucleusModels, ConserveChargeBaryonNumberEnergyAndMomentum) {
  struct Case {
    int kp;
    double plab;
    int mat, a, z;
  };
  const Case cases[] = {{1, 20.0, kCarbon, 12, 6},
                        {13, 20.0, kCarbon, 12, 6},
                        {1, 20.0, kLead, 208, 82},
                        {13, 20.0, kLead, 208, 82},
                        {1, 2.0, kCarbon, 12, 6},
                        {13, 2.0, kCarbon, 12, 6},
                        {1, 2.0, kLead, 208, 82},
                        {13, 2.0, kLead, 208, 82},
                        // Other families through the intermediate model: annihilation,
                        // absorption, kaons.
                        {2, 2.0, kCarbon, 12, 6},
                        {14, 0.3, kLead, 208, 82},
                        {16, 1.0, kCarbon, 12, 6},
                        {15, 3.0, kLead, 208, 82}};
  nucflg.lpreeq = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kp) + " " + std::to_string(c.plab) + " " + std::to_string(c.a));
    const int h = part.iptokp(c.kp);
    const double m = part.am(h);
    const double t = std::sqrt(c.plab * c.plab + m * m) - m;
    const int q122 = part.kptoip(122);
    const int mq[3] = {qquark.mquark(1, 30), qquark.mquark(2, 30), qquark.mquark(3, 30)};
    int products = 0;
    for (int n = 0; n < 1000; ++n) {
      genstk.np0 = genstk.np = 0;
      parevt.levfin = false;
      double p = c.plab;
      int mat = c.mat;
      const double cx = 0.6, cy = 0.0, cz = 0.8;
      eventv(c.kp, p, t, cx, cy, cz, 1.0, mat);
      const test::Balance b = balance();
      const double e0 = t + m + resnuc.amntar;
      ASSERT_EQ(b.a, part.ibar(h) + c.a) << n;
      ASSERT_EQ(b.z, part.ich(h) + c.z) << n;
      ASSERT_NEAR(b.e, e0, 1e-10 * e0) << n;
      ASSERT_NEAR(b.px, p * cx, 1e-10 * e0) << n;
      ASSERT_NEAR(b.py, 0.0, 1e-10 * e0) << n;
      ASSERT_NEAR(b.pz, p * cz, 1e-10 * e0) << n;
      EXPECT_EQ(parevt.lpelmo, c.plab < 5) << n;
      products += genstk.np - genstk.np0;
    }
    EXPECT_GT(products, c.kp == 14 ? 100 : 1000);
    EXPECT_EQ(part.kptoip(122), q122);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(qquark.mquark(j + 1, 30), mq[j]);
  }
}

// A 20 GeV/c positive pion on lead whose Glauber event leaves the residual nucleus 2.5 MeV short
// of its ground-state mass (the generator placed at the 259th event of the sequence above): the
// residual is put at rest on that mass, and the event still closes in energy and momentum.
TEST_F(HadronNucleusModels, ResidualShortOfItsGroundStateMassStillClosesTheEvent) {
  nucflg.lpreeq = false;
  fl64in(54217, 137, 1185525, 0);
  const int h = part.iptokp(13);
  const double m = part.am(h), plab = 20.0;
  const double t = std::sqrt(plab * plab + m * m) - m;
  genstk.np0 = genstk.np = 0;
  parevt.levfin = false;
  double p = plab;
  int mat = kLead;
  eventv(13, p, t, 0.6, 0.0, 0.8, 1.0, mat);
  const test::Balance b = balance();
  const double e0 = t + m + resnuc.amntar;
  EXPECT_EQ(b.a, 208);
  EXPECT_EQ(b.z, 1 + 82);
  EXPECT_NEAR(b.e, e0, 1e-10 * e0);
  EXPECT_NEAR(b.px, p * 0.6, 1e-10 * e0);
  EXPECT_NEAR(b.py, 0.0, 1e-10 * e0);
  EXPECT_NEAR(b.pz, p * 0.8, 1e-10 * e0);
  // The residual left by the event is on its mass shell.
  ASSERT_GT(resnuc.ibres, 0);
  const double mres = resnuc.amnres + genstk.tvcms;
  EXPECT_NEAR(resnuc.eres * resnuc.eres - resnuc.ptres2, mres * mres, 1e-9 * mres * mres);
}

// Hyperons and antihyperons below their momentum threshold meet the low-energy models through a
// nucleon or antinucleon stand-in. Seeded events on hydrogen, carbon and lead, with the cascade
// on and off: charge and baryon number exact, energy and momentum within 1e-10 of the incoming
// hyperon on its target (a Sigma- or a Xi- on a proton among them, whose stand-in meets a
// neutron), and the target and totals the caller sees are those of the incoming system.
TEST_F(HadronNucleusModels, HyperonsBelowThresholdConserveChargeEnergyAndMomentum) {
  struct Case {
    int kp; // transport code
    double plab;
    int mat, a, z;
  };
  const Case cases[] = {{17, 1.17, kLead, 208, 82},
                        {17, 0.6, kCarbon, 12, 6},
                        {20, 1.3, kLead, 208, 82},
                        {20, 0.8, kCarbon, 12, 6},
                        {20, 1.0, kHydrogen, 1, 1},
                        {21, 1.3, kLead, 208, 82},
                        {21, 2.0, kCarbon, 12, 6},
                        {17, 1.5, kHydrogen, 1, 1},
                        {18, 1.17, kLead, 208, 82},
                        {18, 0.9, kCarbon, 12, 6},
                        {18, 1.0, kHydrogen, 1, 1},
                        {22, 1.2, kCarbon, 12, 6},
                        // Xi- and Omega-, anti-Xi+.
                        {36, 1.5, kHydrogen, 1, 1},
                        {36, 1.5, kCarbon, 12, 6},
                        {38, 2.0, kLead, 208, 82},
                        {37, 1.5, kCarbon, 12, 6}};
  for (const bool lpreeq : {true, false}) {
    nucflg.lpreeq = lpreeq;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.kp) + " " + std::to_string(c.plab) + " " + std::to_string(c.a) +
                   (lpreeq ? " cascade on" : " cascade off"));
      const int h = part.iptokp(c.kp);
      const double m = part.am(h);
      const double t = std::sqrt(c.plab * c.plab + m * m) - m;
      int products = 0;
      for (int n = 0; n < 300; ++n) {
        genstk.np0 = genstk.np = 0;
        parevt.levfin = false;
        double p = c.plab;
        int mat = c.mat;
        const double cx = 0.6, cy = 0.0, cz = 0.8;
        eventv(c.kp, p, t, cx, cy, cz, 1.0, mat);
        ASSERT_EQ(resnuc.ichtar, c.z) << n;
        ASSERT_EQ(resnuc.ibtar, c.a) << n;
        ASSERT_NEAR(cmblnc.pttot, p, 1e-12) << n;
        const test::Balance b = balance();
        const double e0 = t + m + resnuc.amntar;
        ASSERT_EQ(b.a, part.ibar(h) + c.a) << n;
        ASSERT_EQ(b.z, part.ich(h) + c.z) << n;
        ASSERT_NEAR(b.e, e0, 1e-10 * e0) << n;
        ASSERT_NEAR(b.px, p * cx, 1e-10 * e0) << n;
        ASSERT_NEAR(b.py, 0.0, 1e-10 * e0) << n;
        ASSERT_NEAR(b.pz, p * cz, 1e-10 * e0) << n;
        products += genstk.np - genstk.np0;
      }
      EXPECT_GT(products, 300);
    }
  }
}

// The number-of-collision table after its first call with the default law: the class means and
// last bins, the Poisson branch beyond the table and the default law 2.
TEST_F(HadronNucleusModels, NumberOfCollisionTable) {
  double anu = 1.0, expanu = 0, aseasq = 0, apower = 0, przero = 0, rndbim = 0, frmrdc = 1;
  double frmfct = 0;
  int ib = 1;
  nudisv(anu, ib, expanu, aseasq, apower, przero, rndbim, frmrdc, frmfct);
  const double means[13] = {1.0,    1.0784, 1.1935, 1.4398, 1.6524, 1.7441, 2.0918,
                            2.6561, 3.0036, 3.1012, 3.754,  4.837,  5.9481};
  const int last[13] = {1, 5, 5, 7, 7, 7, 9, 11, 11, 12, 13, 20, 25};
  for (int k = 1; k <= 13; ++k) {
    EXPECT_NEAR(nudisv_mean(k), means[k - 1], 5e-5) << k;
    EXPECT_EQ(nudisv_last(k), last[k - 1]) << k;
  }
  // Between the first two classes: a single collision with probability above 0.9361, at most 5.
  for (int n = 0; n < 2000; ++n) {
    anu = 1.05;
    const int nu = nudisv(anu, ib, expanu, aseasq, apower, przero, rndbim, frmrdc, frmfct);
    ASSERT_GE(nu, 1);
    ASSERT_LE(nu, 5);
    ASSERT_GT(przero, 0.9361);
    ASSERT_LT(przero, 1.0);
  }
  // At a class mean the class itself is used; the power moment of law 2 is the mean of nu^2.
  anu = nudisv_mean(7);
  nudisv(anu, ib, expanu, aseasq, apower, przero, rndbim, frmrdc, frmfct);
  EXPECT_NEAR((apower - aseasq + 1) / 2, nudisv_mean(7), 1e-12);
  EXPECT_EQ(frmfct, 0.0);
  // Beyond the table: Poisson, its line on the error unit.
  anu = 5.9481 + 1e-3;
  expanu = std::exp(-(anu - 1));
  nudisv(anu, ib, expanu, aseasq, apower, przero, rndbim, frmrdc, frmfct);
  EXPECT_EQ(aseasq, -1.0);
  EXPECT_EQ(apower, -1.0);
  EXPECT_EQ(przero, expanu);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" *** Nudisv called with <nu> >= 8 !!"), std::string::npos);
  for (int n : {1, 2, 7, 30}) {
    EXPECT_EQ(fpower(10, n, 2.5), 2.0);
    EXPECT_EQ(fpower(0, n, 2.5), 2.0);
    EXPECT_EQ(fpower(33, n, 2.5), 2.0);
  }
  // A law's n^result is c n^q: law 3 is a/n + 1, law 16 ln(K)/ln(n) + a/n.
  EXPECT_DOUBLE_EQ(fpower(3, 4, 2.0), 1.5);
  const double kk = 4.2019 / std::pow(2.0, 2.2835973);
  EXPECT_NEAR(std::pow(4.0, fpower(16, 4, 2.0)), kk * std::pow(4.0, 0.5), 1e-12);
}

// Parton fractions: they add up to 1, each above its cut-off; too many pairs are lowered at
// once; one cut-off per collision with the wrong count stops the run.
TEST_F(HadronNucleusModels, PartonFractions) {
  struct Case {
    int nsea;
    double gam, uno, cut;
    int expect_max; // pairs at most after the call
  };
  const Case cases[] = {{0, 0.5, 0.5, 0.01, 0}, {3, 0.5, 1.0, 0.01, 3}, {5, 1.0, 2.0, 0.02, 5},
                        {4, 1.5, 0.5, 0.01, 4}, {20, 0.5, 0.5, 0.1, 4}, {2, 0.5, 1.5, 0.05, 2}};
  double xsea[30], xasea[30];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nsea);
    for (int n = 0; n < 500; ++n) {
      int ns = c.nsea;
      double cut = c.cut, xq = 0, xqb = 0;
      hdxfrc(ns, c.gam, c.uno, 0.5, 3.5, 0.01, false, &cut, 2 * c.cut, xq, xsea, xasea, xqb, 30, 1);
      ASSERT_LE(ns, c.expect_max);
      double sum = xq + xqb;
      for (int i = 0; i < ns; ++i) {
        ASSERT_GE(xsea[i], c.cut * (1 - 1e-12));
        ASSERT_GE(xasea[i], c.cut * (1 - 1e-12));
        sum += xsea[i] + xasea[i];
      }
      ASSERT_NEAR(sum, 1.0, 1e-12);
      if (ns > 0) {
        ASSERT_GE(xq, c.cut * (1 - 1e-12));
        ASSERT_GE(xqb, c.cut * (1 - 1e-12));
      }
    }
  }
  // One cut-off per collision: the count must be pairs + 1.
  double cuts[4] = {0.01, 0.02, 0.01, 0.03};
  int ns = 3;
  double xq = 0, xqb = 0;
  hdxfrc(ns, 0.5, 1.0, 0.5, 3.5, 0.01, false, cuts, 0.06, xq, xsea, xasea, xqb, 30, 4);
  double sum = xq + xqb;
  for (int i = 0; i < ns; ++i) sum += xsea[i] + xasea[i];
  EXPECT_NEAR(sum, 1.0, 1e-12);
  EXPECT_GE(xqb, 0.03 * (1 - 1e-12));
  int status = 0;
  testing::internal::CaptureStdout();
  try {
    ns = 3;
    hdxfrc(ns, 0.5, 1.0, 0.5, 3.5, 0.01, false, cuts, 0.06, xq, xsea, xasea, xqb, 30, 3);
  } catch (const rt::Stop& e) { status = e.status; }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("INMXFR !=NSEAQQ+1"), std::string::npos) << out;
}

// The cascade fraction of the intermediate-energy model by projectile kind and target, seen
// through the mean grey energies: baryons on lead 1, mesons on lead 0.85, mesons on A = 30 the
// table's 0.415; the same target twice keeps the Fermi gas.
TEST_F(HadronNucleusModels, CascadeFractionOfTheIntermediateModel) {
  struct Case {
    int kproj;
    double a, z, frac;
  };
  const Case cases[] = {{1, 208, 82, 1.0}, {13, 208, 82, 0.85}, {13, 30, 14, 0.415}};
  for (const Case& c : cases) {
    resnuc.ibtar = static_cast<int>(c.a);
    corrin(c.z, c.a, c.kproj, 1.0, 1.0);
    const double v0 = nucdat.v0well(1);
    corrin(c.z, c.a, c.kproj, 1.0, 1.0);
    EXPECT_EQ(nucdat.v0well(1), v0);
    const double ekeff = 1.0;
    corstp(ekeff);
    double avn = 0, avneke = 0, emencl = 0;
    pcsprm(1, ekeff, c.a, std::sqrt(c.a), avn, avneke, emencl);
    const double half = 0.5 * (ekeff - 0.007680063063788101);
    const double frac = 1.375 * c.frac; // 2.5 times for w = min(ekeff / 4, 1) = 1/4
    EXPECT_NEAR(nucold.ekpold(1), avneke * frac * std::min(half / emencl, 1.0), 1e-14) << c.a;
  }
}

// Knock-on nucleons of the intermediate model: with A^(1/3) = 5 the forward width ade is
// 0.2529 at tkin 0.5 (mean theta^2 = ade) and at tkin 0.05 about 43 % go backwards; a stored
// sample comes back as stored.
TEST_F(HadronNucleusModels, KnockOnAnglesOfTheIntermediateModel) {
  Nucdat& nd = nucdat;
  nd.ato1o3 = 5;
  nd.pfrmmx(1) = 0;
  nd.amnucl(1) = 0.938;
  nd.amnusq(1) = 0.938 * 0.938;
  nd.v0well(1) = 0.04;
  nd.veffnu(1) = 0.04;
  nd.ebndng(1) = 0.008;
  nd.erclav(1) = 0;
  for (double t : {0.5, 0.05}) {
    SCOPED_TRACE(t);
    nd.eslope(1) = 0.1;
    nd.ekmnnu(1) = nd.ekupnu(1) = t;
    nd.exmnnu(1) = nd.exupnu(1) = std::exp(-t / 0.1);
    const double ade = (1 + 0.081 * 5) * 0.09 / t;
    const double dex = std::exp(-2.4674011002723395 / ade);
    const double a1 = (1 - dex) * ade * 0.5, an1 = a1 / (a1 + dex * 1.5707963267948966);
    const int n = 100000;
    int back = 0;
    double th2 = 0;
    int fwd = 0;
    for (int k = 0; k < n; ++k) {
      double exsop[2] = {0, 0}, tkin = 0, ts = 0, ps = 0, tr = 0, cod = 0, sid = 0;
      rbkekv(1, exsop, 0, 0, tkin, ts, ps, 10, tr, cod, sid);
      ASSERT_NEAR(tkin, t, 1e-12);
      ASSERT_NEAR(cod * cod + sid * sid, 1.0, 1e-12);
      if (cod < 0) {
        ++back;
      } else {
        const double th = std::atan2(sid, cod);
        th2 += th * th;
        ++fwd;
      }
    }
    const double share = back / double(n), expect = 1 - an1;
    EXPECT_NEAR(share, expect, 4 * std::sqrt(expect * (1 - expect) / n) + 1e-4);
    if (t == 0.5) {
      EXPECT_NEAR(ade, 0.2529, 1e-12);
      EXPECT_NEAR(th2 / fwd, ade, 0.01 * ade);
    } else {
      EXPECT_NEAR(expect, 0.429, 0.001);
    }
  }
  // A stored sample is returned unchanged, then fresh ones.
  double exsop[2] = {0.3, 0.3}, tkin = 0, ts = 0, ps = 0, tr = 0, cod = 0, sid = 0;
  rbkini(1, true, exsop, tkin, ts, ps, 10, tr);
  rbkini(1, false, exsop, tkin, ts, ps, 10, tr);
  EXPECT_EQ(rbkstored(1), 1);
  const double t0 = tkin, s0 = ts;
  exsop[0] = 0.3;
  rbkekv(1, exsop, 0, 0, tkin, ts, ps, 10, tr, cod, sid);
  EXPECT_EQ(tkin, t0);
  EXPECT_EQ(ts, s0);
  EXPECT_EQ(exsop[0], 0.0);
  EXPECT_EQ(rbkstored(1), 0);
}

// The intermediate model outside its momentum window writes its framed message and makes no
// event; an 8 MeV proton is captured by the nucleus.
TEST_F(HadronNucleusModels, IntermediateModelWindowAndCapture) {
  resnuc.ibtar = 12;
  resnuc.ichtar = 6;
  resnuc.amntar = 11.174;
  resnuc.ammtar = resnuc.amntar;
  corrin(6, 12, 13, 10, 10);
  genstk.np0 = genstk.np = 0;
  cmblnc = Cmblnc{};
  resnuc.anow = 12;
  resnuc.znow = 6;
  const double mpi = part.am(13);
  pelmov(13, std::sqrt(100 + mpi * mpi), 0, 0, 1, 12, 6, 1);
  EXPECT_EQ(genstk.np, 0);
  rt::close_all_units();
  const std::string frame = " ****\n ****\n ****\n";
  const std::string line =
      " Pelmon: projectile momentum outside of the allowed region, plab, kproj:    1.00000E+01"
      "    13\n";
  EXPECT_NE(slurp("fort.11").find(frame + line + frame + "\n"), std::string::npos)
      << slurp("fort.11");
  EXPECT_NE(slurp("fort.15").find(frame + line + frame + "\n"), std::string::npos);
  const double mp = part.am(1);
  cmblnc.ettot = 0.008 + mp + resnuc.amntar;
  resnuc.ktarp = resnuc.ktarn = 0;
  pelmov(1, mp + 0.008, 0, 0, 1, 12, 6, 1);
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(resnuc.anow, 13);
  EXPECT_EQ(resnuc.znow, 7);
  EXPECT_EQ(resnuc.ktarp, -1);
  EXPECT_EQ(resnuc.ktarn, 0);
  EXPECT_NEAR(genstk.tv, cmblnc.ettot - resnuc.amnres, 1e-12);
}

// Light ions below the fusion threshold fuse with the target: the compound nucleus evaporates
// and its remnant becomes a fragment of the next ion type, named as fused; the balance closes.
TEST_F(HadronNucleusModels, CompleteFusion) {
  parevt.levprt = true;
  genthr.qvziom = 0.05;
  const double t = 4 * 0.02;
  const double m = part.am(part.iptokp(-6));
  int fused = 0;
  for (int n = 0; n < 200; ++n) {
    genstk.np0 = genstk.np = 0;
    fheavy.npheav = 0;
    double p = std::sqrt(t * (t + 2 * m));
    int mat = kCarbon;
    eventv(-6, p, t, 0, 0, 1, 1.0, mat);
    const test::Balance b = balance();
    const double e0 = t + m + resnuc.amntar;
    ASSERT_EQ(b.a, 16) << n;
    ASSERT_EQ(b.z, 8) << n;
    ASSERT_NEAR(b.e, e0, 1e-10 * e0) << n;
    ASSERT_NEAR(b.pz, p, 1e-10 * e0) << n;
    ASSERT_EQ(resnuc.ibres, 0);
    // The remnant is the last fragment, of the highest ion type.
    if (fheavy.npheav > 0 && fheavc.anheav(fheavy.kheavy(fheavy.npheav)) == "FUS  AZ ") {
      int top = 6;
      for (int i = 1; i <= fheavy.npheav; ++i) top = std::max(top, fheavy.kheavy(i));
      EXPECT_EQ(fheavy.kheavy(fheavy.npheav), top);
      ++fused;
    }
  }
  EXPECT_GT(fused, 0);
  // With 23 ion types in use the remnant is type 30; one more and the event is repeated.
  for (int types : {23, 24}) {
    SCOPED_TRACE(types);
    cmblnc.lresmp = false;
    fheavy.npheav = types;
    for (int i = 1; i <= types; ++i) fheavy.kheavy(i) = 6 + i;
    genstk.np0 = genstk.np = 0;
    resnuc.ibtar = 12;
    resnuc.ichtar = 6;
    int k = 0;
    resnuc.amntar = 12 * 0.9312389069362119 + 0.001 * exmsaz(12, 6, true, k);
    parevt.ltesmu = true;
    cmfusn(-6, std::sqrt(t * (t + 2 * m)), t, 0, 0, 1, 1.0, kCarbon);
    EXPECT_TRUE(parevt.ltesmu); // restored after the evaporation
    bool found = false;
    for (int i = types + 1; i <= fheavy.npheav; ++i) found = found || fheavy.kheavy(i) == 30;
    if (types == 23) {
      EXPECT_TRUE(found || resnuc.ibres == 0);
      EXPECT_FALSE(cmblnc.lresmp);
    } else {
      EXPECT_FALSE(found);
    }
  }
}

// The charm share of a sea pair with the default parameters: none while the pair cannot make a
// D meson and a charmed baryon on a nucleon, then growing with its energy and always below 1.
TEST_F(HadronNucleusModels, CharmShareOfSeaPairs) {
  EXPECT_EQ(gccbar(10, 10, 0.1), 0.0);
  double last = 0;
  for (double em : {30.0, 100.0, 1000.0, 1e5}) {
    const double p = gccbar(em, em, 0.1);
    EXPECT_GT(p, last) << em;
    EXPECT_LT(p, 1.0);
    last = p;
  }
  // A large energy offset of the charm threshold leaves no charm at all.
  inpdat.dcckxv = -1e4;
  EXPECT_EQ(gccbar(1e5, 1e5, 0.1), 0.0);
}

} // namespace
} // namespace voran
