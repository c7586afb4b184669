// The level scheme of the cascade nucleus, the level and Fermi momentum of struck nucleons, the
// commitment of their holes and the direction of their Fermi momentum.
#include "cascade/nucleon_levels.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cascade/cascade_fixture.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "numerics/random.hpp"
#include "records/incpot.hpp"
#include "records/rm64cm.hpp"
#include "records/tmplev.hpp"

namespace voran {
namespace {

class NucleonLevels : public test::CascadeFixture {
protected:
  test::Saved<Tmplev> tl_{tmplev};
  test::Saved<Rm64cm> rn_{rm64cm};

  // Synthetic level tables of z protons and n neutrons in slot 2 (level j of kind i: energy
  // 0.001 j, radius 1 + 0.1 j + i), as the tabulation stores them.
  static void synthetic_levels(int z, int n, bool unpaired) {
    constexpr long base = 5000000;
    auto& t = ncsfta;
    currpt.iptcur = 2;
    t.isflvt(2) = base, t.isfrlt(2) = base + 400, t.isfret(2) = base + 800;
    t.isfeet(2) = base + 1200;
    nuclev.lunprl(1, 2) = nuclev.lunprl(2, 2) = unpaired;
    const int lz = unpaired ? z : (z + 1) / 2, ln = unpaired ? n : (n + 1) / 2;
    for (int i = 1; i <= 2; ++i) {
      const int nl = i == 1 ? lz : ln;
      const long off = i == 1 ? 0 : lz;
      for (int j = 1; j <= nl; ++j) {
        blnkcm.dset(t.isflvt(2) + off + j, 0.001 * j);
        blnkcm.dset(t.isfrlt(2) + off + j, 1 + 0.1 * j + i);
        blnkcm.dset(t.isfret(2) + off + j, 0.0);
        blnkcm.dset(t.isfeet(2) + off + j, 1.0);
      }
    }
    nclvst(z + n, z);
  }

  // The collision point of struck nucleon n of kind i in shell s, as the tracking prepares it.
  static void point(int n, int s, int i) {
    auto& g = nucgeo;
    g.isftaj(n, 2) = s;
    g.ekfimj(n, 2) = fekfnc(s, i);
    g.pfrimj(n, 2) = fpfrnc(s, i);
  }
  static double radius(int s) { return pool_double(ncsfta.isfrat(2) + s); }
};

TEST_F(NucleonLevels, LevelCountsAndTheHalfFilledLastLevel) {
  struct Case {
    int z, n;
    bool unpaired;
    int navnuc, nlsnuc, mark;
  };
  const Case cases[] = {
      {7, 7, false, 4, 1, Nuclev::khalf}, {8, 8, false, 4, 2, 0}, {7, 7, true, 7, 1, 0}};
  for (const Case& c : cases) {
    synthetic_levels(c.z, c.n, c.unpaired);
    nclvin();
    const auto& lv = nuclev;
    EXPECT_EQ(lv.navnuc(1, 2), c.navnuc) << c.z << c.unpaired;
    EXPECT_EQ(lv.nlsnuc(1, 2), c.nlsnuc) << c.z << c.unpaired;
    EXPECT_EQ(lv.jusnuc(c.navnuc, 1, 2), c.mark) << c.z << c.unpaired;
    EXPECT_EQ(lv.ntanuc(2, 2), c.n);
    EXPECT_EQ(lv.nacnuc(1, 2), c.z);
    EXPECT_EQ(lv.rusnuc(1, 2), lv.ranclv(c.navnuc, 1, 2));
    // The cumulative weights: occupation over the cube of the level radius.
    double cum = 0, mean = 0;
    const int w = c.unpaired ? 1 : 2;
    for (int j = 1; j <= c.navnuc; ++j) {
      const double r = 1 + 0.1 * j + 1, wj = j < c.navnuc ? w : c.nlsnuc;
      cum += wj / (r * r * r);
      mean += wj * 0.001 * j;
      EXPECT_NEAR(lv.cumrad(j, 1, 2), cum, 1e-15);
    }
    EXPECT_NEAR(lv.hlanuc(1, 2), mean / c.z, 1e-15);
  }
}

TEST_F(NucleonLevels, MagicShellsAndTheMagicGap) {
  auto& lv = nuclev;
  for (int k = 1; k <= 2; ++k)
    for (int m = 1; m <= 200; ++m) lv.shenuc(m, k) = 0.001 * m * m, lv.paenuc(m, k) = 0.002 * m;
  synthetic_levels(8, 9, false);
  nclvin();
  EXPECT_EQ(lv.magnuc(1, 2), 2);
  EXPECT_EQ(lv.mgsnuc(1, 1, 2), 0);
  EXPECT_EQ(lv.mgsnuc(2, 1, 2), 0);
  EXPECT_NEAR(lv.defmag(1, 2), 0.001 * (81 - 64) + 0.016, 1e-15);
  EXPECT_EQ(lv.magnuc(2, 2), 3);
  EXPECT_EQ(lv.mgsnuc(3, 2, 2), -2);
  EXPECT_EQ(lv.defmag(2, 2), 0.0);
  // A gap that would be negative is no gap.
  lv.shenuc(9, 1) = -1;
  nclvin();
  EXPECT_EQ(lv.defmag(1, 2), 0.0);
  // Beyond the last magic number the shell index is kept.
  lv.magnuc(2, 2) = 5;
  synthetic_levels(8, 190, false);
  EXPECT_EQ(lv.magnuc(2, 2), 5);
  EXPECT_EQ(lv.magnuc(1, 2), 2);
}

TEST_F(NucleonLevels, LevelWithoutRadiusStops) {
  synthetic_levels(6, 6, false);
  blnkcm.dset(ncsfta.isfrlt(2) + 2, 0.0);
  std::string err;
  EXPECT_NE(stop_status([] { nclvst(12, 6); }, err), 0);
  EXPECT_NE(err.find("NCLVST"), std::string::npos);
}

TEST_F(NucleonLevels, RefusalsOfStruckNucleons) {
  tabulate(14, 7, 1);
  auto& lv = nuclev;
  auto& g = nucgeo;
  nclvin();
  // A point beyond the highest level held: refused without a random number.
  const int s = 4;
  point(1, s, 1);
  lv.rusnuc(1, 2) = 0.5 * radius(s - 1);
  const Rm64cm before = rm64cm;
  EXPECT_EQ(pfnclv(1, true), -1e30);
  const double next = flrndm();
  rm64cm = before;
  EXPECT_EQ(flrndm(), next);
  // No nuclear structure in the slot: momentum 0 and no Pauli threshold.
  nclvin();
  nucflg.lpntrg() = true;
  g.defnuc(1, 2) = g.defnuc(2, 2) = 0.01;
  EXPECT_EQ(pfnclv(1, true), 0.0);
  EXPECT_EQ(g.defnuc(1, 2), 0.0);
  EXPECT_EQ(g.defnuc(2, 2), 0.0);
  nucflg.lpntrg() = false;
  // Only the half-filled last proton level is admissible and a proton of this collision
  // already took it: the choice is exhausted.
  const double r = radius(s - 1);
  ASSERT_GT(r, 0.0);
  for (int j = 1; j < lv.navnuc(1, 2); ++j) lv.ranclv(j, 1, 2) = 0.5 * r;
  lv.ranclv(lv.navnuc(1, 2), 1, 2) = 2 * r;
  nclvin();
  ASSERT_EQ(lv.nlsnuc(1, 2), 1);
  lv.nprnuc(2) = 1;
  lv.iprnuc(1, 2) = 1;
  lv.jprnuc(1, 2) = lv.navnuc(1, 2);
  point(2, s, 1);
  EXPECT_EQ(pfnclv(1, false), -200.0);
  // A neutron struck before does not block a proton.
  lv.iprnuc(1, 2) = 2;
  EXPECT_NE(pfnclv(1, false), -200.0);
}

// A paired level of which one nucleon was taken earlier in the event offers its second one,
// which is refused half of the time: in the first event of a nucleus as in every later one.
TEST_F(NucleonLevels, SecondNucleonOfAPairRefusedHalfTheTimeInEveryEvent) {
  tabulate(16, 8, 1);
  auto& lv = nuclev;
  const int s = 4;
  const double r = radius(s - 1);
  ASSERT_GT(r, 0.0);
  const int top = lv.navnuc(1, 2);
  ASSERT_EQ(lv.nlsnuc(1, 2), 2);
  // Only the top proton level is admissible from the point.
  for (int j = 1; j < top; ++j) lv.ranclv(j, 1, 2) = 0.5 * r;
  lv.ranclv(top, 1, 2) = 2 * r;
  nucflg.lprabs = nucflg.lftcac = chnglb.lglcur = false;
  lv.inuclv(2) = 0;
  for (int event = 1; event <= 3; ++event) {
    nclvin();
    ASSERT_EQ(lv.inuclv(2), event);
    // The first proton of the top level, committed.
    lv.nprnuc(2) = 1;
    lv.iprnuc(1, 2) = 1;
    lv.jprnuc(1, 2) = top;
    tmplev.nmshll(1, 2) = 2;
    tmplev.radscb(1, 2) = 1.0;
    tmplev.nlevel(2) = 2;
    fxnclv(0.0);
    ASSERT_EQ(lv.jusnuc(top, 1, 2), -event);
    constexpr int n = 4000;
    int refused = 0;
    for (int k = 0; k < n; ++k) {
      point(1, s, 1);
      const double p = pfnclv(1, true);
      if (p == -1e30)
        ++refused;
      else
        ASSERT_GE(p, 0.0);
      ASSERT_EQ(lv.jprnuc(1, 2), top);
    }
    EXPECT_NEAR(refused / double(n), 0.5, 0.04) << "event " << event;
  }
}

// Unpaired levels: striking a level whose partner level was emptied earlier in the same event
// breaks a pair (the pairing energy joins the Pauli threshold); a partner emptied in an earlier
// event reads as untouched, so that an event does not depend on the events before it.
TEST_F(NucleonLevels, PairingOfUnpairedLevelsCountsOnlyThisEvent) {
  nuclev.nmnunp(1) = 3; // two protons on levels of their own
  tabulate(4, 2, 1);
  auto& lv = nuclev;
  ASSERT_TRUE(lv.lunprl(1, 2));
  ASSERT_EQ(lv.navnuc(1, 2), 2);
  lv.irtdgn = 0;
  incpot.lunrnf = false;
  for (int m = 1; m <= 200; ++m) lv.paenuc(m, 1) = 0.003;
  auto commit_level_one = [&] {
    lv.nprnuc(2) = 1;
    lv.iprnuc(1, 2) = 1;
    lv.jprnuc(1, 2) = 1;
    tmplev.nmshll(1, 2) = 1;
    tmplev.radscb(1, 2) = 5e-16;
    tmplev.nlevel(2) = 1;
    fxnclv(0.0);
  };
  // The Pauli threshold of a proton struck from level 2, the partner of level 1.
  auto threshold_of_level_two = [&] {
    for (int k = 0; k < 10000; ++k) {
      point(1, 1, 1);
      if (pfnclv(1, true) >= 0 && lv.jprnuc(1, 2) == 2) return nucgeo.defnuc(1, 2);
    }
    ADD_FAILURE() << "level 2 never struck";
    return -1.0;
  };
  nclvin();
  const double untouched = threshold_of_level_two();
  commit_level_one();
  const double broken = threshold_of_level_two();
  EXPECT_NEAR(broken - untouched, 0.003, 1e-12);
  nclvin();
  EXPECT_EQ(threshold_of_level_two(), untouched);
  // The pair broken in one event does not reach the first collision of the next one, which
  // makes no new-collision call (a Glauber-stage collision).
  commit_level_one();
  ASSERT_NEAR(threshold_of_level_two() - untouched, 0.003, 1e-12);
  nclvin();
  double first = -1;
  for (int k = 0; k < 10000 && first < 0; ++k) {
    point(1, 1, 2);
    if (pfnclv(2, false) >= 0) first = nucgeo.defnuc(1, 2);
    lv.nprnuc(2) = 0;
  }
  EXPECT_EQ(first, untouched);
}

// A scheme of one sub-shell whose first level lies inside the collision radius: only the top
// level is admissible, so a proton struck there before exhausts the choice; with the sub-shells
// the levels beyond the radius are admissible too.
TEST_F(NucleonLevels, OneSubShellAdmitsOnlyTheTopLevel) {
  tabulate(14, 7, 1);
  auto& lv = nuclev;
  const int s = 4;
  const double r = radius(s - 1);
  ASSERT_GT(r, 0.0);
  lv.ranclv(1, 1, 2) = 0.5 * r;
  for (int j = 2; j <= lv.navnuc(1, 2); ++j) lv.ranclv(j, 1, 2) = (1 + j) * r;
  for (int nsb : {1, 19}) {
    nclvin();
    lv.nsbshl(1, 2) = nsb;
    lv.nprnuc(2) = 1;
    lv.iprnuc(1, 2) = 1;
    lv.jprnuc(1, 2) = lv.navnuc(1, 2);
    point(2, s, 1);
    if (nsb == 1)
      EXPECT_EQ(pfnclv(1, false), -200.0);
    else
      EXPECT_NE(pfnclv(1, false), -200.0);
  }
}

// The level-energy smearing below the last sub-shell closure needs a closure below the
// nucleon count: two protons on unpaired levels have none.
TEST_F(NucleonLevels, SubShellSmearingWithoutAClosureStops) {
  nuclev.nmnunp(1) = 3; // two protons sit on levels of their own
  tabulate(4, 2, 1);
  ASSERT_TRUE(nuclev.lunprl(1, 2));
  ASSERT_EQ(nuclev.navnuc(1, 2), 2);
  nuclev.irtdgn = 2;
  std::string err;
  const int status = stop_status(
      [&] {
        for (int k = 0; k < 1000; ++k) {
          nclvin();
          point(1, 1, 1);
          pfnclv(1, true);
        }
      },
      err);
  EXPECT_NE(status, 0);
  EXPECT_NE(err.find("PFNCLV"), std::string::npos);
  EXPECT_NE(err.find("3200"), std::string::npos);
}

// Under a time cut the nucleons of the saved configuration's struck list are not there any
// more, as the digit group of the formation-time option and the Glauber stage decide.
TEST_F(NucleonLevels, SavedConfigurationTakesItsNucleons) {
  tabulate(14, 7, 1);
  auto& lv = nuclev;
  const int s = 4;
  const double r = radius(s - 1);
  const int top = lv.navnuc(1, 2);
  for (int j = 1; j < top; ++j) lv.ranclv(j, 1, 2) = 0.5 * r;
  lv.ranclv(top, 1, 2) = 2 * r;
  tmpnuc.nprnsv = 1;
  tmpnuc.iprnsv(1) = 1;
  tmpnuc.jprnsv(1) = top;
  struct Case {
    bool lftcac, lglcur;
    int iftflg;
    bool taken;
  };
  const Case cases[] = {{false, false, 0, false},    {true, false, 0, true},
                        {true, false, 10000, false}, {true, false, -20000, true},
                        {true, true, 20000, false},  {true, true, 0, true}};
  for (const Case& c : cases) {
    nclvin();
    nucflg.lftcac = c.lftcac;
    nucflg.iftflg = c.iftflg;
    chnglb.lglcur = c.lglcur;
    point(1, s, 1);
    const double p = pfnclv(1, true);
    if (c.taken)
      EXPECT_EQ(p, -1e30) << c.iftflg << c.lglcur;
    else
      EXPECT_GE(p, 0.0) << c.iftflg << c.lglcur;
  }
}

TEST_F(NucleonLevels, EveryProtonCommittedLeavesNoneToStrike) {
  tabulate(12, 6, 1);
  auto& lv = nuclev;
  nclvin();
  int committed = 0;
  for (int tries = 0; tries < 100000 && lv.nacnuc(1, 2) > 0; ++tries) {
    const int s = 1 + tries % ncsfta.mrsfbn(2);
    point(1, s, 1);
    const double p = pfnclv(1, true);
    if (p < 0) continue;
    EXPECT_EQ(lv.iprnuc(1, 2), 1);
    EXPECT_GE(lv.jprnuc(1, 2), 1);
    EXPECT_LE(lv.jprnuc(1, 2), lv.navnuc(1, 2));
    EXPECT_GE(nucgeo.ekferj(1, 2), 0.0);
    nucgeo.pnfrmj(1, 2) = p;
    pfcscr(1);
    EXPECT_EQ(fxnclv(0.0), 3.141592653589793);
    ++committed;
  }
  EXPECT_EQ(committed, 6);
  EXPECT_EQ(lv.nusnuc(1, 2), 6);
  EXPECT_EQ(lv.rusnuc(1, 2), 5e-16);
  for (int s = 1; s <= ncsfta.mrsfbn(2); ++s) {
    point(1, s, 1);
    EXPECT_EQ(pfnclv(1, true), -1e30) << s;
  }
  // The neutrons are still there.
  point(1, 1, 2);
  bool found = false;
  for (int k = 0; k < 100 && !found; ++k) found = pfnclv(2, true) >= 0;
  EXPECT_TRUE(found);
}

TEST_F(NucleonLevels, CommitMarksPairedLevelsHalfThenEmpty) {
  tabulate(14, 7, 1);
  auto& lv = nuclev;
  auto& g = nucgeo;
  nclvin();
  const int v = lv.inuclv(2);
  auto commit = [&](int i, int j, double radscb) {
    lv.nprnuc(2) = 1;
    lv.iprnuc(1, 2) = i;
    lv.jprnuc(1, 2) = j;
    tmplev.nmshll(1, 2) = 2;
    tmplev.radscb(1, 2) = radscb;
    tmplev.nlevel(2) = j == lv.navnuc(i, 2) ? lv.nlsnuc(i, 2) : 2;
    g.pxferj(1, 2) = 0.1, g.pyferj(1, 2) = -0.05, g.pzferj(1, 2) = 0.02;
    return fxnclv(0.0);
  };
  // A full inner level: one of its pair, then the other.
  EXPECT_EQ(commit(2, 2, 1.0), 3.141592653589793);
  EXPECT_EQ(lv.jusnuc(2, 2, 2), -v);
  EXPECT_EQ(lv.mgsnuc(2, 2, 2), -1); // the open magic shell is touched
  commit(2, 2, 1.0);
  EXPECT_EQ(lv.jusnuc(2, 2, 2), v);
  EXPECT_EQ(lv.jmxnuc(2, 2), 7);
  EXPECT_EQ(lv.nusnuc(2, 2), 2);
  EXPECT_EQ(lv.nacnuc(2, 2), 5);
  EXPECT_NEAR(g.pxfevt(2), 0.2, 1e-15);
  EXPECT_NEAR(g.pyfevt(2), -0.1, 1e-15);
  // The half-filled top proton level empties at once and lowers the highest nucleon left.
  const int top = lv.navnuc(1, 2);
  ASSERT_EQ(lv.jusnuc(top, 1, 2), Nuclev::khalf);
  commit(1, top, 1.25);
  EXPECT_EQ(lv.jusnuc(top, 1, 2), v);
  EXPECT_EQ(lv.jmxnuc(1, 2), 6);
  EXPECT_EQ(lv.rusnuc(1, 2), 1.25);
  // With no nuclear structure nothing is committed.
  nucflg.lpntrg() = true;
  commit(2, 1, 1.0);
  EXPECT_EQ(lv.jusnuc(1, 2, 2), 0);
}

TEST_F(NucleonLevels, FermiMomentumWithoutSmearing) {
  tabulate(40, 20, 1);
  auto& lv = nuclev;
  auto& g = nucgeo;
  incpot.lunrnf = false;
  lv.irtdgn = 0;
  nclvin();
  int taken = 0;
  for (int k = 0; k < 2000; ++k) {
    const int s = 1 + k % ncsfta.mrsfbn(2), i = 1 + k % 2;
    point(1, s, i);
    const double p = pfnclv(i, true);
    if (p < 0) continue;
    ++taken;
    const int j = lv.jprnuc(1, 2);
    EXPECT_EQ(nucpot.efabun(1, 2), -lv.ennclv(j, i, 2));
    EXPECT_EQ(g.ekfexj(1, 2), 0.0);
    const double e = g.ekferj(1, 2), m = nucdat.amnucl(i);
    EXPECT_NEAR(p, std::min(std::sqrt((2 * m + e) * e), g.pfrimj(1, 2)), 1e-12);
    EXPECT_EQ(tmplev.radscb(1, 2), j == 1 ? 5e-16 : lv.ranclv(j - 1, i, 2));
  }
  EXPECT_GT(taken, 1000);
}

TEST_F(NucleonLevels, RecoilOfTheFirstAndOfTheLastNucleon) {
  tabulate(12, 6, 1);
  auto& lv = nuclev;
  auto& g = nucgeo;
  nclvin();
  lv.iprnuc(1, 2) = 1;
  // The event's first nucleon: isotropic, with its magnitude.
  const int bins = 10, draws = 20000;
  std::vector<int> h(bins);
  for (int k = 0; k < draws; ++k) {
    g.pnfrmj(1, 2) = 0.2;
    pfcscr(1);
    const double px = g.pxferj(1, 2), py = g.pyferj(1, 2), pz = g.pzferj(1, 2);
    ASSERT_NEAR(std::sqrt(px * px + py * py + pz * pz), 0.2, 1e-14);
    ++h[std::min(bins - 1, static_cast<int>((pz / 0.2 + 1) / 2 * bins))];
  }
  double chi2 = 0;
  for (int b : h) chi2 += (b - draws / bins) * (b - draws / bins) / double(draws / bins);
  EXPECT_LT(chi2, 30.0);
  // One nucleon left: it takes the whole recoil.
  incpot.lunrnf = true;
  lv.nusnuc(1, 2) = 6, lv.nusnuc(2, 2) = 5;
  g.pxfevt(2) = 0.11, g.pyfevt(2) = -0.07, g.pzfevt(2) = 0.3;
  g.pnfrmj(1, 2) = 0.2;
  g.ekferj(1, 2) = 0.02, g.ekfexj(1, 2) = 0.005;
  pfcscr(1);
  EXPECT_NEAR(g.pxferj(1, 2), -0.11, 1e-15);
  EXPECT_NEAR(g.pyferj(1, 2), 0.07, 1e-15);
  EXPECT_NEAR(g.pzferj(1, 2), -0.3, 1e-15);
  const double p = std::sqrt(0.11 * 0.11 + 0.07 * 0.07 + 0.09);
  EXPECT_NEAR(g.pnfrmj(1, 2), p, 1e-15);
  const double m = nucdat.amnucl(1);
  EXPECT_NEAR(g.ekferj(1, 2), std::sqrt(p * p + m * m) - m, 1e-14);
  EXPECT_NEAR(g.ekfexj(1, 2), g.ekferj(1, 2) - 0.015, 1e-14);
}

TEST_F(NucleonLevels, HalfTheNucleusUsedPointsAwayFromTheRecoil) {
  tabulate(12, 6, 1);
  auto& lv = nuclev;
  auto& g = nucgeo;
  nclvin();
  incpot.lunrnf = false;
  lv.iprnuc(2, 2) = 2;
  // f = (3 + 1 + 2 - 1) / 10 = 0.5 with a nucleon of this collision before it.
  lv.ntanuc(1, 2) = 5, lv.ntanuc(2, 2) = 6;
  lv.nusnuc(1, 2) = 3, lv.nusnuc(2, 2) = 1;
  const double axes[2][3] = {{0.05, -0.12, 0.07}, {0.0, 0.0, -0.2}};
  for (const auto& a : axes) {
    g.pxfevt(2) = a[0] - 0.01, g.pyfevt(2) = a[1], g.pzfevt(2) = a[2];
    g.pxferj(1, 2) = 0.01, g.pyferj(1, 2) = 0, g.pzferj(1, 2) = 0;
    const double pm = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const int bins = 10, draws = 20000;
    std::vector<int> h(bins);
    for (int k = 0; k < draws; ++k) {
      g.pnfrmj(2, 2) = 0.25;
      pfcscr(2);
      const double c =
          (g.pxferj(2, 2) * a[0] + g.pyferj(2, 2) * a[1] + g.pzferj(2, 2) * a[2]) / (0.25 * pm);
      ASSERT_LE(c, 1e-12);
      ASSERT_GE(c, -1 - 1e-12);
      ++h[std::min(bins - 1, static_cast<int>((c + 1) * bins))];
    }
    double chi2 = 0;
    for (int b : h) chi2 += (b - draws / bins) * (b - draws / bins) / double(draws / bins);
    EXPECT_LT(chi2, 30.0) << a[2];
    EXPECT_EQ(g.pnfrmj(2, 2), 0.25);
  }
}

} // namespace
} // namespace voran
