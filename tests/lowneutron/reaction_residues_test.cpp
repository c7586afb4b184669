// The residues of low-energy neutron reactions, counted once, at the reaction: every nucleus a
// point-wise reaction leaves (the light ones, the heavy residue, what an unbound residue breaks
// into) reaches the residual-nuclei record of the collision, the target's own recoil never; the
// transported products of a collision, point-wise or group-wise, are marked so that they are not
// counted again where they stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "lowneutron/constant_pointwise_set.hpp"
#include "lowneutron/kasneu.hpp"
#include "lowneutron/pointwise.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/xsread.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/rsnccm.hpp"
#include "records/thrscm.hpp"
#include "scoring/stprnc.hpp"
#include "support/neutron_library.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"
#include "support/tempdir.hpp"
#include "transport/stepping_support.hpp"

namespace voran {
namespace {

constexpr double kMn = 0.93956563;
constexpr long kSetWord = 6000; // pool word before the fixture set

struct Collision {
  int ig = 0;
  double ekneu = 0, planeu = 0, u = 0, v = 0.6, w = 0.8, wate = 1;
  double wratio = 1, weiref = 2e15, wninou = 0, wcinou = 0, wfiss = 0, wrsnc = 0;
  double tkniel = 0, tkrnie = 0, tkedpa = 0;
  bool lfsslw = false, lrsncs = true, lexplc = false, lcnene = true, lcnint = true;
  explicit Collision(double e) : ekneu(e), planeu(std::sqrt(e * (e + 2 * kMn))) {}
};

using Nuclei = std::vector<std::pair<int, int>>; // (A, Z), sorted

class PointwiseResidues : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    reset_particle_tables();
    derive_particle_properties();
    lwnpwx = Lwnpwx{};
    genstk.np = genstk.np0 = 0;
    fheavy.npheav = 0;
    thrscm.ethrij(1) = 1e-4;
    lowneu.tmnmln(1) = 293;
    lowneu.klnrnc(1) = 1;
    fl64in(12345, 678, 0, 0);
  }
  void TearDown() override {
    blnkcm.zero_words(kSetWord, kSetWord + 800);
    TempDirTest::TearDown();
  }
  // A set of nuclide za with channels of constant cross sections between 1e-11 and 0.02 GeV,
  // no angular data; with levels, a discrete-inelastic table of levels at 1 and 2.5 MeV.
  static void medium_of(int za, const std::vector<std::pair<int, float>>& ch, bool levels) {
    lwnpwx = Lwnpwx{};
    lowneu.icnmed(1) = 1000 * test::constant_pointwise_set(za, ch, levels, kSetWord);
  }
  void collide(Collision& c) {
    resnuc.ichbln = 0;
    evepwn(c.ig, c.ekneu, c.planeu, c.u, c.v, c.w, c.wate, 1, 1, 1, igsec.data(), c.wratio,
           c.weiref, c.wninou, c.wcinou, c.wfiss, c.wrsnc, c.tkniel, c.tkrnie, c.tkedpa, c.lfsslw,
           c.lrsncs, c.lexplc, c.lcnene, c.lcnint);
  }
  // The nuclei the collision hands to the residual-nuclei scoring, as the low-energy neutron
  // loop records them (none when the collision leaves nothing to score).
  static Nuclei counted(const Collision& c) {
    Nuclei n;
    if (!c.lrsncs) return n;
    stprnc(0, 0, 0, 3, c.wrsnc, -1006);
    for (int k = 1; k <= rsnccm.nprsdl; ++k) {
      EXPECT_EQ(rsnccm.wersdl(k), c.wrsnc);
      n.emplace_back(rsnccm.iarsdl(k), rsnccm.izrsdl(k));
    }
    std::sort(n.begin(), n.end());
    return n;
  }
  std::vector<int> igsec = std::vector<int>(dimpar::mxp + 1, 0);
  test::Saved<Lowneu> s_l_{lowneu};
  test::Saved<Lwnpwx> s_w_{lwnpwx};
  test::Saved<Resnuc> s_r_{resnuc};
  test::Saved<Cmblnc> s_c_{cmblnc};
  test::Saved<Genstk> s_g_{genstk};
  test::Saved<Fheavy> s_f_{fheavy};
  test::Saved<Paprop> s_p_{paprop};
  test::Saved<Thrscm> s_t_{thrscm};
  test::Saved<Rm64cm> s_rng_{rm64cm};
  test::Saved<Rsnccm> s_rs_{rsnccm};
};

// Each reaction hands over every nucleus it leaves, at the reaction and with the neutron's
// weight: the light products, the heavy residue, and for an unbound residue what it breaks into
// (5Li a proton and an alpha, 5He an alpha); the target that merely recoils from elastic or
// inelastic scattering is none, but a level that breaks up (its row's flag -LR: B-10's level at
// 6.025 MeV into alpha + 6Li, as its evaluation says) hands over what it breaks into. Together
// with the neutrons out they hold the baryons in.
TEST_F(PointwiseResidues, EveryReactionCountsItsResiduesOnceAndNoRecoil) {
  struct Case {
    int za, channel; // with channel 3, the level channel 7 too
    bool levels;
    Nuclei want;
    int neutrons;    // neutrons out
    int breakup = 0; // the flag LR given to the first level, put at 6.025 MeV
  };
  const Case cases[] = {
      {180400, 2, false, {}, 1},                  // elastic: the argon recoil is no product
      {180400, 3, true, {}, 1},                   // inelastic to a level: neither
      {180400, 6, false, {{41, 18}}, 0},          // capture
      {180400, 4, false, {{39, 18}}, 2},          // (n,2n)
      {180400, 64, false, {{1, 1}, {40, 17}}, 0}, // (n,p)
      {180400, 68, false, {{4, 2}, {37, 16}}, 0}, // (n,alpha)
      {180400, 67, false, {{3, 2}, {38, 16}}, 0}, // (n,3He)
      {180400, 66, false, {{3, 1}, {38, 17}}, 0}, // (n,t)
      {30060, 58, false, {{3, 1}, {3, 2}}, 1},    // (n,n 3He): the triton left
      {30060, 4, false, {{1, 1}, {4, 2}}, 2},     // (n,2n): 5Li, unbound
      {30060, 53, false, {{1, 1}, {4, 2}}, 1},    // (n,np): 5He, unbound
      {30060, 64, false, {{1, 1}, {6, 2}}, 0},    // (n,p): 6He, bound
      {50100, 3, true, {{4, 2}, {6, 3}}, 1, 22},  // a level breaking up into alpha + 6Li
  };
  for (const Case& cs : cases) {
    if (cs.channel == 3)
      medium_of(cs.za, {{3, 1.0f}, {7, 1.0f}}, cs.levels);
    else
      medium_of(cs.za, {{cs.channel, 0.5f}}, cs.levels);
    if (cs.breakup != 0) {
      // the first level's row: its energy (GeV) and its first branching word
      const long kstart = lwnpwx.kinpwx(lowneu.icnmed(1) / 1000);
      blnkcm.fset(kstart + 2, 6.025e-3f);
      blnkcm.fset(kstart + 3, static_cast<float>(-cs.breakup));
    }
    const int a = cs.za % 10000 / 10;
    for (int i = 0; i < 5; ++i) {
      Collision c(0.019); // above every threshold of the table

      collide(c);
      ASSERT_TRUE(c.lcnint);
      const Nuclei got = counted(c);
      EXPECT_EQ(got, cs.want) << cs.za << " channel " << cs.channel;
      EXPECT_EQ(c.lrsncs, !cs.want.empty()) << cs.za << " channel " << cs.channel;
      int baryons = 0;
      for (const auto& [ia, iz] : got) baryons += ia;
      // An unbound residue breaks up into the nuclei counted and neutrons.
      int nout = c.wate > 0 ? 1 : 0;
      for (int k = 1; k <= genstk.np; ++k) nout += genstk.kpart(k) == 8 ? 1 : 0;
      if (cs.za != 30060) {
        EXPECT_EQ(nout, cs.neutrons) << cs.za << " channel " << cs.channel;
        if (!cs.want.empty())
          EXPECT_EQ(baryons + nout, a + 1) << cs.za << " channel " << cs.channel;
      }
    }
  }
}

// Every product of a collision but its neutrons and photons is marked counted at the reaction:
// the light nuclei and the residue are counted there, and recoils are no products.
TEST(ReactionResidues, EveryProductButNeutronsAndPhotonsIsMarkedCounted) {
  for (const int code : {1, -3, -4, -5, -6, -(7 + 100 * 8 + 100000 * 4),
                         -(7 + 100 * 56 + 100000 * 26), -(7 + 100 * 14 + 100000 * 6)})
    EXPECT_TRUE(pwlcnd(code)) << code;
  for (const int code : {8, 7}) EXPECT_FALSE(pwlcnd(code)) << code;
}

// The deposited recoil of point-wise hydrogen scattering stays in the residual record for its
// deposit and is still no residue; capture's deuteron is one, with the neutron's weight.
TEST_F(PointwiseResidues, HydrogenRecoilsAreNeverCountedTheCaptureDeuteronIs) {
  lwnpwx = Lwnpwx{};
  const int k = ++lwnpwx.nmpwxs;
  lwnpwx.iazpwx(k) = 10010;
  lwnpwx.tmppwx(k) = 293;
  lwnpwx.emnpwx(k) = 1e-14;
  lwnpwx.emxpwx(k) = 0.02;
  lwnpwx.kngpwx(k) = lwnpwx.kinpwx(k) = lwnpwx.kicpwx(k) = -1;
  lowneu.icnmed(1) = 1000 * k + 1;
  for (const double ethr : {1.0, 1e-30}) { // every recoil deposited, then every one emitted
    thrscm.ethrij(1) = ethr;
    int deposited = 0, captured = 0;
    for (int i = 0; i < 20000 && !(deposited > 10 && captured > 0); ++i) {
      Collision c(i % 2 == 0 ? 1e-4 : 1e-9);
      collide(c);
      const Nuclei got = counted(c);
      if (c.wate == 0) {
        ++captured;
        EXPECT_EQ(got, (Nuclei{{2, 1}}));
        EXPECT_EQ(c.wrsnc, 1);
      } else {
        EXPECT_EQ(got, Nuclei{}) << "recoil threshold " << ethr;
        EXPECT_FALSE(c.lrsncs);
        if (ethr == 1.0 && c.ekneu < 1e-4 && resnuc.ibres == 1) ++deposited;
      }
    }
    EXPECT_GT(captured, 0);
    if (ethr == 1.0) EXPECT_GT(deposited, 10);
  }
}

// Group-wise scattering on hydrogen makes recoil protons, which the low-energy neutron loop
// stacks; they are marked counted (no products), so that the stop does not count them as 1H.
class GroupHydrogenResidues : public test::SteppingTest {
protected:
  static constexpr long kLibraryStart = 1000001;
  void SetUp() override {
    SteppingTest::SetUp();
    test::fresh_lowneu();
    lowneu.nmgp = 5;
    lowneu.nmtg = 7;
    lownpt = Lownpt{};
    lwnpwx = Lwnpwx{};
    test::FixtureLibrary lib;
    lib.media = {{"HYDROGEN", 1, -2, 296, 20.0}};
    lib.write("neuxsc.bin");
    qvzmat.amss(kIron) = 1.008; // the slab's material is taken as hydrogen
    lowneu.iclmed = 1;
    lowneu.neumed(kIron) = 1;
    chlwnt.titlow(1) = "HYDROGEN";
    lowneu.id1med(1) = 1;
    lowneu.id2med(1) = -2;
    lowneu.id3med(1) = 296;
    lowneu.neumed(1) = 2;
    lowneu.neumed(2) = 3;
    addrcm.kblnkl = kLibraryStart;
    xsread(9);
    lowneu.atolow(1) = 0.1;
    lowneu.igrthn = 5;
    lowneu.igtmrt.fill(6);
    lowneu.ngctff = 6;
    lowneu.enlnth(1) = 2.5e-11;
    for (int m = 0; m <= dimpar::mxxmdf; ++m) lowneu.vllnth(1, m) = 2.2e5;
    addrcm.kgcbgn = addrcm.kglbgn = addrcm.kgdbgn = 0;
    qvzstk.npqvza = 0;
    qvzstk.igroun = 0;
    paprop.amdisc(8) = 0;
    thrscm.ethrij(1) = 1e-4; // recoils above 2 keV are transported
    test::clear_scoring_calls();
  }
  void TearDown() override {
    qvzstk.npqvza = 0;
    blnkcm.zero_words(kLibraryStart, addrcm.kblnkl + 2);
    SteppingTest::TearDown();
  }
  test::Saved<Lowneu> s1_{lowneu};
  test::Saved<Lownpt> s2_{lownpt};
  test::Saved<Chlwnt> s3_{chlwnt};
  test::Saved<Lwnpwx> s4_{lwnpwx};
  test::Saved<Addrcm> s5_{addrcm};
  test::Saved<Qvzstk> s6_{qvzstk};
  test::Saved<Qvzmat> s7_{qvzmat};
};

TEST_F(GroupHydrogenResidues, RecoilProtonsAreStackedMarkedCounted) {
  ASSERT_TRUE(lowneu.lrecpr(1));
  int protons = 0;
  for (int h = 0; h < 50; ++h) {
    double ekin = 0.01, pla = std::sqrt((2 * paprop.am(8) + ekin) * ekin), wate = 1;
    double u = 0, v = 0, w = 1, x = 0, y = 0, z = 20;
    int llo = 1, mreg = kTarget, ierr = 0;
    bool ldcynt = false;
    const int np0 = qvzstk.npqvza;
    kasneu(ekin, pla, wate, u, v, w, x, y, z, llo, mreg, ldcynt, ierr);
    ASSERT_EQ(ierr, 0);
    for (int t = np0 + 1; t <= qvzstk.npqvza; ++t) {
      if (qvzstk.iloqvz(t) != 1) continue;
      ++protons;
      EXPECT_TRUE(qvzstk.lcntrk(t)) << "proton " << t;
    }
    if (qvzstk.npqvza > 30000) qvzstk.npqvza = 0;
  }
  EXPECT_GT(protons, 10);
}

} // namespace
} // namespace voran
