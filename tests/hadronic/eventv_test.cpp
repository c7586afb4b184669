// The inelastic-interaction driver: model choice on hydrogen and nuclei, conservation of charge,
// baryon number, energy and momentum over seeded events, the mass check of the incoming momentum,
// ions without a model, the low-energy substitution of hyperons, the final-state closure and the
// captures at rest on a free proton and on carbon.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "hadronic/driver_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "hadronic/interaction_driver.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/evaporation.hpp"
#include "nuclear/evaporation_setup.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/chncmm.hpp"
#include "records/chnglb.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmpisg.hpp"
#include "records/cmshpr.hpp"
#include "records/currpt.hpp"
#include "records/decayc.hpp"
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
#include "records/incpot.hpp"
#include "records/inpdat.hpp"
#include "records/isotop.hpp"
#include "records/lbrctr.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgid.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/pnldcm.hpp"
#include "records/pntflg.hpp"
#include "records/potart.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/tmpnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/cascade_nuclei.hpp"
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

class Eventv : public test::TempDirTest {
protected:
  test::ChainModelRecords chain_model_records_;
  // The event records start empty (the energy balance reads every entry of them).
  test::Saved<Genstk> genstk_{genstk};
  test::Saved<Fheavy> fheavy_{fheavy};
  test::Saved<Resnuc> resnuc_{resnuc};
  void SetUp() override {
    TempDirTest::SetUp();
    genstk.np0 = genstk.np = 0;
    fheavy.npheav = 0;
    resnuc.ibres = 0;
    test::reset_deexcitation_records();
    test::load_resonance_tables();
    derive_particle_properties();
    test::load_chain_models();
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
      qvzmat.msindx(m.m) = 1000 + m.m;
      qvzmat.rho(m.m) = 1;
    }
    // The cascade tables of the nuclei, as START tabulates them.
    test::tabulate_cascade_nuclei({{12, 6, 1000 + kCarbon}, {208, 82, 1000 + kLead}});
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
  Saved<Addrcm> ad_{addrcm};
  // The records of the target nucleus that the events rewrite (potential, density, levels,
  // tabulation), and the particle properties of the start-up, put back for the tests after.
  Saved<Currpt> x0_{currpt};
  Saved<Incpot> x1_{incpot};
  Saved<Nucpot> x2_{nucpot};
  Saved<Nucsft> x3_{nucsft};
  Saved<Nucgeo> x4_{nucgeo};
  Saved<Nuclev> x5_{nuclev};
  Saved<Pnldcm> x6_{pnldcm};
  Saved<Nucgid> x7_{nucgid};
  Saved<Ncdnvp> x8_{ncdnvp};
  Saved<Nucsfx> x9_{nucsfx};
  Saved<Nucge2> x10_{nucge2};
  Saved<Nucge3> x11_{nucge3};
  Saved<IsotopeTables> x12_{isotope_tables};
  Saved<WstoapState> x13_{wstoap_state};
  Saved<CoulombTable> x14_{coulomb_table};
  Saved<Nucgii> x15_{nucgii};
  Saved<Parnuc> x16_{parnuc};
  Saved<Lbrctr> x17_{lbrctr};
  Saved<Potart> x18_{potart};
  Saved<Nucpwi> x19_{nucpwi};
  Saved<Chnglb> x20_{chnglb};
  Saved<Pntflg> x21_{pntflg};
  Saved<Tmpnuc> x22_{tmpnuc};
  Saved<Cmpisg> x23_{cmpisg};
  Saved<Nucold> x24_{nucold};
  Saved<Paprop> x25_{paprop};
};

// Seeded events on hydrogen, carbon and lead, through the cascade and the older-model roads with
// evaporation, conserve charge and baryon number exactly and energy and momentum to 1e-10.
TEST_F(Eventv, ConservesChargeBaryonNumberEnergyAndMomentum) {
  struct Case {
    int kp;      // transport code
    double plab; // GeV/c
    int mat, a, z;
    bool lpreeq;
    int events;
  };
  const Case cases[] = {
      {13, 0.5, kHydrogen, 1, 1, true, 10000},
      {13, 3.0, kHydrogen, 1, 1, true, 10000},
      {14, 0.5, kHydrogen, 1, 1, true, 10000},
      {14, 3.0, kHydrogen, 1, 1, true, 10000},
      {15, 0.5, kHydrogen, 1, 1, true, 10000},
      {15, 3.0, kHydrogen, 1, 1, true, 10000},
      {16, 0.5, kHydrogen, 1, 1, true, 10000},
      {16, 3.0, kHydrogen, 1, 1, true, 10000},
      {1, 0.5, kHydrogen, 1, 1, true, 10000},
      {1, 3.0, kHydrogen, 1, 1, true, 10000},
      {2, 0.5, kHydrogen, 1, 1, true, 10000},
      {2, 3.0, kHydrogen, 1, 1, true, 10000},
      // Near the Delta peak, where the resonance model's inelastic channels all lead back to
      // pi+ p: the projectile leaves unchanged beside the target proton.
      {13, 0.37, kHydrogen, 1, 1, true, 2000},
      // The two-chain road above the momentum thresholds.
      {14, 6.0, kHydrogen, 1, 1, true, 2000},
      {1, 6.0, kHydrogen, 1, 1, true, 2000},
      {1, 0.5, kCarbon, 12, 6, true, 300},
      {1, 3.0, kCarbon, 12, 6, true, 10000},
      {1, 0.5, kLead, 208, 82, true, 100},
      {1, 3.0, kLead, 208, 82, false, 10000},
      {1, 0.5, kCarbon, 12, 6, false, 300},
      // The Glauber road far above the thresholds.
      {1, 1000.0, kCarbon, 12, 6, true, 50},
      {1, 1000.0, kLead, 208, 82, false, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kp) + " " + std::to_string(c.plab) + " " + std::to_string(c.a));
    nucflg.lpreeq = c.lpreeq;
    const int h = part.iptokp(c.kp);
    const double m = part.am(h);
    const double t = std::sqrt(c.plab * c.plab + m * m) - m;
    int emitted = 0; // events with light products
    for (int n = 0; n < c.events; ++n) {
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
      ASSERT_GT(genstk.np + fheavy.npheav + resnuc.ibres, 0) << n;
      emitted += genstk.np > genstk.np0;
    }
    EXPECT_GT(emitted, c.events / 2);
  }
}

// Fast hadrons on carbon: now and then the knock-on nucleons take every nucleon that no
// collision struck, and an extra knock-on is then drawn for an empty nucleus. No extra nucleon is
// allowed there: the emission ends without forming the proton share of an empty nucleus (a
// division by zero, trapped here), and the event closes as every other one. Such events leave no
// residual nucleus although more than one nucleon was struck: every nucleon of the target has
// gone as a knock-on or as a collision partner, and none twice.
TEST_F(Eventv, KnockOnsThatEmptyALightNucleus) {
  struct Case {
    int kp;      // transport code
    double plab; // GeV/c
    int events;
  };
  const Case cases[] = {{1, 100.0, 3000}, {13, 20.0, 3000}, {2, 100.0, 3000}, {8, 10.0, 3000}};
  struct Traps {
    Traps() { feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }
    ~Traps() { fedisableexcept(FE_ALL_EXCEPT); }
  } traps;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kp) + " " + std::to_string(c.plab));
    const int h = part.iptokp(c.kp);
    const double m = part.am(h);
    const double t = std::sqrt(c.plab * c.plab + m * m) - m;
    int exhausted = 0;
    for (int n = 0; n < c.events; ++n) {
      genstk.np0 = genstk.np = 0;
      parevt.levfin = false;
      double p = c.plab;
      int mat = kCarbon;
      eventv(c.kp, p, t, 0, 0, 1, 1.0, mat);
      const test::Balance b = balance();
      const double e0 = t + m + resnuc.amntar;
      ASSERT_EQ(b.a, part.ibar(h) + 12) << n;
      ASSERT_EQ(b.z, part.ich(h) + 6) << n;
      ASSERT_NEAR(b.e, e0, 1e-10 * e0) << n;
      ASSERT_NEAR(b.px, 0.0, 1e-10 * e0) << n;
      ASSERT_NEAR(b.py, 0.0, 1e-10 * e0) << n;
      ASSERT_NEAR(b.pz, p, 1e-10 * e0) << n;
      const Resnuc& r = resnuc;
      const int struck = r.ktarp + r.ktarn, grey = r.igreyp + r.igreyn;
      ASSERT_LE(grey + struck, 12) << n;
      ASSERT_LE(r.igreyp + r.ktarp, 6) << n;
      exhausted += struck >= 2 && grey + struck == 12 && r.ibres == 0;
    }
    EXPECT_GT(exhausted, 0);
  }
}

// A momentum off the mass table is replaced, also for the caller; a consistent one is kept.
TEST_F(Eventv, ReplacesAnInconsistentMomentum) {
  const double t = 0.2, p0 = mom(13, t);
  for (double f : {1.0, 1.0 + 1e-6}) {
    genstk.np0 = genstk.np = 0;
    double p = p0 * f;
    int mat = kHydrogen;
    eventv(13, p, t, 0, 0, 1, 1.0, mat);
    EXPECT_DOUBLE_EQ(p, p0) << f;
    EXPECT_NEAR(cmblnc.pttot, p0, 1e-15) << f;
  }
}

// An ion with no ion model is the single product, unchanged, and np0 is moved past it.
TEST_F(Eventv, IonWithoutModelLeavesUnchanged) {
  genstk.np0 = genstk.np = 0;
  const double t = 0.4, p = mom(-6, t);
  double pp = p;
  int mat = kCarbon;
  eventv(-6, pp, t, 0.0, 0.6, 0.8, 0.5, mat);
  ASSERT_EQ(genstk.np, 1);
  EXPECT_EQ(genstk.np0, 1);
  EXPECT_EQ(genstk.kpart(1), -6);
  EXPECT_EQ(genstk.tki(1), t);
  EXPECT_EQ(genstk.plr(1), pp);
  EXPECT_EQ(genstk.czr(1), 0.8);
  EXPECT_EQ(genstk.wei(1), 0.5);
  EXPECT_EQ(fheavy.npheav, 0);
}

// An ion on hydrogen below the cascade limit leaves unchanged; above it the hydrogen nucleon
// hits the ion in the ion's rest frame and everything returns to the laboratory: products and
// the remnant, a new fragment kind above 6 that leaves no residual nucleus behind, conserve
// charge, baryon number, energy and momentum, and the target is the proton again.
TEST_F(Eventv, IonOnHydrogenExchangesProjectileAndTarget) {
  nucflg.lpreeq = false;
  // A carbon-12 ion in the generic heavy-ion entry.
  int ion = 30 + 100 * 12 + 100000 * 6;
  dcdion(ion);
  setion(ion);
  ASSERT_EQ(ion, -2);
  const double m = part.am(-2);
  {
    // Below the cascade limit the dispatcher exchanges the two: the target proton enters the
    // cascade on the carbon nucleus, and the products carry the baryons and charges of both.
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    const double t = 12 * 0.05;
    double p = mom(-2, t);
    int mat = kHydrogen;
    eventv(-2, p, t, 0, 0, 1, 1.0, mat);
    EXPECT_TRUE(parevt.lrvkin);
    int a = 0, z = 0;
    for (int k = 1; k <= genstk.np; ++k) {
      a += part.ibar(part.iptokp(genstk.kpart(k)));
      z += part.ich(part.iptokp(genstk.kpart(k)));
    }
    for (int k = 1; k <= fheavy.npheav; ++k) {
      a += fheavy.ibheav(fheavy.kheavy(k));
      z += fheavy.icheav(fheavy.kheavy(k));
    }
    EXPECT_EQ(a + resnuc.ibres, 13);
    EXPECT_EQ(z + resnuc.icres, 7);
    // The remnant, boosted back with the excitation it keeps, closes the balance, and the
    // target named afterwards is the proton with its own mass.
    const test::Balance b = test::event_balance();
    const double e0 = t + m + part.am(1);
    EXPECT_NEAR(b.e, e0, 1e-10 * e0);
    EXPECT_NEAR(b.pz, p, 1e-10 * e0);
    EXPECT_EQ(resnuc.ibtar, 1);
    EXPECT_EQ(resnuc.amntar, part.am(1));
  }
  const double t = 12 * 0.5;
  const double e0 = t + m + part.am(1);
  const double cx = 0.6, cz = 0.8;
  int remnants = 0;
  for (int n = 0; n < 300; ++n) {
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    double p = mom(-2, t);
    int mat = kHydrogen;
    eventv(-2, p, t, cx, 0, cz, 1.0, mat);
    for (int k = 1; k <= fheavy.npheav; ++k)
      if (fheavy.kheavy(k) > 6) ++remnants;
    // The remnant travels as a fragment only: a residual nucleus left in resnuc as well would
    // count its baryons, charge and recoil twice.
    ASSERT_EQ(resnuc.ibres, 0) << n;
    EXPECT_EQ(resnuc.ibtar, 1);
    EXPECT_EQ(resnuc.ichtar, 1);
    EXPECT_EQ(resnuc.amntar, part.am(1));
    const test::Balance b = test::event_balance();
    ASSERT_EQ(b.a, 13) << n;
    ASSERT_EQ(b.z, 7) << n;
    ASSERT_NEAR(b.e, e0, 1e-10 * e0) << n;
    ASSERT_NEAR(b.px, p * cx, 1e-10 * e0) << n;
    ASSERT_NEAR(b.py, 0.0, 1e-10 * e0) << n;
    ASSERT_NEAR(b.pz, p * cz, 1e-10 * e0) << n;
  }
  EXPECT_GT(remnants, 0);
}

// A nucleus of protons only (19 protons: what the knock-ons leave of an ion when they take every
// neutron) moving at 62 GeV per nucleon through hydrogen: the exchanged event has the fast proton
// on the ion at rest, whose Fermi sea of neutrons is empty.  The Glauber configuration takes no
// holes there (the rounding of an empty sea's Fermi energy gave the square root of a negative
// number, trapped here), and every event closes on the charges, baryons, energy and momentum.
TEST_F(Eventv, ProtonOnlyIonOnHydrogenOnTheGlauberRoad) {
  struct Traps {
    Traps() { feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }
    ~Traps() { fedisableexcept(FE_ALL_EXCEPT); }
  } traps;
  nucflg.lpreeq = false;
  int ion = 30 + 100 * 19 + 100000 * 19;
  dcdion(ion);
  setion(ion);
  ASSERT_EQ(ion, -2);
  ASSERT_EQ(part.ibar(-2), 19);
  ASSERT_EQ(part.ich(-2), 19);
  const double m = part.am(-2);
  const double t = 19 * 61.5;
  const double e0 = t + m + part.am(1);
  for (int n = 0; n < 200; ++n) {
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    double p = mom(-2, t);
    int mat = kHydrogen;
    eventv(-2, p, t, 0, 0, 1, 1.0, mat);
    test::Balance b;
    const Genstk& g = genstk;
    for (int k = 1; k <= g.np; ++k) {
      const int h = part.iptokp(g.kpart(k));
      b.a += part.ibar(h);
      b.z += part.ich(h);
      b.e += g.tki(k) + part.am(h);
      b.pz += g.plr(k) * g.czr(k);
    }
    for (int k = 1; k <= fheavy.npheav; ++k) {
      const int kk = fheavy.kheavy(k);
      b.a += fheavy.ibheav(kk);
      b.z += fheavy.icheav(kk);
      b.e += fheavy.tkheav(k) + fheavy.amnhea(kk);
      b.pz += fheavy.pheavy(k) * fheavy.czheav(k);
    }
    b.e += genstk.tvcms;
    ASSERT_EQ(b.a, 20) << n;
    ASSERT_EQ(b.z, 20) << n;
    ASSERT_NEAR(b.e, e0, 1e-10 * e0) << n;
    ASSERT_NEAR(b.pz, p, 1e-10 * e0) << n;
  }
}

// A chain product without transport code (a Delta++) is decayed in place after the message: its
// daughters enter genstk and the balance with its energy, momentum and charge.
TEST_F(Eventv, ChainProductWithoutTransportCodeIsDecayedInPlace) {
  Saved<Decayc> dc{decayc};
  chanwt();
  ASSERT_EQ(part.kptoip(53), 0);
  const double md = part.am(53), mp = part.am(1);
  const double pd[3] = {0.3, -0.2, 1.1}, pp[3] = {-0.1, 0.2, 0.4};
  auto energy = [](const double* p, double m) {
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + m * m);
  };
  const int k[2] = {53, 1};
  const double* q[2] = {pd, pp};
  const double m[2] = {md, mp};
  for (int j = 0; j < 2; ++j) {
    hadpar.nreh(j + 1) = k[j];
    hadpar.amh(j + 1) = m[j];
    hadpar.pxh(j + 1) = q[j][0];
    hadpar.pyh(j + 1) = q[j][1];
    hadpar.pzh(j + 1) = q[j][2];
    hadpar.heph(j + 1) = energy(q[j], m[j]);
  }
  genstk.np0 = genstk.np = 0;
  cmblnc = Cmblnc{};
  ASSERT_TRUE(store_hadpar_products(2, 0, 0, 1, 1.0));
  ASSERT_EQ(genstk.np, 3);
  int charge = 0;
  double e = 0, p[3] = {0, 0, 0};
  for (int i = 1; i <= 3; ++i) {
    const int h = part.iptokp(genstk.kpart(i));
    ASSERT_NE(h, 0);
    charge += part.ich(h);
    e += genstk.tki(i) + part.am(h);
    p[0] += genstk.plr(i) * genstk.cxr(i);
    p[1] += genstk.plr(i) * genstk.cyr(i);
    p[2] += genstk.plr(i) * genstk.czr(i);
  }
  const double e0 = energy(pd, md) + energy(pp, mp);
  EXPECT_EQ(charge, 3);
  EXPECT_EQ(cmblnc.icu, 3);
  EXPECT_EQ(cmblnc.ibu, 2);
  EXPECT_NEAR(e, e0, 1e-12);
  EXPECT_NEAR(cmblnc.euz, e0, 1e-12);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], pd[i] + pp[i], 1e-12);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find("Charmed particle produced in Hdhdev/Difevv"), std::string::npos);
}

// An interaction that can never be closed (a positive pion captured by a nucleus of two protons
// would leave more charge than nucleons) stops after a bounded number of attempts, naming the
// driver.
TEST_F(Eventv, EndlessRepeatsStopTheRun) {
  constexpr int kDiproton = 4;
  qvzmat.ztar(kDiproton) = 2;
  qvzmat.mssnum(kDiproton) = 2;
  qvzmat.rho(kDiproton) = 1;
  genstk.np0 = genstk.np = 0;
  const double t = 0.1;
  double p = mom(13, t);
  int mat = kDiproton;
  int status = 0;
  try {
    eventv(13, p, t, 0, 0, 1, 1.0, mat);
  } catch (const rt::Stop& s) { status = s.status; }
  EXPECT_NE(status, 0);
  rt::close_all_units();
  const std::string text = slurp("fort.15");
  EXPECT_NE(text.find("EVENTV"), std::string::npos) << text.substr(0, 400);
}

// A residual 0.002 GeV below its ground-state mass is kept at rest in its frame with no
// excitation and its momentum rescaled; 0.004 GeV below, the attempt is repeated.
TEST_F(Eventv, ResidualBelowItsGroundStateMass) {
  parevt.levprt = false;
  parevt.latmss = false;
  int k = 0;
  const double mres = 11 * 0.9312389069362119 + 0.001 * exmsaz(11, 6, true, k);
  for (double dm : {0.002, 0.004}) {
    SCOPED_TRACE(dm);
    cmblnc = Cmblnc{};
    resnuc.anow = 11;
    resnuc.znow = 6;
    const double q = 0.3;
    cmblnc.pttot = cmblnc.pzttot = q;
    cmblnc.ettot = std::sqrt((mres - dm) * (mres - dm) + q * q);
    double eotest = cmblnc.ettot;
    const bool ok = residual_stage(6, 11, 6, eotest, 1e-10, 1.0);
    if (dm < 0.003) {
      ASSERT_TRUE(ok);
      EXPECT_EQ(genstk.tvcms, 0.0);
      EXPECT_NEAR(resnuc.ekres, cmblnc.ettot - mres, 1e-15);
      const double p2 = resnuc.pzres * resnuc.pzres;
      EXPECT_NEAR(p2, (2 * mres + resnuc.ekres) * resnuc.ekres, 1e-12);
    } else {
      EXPECT_FALSE(ok);
    }
  }
}

// Slow kaons on carbon: below its charge-exchange threshold a kaon has no inelastic channel open
// and leaves unchanged as the one entry of genstk (counted in np0: the transport carries it on
// as the same particle), with the target at rest as the residual. Every event, with or without
// interaction, keeps charge, baryon number, energy and momentum, the unchanged kaon included.
TEST_F(Eventv, SlowKaonsOnCarbonConserveEveryEvent) {
  struct Case {
    int kp;   // transport code
    double t; // kinetic energy, GeV
    int events;
  };
  const Case cases[] = {{24, 0.0133, 5000}, {15, 0.0133, 5000}, {24, 0.05, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kp) + " " + std::to_string(c.t));
    const int h = part.iptokp(c.kp);
    const double e0 = c.t + part.am(h);
    const double p0 = mom(c.kp, c.t);
    int unchanged = 0; // events in which the kaon left without interaction
    for (int n = 0; n < c.events; ++n) {
      genstk.np0 = genstk.np = 0;
      parevt.levfin = false;
      double p = p0;
      int mat = kCarbon;
      eventv(c.kp, p, c.t, 0.0, 0.6, 0.8, 1.0, mat);
      if (genstk.np0 > 0) {
        ++unchanged;
        ASSERT_EQ(genstk.np0, 1) << n;
        ASSERT_EQ(genstk.np, 1) << n;
        ASSERT_EQ(genstk.kpart(1), c.kp) << n;
        ASSERT_EQ(genstk.tki(1), c.t) << n;
        ASSERT_EQ(genstk.czr(1), 0.8) << n;
        ASSERT_EQ(resnuc.ibres, 12) << n;
        ASSERT_EQ(resnuc.icres, 6) << n;
      }
      const test::Balance b = balance();
      const double et = e0 + resnuc.amntar;
      ASSERT_EQ(b.a, 12) << n;
      ASSERT_EQ(b.z, part.ich(h) + 6) << n;
      ASSERT_NEAR(b.e, et, 1e-10 * et) << n;
      ASSERT_NEAR(b.px, 0.0, 1e-10 * et) << n;
      ASSERT_NEAR(b.py, 0.6 * p0, 1e-10 * et) << n;
      ASSERT_NEAR(b.pz, 0.8 * p0, 1e-10 * et) << n;
    }
    // At 13.3 MeV neither kaon reaches its charge-exchange threshold on carbon (12B + K+ for
    // the neutral kaon, 12N + K0 for the positive one): no event has an interaction.
    if (c.t < 0.02) { EXPECT_EQ(unchanged, c.events); }
  }
}

// Below the momentum threshold on hydrogen a Lambda interacts as a neutron of the same total
// energy: the products of the neutron-proton collision carry charge 1 and the Lambda's energy
// plus the proton mass.
TEST_F(Eventv, LambdaBelowThresholdActsAsNeutron) {
  const double t = 0.3, etot = t + part.am(17);
  for (int n = 0; n < 20; ++n) {
    genstk.np0 = genstk.np = 0;
    double p = mom(17, t);
    int mat = kHydrogen;
    eventv(17, p, t, 0, 0, 1, 1.0, mat);
    ASSERT_TRUE(parevt.ltosku);
    ASSERT_GE(genstk.np, 2);
    int charge = 0;
    double e = 0;
    for (int k = 1; k <= genstk.np; ++k) {
      charge += part.ich(part.iptokp(genstk.kpart(k)));
      e += genstk.tki(k) + part.am(part.iptokp(genstk.kpart(k)));
    }
    EXPECT_EQ(charge, 1);
    EXPECT_NEAR(e, etot + part.am(1), 1e-12);
  }
}

// A pi+ on hydrogen near the Delta peak: elastic scattering is not an inelastic event, and the
// resonance model's other channel there (the pion-nucleon state) decays back into pi+ p, so
// the collision fails: the pion goes on unchanged and the target proton stays at rest.
TEST_F(Eventv, CollisionWithoutInelasticChannelLeavesTheProjectileAndTheTargetProton) {
  const double t = std::sqrt(0.37 * 0.37 + part.am(13) * part.am(13)) - part.am(13);
  const double p0 = mom(13, t);
  for (int n = 0; n < 5; ++n) {
    genstk.np0 = genstk.np = 0;
    double p = p0;
    int mat = kHydrogen;
    eventv(13, p, t, 0.6, 0.0, 0.8, 1.0, mat);
    ASSERT_TRUE(parevt.ltosku);
    ASSERT_EQ(genstk.np, 2);
    EXPECT_EQ(genstk.kpart(1), 13);
    EXPECT_DOUBLE_EQ(genstk.tki(1), t);
    EXPECT_DOUBLE_EQ(genstk.plr(1), p0);
    EXPECT_DOUBLE_EQ(genstk.cxr(1), 0.6);
    EXPECT_DOUBLE_EQ(genstk.czr(1), 0.8);
    EXPECT_EQ(genstk.kpart(2), 1);
    EXPECT_EQ(genstk.tki(2), 0.0);
    EXPECT_EQ(genstk.plr(2), 0.0);
  }
}

// fixkin keeps a conserving state and refuses (moving nothing) masses at the invariant mass.
TEST_F(Eventv, FixkinKeepsAConservingStateAndRefusesTooHeavyMasses) {
  const double mp = part.am(1), mpi = part.am(13);
  const double q = 0.25;
  const double e1 = std::sqrt(q * q + mp * mp), e2 = std::sqrt(q * q + mpi * mpi);
  auto setup = [&](double u0) {
    genstk.np0 = 0;
    genstk.np = 2;
    genstk.kpart(1) = 1;
    genstk.kpart(2) = 13;
    genstk.tki(1) = e1 - mp;
    genstk.tki(2) = e2 - mpi;
    genstk.plr(1) = genstk.plr(2) = q;
    genstk.cxr(1) = genstk.cyr(1) = genstk.cxr(2) = genstk.cyr(2) = 0;
    genstk.czr(1) = 1;
    genstk.czr(2) = -1;
    fheavy.npheav = 0;
    resnuc.ibres = 0;
    cmblnc.ettot = u0;
    cmblnc.pttot = cmblnc.pxttot = cmblnc.pyttot = cmblnc.pzttot = 0;
    cmblnc.lresmp = false;
  };
  setup(e1 + e2);
  fixkin();
  EXPECT_FALSE(cmblnc.lresmp);
  EXPECT_NEAR(genstk.tki(1), e1 - mp, 1e-14);
  EXPECT_NEAR(genstk.tki(2), e2 - mpi, 1e-14);
  EXPECT_NEAR(genstk.czr(1), 1.0, 1e-15);
  setup((mp + mpi) / 0.999999999999999);
  fixkin();
  EXPECT_TRUE(cmblnc.lresmp);
  EXPECT_EQ(genstk.tki(1), e1 - mp);
  EXPECT_EQ(genstk.plr(2), q);
  // A state with too little energy is scaled up to the wanted invariant mass.
  setup(e1 + e2 + 0.05);
  fixkin();
  EXPECT_FALSE(cmblnc.lresmp);
  const double e = genstk.tki(1) + mp + genstk.tki(2) + mpi;
  EXPECT_NEAR(e, e1 + e2 + 0.05, 1e-12);
  EXPECT_NEAR(genstk.plr(1) * genstk.czr(1) + genstk.plr(2) * genstk.czr(2), 0.0, 1e-12);
}

// Stopped mu- and pi- on hydrogen: the two-body captures and the pi0 n branching.
TEST_F(Eventv, CapturesAtRestOnAFreeProton) {
  const double mmu = part.am(11) + part.am(1);
  genstk.np0 = genstk.np = 0;
  resnuc.ibtar = resnuc.ichtar = 1;
  muprab(11, 0.0, 0.0, 0, 0, 1, 1.0);
  ASSERT_EQ(genstk.np, 2);
  EXPECT_EQ(genstk.kpart(1), 27);
  EXPECT_EQ(genstk.kpart(2), 8);
  const double enu = mmu - (nucdat.amnusq(2) + mmu * mmu) / (2 * mmu);
  EXPECT_NEAR(genstk.tki(1), enu, 1e-14);
  EXPECT_NEAR(genstk.plr(2), genstk.plr(1), 1e-14);
  EXPECT_NEAR(genstk.czr(1), -genstk.czr(2), 1e-15);
  // pi- through the driver: pi0 n with probability 0.6523157208088716.
  const int n = 20000;
  int pi0 = 0;
  for (int k = 0; k < n; ++k) {
    genstk.np0 = genstk.np = 0;
    double p = 0;
    int mat = kHydrogen;
    eventv(14, p, 0.0, 0, 0, 1, 1.0, mat);
    ASSERT_EQ(genstk.np, 2);
    ASSERT_EQ(genstk.kpart(2), 8);
    pi0 += genstk.kpart(1) == 23;
    ASSERT_TRUE(genstk.kpart(1) == 23 || genstk.kpart(1) == 7);
  }
  const double pr = 0.6523157208088716;
  const double sigma = std::sqrt(n * pr * (1 - pr));
  EXPECT_LT(std::fabs(pi0 - n * pr), 4 * sigma);
}

// Stopped pi- on carbon, as the transport hands them over (the nominal kinetic energy of a
// capture and a random direction): the kinetic energy stays behind, and every event, also one
// that the cascade had to sample again, closes on the pion mass plus the target mass, at rest.
TEST_F(Eventv, CapturesAtRestOnCarbonCloseOnTheMassesAlone) {
  constexpr double kCapture = 1e-6; // GeV
  const double m = part.am(part.iptokp(14));
  for (const bool lpreeq : {true, false}) {
    SCOPED_TRACE(lpreeq);
    nucflg.lpreeq = lpreeq;
    for (int n = 0; n < 1500; ++n) {
      genstk.np0 = genstk.np = 0;
      parevt.levfin = false;
      double p = mom(14, kCapture);
      int mat = kCarbon;
      eventv(14, p, kCapture, 0.0, 0.6, 0.8, 1.0, mat);
      const test::Balance b = balance();
      const double e0 = m + resnuc.amntar;
      ASSERT_EQ(b.a, 12) << n;
      ASSERT_EQ(b.z, 5) << n;
      ASSERT_NEAR(b.e, e0, 1e-10 * e0) << n;
      ASSERT_NEAR(std::hypot(b.px, b.py, b.pz), 0.0, 1e-10 * e0) << n;
    }
  }
}

} // namespace
} // namespace voran
