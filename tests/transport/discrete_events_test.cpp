// Discrete events of the transport loop: event biasing (roulette and weight), compound sums,
// elastic scattering continuing the track, decay biasing, and the threshold and rejection
// paths of delta rays, pairs, bremsstrahlung and electromagnetic dissociation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hadronic/hadronic_xsec.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmelds.hpp"
#include "records/cmmdnr.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/genflg.hpp"
#include "records/genstk.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/opphcm.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/resnuc.hpp"
#include "records/sgtbcm.hpp"
#include "records/stepsz.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "runtime/stop.hpp"
#include "support/cascade_nuclei.hpp"
#include "support/chain_models.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"
#include "support/tempdir.hpp"
#include "support/xsec_tables.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"

namespace voran {
namespace {

constexpr int kProton = 1;
constexpr int kNeutron = 8;
constexpr int kKaonLong = 12;
constexpr int kPiPlus = 13;
constexpr int kIron = 11;
constexpr int kLead = 17;
constexpr int kCompound = 26; // first material after the predefined ones
constexpr int kRegion = 3;
constexpr long kStepBase = 30000000; // pool double words of the region maximum steps
constexpr double kMaxStep = 40.0;    // maximum step of every region, cm
constexpr double kWee = 2.5;
constexpr double kClight = 2.99792458e10;

class DiscreteEvents : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    chanwt();
    kst = KaskadState{};
    trackr = Trackr{};
    genstk = Genstk{};
    resnuc = Resnuc{};
    fheavy.npheav = 0;
    evtflg = Evtflg{};
    sumcou = Sumcou{};
    thrscm = Thrscm{};
    prvsdc = Prvsdc{};
    brprhv = Brprhv{};
    flgsco = Flgsco{};
    mgddcm = Mgddcm{};
    parevt = Parevt{};
    ltclcm = Ltclcm{};
    cmmdnr = Cmmdnr{};
    opphcm.lopphp.fill(false);
    qvzmat.libsnm.fill(false);
    paprop.lprbsi = paprop.lprbsd = false;
    stepsz.isxbgn = static_cast<int>(kStepBase);
    for (int r = 1; r <= 10; ++r) blnkcm.dset(kStepBase + r, kMaxStep);
    trackr.iprodc = 1;
    test::clear_scoring_calls();
    // The cross-section tables of iron and lead.
    qvzmat.nregs = 4;
    const int mat[5] = {0, 1, 2, kIron, kLead};
    for (int r = 1; r <= 4; ++r) qvzmat.medqvz(r, 1) = mat[r];
    test::build_xsec_tables();

    // The nuclear-model start-up of a run: the cascade events need it.
    test::start_nuclear_models();
  }
  void TearDown() override {
    for (int r = 1; r <= 10; ++r) blnkcm.dset(kStepBase + r, 0);
    reset_particle_tables();
    TempDirTest::TearDown();
  }

  // Particle ij with kinetic energy ekin at (1, 2, 3) along +z in region kRegion of material
  // mat, weight kWee, generation llo, with its stand-in cross sections.
  static void particle(int ij, double ekin, int mat, int llo = 1) {
    KaskadState& s = kst;
    s.ij = s.ijdc = ij;
    s.ttmnlf = paprop.tmnlf(ij);
    s.ekin = ekin;
    s.pla = std::sqrt(ekin * (ekin + 2 * paprop.am(ij)));
    s.elke = std::log(ekin);
    s.txx = s.tyy = 0;
    s.tzz = 1;
    s.xx = 1;
    s.yy = 2;
    s.zz = 3;
    s.wee = kWee;
    s.mreg = kRegion;
    s.mmat = s.miat = mat;
    s.llo = llo;
    s.sfrhio = s.sfrhot = 1;
    s.sigmci = sgtinl(ij, ekin, s.elke, mat, false);
    s.sigmce = sgtels(ij, ekin, s.elke, mat, false);
    s.sigmct = s.sigmci + s.sigmce;
    s.sigtot = s.sigmct * s.sfrhot;
    s.amfprs = 1e-20;
    trackr.atrack = 1e-9;
    trackr.cxtrpl = -2;
  }

  // Iron and lead mixed by atom densities as material kCompound.
  static void make_compound() {
    const int first = 1;
    qvzmat.icomp(kCompound) = first;
    qvzcmp.icompl(kCompound) = 2;
    qvzcmp.matnum(first) = kIron;
    qvzcmp.matnum(first + 1) = kLead;
    qvzcmp.aocmbc(first) = 0.06;
    qvzcmp.aocmbc(first + 1) = 0.02;
    qvzcmp.contnt(first) = 5.0;
    qvzcmp.contnt(first + 1) = 6.0;
    qvzmat.rho(kCompound) = 11.0;
    qvzmat.amss(kCompound) = 100;
    tables_with_compound();
  }
  // The tables again, the compound filling a fifth region.
  static void tables_with_compound() {
    qvzmat.nregs = 5;
    qvzmat.medqvz(5, 1) = kCompound;
    test::build_xsec_tables();
  }

  test::Saved<Paprop> saved_paprop_{paprop};
  test::Saved<Qvzmat> saved_qvzmat_{qvzmat};
  test::Saved<Qvzcmp> saved_qvzcmp_{qvzcmp};
  test::Saved<Qvzstk> saved_qvzstk_{qvzstk};
  test::Saved<Fheavy> saved_fheavy_{fheavy};
  test::Saved<Opphcm> saved_opphcm_{opphcm};
  test::Saved<Stepsz> saved_stepsz_{stepsz};
  test::Saved<Sgtbcm> saved_sgtbcm_{sgtbcm};
};

// Inelastic biasing played as a Russian roulette: a fraction 1 - |b| of the interactions is
// cancelled (the particle keeps its code and goes on to its next event); the survivors interact
// with their own weight and the inelastic cross section is reduced by |b|.
TEST_F(DiscreteEvents, InelasticBiasingPlayedAsRoulette) {
  struct Case {
    const char* name;
    int ij;
    bool lprbsi;
    int llo;
    bool prompt_biasing; // lpvdhm(1, 1)
    bool lk0bar;
    int interacting; // code of the interaction
  };
  const Case cases[] = {
      {"secondary with primaries-only flag", kPiPlus, true, 2, true, false, kPiPlus},
      {"prompt biasing disabled", kPiPlus, false, 1, false, false, kPiPlus},
      {"K-long as anti-K0", kKaonLong, true, 3, true, true, 25},
  };
  constexpr int kDraws = 6000;
  constexpr double kBias = 0.2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A K-short or K-long takes the biasing of the code it interacts as.
    paprop.biasin(c.interacting) = kBias;
    paprop.lprbsi = c.lprbsi;
    prvsdc.lpvdhm(1, 1) = c.prompt_biasing;
    qvzmat.libsnm(kIron) = true;
    int survivors = 0;
    for (int n = 0; n < kDraws; ++n) {
      kst = KaskadState{};
      particle(c.ij, 3.0, kIron, c.llo);
      sgtbcm.lkaosl = c.ij == kKaonLong;
      sgtbcm.lk0bar = c.lk0bar;
      const double sigmci = kst.sigmci, sigtot = kst.sigtot;
      const Kstep next = kaskad_inelastic();
      if (next == Kstep::event_setup) {
        ASSERT_EQ(kst.ij, c.ij);
        ASSERT_EQ(kst.amfprs, 0.0);
        continue;
      }
      ASSERT_EQ(next, Kstep::after_inelastic);
      ++survivors;
      ASSERT_EQ(trackr.jtrack, c.interacting);
      ASSERT_DOUBLE_EQ(trackr.wscrng, kWee);
      ASSERT_EQ(kst.biaine, 0.0);
      ASSERT_TRUE(kst.lbstnr);
      ASSERT_DOUBLE_EQ(kst.sigmci, kBias * sigmci);
      ASSERT_DOUBLE_EQ(kst.sigtot, sigtot - (1 - kBias) * sigmci);
    }
    const double f = static_cast<double>(survivors) / kDraws;
    EXPECT_NEAR(f, kBias, 5 * std::sqrt(kBias * (1 - kBias) / kDraws));
  }
}

// Inelastic biasing applied as a weight: the event is scored with |b| x weight and the value
// (with its sign) goes to the event routine; materials without the biasing, forced events and
// captures at rest are never biased.  The particle's weight is shared once between the event
// and the surviving projectile: for b > 0 the projectile goes on with (1 - b) x weight and the
// event books its energy with b x weight, so the energy of the two adds up to the particle's.
TEST_F(DiscreteEvents, InelasticBiasingAppliedAsWeight) {
  // The Glauber stage of the fast hadrons shares their momentum with the chain models'
  // parameters, at the defaults a run starts with.
  test::ChainModelRecords chain_models;
  test::load_chain_models();
  struct Case {
    const char* name;
    double biasin;
    bool libsnm;
    bool lforin;
    bool lnoibs;
    double factor;   // expected scoring weight / weight
    double biaine;   // expected value after the event routine (a negative factor reads |b|)
    double survivor; // weight of the surviving projectile / weight (-1: all of it or none)
  };
  const Case cases[] = {
      {"weight", 0.2, true, false, false, 0.2, 0.2, 0.8},
      {"negative value", -0.2, true, false, false, 0.2, 0.2, -1},
      {"material without biasing", 0.2, false, false, false, 1.0, 0.0, 0},
      {"forced interaction", 0.2, true, true, false, 1.0, 0.0, 0},
      {"capture at rest", 0.2, true, false, true, 1.0, 0.0, 0},
  };
  flgsco.lclflx = true;
  thrscm.ethstr = 0;
  const test::Saved<Genflg> saved_genflg{genflg};
  genflg.levpgn = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kst = KaskadState{};
    sumcou = Sumcou{};
    test::clear_scoring_calls();
    particle(kPiPlus, 3.0, kIron);
    paprop.biasin(kPiPlus) = c.biasin;
    qvzmat.libsnm(kIron) = c.libsnm;
    kst.lforin = c.lforin;
    kst.lnoibs = c.lnoibs;
    ASSERT_EQ(kaskad_inelastic(), Kstep::after_inelastic);
    EXPECT_DOUBLE_EQ(trackr.wscrng, c.factor * kWee);
    EXPECT_DOUBLE_EQ(kst.biaine, c.biaine);
    if (c.survivor >= 0) {
      ASSERT_EQ(genstk.np0, c.survivor > 0 ? 1 : 0);
      const double kept = c.survivor > 0 ? genstk.wei(1) * genstk.tki(1) : 0.0;
      if (c.survivor > 0) { EXPECT_DOUBLE_EQ(genstk.wei(1), c.survivor * kWee); }
      // The products of the event follow the survivor and carry the products' weight.
      for (int k = genstk.np0 + 1; k <= genstk.np; ++k) EXPECT_GT(genstk.wei(k), 0.0);
      EXPECT_GE(kept, 0.0);
    } else if (genstk.np0 == 1) {
      EXPECT_DOUBLE_EQ(genstk.wei(1), kWee);
    }
    EXPECT_FALSE(kst.lforin);
    EXPECT_FALSE(kst.lnoibs);
    const auto coll = test::scoring_calls_of("geocll", 401);
    ASSERT_EQ(coll.size(), 1u);
    EXPECT_DOUBLE_EQ(coll[0].amount, c.factor * kWee / kst.sigtot);
    ASSERT_EQ(kaskad_after_inelastic(), Kstep::main_loop);
    EXPECT_DOUBLE_EQ(sumcou.westar(kPiPlus, 1), c.factor * kWee);
    const auto star = test::scoring_calls_of("geostr", 402);
    ASSERT_EQ(star.size(), 1u);
    EXPECT_DOUBLE_EQ(star[0].amount, c.factor * kWee);
  }
}

// The compound's per-element sums are the elements' macroscopic cross sections at their partial
// densities, adding up to the compound's own; they carry the biasing factor only for elements
// that allow it.
TEST_F(DiscreteEvents, CompoundSumsBiasOnlyElementsThatAllowIt) {
  make_compound();
  const double elke = std::log(3.0);
  const double a_iron = sgtinl(kPiPlus, 3.0, elke, kIron, false) * 5.0 / qvzmat.rho(kIron);
  const double a_lead = sgtinl(kPiPlus, 3.0, elke, kLead, false) * 6.0 / qvzmat.rho(kLead);
  const double own = sgtinl(kPiPlus, 3.0, elke, kCompound, false);
  EXPECT_NEAR(a_iron + a_lead, own, 1e-3 * own);
  ASSERT_GT(a_iron, 0);
  ASSERT_GT(a_lead, 0);
  struct Case {
    const char* name;
    double biasin;
    bool iron_allows, lead_allows;
    double total;
  };
  const Case cases[] = {
      {"no biasing", 0, true, true, a_iron + a_lead},
      {"lead only", 0.5, false, true, a_iron + 0.5 * a_lead},
      {"both", 0.5, true, true, 0.5 * (a_iron + a_lead)},
  };
  qvzmat.libsnm(kCompound) = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kst = KaskadState{};
    particle(kPiPlus, 3.0, kCompound);
    paprop.biasin(kPiPlus) = c.biasin;
    qvzmat.libsnm(kIron) = c.iron_allows;
    qvzmat.libsnm(kLead) = c.lead_allows;
    ASSERT_EQ(kaskad_inelastic(), Kstep::after_inelastic);
    EXPECT_NEAR(kst.sgitot, c.total, 1e-14 * c.total);
  }
}

// At most 80 components enter a choice: a larger compound stops the run.
TEST_F(DiscreteEvents, CompoundBeyondComponentTableStops) {
  make_compound();
  qvzcmp.icompl(kCompound) = 81;
  for (int k = 1; k <= 81; ++k) {
    qvzcmp.matnum(k) = kIron;
    qvzcmp.aocmbc(k) = 0.01;
  }
  particle(kPiPlus, 3.0, kCompound);
  testing::internal::CaptureStdout();
  try {
    kaskad_elastic();
    ADD_FAILURE() << "no stop";
  } catch (const rt::Stop& s) { EXPECT_NE(s.status, 0); }
  testing::internal::GetCapturedStdout();
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find("80 COMPONENTS"), std::string::npos);
}

// An elastic scattering with a single product continues the same track: the particle takes
// the product's energy and direction, nothing is pushed and no particle number is used.
TEST_F(DiscreteEvents, ElasticWithOneProductContinuesTrack) {
  struct Case {
    const char* name;
    int ij;
    double sigtot;    // total macroscopic cross section of the event
    double collision; // expected collision amount / weight
  };
  const Case cases[] = {
      {"neutron", kNeutron, 0.2, 1 / 0.2},
      {"negligible cross section", kNeutron, 1e-15, 0.0},
      {"K-long", kKaonLong, 0.2, 1 / 0.2},
  };
  flgsco.lclflx = true;
  qvzstk.npqvza = 7;
  qvzstk.nparma = 41;
  // The target isotope comes from the nuclear data; the iron recoil stays below the heavy
  // recoils' transport threshold (the alpha threshold per nucleon, 56 x 0.0125 GeV).
  test::load_nuclear_data();
  thrscm.ethrij(-6) = 0.05;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kst = KaskadState{};
    sumcou = Sumcou{};
    test::clear_scoring_calls();
    particle(c.ij, 0.8, kIron);
    kst.sigtot = c.sigtot;
    sgtbcm.lkaosl = c.ij == kKaonLong;
    sgtbcm.lkaon0 = false;
    sgtbcm.lk0bar = false;
    ASSERT_EQ(kaskad_elastic(), Kstep::event_setup);
    EXPECT_EQ(qvzstk.npqvza, 7);
    EXPECT_EQ(qvzstk.nparma, 41);
    EXPECT_EQ(genstk.np, 0);
    EXPECT_EQ(sumcou.nestar, 1);
    EXPECT_DOUBLE_EQ(sumcou.westrs, kWee);
    EXPECT_FALSE(evtflg.lelevt);
    EXPECT_DOUBLE_EQ(kst.ekin, genstk.tki(1));
    EXPECT_DOUBLE_EQ(kst.pla, genstk.plr(1));
    EXPECT_DOUBLE_EQ(kst.tzz, genstk.czr(1));
    EXPECT_NEAR(kst.txx * kst.txx + kst.tyy * kst.tyy + kst.tzz * kst.tzz, 1, 1e-12);
    const auto coll = test::scoring_calls_of("geocll", 301);
    ASSERT_EQ(coll.size(), 1u);
    EXPECT_DOUBLE_EQ(coll[0].amount, c.collision * kWee);
    if (c.ij == kKaonLong) {
      // A K-long scatters as K0 and goes on as a fresh K0 / anti-K0 mixture.
      EXPECT_EQ(kst.ij, 24);
      EXPECT_TRUE(sgtbcm.lkaon0);
      EXPECT_FALSE(sgtbcm.lkaosl);
      EXPECT_DOUBLE_EQ(trackr.akshrt, 0.7071067811865475);
      EXPECT_EQ(kst.ijdc, sgtbcm.lkshrt ? 19 : 12);
    } else {
      EXPECT_EQ(kst.ij, c.ij);
    }
  }
}

// Decay biasing. A length-type value acts only when shorter than the natural decay length;
// applied as a weight it scales the scoring weight, played (primaries-only flag, secondary) as
// a roulette it keeps the weight.
TEST_F(DiscreteEvents, DecayBiasing) {
  const double ekin = 1.0;
  const double am = paprop.am(kPiPlus);
  const double pla = std::sqrt(ekin * (ekin + 2 * am));
  const double natural = kClight * paprop.tmnlf(kPiPlus) * pla / am;
  struct Case {
    const char* name;
    double biasdc;
    bool length;
    bool lprbsd;
    int llo;
    double factor; // scoring weight / weight of the decays that happen
    double biadec;
    double survival; // expected fraction of decays that happen
  };
  const Case cases[] = {
      {"length beyond the natural length", 10 * natural, true, false, 1, 1.0, 0.0, 1.0},
      {"length as weight", 0.25 * natural, true, false, 1, 0.25, 0.25, 1.0},
      {"length played for a secondary", 0.25 * natural, true, true, 2, 1.0, 0.0, 0.25},
      {"factor as weight", 0.5, false, false, 1, 0.5, 0.5, 1.0},
      {"factor played for a secondary", 0.5, false, true, 2, 1.0, 0.0, 0.5},
      {"no biasing", 0.0, false, false, 1, 1.0, 0.0, 1.0},
  };
  constexpr int kDraws = 4000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paprop.biasdc(kPiPlus) = c.biasdc;
    paprop.lbsdcy(kPiPlus) = c.length;
    paprop.lprbsd = c.lprbsd;
    sumcou = Sumcou{};
    int decays = 0;
    const int draws = c.survival < 1 ? kDraws : 20;
    for (int n = 0; n < draws; ++n) {
      kst = KaskadState{};
      genstk.np = genstk.np0 = 0; // the main loop empties the products before each particle
      particle(kPiPlus, ekin, kIron, c.llo);
      const Kstep next = kaskad_decay_biased();
      if (next == Kstep::event_setup) {
        ASSERT_EQ(kst.amfprs, 0.0);
        continue;
      }
      ASSERT_EQ(next, Kstep::main_loop);
      ++decays;
      ASSERT_DOUBLE_EQ(trackr.wscrng, c.factor * kWee);
      ASSERT_DOUBLE_EQ(kst.biadec, c.biadec);
      ASSERT_EQ(kst.npsecn, genstk.np);
      ASSERT_EQ(kst.npprmr, genstk.np0);
      ASSERT_TRUE(evtflg.ldecay);
    }
    EXPECT_EQ(sumcou.numdec, decays);
    EXPECT_NEAR(sumcou.wedecy(kPiPlus, 1), decays * c.factor * kWee, 1e-9);
    // Every pi+ decay gives one mu+ or (rarely) one e+: every decay product is tallied with
    // its weight.
    EXPECT_NEAR(sumcou.wedaug(10, 1) + sumcou.wedaug(4, 1), decays * c.factor * kWee, 1e-9);
    if (c.survival < 1) {
      const double f = static_cast<double>(decays) / draws;
      EXPECT_NEAR(f, c.survival, 5 * std::sqrt(c.survival * (1 - c.survival) / draws));
    } else {
      EXPECT_EQ(decays, draws);
    }
  }
}

// Pair production and bremsstrahlung need the particle's energy above the material's
// threshold (pairs of the generic heavy ion have none); otherwise the particle goes on.
TEST_F(DiscreteEvents, PairAndBremsstrahlungThresholds) {
  struct Case {
    const char* name;
    Kstep (*event)();
    int ij;
    double ekin;
    bool made;
  };
  const Case cases[] = {
      {"proton below the pair threshold", kaskad_pair, kProton, 0.5, false},
      {"proton at the pair threshold", kaskad_pair, kProton, 1.0, false},
      {"proton above the pair threshold", kaskad_pair, kProton, 2.0, true},
      {"heavy ion below the pair threshold", kaskad_pair, -2, 0.5, true},
      {"proton below the photon threshold", kaskad_bremsstrahlung, kProton, 1.5, false},
      {"proton above the photon threshold", kaskad_bremsstrahlung, kProton, 2.5, true},
  };
  brprhv.t0pair(kIron) = 1.0;
  brprhv.t0brem(kIron) = 2.0;
  flgsco.lumomb = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kst = KaskadState{};
    evtflg = Evtflg{};
    genstk.np = 0;
    test::clear_scoring_calls();
    particle(c.ij == -2 ? kProton : c.ij, c.ekin, kIron);
    kst.ij = c.ij;
    const Kstep next = c.event();
    const bool flag = c.event == kaskad_pair ? evtflg.lpairp : evtflg.lbrmsp;
    if (!c.made) {
      EXPECT_EQ(next, Kstep::event_setup);
      EXPECT_EQ(kst.amfprs, 0.0);
      EXPECT_EQ(genstk.np, 0);
      EXPECT_FALSE(flag);
      EXPECT_TRUE(test::scoring_calls().empty());
      continue;
    }
    EXPECT_EQ(next, Kstep::main_loop);
    EXPECT_TRUE(flag);
    EXPECT_EQ(kst.npprmr, 1);
    EXPECT_EQ(kst.npsecn, genstk.np);
    EXPECT_EQ(test::scoring_calls_of("geomom", c.event == kaskad_pair ? 141 : 151).size(), 3u);
  }
}

// A rejected delta ray or electromagnetic dissociation lets the charged particle step on with
// new mean free paths and a new step budget; the dissociation is never scored as a collision.
TEST_F(DiscreteEvents, RejectedEventsResumeChargedStepping) {
  struct Case {
    const char* name;
    bool dissociation;
    double sigmct;
    double sfrhot; // nuclear density factor of the region
  };
  const Case cases[] = {
      {"delta ray", false, 0.05, 1.0},
      {"delta ray in a thinned region", false, 0.05, 0.5},
      {"delta ray in a region of zero density factor", false, 0.05, 0.0},
      {"delta ray without cross section", false, 0.0, 1.0},
      {"dissociation", true, 0.0, 1.0},
  };
  flgsco.lclflx = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kst = KaskadState{};
    test::clear_scoring_calls();
    particle(kProton, 2.0, kIron);
    kst.sigmct = c.sigmct;
    kst.sfrhot = c.sfrhot;
    kst.leldsc = c.dissociation;
    // A dissociation chosen on a target nucleus that cannot absorb any photon (no
    // photoabsorption table): the event is rejected.
    const test::Saved<Cmelds> saved_cmelds{cmelds};
    if (c.dissociation) {
      cmelds.leldss = cmelds.ltelds = true;
      cmelds.refeld.valid = false;
      cmelds.ntelds = 1;
      cmelds.xselds(1, 0) = cmelds.xsteld(2) = 1e-3;
      cmelds.xsteld(1) = 0;
      cmelds.omedmn(1) = 1e30;
      cmelds.omedmx(0) = 1.0;
    }
    kst.ekin0 = 9;
    kst.pla0 = 9;
    const Kstep next = c.dissociation ? kaskad_inelastic() : kaskad_delta_ray();
    ASSERT_EQ(next, Kstep::charged_step);
    EXPECT_FALSE(kst.leldsc);
    EXPECT_EQ(kst.ekin0, kst.ekin);
    EXPECT_EQ(kst.pla0, kst.pla);
    EXPECT_EQ(kst.rcm, kst.rcmres);
    EXPECT_DOUBLE_EQ(kst.rcmeps, 5.000000000000001e-15 * kst.rcmres);
    EXPECT_LE(kst.rcm, 1.5 * kMaxStep);
    EXPECT_GE(kst.rcm, 0.5 * kMaxStep > kst.rcmevt ? kst.rcmevt : 0.5 * kMaxStep);
    if (c.dissociation) {
      // The exact total at the current energy replaces the sampling value.
      EXPECT_DOUBLE_EQ(kst.sigmct, sgttot(kProton, kst.pla, kst.ekin, std::log(kst.ekin), kIron, 1,
                                          c.sfrhot, true, false));
      EXPECT_TRUE(test::scoring_calls_of("geocll").empty());
    }
    if (kst.sigmct > 1e-30) {
      EXPECT_GT(kst.amfprs, 0);
      EXPECT_FALSE(std::isinf(kst.rcmevt));
      if (c.sfrhot > 0)
        EXPECT_DOUBLE_EQ(kst.rcmevt, kst.amfprs / (kst.sigmct * c.sfrhot));
      else
        EXPECT_EQ(kst.rcmevt, 1e8); // no density: the event is out of reach
    } else {
      EXPECT_EQ(kst.amfprs, 1e30);
      EXPECT_EQ(kst.rcmevt, 1e8);
    }
  }
}

} // namespace
} // namespace voran
