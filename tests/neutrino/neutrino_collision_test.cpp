// The neutrino and charged-lepton collision handlers of the cascade on an iron-56 nucleus with
// its real shell tables: rejection and the repeat flags, neutral kaons in pairs, the decay of a
// Delta(1232), the Coulomb carry-over of the lepton handler, and whole neutrino interactions
// through the nuclear-interaction dispatcher keeping charge, baryon number and four-momentum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cascade/cascade_bookkeeping.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/tesmur_state.hpp"
#include "input/checks_support.hpp"
#include "ions/precll.hpp"
#include "neutrino/channel_choice.hpp"
#include "neutrino/generator_setup.hpp"
#include "neutrino/lepton_nucleon.hpp"
#include "neutrino/nucleus_initial_state.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmpisg.hpp"
#include "records/cmshpr.hpp"
#include "records/currpt.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/higfis.hpp"
#include "records/incpot.hpp"
#include "records/isotop.hpp"
#include "records/lbrctr.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/nuxsnc.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "records/rm64cm.hpp"
#include "records/spcsmp.hpp"
#include "support/cascade_event_records.hpp"
#include "support/cascade_nuclei.hpp"
#include "support/chain_models.hpp"
#include "support/deexcitation_records.hpp"
#include "support/event_balance.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kIronMat = 3, kCarbonMat = 2, kNumu = 27, kNutau = 43;

double mnuc(int a, int z) {
  int izz0 = 0;
  return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
}

class NeutrinoCollision : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::reset_deexcitation_records();
    derive_particle_properties();
    test::load_resonance_tables();
    test::load_chain_models(); // the hadronisation of deep-inelastic events
    genthr = Genthr{};
    incini();
    fl64in(8123, 17, 0, 0);
    nuevin(1); // the installed resonance and deep-inelastic tables
    rt::close_all_units();
    nuscti_state = {};
    nuncsc_state = {};
    qvzmat.ztar(kIronMat) = 26;
    qvzmat.mssnum(kIronMat) = 56;
    qvzmat.msindx(kIronMat) = 1103;
    qvzmat.rho(kIronMat) = 7.87;
    qvzmat.amss(kIronMat) = 55.93;
    qvzmat.icomp(kIronMat) = 0;
    qvzmat.ztar(kCarbonMat) = 6;
    qvzmat.mssnum(kCarbonMat) = 12;
    qvzmat.msindx(kCarbonMat) = 1102;
    qvzmat.rho(kCarbonMat) = 2.0;
    qvzmat.amss(kCarbonMat) = 12.0;
    qvzmat.icomp(kCarbonMat) = 0;
    test::tabulate_cascade_nuclei({{56, 26, 1103}, {12, 6, 1102}});
  }
  void TearDown() override {
    reset_particle_tables();
    nuscti_state = {};
    nuncsc_state = {};
    TempDirTest::TearDown();
  }

  // Iron-56 in slot 2 with a struck nucleon kt at rest in shell 3, and a projectile kp of
  // kinetic energy t along z at the struck nucleon's position.
  static void collision(int kp, int kt, double t) {
    Currpt& c = currpt;
    c.iptcur = 2;
    c.ibcur = 56;
    c.ichcur = 26;
    c.abcur = 56;
    c.zzcur = 26;
    ncsfta.icriso(2) = 1103;
    rtwstp(56, 26);
    Resnuc& r = resnuc;
    r.ibtar = 56;
    r.ichtar = 26;
    r.amntar = mnuc(56, 26);
    Nucgeo& g = nucgeo;
    g.ntargt(2) = 1;
    g.knucij(1, 2) = kt;
    g.isftaj(1, 2) = 3;
    g.ximpcj(1, 2) = 0.5;
    g.yimpcj(1, 2) = 0.2;
    g.zimpcj(1, 2) = 1.0;
    g.pxferj(1, 2) = g.pyferj(1, 2) = g.pzferj(1, 2) = g.ekferj(1, 2) = 0;
    g.pnfrmj(1, 2) = 0.2;
    g.ekfimj(1, 2) = 0.03;
    g.ekfexj(1, 2) = 0;
    g.ekfpro(2) = 0.03;
    for (int k = 1; k <= 3; ++k) g.bnenrg(k, 2) = 0.008;
    g.defnuc(1, 2) = g.defnuc(2, 2) = -1; // nothing Pauli blocked unless a test asks
    nucpot.efabun(1, 2) = 0.01;
    Nucge3& g3 = nucge3;
    g3.kprin = kp;
    g3.isfcol = 3;
    g3.ievpre = 0;
    g3.agepri = 0;
    Nucge2& g2 = nucge2;
    const double m = part.am(kp);
    g2.ekecon = g2.ekewll = t;
    g2.pprwll = g2.pnucco = std::sqrt(t * (t + 2 * m));
    g2.pxproj = g2.pyproj = 0;
    g2.pzproj = g2.pprwll;
    g2.cximpc = g2.cyimpc = 0;
    g2.czimpc = 1;
    g2.ximptr = 0.5;
    g2.yimptr = 0.2;
    g2.zimptr = 0.6;
    g2.vprwll = 0;
    nucflg.lpnncl(2) = false;
    nucflg.lftcur = false;
    parnuc.npnuc = 2; // two earlier cascade particles
    for (int k = 1; k <= 2; ++k) {
      parnuc.kpnucl(k) = 1;
      parnuc.ennuc(k) = 1.2 + k;
    }
    nucgii.nuscin(2) = nucgii.nhlexp(2) = 0;
    cmblnc.lnupau = false;
    spcsmp = Spcsmp{};
  }
  struct Args {
    int ikpmx = 1, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 1;
    bool lbimpc = true, ltrnxt = false;
  };
  static void neutrino(Args& a, bool lntape) {
    nucflg.lnusct = true;
    nuncln(a.ikpmx, a.krflin, 1.0, a.erecmn, a.lbimpc, a.icycl, a.nhole, a.nprot, a.nneut, a.npro0,
           a.nneu0, a.ltrnxt, lntape);
  }
  static void lepton(Args& a) {
    nucflg.llpsct = true;
    lpncln(a.ikpmx, a.krflin, 1.0, a.erecmn, a.lbimpc, a.icycl, a.nhole, a.nprot, a.nneut, a.npro0,
           a.nneu0, a.ltrnxt);
  }
  // Only the quasi-elastic charged current of the generator.
  static void quasi_elastic_only() {
    Nuinfo& u = nuinfo;
    u.lqelcc = true;
    u.lqelnc = u.lrescc = u.lresnc = u.ldiscc = u.ldisnc = u.lchacc = u.lchanc = false;
  }
  // An external event in the nucleon rest frame: nu_mu n -> mu- p plus the given extra
  // hadron-table indices, or the given leading products in place of mu- p.
  static void external_event(const std::vector<int>& extra,
                             const std::vector<int>& leading = {11, 1}) {
    Ndnicm& d = ndnicm;
    d.nuclid = -1;
    d.ndnitr = 8;
    d.etndni(0) = 5;
    d.pxndni(0) = d.pyndni(0) = 0;
    d.pzndni(0) = 5;
    d.amndni(0) = 0;
    d.lnitdc = false;
    std::vector<int> codes = leading;
    codes.insert(codes.end(), extra.begin(), extra.end());
    d.ncdcsc = static_cast<int>(codes.size());
    for (int i = 1; i <= d.ncdcsc; ++i) {
      const int k = codes[i - 1];
      const double m = part.am(k);
      const double px = 0.05 * i, py = -0.03 * i, pz = 1.5 - 0.1 * i;
      d.kncdcs(i) = k;
      d.amndni(i) = m;
      d.pxndni(i) = px;
      d.pyndni(i) = py;
      d.pzndni(i) = pz;
      d.etndni(i) = std::sqrt(m * m + px * px + py * py + pz * pz);
      d.irndni(i) = 0;
    }
  }

  test::CascadeEventRecords records_;
  Saved<Nucpot> np_{nucpot};
  Saved<Nucsft> sf_{nucsft};
  Saved<Incpot> ic_{incpot};
  Saved<Ncdnvp> dn_{ncdnvp};
  Saved<Cmpisg> pi_{cmpisg};
  Saved<Ndnicm> dc_{ndnicm};
  Saved<Nikncm> nk_{nikncm};
  Saved<Nuinfo> nu_{nuinfo};
  Saved<Nuxsnc> nx_{nuxsnc};
  Saved<Spcsmp> sp_{spcsmp};
  Saved<Hadflg> hd_{hadflg};
  test::ChainModelRecords chain_;
};

TEST_F(NeutrinoCollision, APauliBlockedNucleonRejectsTheCollisionAndAsksForARepeat) {
  quasi_elastic_only();
  for (bool tape : {false, true}) {
    SCOPED_TRACE(tape ? "external" : "internal");
    collision(kNumu, 8, tape ? 5.0 : 2.0);
    nucgeo.defnuc(1, 2) = 100; // every proton blocked
    ndnicm.nuclid = 1;
    if (tape) external_event({});
    const Parnuc before = parnuc;
    Args a;
    neutrino(a, tape);
    EXPECT_TRUE(a.ltrnxt);
    EXPECT_EQ(parnuc.npnuc, 2);
    EXPECT_EQ(parnuc.ennuc(2), before.ennuc(2));
    EXPECT_FALSE(nucflg.lnusct);
    EXPECT_EQ(cmblnc.lnupau, !tape); // external events are not repeated
    EXPECT_EQ(a.icycl, 0);
    EXPECT_EQ(nucgii.nuscin(2), 0);
  }
  // Accepted: the muon and the proton join the list, the hole is recorded.
  collision(kNumu, 8, 2.0);
  ndnicm.nuclid = 1;
  Args a;
  neutrino(a, false);
  ASSERT_FALSE(a.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 4);
  EXPECT_EQ(a.icycl, 1);
  EXPECT_EQ(a.nhole, 1);
  EXPECT_EQ(nucgii.nuscin(2), 1);
  EXPECT_EQ(nucgii.isctyp(1, 2), -1000 * kNumu - 8);
  EXPECT_EQ(a.erecmn, 0);
  for (int kp = 3; kp <= 4; ++kp) {
    EXPECT_EQ(parnuc.crrpan(kp), 0); // struck neutron
    EXPECT_EQ(parnuc.crrpap(kp), 100);
    EXPECT_EQ(parnuc.krfnuc(kp), 1);
    EXPECT_EQ(parnuc.ilinuc(kp, 2), 1);
  }
}

TEST_F(NeutrinoCollision, CalledWithoutItsChannelTheHandlerStops) {
  collision(kNumu, 8, 2.0);
  Args a;
  const test::Outcome out = test::run([&] {
    nuncln(a.ikpmx, a.krflin, 1.0, a.erecmn, a.lbimpc, a.icycl, a.nhole, a.nprot, a.nneut, a.npro0,
           a.nneu0, a.ltrnxt, false);
  });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("NUNCLN", " STOP:NUNCLN-NOT-LNUSCT")),
            std::string::npos);
}

TEST_F(NeutrinoCollision, NeutralKaonsComeAsAK0AndAnAntiK0) {
  int single[2] = {0, 0};
  for (int n = 0; n < 40; ++n) {
    for (const std::vector<int>& extra : {std::vector<int>{19, 12, 15, 17}, std::vector<int>{19}}) {
      collision(kNumu, 8, 5.0);
      external_event(extra);
      Args a;
      neutrino(a, true);
      ASSERT_FALSE(a.ltrnxt);
      int k0 = 0, ak0 = 0;
      for (int kp = 3; kp <= parnuc.npnuc; ++kp) {
        k0 += parnuc.kpnucl(kp) == 24;
        ak0 += parnuc.kpnucl(kp) == 25;
      }
      if (extra.size() > 1) {
        EXPECT_EQ(k0, 1);
        EXPECT_EQ(ak0, 1);
      } else {
        ++single[k0];
      }
    }
  }
  EXPECT_GT(single[0], 5); // a single one is either
  EXPECT_GT(single[1], 5);
}

// Products whose particle code differs from their hadron-table index (hyperons beyond the
// Sigma0, charmed hadrons) join the cascade list by hadron-table index, with the potential of
// their family, as every other product does.
TEST_F(NeutrinoCollision, HyperonsAndCharmedHadronsJoinTheListByHadronTableIndex) {
  struct Case {
    const char* name;
    int kh;                 // the hadron whose particle code differs from its index
    std::vector<int> other; // the other products after the muon
  };
  const Case cases[] = {
      {"Xi0 K+ K0", kpxsi0, {15, 24}},
      {"Xi- K+ K+", kpxsim, {15, 15}},
      {"Omega- K+ K+ K0", 109, {15, 15, 24}},
      {"anti-Sigma- p p", 99, {1, 1}},
      {"Lambda_c+", 137, {}},
      {"D+ n", 117, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(part.kptoip(c.kh), c.kh); // a case that the two conventions tell apart
    collision(kNumu, 8, 5.0);
    std::vector<int> leading = {11, c.kh};
    leading.insert(leading.end(), c.other.begin(), c.other.end());
    external_event({}, leading);
    Args a;
    neutrino(a, true);
    ASSERT_FALSE(a.ltrnxt) << "the collision was not made";
    ASSERT_EQ(parnuc.npnuc, 2 + static_cast<int>(leading.size()));
    int kp = 3;
    while (kp <= parnuc.npnuc && parnuc.kpnucl(kp) != c.kh) ++kp;
    ASSERT_LE(kp, parnuc.npnuc) << "hadron-table index " << c.kh << " not listed";
    // Its own mass, on the shell of the momentum it carries.
    const double m = part.am(c.kh);
    const double p2 = parnuc.pxnucl(kp) * parnuc.pxnucl(kp) +
                      parnuc.pynucl(kp) * parnuc.pynucl(kp) + parnuc.pznucl(kp) * parnuc.pznucl(kp);
    EXPECT_NEAR(parnuc.ennuc(kp) * parnuc.ennuc(kp) - p2, m * m, 1e-9);
    EXPECT_NEAR(parnuc.pnucl(kp), std::sqrt(p2), 1e-12);
    // The well of a hadron that is not a nucleon: the third binding energy, and the
    // potential of its family at the production point.
    EXPECT_EQ(parnuc.bstnuc(kp), nucgeo.bnenrg(3, 2));
    EXPECT_GT(parnuc.ekfnuc(kp), -100);
    EXPECT_GT(parnuc.taufpa(kp), 0);
  }
}

TEST_F(NeutrinoCollision, ADeltaPlusDecaysToAProtonAndANeutralPionInTwoThirds) {
  Nuinfo& u = nuinfo;
  u.lqelcc = u.lqelnc = u.lresnc = u.ldiscc = u.ldisnc = u.lchacc = u.lchanc = false;
  u.lrescc = true;
  nucflg.lrsrei = false;
  const int n = 900;
  int p_pi0 = 0, n_piplus = 0;
  for (int ev = 0; ev < n; ++ev) {
    collision(kNumu, 8, 3.0);
    ndnicm.nuclid = 10 * 2;
    Args a;
    neutrino(a, false);
    ASSERT_EQ(ndnicm.ncdcsc, 3);
    ASSERT_EQ(hadflg.jresoj(1) == 54 || hadflg.jresoj(1) == 0, true);
    if (ndnicm.kncdcs(2) == 1 && ndnicm.kncdcs(3) == 23) ++p_pi0;
    if (ndnicm.kncdcs(2) == 8 && ndnicm.kncdcs(3) == 13) ++n_piplus;
  }
  EXPECT_EQ(p_pi0 + n_piplus, n);
  // Binomial with p = 2/3: four standard deviations.
  EXPECT_NEAR(p_pi0, n * 2.0 / 3, 4 * std::sqrt(n * 2.0 / 9));
  // With re-interacting resonances the Delta stays one product.
  nucflg.lrsrei = true;
  collision(kNumu, 8, 3.0);
  ndnicm.nuclid = 20;
  Args a;
  neutrino(a, false);
  EXPECT_EQ(ndnicm.ncdcsc, 2);
  EXPECT_EQ(ndnicm.kncdcs(2), 54);
}

TEST_F(NeutrinoCollision, AnAntiDeltaStopsTheRun) {
  Nuinfo& u = nuinfo;
  u.lqelcc = u.lqelnc = u.lresnc = u.ldiscc = u.ldisnc = u.lchacc = u.lchanc = false;
  u.lrescc = true;
  nucflg.lrsrei = false;
  // A muon of charge +13 turns the resonance of nu_mu n into the anti-Delta slot 68.
  part.ich(11) = 13;
  collision(kNumu, 8, 3.0);
  ndnicm.nuclid = 20;
  Args a;
  const test::Outcome out = test::run([&] { neutrino(a, false); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(slurp("fort.11").find(" Abort called from NUNCLN reason UNKNOWN DELTA Run stopped!"),
            std::string::npos);
}

TEST_F(NeutrinoCollision, TheLeptonHandlerRejectsABlockedProtonAndKeepsTheMuonsCoulombEnergy) {
  constexpr int kMu = 11;
  collision(kMu, 1, 0.5);
  bool below = true;
  liknst(kMu, 1, 1, 0.5, nucge2.pprwll, true, below); // the cross section's set-up
  nucgeo.defnuc(1, 2) = 100;
  const Parnuc before = parnuc;
  Args a;
  lepton(a);
  EXPECT_TRUE(a.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 2);
  EXPECT_EQ(parnuc.ennuc(1), before.ennuc(1));
  EXPECT_FALSE(cmblnc.lnupau); // no repeat of the target choice
  EXPECT_FALSE(nucflg.llpsct);
  // Accepted: the muon keeps as potential energy its Coulomb energy at the production shell,
  // whatever share of the initial Coulomb energy it was given.
  collision(kMu, 1, 0.5);
  nucge3.isfcol = 5;
  liknst(kMu, 1, 1, 0.5, nucge2.pprwll, true, below);
  Args b;
  lepton(b);
  ASSERT_FALSE(b.ltrnxt);
  ASSERT_EQ(parnuc.npnuc, 4);
  const int lep = parnuc.kpnucl(3) == kMu ? 3 : 4, pro = 7 - lep;
  EXPECT_EQ(parnuc.kpnucl(pro), 1);
  const int s = parnuc.isfnuc(lep);
  EXPECT_EQ(parnuc.ekfnuc(lep), blnkcm.dget(s + ncsfta.isfcot(2)));
  EXPECT_EQ(parnuc.bstnuc(lep), 0);
  EXPECT_EQ(parnuc.bstnuc(pro), nucgeo.bnenrg(1, 2));
  EXPECT_EQ(b.nhole, 1);
}

// Whole interactions through the dispatcher: nothing but what came in leaves. Hyperons beyond
// the Sigma0 and charmed hadrons, whose particle code differs from their hadron-table index,
// are followed through the nucleus and leave it like any other product; the charm channel
// alone makes one in every event. So does a tau neutrino (index 133, code 43), as projectile
// and as the outgoing tau lepton or neutrino.
TEST_F(NeutrinoCollision, InteractionsThroughTheDispatcherKeepTheBalance) {
  struct Case {
    const char* name;
    int nu, mat, a, z;
    double e;
    int channels;     // channel digits: quasi-elastic, resonance, deep-inelastic, charm
    bool charm_decay; // charmed hadrons decayed by the generator
    int events;
    int apart; // least number of events with such a product
  };
  const Case cases[] = {{"all on carbon", kNumu, kCarbonMat, 12, 6, 2.0, 3333, true, 100, 0},
                        {"all on iron", kNumu, kIronMat, 56, 26, 10.0, 3333, true, 100, 0},
                        {"charm on iron", kNumu, kIronMat, 56, 26, 10.0, 2000, false, 15, 15},
                        {"tau on iron", kNutau, kIronMat, 56, 26, 10.0, 3333, false, 15, 15}};
  Saved<Parevt> pe{parevt};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parevt.lchdcy = c.charm_decay;
    int apart = 0;
    for (int ev = 0; ev < c.events; ++ev) {
      genstk.np0 = genstk.np = 0;
      parevt.levfin = false;
      const test::Outcome out =
          test::run([&] { precll(c.nu * 10000 + c.channels, c.e, c.e, 0, 0, 1, 1.0, c.mat); });
      if (out.stopped) {
        rt::close_all_units();
        // The products of an accepted collision need the cascade's tracking of list particles.
        if (slurp("fort.11").find("CASCADE TRACKING NOT AVAILABLE") != std::string::npos)
          GTEST_SKIP() << "the tracking of cascade particles is not built";
        FAIL() << "the interaction stopped the run";
      }
      const test::Balance b = test::event_balance();
      ASSERT_EQ(b.a, c.a) << ev;
      ASSERT_EQ(b.z, c.z) << ev;
      const double e0 = c.e + mnuc(c.a, c.z);
      ASSERT_NEAR(b.e, e0, 1e-6 * e0) << ev;
      ASSERT_NEAR(b.px, 0, 1e-6 * e0) << ev;
      ASSERT_NEAR(b.py, 0, 1e-6 * e0) << ev;
      ASSERT_NEAR(b.pz, c.e, 1e-6 * e0) << ev;
      bool differs = false;
      for (int k = genstk.np0 + 1; k <= genstk.np; ++k)
        differs = differs || part.iptokp(genstk.kpart(k)) != genstk.kpart(k);
      apart += differs;
    }
    EXPECT_GE(apart, c.apart);
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  EXPECT_EQ(err.find(" *** NUNCLN: Issu,Iccu,Ibbu"), std::string::npos);
  EXPECT_EQ(err.find(" *** Nuncsc: failure!!!"), std::string::npos);
}

} // namespace
} // namespace voran
