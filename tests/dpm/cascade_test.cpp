// The formation-zone intranuclear cascade: the driver's choices of hadrons, generations and
// nuclei, one cascade step (formation, capture of slow negative hadrons, momentum window,
// partner, Pauli blocking, statuses and holes), the absorption of pions and kaons on nucleon
// pairs, and the low-energy hadron-nucleus event as one hadron-nucleon collision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dpm/cascade.hpp"
#include "dpm/dpm_init.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "dpm_support.hpp"
#include "records/dtcapa.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtpaul.hpp"
#include "records/dtprta.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kFm = 1e-12; // fm in mm

int count_lines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

class DpmCascade : public ::testing::Test {
protected:
  // The settings and records the tests change are put back for the tests that follow.
  test::Saved<Hnthre> hnthre_{hnthre};
  test::Saved<Dtfoti> dtfoti_{dtfoti};
  test::Saved<Dtnpot> dtnpot_{dtnpot};
  test::Saved<Dtltra> dtltra_{dtltra};
  test::Saved<Dtglcp> dtglcp_{dtglcp};
  test::Saved<Dtprta> dtprta_{dtprta};
  test::Saved<Dtflg1> dtflg1_{dtflg1};
  test::Saved<Dtpaul> dtpaul_{dtpaul};
  test::Saved<Dtsta2> dtsta2_{dtsta2};
  test::Saved<Dtrejc> dtrejc_{dtrejc};
  test::Saved<Dtevno> dtevno_{dtevno};
  void SetUp() override {
    test::load_nuclear_data();
    test::reset_dpm_setup();
    double epn = 0.0, ppn = 0.0;
    dt_defaul(epn, ppn);
    dt_dhadde_reset();
    dt_dhadde();
    dt_dchant();
    dt_dchanh();
    dt_toskun_reset();
    dt_fozoca_new_run();
    dt_hadcol_new_run();
    dtflg1 = Dtflg1();
    dtsta2 = Dtsta2();
    dtrejc = Dtrejc();
    dtpaul = Dtpaul();
    dtglcp = Dtglcp();
    dtevno = Dtevno();
    dtevno.nevent = 2;
    dtevt1.nhkk = 0;
    dt_evtini();
    // All rest frames coincide with the event frame, so that momenta and positions are read
    // as written.
    Dtltra& l = dtltra;
    l.gacms(1) = l.gacms(2) = 1.0;
    l.bgcms(1) = l.bgcms(2) = 0.0;
    l.galab = 1.0;
    l.bglab = 0.0;
    dtglcp.rtarg = 7.0;
    dtglcp.rproj = 2.5;
    // A lead-like target: Fermi energy 35 MeV above the nucleon mass.
    Dtnpot& np = dtnpot;
    for (int k = 1; k <= 2; ++k) {
      np.pfermp(k) = np.pfermn(k) = 0.25;
      np.ebindp(k) = np.ebindn(k) = 0.008;
      np.epot(k, 1) = np.epot(k, 8) = 0.043;
      np.etacou(k) = 0.01;
    }
    system(1, 1, 208, 82);
  }
  static void system(int ip, int ipz, int it, int itz) {
    dtprta.ip = ip;
    dtprta.ipz = ipz;
    dtprta.it = it;
    dtprta.itz = itz;
  }
  // Appends an entry with momentum (px, py, pz) on its mass shell at position (x, y, z) fm in
  // both frames.
  static int put(int ist, int pdg, double px, double py, double pz, double x = 0, double y = 0,
                 double z = 0, int gen = 0) {
    const double m = dtpart.aam(idt_icihad(pdg));
    dt_evtput(ist, pdg, 0, 0, px, py, pz, std::sqrt(px * px + py * py + pz * pz + m * m), 0, 0,
              gen);
    const int n = dtevt1.nhkk;
    const double pos[3] = {x, y, z};
    for (int j = 1; j <= 3; ++j) dtevt1.vhkk(j, n) = dtevt1.whkk(j, n) = pos[j - 1] * kFm;
    return n;
  }
  // Projectile entry 1 and target spectators (pdg codes) on the z axis from z0 in steps of dz
  // fm; the nucleon block ends there.
  static void target_line(const std::vector<int>& pdgs, double z0 = 1.0, double dz = 0.5) {
    put(11, 2212, 0, 0, 0);
    for (std::size_t k = 0; k < pdgs.size(); ++k) put(14, pdgs[k], 0, 0, 0, 0, 0, z0 + dz * k);
    dtevt2.npoint(1) = dtevt1.nhkk + 1;
    dtevt2.npoint(4) = dtevt1.nhkk + 1;
  }
  // The candidate list of the cascade: every nucleon entry.
  static void candidates() {
    dtpaul.noinc = dtevt2.npoint(1) - 1;
    for (int k = 1; k <= dtpaul.noinc; ++k) dtpaul.idxinc(k) = k;
  }
  static void reset_record() {
    dtevt1.nhkk = 0;
    dt_evtini();
    dtpaul = Dtpaul();
  }
  static std::vector<int> statuses() {
    std::vector<int> s;
    for (int i = 1; i <= dtevt1.nhkk; ++i) s.push_back(dtevt1.isthkk(i));
    return s;
  }
};

// ---- Pion absorption cross section -----------------------------------------------------------

TEST_F(DpmCascade, PionAbsorptionCrossSectionFollowsItsResonanceForm) {
  double s = 0;
  dt_sihnab(13, 1, 0.2, s);
  const double t = std::sqrt(40000.0 + 19600.0) - 140.0;
  const double rs = std::sqrt(2 * 1876.0 * t + 4064256.0);
  const double expect =
      (3.5 / std::sqrt(t) - 1.2 + 74000.0 / ((rs - 2136.0) * (rs - 2136.0) + 5600.0)) / 0.4;
  EXPECT_NEAR(t, 104.131, 1e-3);
  EXPECT_NEAR(s, expect, 1e-12);
  EXPECT_NEAR(s, 27.50, 0.01);
  double s14 = 0, s23 = 0;
  dt_sihnab(14, 8, 0.2, s14);
  dt_sihnab(23, 1, 0.2, s23);
  EXPECT_EQ(s14, s);
  EXPECT_NEAR(s23, 0.5 * s, 1e-12);
  struct Case {
    int idp, idt;
    double p;
  };
  // Kaons, nucleon projectiles, a pion on a pion, and pions outside 0.001 < T < 400 MeV.
  for (const Case c :
       {Case{15, 1, 0.2}, Case{1, 1, 0.2}, Case{13, 13, 0.2}, Case{13, 1, 0.0}, Case{13, 1, 0.6}}) {
    double x = -1;
    dt_sihnab(c.idp, c.idt, c.p, x);
    EXPECT_EQ(x, 0.0) << c.idp << " " << c.idt << " " << c.p;
  }
}

// ---- Absorption -------------------------------------------------------------------------------

TEST_F(DpmCascade, SlowNegativePionAbsorbsOnTheFirstNeutronAndTheFirstProton) {
  target_line({2112, 2112, 2212, 2212});
  const int pim = put(1, -211, 0, 0, 0.05, 0, 0, 0.5);
  candidates();
  dtflg1.lemcck = true;
  bool lcas = false;
  int irej = -1;
  dt_inucas(208, 1, pim, lcas, -1, irej);
  EXPECT_EQ(irej, 0);
  EXPECT_FALSE(lcas);
  ASSERT_EQ(dtevt1.nhkk, pim + 2);
  EXPECT_EQ(dtevt1.isthkk(pim), 19);
  EXPECT_EQ(dtevt1.isthkk(2), 18); // first neutron
  EXPECT_EQ(dtevt1.isthkk(3), 14); // second neutron passed over
  EXPECT_EQ(dtevt1.isthkk(4), 18); // first proton
  double sum[4] = {};
  for (int i = pim + 1; i <= dtevt1.nhkk; ++i) {
    EXPECT_EQ(dtevt1.idhkk(i), 2112);
    EXPECT_EQ(dtevt1.isthkk(i), 1);
    EXPECT_EQ(dtevt2.idxres(i), 99);
    EXPECT_EQ(dtevt2.idch(i), 1);
    EXPECT_EQ(dtevt1.vhkk(3, i), dtevt1.vhkk(3, pim)); // produced where the pion stopped
    for (int j = 0; j < 4; ++j) sum[j] += dtevt1.phkk(j + 1, i);
  }
  for (int j = 0; j < 4; ++j)
    EXPECT_NEAR(sum[j], dtevt1.phkk(j + 1, pim) + dtevt1.phkk(j + 1, 2) + dtevt1.phkk(j + 1, 4),
                1e-9);
  EXPECT_EQ(dtpaul.nwound(2), 2);
  EXPECT_EQ(dtsta2.nincco(2, 1), 1);
}

TEST_F(DpmCascade, KaonAbsorptionChannelsConserveChargeAndDrawOnlyWhereThereIsAChoice) {
  struct Case {
    std::vector<int> pair;
    std::vector<int> allowed; // PDG codes of the possible hyperons
  };
  const Case cases[] = {{{2112, 2112}, {3112}},
                        {{2212, 2212}, {3222, 3122, 3212}},
                        {{2212, 2112}, {3112, 3122, 3212}}};
  for (const Case& c : cases) {
    for (int trial = 0; trial < 30; ++trial) {
      reset_record();
      target_line(c.pair);
      const double pk[5] = {0, 0, 0.05, std::hypot(0.05, dtpart.aam(16)), dtpart.aam(16)};
      int nspe = 0, idspe[2] = {}, idxspe[2] = {}, irej = -1;
      dt_absorp(16, pk, -1, nspe, idspe, idxspe, 0, irej);
      ASSERT_EQ(irej, 0);
      ASSERT_EQ(nspe, 2);
      ASSERT_EQ(dtcapa.nfsp, 2);
      const int q0 = -1 + dtpart.iich(idspe[0]) + dtpart.iich(idspe[1]);
      const int pdg1 = idt_ipdgha(dtcapa.idfsp(1));
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), pdg1), c.allowed.end()) << pdg1;
      EXPECT_EQ(dtpart.iich(dtcapa.idfsp(1)) + dtpart.iich(dtcapa.idfsp(2)), q0);
      EXPECT_EQ(dtpart.iibar(dtcapa.idfsp(1)) + dtpart.iibar(dtcapa.idfsp(2)), 2);
    }
  }
  // At rest on nucleons at rest the products fly along the directions of the two-body decay,
  // which are drawn first unless a channel is drawn before them: a K- on two neutrons gives the
  // directions of a pi- on a neutron and a proton from the same numbers, a K- on two protons
  // does not.
  auto direction = [&](int id, std::vector<int> pair) {
    reset_record();
    target_line(pair);
    const double m = dtpart.aam(id);
    const double ph[5] = {0, 0, 0, m, m};
    int nspe = 0, idspe[2] = {}, idxspe[2] = {}, irej = -1;
    fl64in(99, 12345, 0, 0);
    dt_absorp(id, ph, -1, nspe, idspe, idxspe, 0, irej);
    const double p =
        std::sqrt(dtcapa.pfsp(1, 1) * dtcapa.pfsp(1, 1) + dtcapa.pfsp(2, 1) * dtcapa.pfsp(2, 1) +
                  dtcapa.pfsp(3, 1) * dtcapa.pfsp(3, 1));
    return std::vector<double>{dtcapa.pfsp(1, 1) / p, dtcapa.pfsp(2, 1) / p, dtcapa.pfsp(3, 1) / p};
  };
  const auto pion = direction(14, {2112, 2212});
  const auto kaon_nn = direction(16, {2112, 2112});
  const auto kaon_pp = direction(16, {2212, 2212});
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(kaon_nn[j], pion[j], 1e-12);
  EXPECT_GT(std::abs(kaon_pp[0] - pion[0]) + std::abs(kaon_pp[2] - pion[2]), 1e-6);
}

TEST_F(DpmCascade, AbsorptionRefusesWhatItCannotAbsorb) {
  target_line({2212, 2112});
  const double pk[5] = {0, 0, 0.1, std::hypot(0.1, dtpart.aam(16)), dtpart.aam(16)};
  // Mode 1 takes only pions: a K- returns at once with the pair it was given.
  int nspe = 2, idspe[2] = {1, 8}, idxspe[2] = {2, 3}, irej = -1;
  dtcapa.nfsp = 5;
  const long long d0 = test::host_draws();
  dt_absorp(16, pk, -1, nspe, idspe, idxspe, 1, irej);
  EXPECT_EQ(irej, 0);
  EXPECT_EQ(nspe, 2);
  EXPECT_EQ(dtcapa.nfsp, 0);
  EXPECT_EQ(test::host_draws(), d0);
  // Mode 0 for a pi- in a nucleus with a single spectator: impossible, with its warning.
  reset_record();
  target_line({2212});
  const double pp[5] = {0, 0, 0.05, std::hypot(0.05, dtpart.aam(14)), dtpart.aam(14)};
  dtflg1.ioulev(3) = 1;
  const auto lines =
      test::dpm_printed([&] { dt_absorp(14, pp, -1, nspe, idspe, idxspe, 0, irej); });
  EXPECT_EQ(nspe, 0);
  EXPECT_EQ(dtcapa.nfsp, 0);
  EXPECT_EQ(count_lines(lines, "ABSORP:   warning! absorption for particle  14 impossible"), 1);
  EXPECT_EQ(count_lines(lines, "too few spectators ( 1)"), 1);
}

TEST_F(DpmCascade, AntiprotonAnnihilatesOnOneNucleonOrGoesOn) {
  target_line({2212, 2112});
  const double pa[5] = {0, 0, 0.1, std::hypot(0.1, dtpart.aam(2)), dtpart.aam(2)};
  int annihilated = 0;
  for (int trial = 0; trial < 200; ++trial) {
    int nspe = 0, idspe[2] = {}, idxspe[2] = {}, irej = -1;
    dt_absorp(2, pa, -1, nspe, idspe, idxspe, 0, irej);
    ASSERT_EQ(irej, 0);
    if (nspe == 0) {
      // The low-energy model made no annihilation: no final state, the antiproton goes on.
      EXPECT_EQ(dtcapa.nfsp, 0);
      continue;
    }
    ++annihilated;
    ASSERT_EQ(nspe, 1);
    EXPECT_EQ(idxspe[0], 2); // the first spectator
    ASSERT_GE(dtcapa.nfsp, 2);
    int q = 0, b = 0;
    double e = 0;
    for (int i = 1; i <= dtcapa.nfsp; ++i) {
      q += dtpart.iich(dtcapa.idfsp(i));
      b += dtpart.iibar(dtcapa.idfsp(i));
      e += dtcapa.pfsp(4, i);
    }
    EXPECT_EQ(q, 0);
    EXPECT_EQ(b, 0);
    // The model puts the pair on its own mass shells first (a few 1e-5 GeV).
    EXPECT_NEAR(e, pa[3] + dtevt1.phkk(4, 2), 1e-4);
  }
  EXPECT_GT(annihilated, 0);
}

// ---- Cascade step --------------------------------------------------------------------------

TEST_F(DpmCascade, ParticlesOutsideTheLowEnergyModelAreLeftAlone) {
  target_line({2212, 2112});
  candidates();
  for (int pdg : {22, 11, 14, 421}) {
    const int i = put(1, pdg, 0, 0, 1.0);
    const int n0 = dtevt1.nhkk;
    const long long d0 = test::host_draws();
    bool lcas = false;
    int irej = -1;
    dt_inucas(208, 1, i, lcas, -1, irej);
    EXPECT_EQ(irej, 0) << pdg;
    EXPECT_FALSE(lcas) << pdg;
    EXPECT_EQ(dtevt1.nhkk, n0) << pdg;
    EXPECT_EQ(dtevt1.isthkk(i), 1) << pdg;
    EXPECT_EQ(test::host_draws(), d0) << pdg;
  }
}

TEST_F(DpmCascade, MomentumWindowEndsAndZeroMomentum) {
  target_line({2212, 2112, 2212, 2112});
  candidates();
  dtfoti.taufor = 0.0; // formed where it is, inside the nucleus
  for (const auto& [pdg, p] : {std::pair{211, 9.0}, std::pair{2212, 0.01}}) {
    const int i = put(1, pdg, 0, 0, p);
    const auto before = statuses();
    const int n2 = dtsta2.ninchr(2, 2);
    bool lcas = false;
    int irej = -1;
    dt_inucas(208, 1, i, lcas, -1, irej);
    EXPECT_EQ(irej, 0);
    EXPECT_TRUE(lcas) << p;
    EXPECT_EQ(statuses(), before) << p;
    EXPECT_EQ(dtsta2.ninchr(2, 2), n2 + 1) << p;
  }
  const int z = put(1, 211, 0, 0, 0);
  bool lcas = false;
  int irej = 0;
  const auto lines = test::dpm_printed([&] { dt_inucas(208, 1, z, lcas, -1, irej); });
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(count_lines(lines, "INUCAS:   warning! zero momentum of initial  hadron "), 1);
}

TEST_F(DpmCascade, CollisionsMarkTheHadronTheStruckNucleonAndTheNextGeneration) {
  // A 1 GeV/c pi+ at the centre, nucleons ahead on its line of flight.
  int collisions = 0, bound = 0, bound_without = 0;
  for (const bool pauli : {true, false}) {
    dtfoti.lpauli = pauli;
    for (int trial = 0; trial < 300; ++trial) {
      reset_record();
      target_line({2112, 2212, 2112, 2212});
      const int h = put(-1, 211, 0, 0, 0.6, 0, 0, 0, 2);
      candidates();
      // Holes of nucleons at rest: slow product nucleons can fill them.
      for (int k = 1; k <= 20; ++k) dtpaul.ewound(2, k) = dtpart.aam(1);
      dtpaul.nwound(2) = 20;
      dtfoti.taufor = 0.0;
      dtflg1.lemcck = true;
      bool lcas = false;
      int irej = -1;
      dt_inucas(208, 1, h, lcas, -1, irej);
      ASSERT_EQ(irej, 0);
      if (dtevt1.nhkk == h) continue; // no interaction, or Pauli-blocked
      ++collisions;
      EXPECT_FALSE(lcas);
      EXPECT_EQ(dtevt1.isthkk(h), 2);
      EXPECT_EQ(dtevt1.isthkk(2), 18); // the nearest nucleon ahead
      int q = 0, b = 0;
      for (int i = h + 1; i <= dtevt1.nhkk; ++i) {
        const int ist = dtevt1.isthkk(i);
        EXPECT_TRUE(ist == -1 || ist == 16) << ist;
        if (ist == 16) {
          pauli ? ++bound : ++bound_without;
          EXPECT_EQ(dtpaul.idxinc(dtpaul.noinc), i); // a partner of later steps
        }
        EXPECT_EQ(dtevt2.idch(i), 3);
        EXPECT_EQ(dtevt1.jmohkk(1, i), h);
        EXPECT_EQ(dtevt1.jmohkk(2, i), 2);
        q += dtpart.iich(dtevt2.idbam(i));
        b += dtpart.iibar(dtevt2.idbam(i));
      }
      EXPECT_EQ(q, 1 + 0);
      EXPECT_EQ(b, 1);
    }
  }
  EXPECT_GT(collisions, 100);
  EXPECT_GT(bound, 0);
  EXPECT_EQ(bound_without, 0);
}

TEST_F(DpmCascade, BlockedCollisionLeavesTheRecordButPushesTheHole) {
  // A 47 MeV proton on neutrons at rest in a nucleus whose Fermi level lies 35 MeV above the
  // mass, with no holes yet: the struck neutron leaves the only hole. An elastic collision that
  // leaves both nucleons below the Fermi level is blocked (one of them finds no hole): the
  // record is unchanged but the hole stays pushed. One that leaves a nucleon above it binds
  // the other into the hole (status 16), emptying the stack.
  int blocked = 0, bound = 0;
  for (int trial = 0; trial < 200; ++trial) {
    reset_record();
    target_line({2112, 2112, 2112});
    const int h = put(1, 2212, 0, 0, 0.3, 0, 0, 0);
    candidates();
    dtfoti.taufor = 0.0;
    const auto before = statuses();
    bool lcas = false;
    int irej = -1;
    dt_inucas(208, 1, h, lcas, -1, irej);
    ASSERT_EQ(irej, 0);
    if (dtevt1.nhkk == h) {
      EXPECT_EQ(statuses(), before);
      EXPECT_TRUE(lcas);
      if (dtpaul.nwound(2) == 1) {
        ++blocked;
        EXPECT_EQ(dtpaul.ewound(2, 1), dtevt1.phkk(4, 2));
      } else {
        EXPECT_EQ(dtpaul.nwound(2), 0); // no interaction at all
      }
      continue;
    }
    ASSERT_EQ(dtevt1.nhkk, h + 2);
    EXPECT_FALSE(lcas);
    EXPECT_EQ(dtpaul.nwound(2), 0);
    const int s1 = dtevt1.isthkk(h + 1), s2 = dtevt1.isthkk(h + 2);
    EXPECT_TRUE((s1 == 1 && s2 == 16) || (s1 == 16 && s2 == 1)) << s1 << " " << s2;
    const int b = s1 == 16 ? h + 1 : h + 2;
    EXPECT_LE(dtevt1.phkk(4, b), dtpart.aam(dtevt2.idbam(b)) + 0.035 + 1e-12);
    EXPECT_EQ(dtpaul.idxinc(dtpaul.noinc), b);
    ++bound;
  }
  EXPECT_GT(blocked, 10);
  EXPECT_GT(bound, 10);
}

// ---- Driver ---------------------------------------------------------------------------------

TEST_F(DpmCascade, DriverSkipsEventsWithoutNucleusOrWithUnfragmentedChains) {
  target_line({2212, 2112});
  put(1, 211, 0, 0, 1.0);
  dtnpot.pfermp(2) = 123.0; // dt_nclpot would overwrite it
  system(1, 1, 1, 1);
  bool lfzc = true;
  int irej = -1;
  dt_fozoca(lfzc, irej);
  EXPECT_FALSE(lfzc);
  EXPECT_EQ(irej, 0);
  system(1, 1, 208, 82);
  dtflg1.lhadro(4) = false;
  lfzc = true;
  dt_fozoca(lfzc, irej);
  EXPECT_FALSE(lfzc);
  EXPECT_EQ(irej, 0);
  dtflg1.lhadro(4) = true;
  dtfoti.ktauge = 0;
  dt_fozoca(lfzc, irej);
  EXPECT_FALSE(lfzc);
  EXPECT_EQ(dtnpot.pfermp(2), 123.0);
}

TEST_F(DpmCascade, FailedStepRejectsTheEventAtOnce) {
  // A hadron at rest in the target frame cannot be followed: the step fails, the driver counts
  // a rejected cascade and leaves the hadrons after it unvisited.
  target_line({2212, 2112});
  const int bad = put(1, 211, 0, 0, 0);
  const int next = put(1, 211, 0, 0, 1.0);
  const long long d0 = test::host_draws();
  bool lfzc = true;
  int irej = 0;
  dt_fozoca(lfzc, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_FALSE(lfzc);
  EXPECT_EQ(dtrejc.irinc, 1);
  EXPECT_EQ(dtevt1.isthkk(bad), 1);
  EXPECT_EQ(dtevt1.isthkk(next), 1);
  EXPECT_EQ(test::host_draws() - d0, 1); // only the first hadron's choice of nucleus
}

TEST_F(DpmCascade, DriverBannerOnceAtPrintLevelFive) {
  target_line({2212, 2112});
  bool lfzc = false;
  int irej = -1;
  auto lines = test::dpm_printed([&] { dt_fozoca(lfzc, irej); });
  EXPECT_TRUE(lfzc);
  EXPECT_EQ(count_lines(lines, "FOZOCA:  intranuclear cascade treated for a maximum of  25 "
                               "generations"),
            1);
  EXPECT_EQ(count_lines(lines, "formation time parameter:  3.5  fm/c         modus: 1"), 1);
  EXPECT_EQ(count_lines(lines, "          p_t dependent formation zone"), 1);
  lines = test::dpm_printed([&] { dt_fozoca(lfzc, irej); });
  EXPECT_EQ(count_lines(lines, "FOZOCA"), 0);
}

TEST_F(DpmCascade, OneGenerationFollowsOnlyTheChainHadrons) {
  dtfoti.ktauge = 1;
  dtfoti.taufor = 0.1;
  int products = 0;
  for (int trial = 0; trial < 40; ++trial) {
    reset_record();
    put(11, 2212, 0, 0, 0);
    put(12, 2112, 0, 0, 0, 0.5, 0, 0);
    for (int k = 0; k < 12; ++k) put(14, k % 2 ? 2212 : 2112, 0, 0, 0, 0, 0, 0.6 + 0.5 * k);
    dtevt2.npoint(1) = dtevt1.nhkk + 1;
    dtevt2.npoint(4) = dtevt1.nhkk + 1;
    const int first = dtevt1.nhkk + 1;
    for (int k = 0; k < 4; ++k) put(1, 211, 0, 0, 1.0 + 0.1 * k);
    const int last = dtevt1.nhkk;
    bool lfzc = false;
    int irej = -1;
    dt_fozoca(lfzc, irej);
    ASSERT_EQ(irej, 0);
    EXPECT_TRUE(lfzc);
    EXPECT_EQ(dtpaul.nwound(2) >= 1, true); // the wounded nucleon's hole at least
    for (int i = last + 1; i <= dtevt1.nhkk; ++i) {
      ++products;
      EXPECT_EQ(dtevt2.idch(i), 1);
      const int ist = dtevt1.isthkk(i);
      // Generation 1 is not followed; a bound nucleon can still be struck (status 2) as the
      // partner of a later hadron of generation 0.
      if (ist == 2) {
        EXPECT_TRUE(dtevt1.idhkk(i) == 2212 || dtevt1.idhkk(i) == 2112);
        bool partner = false;
        for (int j = i + 1; j <= dtevt1.nhkk; ++j) partner = partner || dtevt1.jmohkk(2, j) == i;
        EXPECT_TRUE(partner) << i;
      } else {
        EXPECT_TRUE(ist == 1 || ist == 16) << ist;
      }
    }
    for (int i = first; i <= last; ++i) EXPECT_TRUE(dtevt1.isthkk(i) == 1 || dtevt1.isthkk(i) == 2);
  }
  EXPECT_GT(products, 0);
}

TEST_F(DpmCascade, LaterGenerationsGetARandomFirstNucleus) {
  // Carbon on lead with a hadron far outside both nuclei: it is formed outside each, drawing
  // one formation length per nucleus; the random choice of the first nucleus adds one draw.
  system(12, 6, 208, 82);
  dtfoti.incmod = 3;
  for (const int gen : {0, 1}) {
    reset_record();
    put(11, 2212, 0, 0, 0);
    put(12, 2112, 0, 0, 0);
    dtevt2.npoint(1) = dtevt1.nhkk + 1;
    dtevt2.npoint(4) = dtevt1.nhkk + 1;
    const int h = put(1, 211, 0, 0, 2.0, 1000.0, 0, 0, gen);
    const long long d0 = test::host_draws();
    bool lfzc = false;
    int irej = -1;
    dt_fozoca(lfzc, irej);
    ASSERT_EQ(irej, 0);
    EXPECT_EQ(test::host_draws() - d0, gen == 0 ? 2 : 3) << gen;
    EXPECT_EQ(dtevt1.isthkk(h), 1);
    // Formed outside both nuclei: flagged for both sides (generation 0 only).
    EXPECT_EQ(dtevt2.nobam(h), gen == 0 ? 3 : 0);
  }
}

// ---- Low-energy hadron-nucleus event -------------------------------------------------------

class DpmHadcol : public DpmCascade {
protected:
  void event(int pdg_target) {
    reset_record();
    put(11, 2212, 0, 0, 0);
    put(12, pdg_target, 0, 0, 0);
  }
  static double sum_check(int from, double* p) {
    for (int j = 0; j < 4; ++j) p[j] = 0;
    for (int i = from; i <= dtevt1.nhkk; ++i)
      for (int j = 0; j < 4; ++j) p[j] += dtevt1.phkk(j + 1, i);
    return p[3];
  }
};

TEST_F(DpmHadcol, ElasticOnlyAndItsMessagesOnce) {
  hnthre.inthad = 2;
  dtnpot.pfermp(2) = dtnpot.pfermn(2) = 0.05;
  std::vector<std::string> lines;
  for (int trial = 0; trial < 50; ++trial) {
    event(2112);
    int irej = -1;
    auto l = test::dpm_printed([&] { dt_hadcol(1, 2.0, 2, irej); });
    lines.insert(lines.end(), l.begin(), l.end());
    ASSERT_EQ(irej, 0);
    EXPECT_EQ(dtevt2.npoint(1), 3);
    EXPECT_EQ(dtevt2.npoint(4), 3);
    ASSERT_EQ(dtevt1.nhkk, 4);
    EXPECT_EQ(dtevt1.idhkk(3), 2212);
    EXPECT_EQ(dtevt1.idhkk(4), 2112);
    double p[4];
    sum_check(3, p);
    const double e0 = std::hypot(2.0, dtpart.aam(1)) + dtpart.aam(8);
    EXPECT_NEAR(p[2], 2.0, 1e-6);
    EXPECT_NEAR(p[3], e0, 1e-6);
    EXPECT_EQ(dtevt1.jmohkk(1, 3), 1);
    EXPECT_EQ(dtevt1.jmohkk(2, 3), 2);
    // Both nucleons left the target: above their mass plus the Fermi momentum.
    for (int i = 3; i <= 4; ++i) EXPECT_GT(dtevt1.phkk(4, i), dtpart.aam(dtevt2.idbam(i)) + 0.05);
  }
  EXPECT_EQ(count_lines(lines, " HADCOL:  Scattering handled by TOSKUN"), 1);
  EXPECT_EQ(count_lines(lines, " HADCOL:  Formation zone parameter set to   3.5 fm/c"), 1);
}

TEST_F(DpmHadcol, InelasticEventsConserveOrLeaveTheProjectileAlone) {
  // A pi+ of 1.5 GeV/c on a proton: the model either makes a final state, which closes charge,
  // baryon number and four-momentum, or no interaction, and the projectile goes on alone with
  // mothers 1 and 0 and its own momentum.
  hnthre.inthad = 1;
  dtnpot.pfermp(2) = dtnpot.pfermn(2) = 0.05;
  for (int trial = 0; trial < 50; ++trial) {
    event(2212);
    int irej = -1;
    dt_hadcol(13, 1.5, 2, irej);
    ASSERT_EQ(irej, 0);
    ASSERT_GE(dtevt1.nhkk, 3);
    EXPECT_EQ(dtevt2.npoint(4), 3);
    if (dtevt1.nhkk == 3 && dtevt1.jmohkk(2, 3) == 0) {
      EXPECT_EQ(dtevt1.idhkk(3), 211);
      EXPECT_EQ(dtevt1.jmohkk(1, 3), 1);
      EXPECT_NEAR(dtevt1.phkk(3, 3), 1.5, 1e-9);
      continue;
    }
    int q = 0, b = 0;
    for (int i = 3; i <= dtevt1.nhkk; ++i) {
      q += dtpart.iich(dtevt2.idbam(i));
      b += dtpart.iibar(dtevt2.idbam(i));
      EXPECT_EQ(dtevt1.jmohkk(2, i), 2);
    }
    EXPECT_EQ(q, 2);
    EXPECT_EQ(b, 1);
    double p[4];
    sum_check(3, p);
    EXPECT_NEAR(p[2], 1.5, 1e-4);
    EXPECT_NEAR(p[3], std::hypot(1.5, dtpart.aam(13)) + dtpart.aam(1), 1e-4);
  }
}

TEST_F(DpmHadcol, BoundHyperonAndHopelessFinalStates) {
  // A Lambda scattered elastically on a proton: below its mass plus the potential it stays in
  // the target (status 16); baryons other than nucleons are not tested for leaving it.
  hnthre.inthad = 2;
  dtnpot.pfermp(2) = dtnpot.pfermn(2) = 0.05;
  dtnpot.epot(2, 17) = 1.0;
  for (int trial = 0; trial < 20; ++trial) {
    event(2212);
    int irej = -1;
    dt_hadcol(17, 1.0, 2, irej);
    ASSERT_EQ(irej, 0);
    ASSERT_EQ(dtevt1.nhkk, 4);
    for (int i = 3; i <= 4; ++i)
      EXPECT_EQ(dtevt1.isthkk(i), dtevt1.idhkk(i) == 3122 ? 16 : 1) << dtevt1.idhkk(i);
  }
  // Nucleons can never leave a target whose Fermi momentum exceeds every energy: after 100
  // final states the event fails.
  dtnpot.pfermp(2) = dtnpot.pfermn(2) = 100.0;
  event(2212);
  int irej = 0;
  dt_hadcol(1, 1.0, 2, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(dtevt1.nhkk, 2);
}

} // namespace
} // namespace voran
