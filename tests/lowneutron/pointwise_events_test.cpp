// Point-wise neutron events: hydrogen-1 and lithium-6 with their built-in tables, and the
// general event on fixture sets of argon-40 and deuterium written into the storage pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "hadronic/interaction_driver.hpp"
#include "lowneutron/constant_pointwise_set.hpp"
#include "lowneutron/pointwise.hpp"
#include "lowneutron/pointwise_elements.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_library.hpp"
#include "lowneutron/pointwise_photons.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "lowneutron/xtlwnt.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/environment.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/chcmpt.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/lchpwx.hpp"
#include "records/li6pwx.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/pwxang.hpp"
#include "records/pwxcos.hpp"
#include "records/pwxelm.hpp"
#include "records/pwxgam.hpp"
#include "records/pwxhnt.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/pointwise_file.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kMn = 0.93956563, kMp = 0.93827231, kAmu = 0.9312389069362119;
constexpr long kSetWord = 6000; // pool word before the fixture set

double nuclear_mass(int a, int z) {
  int izz0 = 0;
  return a * kAmu + exmsaz(a, z, true, izz0) / 1000;
}

// One collision's arguments and results.
struct Collision {
  int ig = 0;
  double ekneu = 0, planeu = 0, u = 0, v = 0, w = 1, wate = 1;
  double wratio = 1, weiref = 2e15, wninou = 0, wcinou = 0, wfiss = 0, wrsnc = 0;
  double tkniel = 0, tkrnie = 0, tkedpa = 0;
  bool lfsslw = false, lrsncs = true, lexplc = false, lcnene = true, lcnint = true;
  Collision(double e, double uu, double vv, double ww)
      : ekneu(e), planeu(std::sqrt(e * (e + 2 * kMn))), u(uu), v(vv), w(ww) {}
};

class PointwiseEvents : public test::TempDirTest {
protected:
  static void SetUpTestSuite() { test::load_nuclear_data(); }
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    reset_particle_tables();
    derive_particle_properties();
    lwnpwx = Lwnpwx{};
    pwxang = Pwxang{};
    pwxhnt = Pwxhnt{};
    pwxcos = Pwxcos{};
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
  // Medium 1 served by set kpwxs with nuclide code kind (1 hydrogen-1, 6 lithium-6, 0 other).
  static void medium(int kpwxs, int kind) { lowneu.icnmed(1) = 1000 * kpwxs + kind; }
  // A built-in-like set entry: only its range and temperature.
  static int builtin_set(int za, double t) {
    const int k = ++lwnpwx.nmpwxs;
    lwnpwx.iazpwx(k) = za;
    lwnpwx.tmppwx(k) = t;
    lwnpwx.emnpwx(k) = 1e-14;
    lwnpwx.emxpwx(k) = 0.02;
    lwnpwx.kngpwx(k) = lwnpwx.kinpwx(k) = lwnpwx.kicpwx(k) = -1;
    return k;
  }
  // A set of nuclide za written into the pool after kSetWord: channels with cross sections
  // constant between 1e-11 and 0.02 GeV, no angular data; a discrete-inelastic table of three
  // levels (1 and 2.5 MeV) when asked.
  // The installed set of nuclide za read into a fresh index from pool word 20000 and made the
  // medium's: its set number (0 when none was read).
  static int read_installed(int za) {
    lwnpwx = Lwnpwx{};
    addrcm.kblnkl = 20000;
    int kpwxs = 0;
    pwxsrd(za, 296, 1, kpwxs);
    if (kpwxs > 0) medium(kpwxs / 1000, 0);
    return kpwxs / 1000;
  }
  static int file_set(int za, const std::vector<std::pair<int, float>>& ch, bool levels,
                      long k0 = kSetWord) {
    return test::constant_pointwise_set(za, ch, levels, k0);
  }
  // A continuum distribution behind the last set: secondary energies uniform in 0.1 .. 5 MeV.
  static void continuum(int k) {
    const long c = kSetWord + 200;
    lwnpwx.kicpwx(k) = static_cast<int>(c);
    lwnpwx.nincen(k) = 2;
    lwnpwx.ninden(k) = 3;
    lwnpwx.knincd(k) = 30000000; // linear, no moments
    blnkcm.iset(c, 2);
    const float rows[] = {1e-3f, 1e-4f, 5e-3f, 0.02f, 1e-4f, 5e-3f};
    for (int i = 0; i < 6; ++i) blnkcm.fset(c + 1 + i, rows[i]);
  }
  template <typename F>
  std::string stop_of(F f) {
    rt::close_all_units();
    try {
      f();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      rt::close_all_units();
      return slurp("fort.11");
    }
    ADD_FAILURE() << "no stop";
    return "";
  }
  // As the group-wise collision hands over: products and balances cleared.
  void collide(Collision& c) {
    resnuc.ichbln = 0;
    evepwn(c.ig, c.ekneu, c.planeu, c.u, c.v, c.w, c.wate, 1, 1, 1, igsec.data(), c.wratio,
           c.weiref, c.wninou, c.wcinou, c.wfiss, c.wrsnc, c.tkniel, c.tkrnie, c.tkedpa, c.lfsslw,
           c.lrsncs, c.lexplc, c.lcnene, c.lcnint);
  }
  // Charge and baryon number of the products, the residual and a continuing neutron.
  static std::pair<int, int> charge_and_baryons(const Collision& c) {
    int q = resnuc.icres, b = resnuc.ibres;
    for (int k = 1; k <= genstk.np; ++k) {
      q += paprop.ichrge(genstk.kpart(k));
      b += paprop.ibarch(genstk.kpart(k));
    }
    for (int k = 1; k <= fheavy.npheav; ++k) {
      q += fheavy.icheav(fheavy.kheavy(k));
      b += fheavy.ibheav(fheavy.kheavy(k));
    }
    if (c.wate > 0) b += 1;
    return {q, b};
  }
  // The energy and momentum of the system (cmblnc: the neutron and the target, with its thermal
  // motion) less those of the products, the residual and a continuing neutron (nuclear masses).
  static std::pair<double, double> energy_and_momentum_left(const Collision& c) {
    double px = cmblnc.pxttot, py = cmblnc.pyttot, pz = cmblnc.pzttot;
    if (c.wate > 0) {
      px -= c.planeu * c.u;
      py -= c.planeu * c.v;
      pz -= c.planeu * c.w;
    }
    for (int k = 1; k <= genstk.np; ++k) {
      px -= genstk.plr(k) * genstk.cxr(k);
      py -= genstk.plr(k) * genstk.cyr(k);
      pz -= genstk.plr(k) * genstk.czr(k);
    }
    for (int k = 1; k <= fheavy.npheav; ++k) {
      px -= fheavy.pheavy(k) * fheavy.cxheav(k);
      py -= fheavy.pheavy(k) * fheavy.cyheav(k);
      pz -= fheavy.pheavy(k) * fheavy.czheav(k);
    }
    if (resnuc.ibres > 0) {
      px -= resnuc.pxres;
      py -= resnuc.pyres;
      pz -= resnuc.pzres;
    }
    return {std::fabs(signed_energy_left(c)), std::sqrt(px * px + py * py + pz * pz)};
  }
  // The energy alone, with its sign: positive where the products carry less than the system.
  static double signed_energy_left(const Collision& c) {
    double e = cmblnc.ettot;
    if (c.wate > 0) e -= c.ekneu + kMn;
    for (int k = 1; k <= genstk.np; ++k) {
      const int kp = genstk.kpart(k);
      e -= genstk.tki(k) + (kp == 7 ? 0.0 : paprop.am(kp));
    }
    for (int k = 1; k <= fheavy.npheav; ++k)
      e -= fheavy.tkheav(k) + fheavy.amnhea(fheavy.kheavy(k));
    if (resnuc.ibres > 0) e -= resnuc.eres;
    return e;
  }
  // ... equal to those of target z, a and the neutron.
  void balance(const Collision& c, int z, int a) {
    const auto [q, b] = charge_and_baryons(c);
    EXPECT_EQ(q, z);
    EXPECT_EQ(b, a + 1);
  }
  std::vector<int> igsec = std::vector<int>(dimpar::mxp + 1, 0);
  test::Saved<Lowneu> s_l_{lowneu};
  test::Saved<Lwnpwx> s_w_{lwnpwx};
  test::Saved<Li6pwx> s_6_{li6pwx};
  test::Saved<Resnuc> s_r_{resnuc};
  test::Saved<Cmblnc> s_c_{cmblnc};
  test::Saved<Genstk> s_g_{genstk};
  test::Saved<Fheavy> s_f_{fheavy};
  test::Saved<Paprop> s_p_{paprop};
  test::Saved<Thrscm> s_t_{thrscm};
  test::Saved<Rm64cm> s_rng_{rm64cm};
  test::Saved<Pwxelm> s_e_{pwxelm};
  test::Saved<Pwxang> s_a_{pwxang};
  test::Saved<Pwxgam> s_gm_{pwxgam};
  test::Saved<Pwxhnt> s_h_{pwxhnt};
  test::Saved<Pwxcos> s_cos_{pwxcos};
};

// ---- Hydrogen-1 -------------------------------------------------------------------------------

TEST_F(PointwiseEvents, HydrogenCaptureAtTenEvIsApproximate) {
  medium(builtin_set(10010, 293), 1);
  const double amd = paprop.am(-3);
  const double gamhyd = 1.87783794 - amd;
  // Captures are one collision in some thousand at 10 eV: collide until one happens.
  bool seen = false;
  for (int i = 0; i < 200000 && !seen; ++i) {
    Collision c(1e-8, 0, 0.6, 0.8);
    collide(c);
    ASSERT_TRUE(c.lcnint);
    if (c.wate != 0) continue;
    seen = true;
    ASSERT_EQ(genstk.np, 1);
    ASSERT_EQ(fheavy.npheav, 1);
    EXPECT_EQ(genstk.kpart(1), 7);
    EXPECT_EQ(fheavy.kheavy(1), 3);
    EXPECT_NEAR(genstk.tki(1) + fheavy.tkheav(1), 1e-8 + gamhyd, 1e-15);
    EXPECT_DOUBLE_EQ(fheavy.cxheav(1), -genstk.cxr(1));
    EXPECT_DOUBLE_EQ(fheavy.cyheav(1), -genstk.cyr(1));
    EXPECT_DOUBLE_EQ(fheavy.czheav(1), -genstk.czr(1));
    EXPECT_EQ(c.ig, -1);
    EXPECT_EQ(c.ekneu, 0);
    EXPECT_EQ(c.wcinou, -1);
    EXPECT_EQ(c.wninou, -1);
    EXPECT_FALSE(c.lcnene);
  }
  EXPECT_TRUE(seen);
}

TEST_F(PointwiseEvents, HydrogenCaptureAboveTenEvIsExact) {
  medium(builtin_set(10010, 293), 1);
  const double amd = paprop.am(-3);
  bool seen = false;
  for (int i = 0; i < 400000 && !seen; ++i) {
    Collision c(1e-7, 0.6, 0, 0.8);
    const double et = c.ekneu + kMn + kMp;
    collide(c);
    if (c.wate != 0) continue;
    seen = true;
    // Energy and momentum of photon plus deuteron.
    EXPECT_NEAR(genstk.tki(1) + fheavy.tkheav(1) + amd, et, 1e-12);
    const double p0 = std::sqrt(1e-7 * (1e-7 + 2 * kMn));
    EXPECT_NEAR(genstk.plr(1) * genstk.cxr(1) + fheavy.pheavy(1) * fheavy.cxheav(1), 0.6 * p0,
                1e-12);
    EXPECT_NEAR(genstk.plr(1) * genstk.czr(1) + fheavy.pheavy(1) * fheavy.czheav(1), 0.8 * p0,
                1e-12);
    EXPECT_GT(fheavy.pheavy(1), 0.001 * amd);
  }
  EXPECT_TRUE(seen);
}

// A recoil proton of exactly a twentieth of the proton threshold is deposited; just above it,
// emitted. The same collision is replayed from the same random numbers.
TEST_F(PointwiseEvents, HydrogenRecoilAtTheDepositThreshold) {
  medium(builtin_set(10010, 293), 1);
  // Find a scattering that sends out a proton, and its energy.
  double ekepro = 0;
  int seed = 0;
  for (seed = 1; seed < 50 && ekepro == 0; ++seed) {
    thrscm.ethrij(1) = 1e-30;
    fl64in(2024, seed, 0, 0);
    Collision c(1e-4, 0, 0, 1);
    collide(c);
    if (genstk.np == 1 && genstk.kpart(1) == 1) ekepro = genstk.tki(1);
  }
  ASSERT_GT(ekepro, 0);
  --seed;
  auto replay = [&](double ethr) {
    thrscm.ethrij(1) = ethr;
    fl64in(2024, seed, 0, 0);
    Collision c(1e-4, 0, 0, 1);
    collide(c);
    return c;
  };
  // The threshold whose twentieth (computed as the event does) is ekepro itself.
  double ethr = 20 * ekepro;
  for (int i = 0; i < 8 && 0.5 * ethr / 10 != ekepro; ++i)
    ethr = std::nextafter(ethr, 0.5 * ethr / 10 < ekepro ? 1.0 : 0.0);
  ASSERT_EQ(0.5 * ethr / 10, ekepro);
  const Collision dep = replay(ethr);
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(resnuc.ibres, 1);
  EXPECT_EQ(resnuc.icres, 1);
  EXPECT_EQ(resnuc.ekres, ekepro);
  EXPECT_EQ(genstk.tv, ekepro);
  // The recoil is carried for its deposit but is no residue.
  EXPECT_EQ(dep.wrsnc, 0);
  EXPECT_FALSE(dep.lrsncs);
  EXPECT_EQ(dep.wcinou, 0);
  double below = ethr;
  while (0.5 * below / 10 >= ekepro) below = std::nextafter(below, 0.0);
  const Collision emi = replay(below);
  ASSERT_EQ(genstk.np, 1);
  EXPECT_EQ(genstk.tki(1), ekepro);
  EXPECT_EQ(resnuc.ibres, 0);
  EXPECT_EQ(emi.wcinou, -1);
  EXPECT_EQ(genstk.tv, 0);
  // The neutron and the proton share the energy and the momentum.
  EXPECT_NEAR(emi.ekneu + ekepro, 1e-4, 1e-16);
  EXPECT_EQ(emi.ig, 0);
  EXPECT_TRUE(emi.lcnene);
}

TEST_F(PointwiseEvents, DepositedHydrogenRecoilIsScoredNotStacked) {
  // A recoil proton below the deposit threshold stays the residual of the event, its energy in
  // the local deposit. The low-energy neutron loop then hands the explicit residual (and, for
  // group reactions, the target residual) to stckrs: that must leave it to be scored where it
  // was made. Turned into a fragment it became a proton of fragment kind 2, which the stack
  // carries as the generic heavy-ion code and the transport stopped on below its threshold.
  medium(builtin_set(10010, 293), 1);
  for (const int icall : {3, 4}) {
    thrscm.ethrij(1) = 1.0; // every recoil of a 0.1 MeV neutron is deposited
    fl64in(2024, 7, 0, 0);
    Collision c(1e-4, 0, 0, 1);
    collide(c);
    ASSERT_TRUE(c.lexplc);
    ASSERT_EQ(genstk.np, 0) << "icall " << icall;
    ASSERT_EQ(resnuc.ibres, 1);
    ASSERT_GT(resnuc.ekres, 0);
    const double ekres = resnuc.ekres, ptres = resnuc.ptres;
    fheavy.npheav = 0;
    stckrs(icall, c.wrsnc);
    EXPECT_EQ(fheavy.npheav, 0) << "icall " << icall;
    EXPECT_EQ(resnuc.ibres, 1);
    EXPECT_EQ(resnuc.icres, 1);
    EXPECT_EQ(resnuc.ekres, ekres);
    EXPECT_EQ(resnuc.ptres, ptres);
    EXPECT_EQ(genstk.tv, ekres); // counted once, in the local deposit
  }
}

// ---- Lithium-6 ------------------------------------------------------------------------------

TEST_F(PointwiseEvents, LithiumCaptureToTheExcitedState) {
  medium(builtin_set(30060, 293), 6);
  for (int i = 1; i <= 201; ++i) li6pwx.sab6li(i) = li6pwx.stt6li(i) + 1; // capture only
  li6pwx.bli671 = 1;
  const double amnli7 = nuclear_mass(7, 3), ams = amnli7 + 0.00047761;
  for (int i = 0; i < 50; ++i) {
    Collision c(2.5e-8, 0, 0.8, 0.6);
    collide(c);
    ASSERT_EQ(genstk.np, 2);
    ASSERT_EQ(fheavy.npheav, 1);
    EXPECT_EQ(fheavy.ibheav(7), 7);
    EXPECT_EQ(fheavy.icheav(7), 3);
    // The second photon in the rest frame of the lithium-7 that emitted it.
    const double eg = genstk.tki(2);
    const double el = fheavy.tkheav(1) + amnli7;
    const double px = genstk.plr(2) * genstk.cxr(2) + fheavy.pheavy(1) * fheavy.cxheav(1);
    const double py = genstk.plr(2) * genstk.cyr(2) + fheavy.pheavy(1) * fheavy.cyheav(1);
    const double pz = genstk.plr(2) * genstk.czr(2) + fheavy.pheavy(1) * fheavy.czheav(1);
    const double e = eg + el;
    const double m = std::sqrt(e * e - px * px - py * py - pz * pz);
    EXPECT_NEAR(m, ams, 1e-12);
    const double erest =
        (e * eg - (px * genstk.plr(2) * genstk.cxr(2) + py * genstk.plr(2) * genstk.cyr(2) +
                   pz * genstk.plr(2) * genstk.czr(2))) /
        m;
    EXPECT_NEAR(erest, (ams * ams - amnli7 * amnli7) / (2 * ams), 1e-12);
    EXPECT_EQ(c.wcinou, -3);
    EXPECT_TRUE(c.lrsncs);
    balance(c, 3, 6);
  }
  li6pwx.bli671 = 0;
  Collision c(2.5e-8, 0, 0.8, 0.6);
  collide(c);
  EXPECT_EQ(genstk.np, 1);
}

TEST_F(PointwiseEvents, LithiumTritonAlpha) {
  medium(builtin_set(30060, 293), 6);
  for (int i = 1; i <= 201; ++i) { // (n,t) only
    li6pwx.sab6li(i) = -50;
    li6pwx.str6li(i) = li6pwx.stt6li(i) + 1;
  }
  const double et = 2.5e-8 + kMn + nuclear_mass(6, 3);
  for (int i = 0; i < 20; ++i) {
    Collision c(2.5e-8, 1, 0, 0);
    collide(c);
    ASSERT_EQ(genstk.np, 2);
    EXPECT_EQ(genstk.kpart(1), -4);
    EXPECT_EQ(genstk.kpart(2), -6);
    EXPECT_NEAR(genstk.tki(1) + genstk.tki(2) + paprop.am(-4) + paprop.am(-6), et, 1e-12);
    balance(c, 3, 6);
    // Both counted at the reaction.
    EXPECT_EQ(resnuc.ievtri, 1);
    EXPECT_EQ(resnuc.iev4he, 1);
    EXPECT_TRUE(c.lrsncs);
  }
}

// The light nuclei counted at the reaction: 1H, 2H, 3H, 3He, 4He.
std::array<int, 5> light_counts() {
  return {resnuc.ievpro, resnuc.ievdeu, resnuc.ievtri, resnuc.iev3he, resnuc.iev4he};
}

// The medium LITHIU-6: capture, (n,t) and (n,p) from the built-in tables, every other channel
// of the evaluation from the installed file of lithium-6 with its particles: each channel at its
// share of the built-in total, charge, baryons, energy and momentum closed event by event, and
// the deuterons and alphas per collision those of (n,n'd)alpha, (n,t) and (n,2np)alpha.  The
// built-in set and the file set of the nuclide are two sets, whichever is made first; without
// the file the groups serve and START says so.
TEST_F(PointwiseEvents, LithiumSixMakesTheEvaluationsChannelsWithTheirParticles) {
  const std::filesystem::path dir(default_install_dir());
  const std::vector<int> codes = test::pointwise_codes_in(dir);
  if (std::find(codes.begin(), codes.end(), 30060) == codes.end())
    GTEST_SKIP() << "no installed 30060 file in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  test::Saved<Chlwnt> keep_names{chlwnt};
  chlwnt.titlow(1) = "LITHIU-6";
  // A set read from the file first, the built-in set after it, and the other way round.
  for (const bool file_first : {true, false}) {
    lwnpwx = Lwnpwx{};
    addrcm.kblnkl = 20000;
    int kfile = 0, kbuilt = 6;
    if (file_first) pwxsrd(30060, 296, 1, kfile);
    pwxsst(30060, 296, 0, 1, 0, kbuilt);
    if (!file_first) pwxsrd(30060, 296, 1, kfile);
    ASSERT_GT(kfile, 0);
    ASSERT_GT(kbuilt, 0);
    EXPECT_NE(kfile, kbuilt) << "file first " << file_first;
    EXPECT_EQ(lwnpwx.nmpwxs, 2);
    blnkcm.zero_words(20000, addrcm.kblnkl + 2);
  }
  lwnpwx = Lwnpwx{};
  addrcm.kblnkl = 20000;
  int kb = 6;
  pwxsst(30060, 296, 0, 1, 0, kb);
  const int sb = kb / 1000;
  li6_file_set(sb, 296, 1);
  const int sk = lwnpwx.kfspwx(sb);
  ASSERT_GT(sk, 0);
  ASSERT_NE(sk, sb);
  EXPECT_EQ(lwnpwx.iazpwx(sk), 30060);
  medium(sb, 6);
  fheavy.amnhea(6) = paprop.am(-6);
  const double m6 = nuclear_mass(6, 3);

  // The channels as their products tell them.
  enum { kCapture, kTriton, kProton, kElastic, kLevel, kDeuteron, kTwoNp, kChannels };
  const char* names[kChannels] = {"capture", "(n,t)",   "(n,p)",  "elastic",
                                  "level",   "(n,n'd)", "(n,2np)"};
  // (14.1 MeV, 3 MeV, above and below the (n,n'd)alpha threshold at 1.72 MeV, and thermal)
  for (const double e : {0.0141, 0.003, 1e-3, 2.5e-11}) {
    int ieo = 0, ipo = 0;
    double tot = 0, sel = 0, sab = 0, snt = 0, snp = 0;
    s6lipw(e, std::log(e), ieo, ipo, tot, sel, sab, snt, snp, 0);
    PwxSigma sig;
    sgpwxs(e, sk, sig, kpwxel, mxrpwx);
    // The file's other channels: elastic, the levels, (n,n'd) and (n,2np) and nothing else.
    double others = 0;
    for (int ir = kpwxel; ir <= mxrpwx; ++ir)
      if ((ir <= kpwxcp || ir >= kpwx3n) && ir != kpwxcp && ir != kpwxpr && ir != kpwxtr)
        others += sig(ir);
    const double listed = sig(kpwxel) + sig(kpwxin) + sig(kpwxnd) + sig(kpw2np);
    EXPECT_NEAR(others, listed, 1e-6 * others) << e;
    const double rest = (tot - sab - snt - snp) / tot;
    std::printf("Li-6 at %.4g GeV: built-in total less its channels %.5g b, the file's other "
                "channels %.5g b\n",
                e, tot - sab - snt - snp, listed);
    // Both from one evaluation: above the thermal range, where the rest is no longer a small
    // difference of the large (n,t) and total, they agree (thermal: 0.763 b against 0.748 b).
    if (e >= 1e-3) EXPECT_NEAR(tot - sab - snt - snp, listed, 0.005 * listed) << e;
    double want[kChannels] = {sab / tot, snt / tot, snp / tot};
    const int file_ch[] = {kpwxel, kpwxin, kpwxnd, kpw2np};
    for (int j = 0; j < 4; ++j) want[kElastic + j] = rest * sig(file_ch[j]) / listed;
    EXPECT_EQ(want[kDeuteron] > 0, e > 0.002) << e;
    const int n = 40000;
    int seen[kChannels] = {}, deuterons = 0, alphas = 0;
    for (int i = 0; i < n; ++i) {
      Collision c(e, 0, 0.6, 0.8);
      // The system at rest (the file's event puts its own, with the target's motion).
      cmblnc.ettot = e + kMn + m6;
      cmblnc.pxttot = 0;
      cmblnc.pyttot = c.planeu * 0.6;
      cmblnc.pzttot = c.planeu * 0.8;
      collide(c);
      ASSERT_TRUE(c.lcnint);
      balance(c, 3, 6);
      const auto [de, dp] = energy_and_momentum_left(c);
      ASSERT_LT(de, 1e-8) << e;
      ASSERT_LT(dp, 1e-8) << e;
      int nn = c.wate > 0 ? 1 : 0, photons = 0;
      for (int k = 1; k <= genstk.np; ++k) {
        nn += genstk.kpart(k) == 8;
        photons += genstk.kpart(k) == 7;
      }
      const std::array<int, 5> lc = light_counts();
      deuterons += lc[1];
      alphas += lc[4];
      using L = std::array<int, 5>;
      int ch = -1;
      if (nn == 0 && lc == L{0, 0, 0, 0, 0}) ch = kCapture;
      if (nn == 0 && lc == L{0, 0, 1, 0, 1}) ch = kTriton;
      if (nn == 0 && lc == L{1, 0, 0, 0, 0}) ch = kProton;
      if (nn == 1 && lc == L{0, 0, 0, 0, 0}) ch = photons == 0 ? kElastic : kLevel;
      if (nn == 1 && lc == L{0, 1, 0, 0, 1}) ch = kDeuteron;
      if (nn == 2 && lc == L{1, 0, 0, 0, 1}) ch = kTwoNp;
      ASSERT_GE(ch, 0) << "an event of no channel at " << e << ": " << nn << " neutrons, " << lc[0]
                       << " " << lc[1] << " " << lc[2] << " " << lc[3] << " " << lc[4];
      ++seen[ch];
    }
    for (int j = 0; j < kChannels; ++j) {
      const double p = want[j];
      std::printf("Li-6 at %.4g GeV: %-8s %6d of %d, share %.5f\n", e, names[j], seen[j], n, p);
      EXPECT_NEAR(seen[j], n * p, 4 * std::sqrt(n * p * (1 - p)) + 1) << names[j] << " at " << e;
    }
    // One deuteron per (n,n'd)alpha, an alpha per (n,t), (n,n'd)alpha and (n,2np)alpha.
    const double pd = want[kDeuteron], pa = want[kTriton] + want[kDeuteron] + want[kTwoNp];
    EXPECT_NEAR(deuterons, n * pd, 4 * std::sqrt(n * pd * (1 - pd)) + 1) << e;
    EXPECT_NEAR(alphas, n * pa, 4 * std::sqrt(n * pa * (1 - pa)) + 1) << e;
  }
  blnkcm.zero_words(20000, addrcm.kblnkl + 2);

  // Without the file: no set tied to the built-in one, and START says the groups serve.
  test::Saved<Chcmpt> keep1{chcmpt};
  test::Saved<Comput> keep2{comput};
  chcmpt.hfldir = "/nonexistent/";
  comput.kfldir = 13;
  lwnpwx = Lwnpwx{};
  addrcm.kblnkl = 20000;
  kb = 6;
  pwxsst(30060, 296, 0, 1, 0, kb);
  li6_file_set(kb / 1000, 296, 1);
  EXPECT_EQ(lwnpwx.kfspwx(kb / 1000), 0);
  rt::close_all_units();
  const std::string lst = slurp("fort.11");
  EXPECT_NE(lst.find(" *** START: medium LITHIU-6: capture, (n,t) and (n,p) from the built-in "
                     "lithium-6 tables; the file 30060-293.pwx cannot be opened: its other "
                     "reactions (elastic and inelastic scattering, (n,n'd)alpha, (n,2np)alpha) "
                     "come from the medium's group data"),
            std::string::npos)
      << lst;
}

// ---- The general event ----------------------------------------------------------------------

TEST_F(PointwiseEvents, OutsideTheRangeOfTheDataTheGroupDataApply) {
  medium(file_set(180400, {{2, 1.0f}}, false), 0);
  Collision c(0.025, 0, 0, 1);
  collide(c);
  EXPECT_FALSE(c.lcnint);
  EXPECT_EQ(c.ekneu, 0.025);
}

TEST_F(PointwiseEvents, AChannelWithoutFinalStateStops) {
  medium(file_set(180400, {{kpwx4n, 1.0f}}, false), 0);
  Collision c(0.015, 0, 0, 1);
  const std::string listing = stop_of([&] { collide(c); });
  EXPECT_NE(listing.find(" Abort called from EVPWXS reason CHARGE BALANCE Run stopped!"),
            std::string::npos)
      << listing;
}

TEST_F(PointwiseEvents, NoChannelWhenOnlyLevelChannelsHaveCrossSections) {
  medium(file_set(180400, {{7, 1.0f}}, true), 0);
  Collision c(0.015, 0, 0, 1);
  const std::string listing = stop_of([&] { collide(c); });
  EXPECT_NE(listing.find("reason NO CHANNEL SELECTED"), std::string::npos) << listing;
}

// (n,p) whose angular-law file gives the proton's energy, one energy per row: a law in the
// laboratory gives the proton that laboratory energy, one in the centre of mass (also the
// two-body model's rows) that energy in the rest frame of the neutron and the target; the
// residual's excitation that is left goes to one photon, and the event closes its energy.
TEST_F(PointwiseEvents, ChargedParticleEnergiesKeepTheirLawsFrame) {
  const float t = 0.003f; // GeV
  for (const int frame : {Pwxang::kLab, Pwxang::kCm, Pwxang::kModel}) {
    lwnpwx = Lwnpwx{};
    pwxang = Pwxang{};
    const int k = file_set(180400, {{64, 0.02f}}, false);
    medium(k, 0);
    const auto s = static_cast<std::size_t>(k);
    const auto sl = static_cast<std::size_t>(Pwxang::slot(64));
    pwxang.nband[s] = pwxang.nquant[s] = 1;
    pwxang.prob[s][1] = 1;
    pwxang.ncang[s][sl] = 2;
    pwxang.ncleg[s][sl] = 0;
    pwxang.cframe[s][sl] = frame;
    pwxang.cfirst[s][sl] = 0;
    pwxang.data = {1e-11f, t, t, 0.02f, t, t};
    for (int n = 0; n < 20; ++n) {
      Collision c(0.014, 0.6, 0, 0.8);
      collide(c);
      ASSERT_TRUE(c.lcnint);
      int kp = 0, ng = 0;
      for (int j = 1; j <= genstk.np; ++j) {
        if (genstk.kpart(j) == 1) kp = j;
        if (genstk.kpart(j) == 7) ++ng;
      }
      ASSERT_GT(kp, 0) << frame;
      EXPECT_EQ(ng, 1) << frame;
      const double ep = genstk.tki(kp) + paprop.am(1), pp = genstk.plr(kp);
      const double pdot = pp * (genstk.cxr(kp) * cmblnc.pxttot + genstk.cyr(kp) * cmblnc.pyttot +
                                genstk.czr(kp) * cmblnc.pzttot);
      const double tcm = (ep * cmblnc.ettot - pdot) / cmblnc.umoini - paprop.am(1);
      EXPECT_NEAR(frame == Pwxang::kLab ? genstk.tki(kp) : tcm, t, 1e-9) << frame;
      EXPECT_GT(std::fabs(genstk.tki(kp) - tcm), 1e-6) << frame; // the frames differ
      const auto [de, dp] = energy_and_momentum_left(c);
      EXPECT_LT(de, 1e-9) << frame;
      EXPECT_LT(dp, 1e-9) << frame;
      balance(c, 18, 40);
    }
  }
}

TEST_F(PointwiseEvents, NPLeavesTheProtonAndTheGroundStateResidual) {
  medium(file_set(180400, {{64, 0.02f}}, false), 0);
  Collision c(0.015, 0, 0, 1);
  collide(c);
  ASSERT_TRUE(c.lcnint);
  ASSERT_EQ(genstk.np, 1);
  EXPECT_EQ(genstk.kpart(1), 1);
  ASSERT_EQ(fheavy.npheav, 1);
  EXPECT_EQ(fheavy.kheavy(1), 7);
  EXPECT_EQ(fheavy.ibheav(7), 40);
  EXPECT_EQ(fheavy.icheav(7), 17);
  EXPECT_EQ(fheavy.amnhea(7), nuclear_mass(40, 17));
  EXPECT_EQ(c.ekneu, 0);
  EXPECT_EQ(c.planeu, 0);
  EXPECT_EQ(c.wate, 0);
  EXPECT_FALSE(c.lcnene);
  EXPECT_EQ(c.wninou, -1);
  // Energy: the proton and the residual in its ground state carry the whole system.
  const double et = 0.015 + kMn + nuclear_mass(40, 18);
  EXPECT_NEAR(genstk.tki(1) + paprop.am(1) + fheavy.tkheav(1) + nuclear_mass(40, 17), et, 1e-11);
  balance(c, 18, 40);
}

// Every channel with a final state, on argon-40 at 15 MeV: charge and baryon number balance in
// every event, energy in every event without continuum or level choice.
TEST_F(PointwiseEvents, ArgonEventsConserveChargeAndBaryonNumber) {
  const double e = 0.015;
  const double m40 = nuclear_mass(40, 18);
  // Channels open at 15 MeV: (n,2n), (n,n alpha), (n,np) and the one-particle channels
  // whose residual is lighter than the system allows.
  std::vector<std::pair<int, float>> ch = {{2, 1.0f}, {3, 0.5f}, {6, 0.05f},
                                           {7, 0.3f}, {8, 0.2f}, {47, 0.0f}};
  const double umo = std::sqrt((e + kMn + m40) * (e + kMn + m40) - e * (e + 2 * kMn));
  struct Two {
    int ir, a1, z1, a2, z2;
  };
  for (const Two t : {Two{4, 1, 0, 1, 0}, Two{49, 1, 0, 4, 2}, Two{53, 1, 0, 1, 1}}) {
    const double mr = nuclear_mass(40 + 1 - t.a1 - t.a2, 18 - t.z1 - t.z2);
    const double m1 = t.z1 == 0 ? kMn : paprop.am(1);
    const double m2 = t.a2 == 4 ? paprop.am(-6) : t.z2 == 1 ? paprop.am(1) : kMn;
    if (umo - mr - m1 - m2 > 0.004) ch.push_back({t.ir, 0.1f});
  }
  for (const int ir : {64, 65, 66, 67, 68}) {
    const int id = lwnpwx.kscpwx(1, ir);
    const double mr = nuclear_mass(41 - paprop.ibarch(id), 18 - paprop.ichrge(id));
    if (umo - mr - paprop.am(id) > 0.0005) ch.push_back({ir, 0.05f});
  }
  std::sort(ch.begin(), ch.end());
  medium(file_set(180400, ch, true), 0);
  std::vector<int> seen(mxrpwx + 1, 0);
  for (int i = 0; i < 3000; ++i) {
    Collision c(e, 0.28, 0.96, 0);
    collide(c);
    ASSERT_TRUE(c.lcnint);
    balance(c, 18, 40);
    // Kinds of final state by their products.
    if (c.wate == 0)
      ++seen[genstk.np == 0 ? 0 : genstk.kpart(1) == 7 ? 6 : 64];
    else if (genstk.np == 0 && fheavy.npheav == 1 && fheavy.ibheav(7) == 40)
      ++seen[2];
    else
      ++seen[3];
  }
  EXPECT_GT(seen[2], 0);
  EXPECT_GT(seen[3], 0);
  EXPECT_GT(seen[6], 0);
}

// Inelastic scattering: the neutron, the cascade photons and the target conserve energy;
// a level above the available energy makes a collision without effect.
TEST_F(PointwiseEvents, InelasticScattering) {
  const int k = file_set(180400, {{3, 1.0f}, {7, 0.5f}, {8, 0.5f}, {47, 1.0f}}, true);
  continuum(k);
  medium(k, 0);
  const double m40 = nuclear_mass(40, 18);
  int cont = 0;
  for (int i = 0; i < 400; ++i) {
    Collision c(0.01, 0, 0.8, 0.6);
    collide(c);
    ASSERT_TRUE(c.lcnene);
    ASSERT_EQ(fheavy.npheav, 1);
    double e = c.ekneu + kMn + m40 + fheavy.tkheav(1);
    for (int j = 1; j <= genstk.np; ++j) {
      ASSERT_EQ(genstk.kpart(j), 7);
      e += genstk.tki(j);
    }
    EXPECT_NEAR(e, 0.01 + kMn + m40, 1e-12 * m40);
    if (c.ekneu < 0.01 - 0.0026) ++cont; // below the highest level: the continuum
    balance(c, 18, 40);
  }
  EXPECT_GT(cont, 0);
  // At 1.5 MeV level 2 (2.5 MeV) cannot be reached.
  const int k2 = file_set(180400, {{3, 1.0f}, {8, 1.0f}}, true);
  medium(k2, 0);
  Collision c(0.0015, 0, 0, 1);
  c.ig = 7;
  c.lcnene = true;
  collide(c);
  EXPECT_TRUE(c.lcnint);
  EXPECT_EQ(c.ig, 7);
  EXPECT_EQ(c.ekneu, 0.0015);
  EXPECT_EQ(c.wninou, 0);
  EXPECT_EQ(c.wcinou, 0);
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(fheavy.npheav, 0);
  bool lrejec = false;
  double ek = 0.0015, p = std::sqrt(ek * (ek + 2 * kMn)), u = 0, v = 0, w = 1, wn = 1;
  nipwxs(ek, p, u, v, w, wn, 1, igsec.data(), true, 3, k2, lrejec);
  EXPECT_TRUE(lrejec);
  EXPECT_EQ(genstk.np, 0);
}

// The cosine of an emitted neutron in the centre of mass of the neutron (lab energy ek, direction
// +z) on a target of mass mt at rest: its lab kinetic energy t and direction cosine w.
double cm_cosine(double ek, double mt, double t, double w) {
  const double e0 = ek + kMn + mt, p0 = std::sqrt(ek * (ek + 2 * kMn));
  const double b = p0 / e0, g = 1 / std::sqrt(1 - b * b);
  const double e = t + kMn, p = std::sqrt(t * (t + 2 * kMn));
  const double pz = g * (p * w - b * e), pt2 = p * p * (1 - w * w);
  return pz / std::sqrt(pz * pz + pt2);
}

// ... and its kinetic energy there.
double cm_energy(double ek, double mt, double t, double w) {
  const double e0 = ek + kMn + mt, p0 = std::sqrt(ek * (ek + 2 * kMn));
  const double b = p0 / e0, g = 1 / std::sqrt(1 - b * b);
  const double e = t + kMn, p = std::sqrt(t * (t + 2 * kMn));
  return g * (e - b * p * w) - kMn;
}

// Level and continuum neutrons follow the angular laws of the set (the file "<ZA>-<T>.pwa"): the
// level's law (1 + mu) / 2 has mean cosine 1/3 in the centre of mass and puts 1/16 of the
// neutrons below mu = -1/2 (the isotropic law 1/4).  The continuum's spectrum has its quantiles
// at 0.1, 1 and 5 MeV: half of its neutrons below 1 MeV (the secondary-energy block's uniform
// 0.1-5 MeV, which a set without the file takes, 0.18); its upper band (1-5 MeV) has the law
// 1/2 + 0.45 mu (mean 0.3), its lower band none.  A continuum law of the laboratory gives the
// laboratory energy and the laboratory cosine about the incident direction, one of the centre of
// mass both in the centre of mass (at 10 MeV on argon-40 the two frames' mean cosines of a 1 MeV
// neutron differ by about 0.05).  Without laws both are isotropic.  Elastic
// scattering with the set's Legendre law (1 + mu) / 2 is the level's.  A neutron along -z, whose
// system moves exactly along the axis's pole, gets the same cosines to its own direction.
TEST_F(PointwiseEvents, LevelAndContinuumNeutronsFollowTheirAngularLaws) {
  const double m40 = nuclear_mass(40, 18), ek = 0.01;
  struct Case {
    int channel;              // 2: elastic, 7: level 1 (1 MeV), 47: the continuum
    bool law;                 // the set has laws
    double mean_hi;           // expected mean cosine (level; continuum upper band)
    double mean_lo;           // continuum lower band
    double below;             // share of the continuum's neutrons below 1 MeV
    double w = 1;             // the incident neutron's direction cosine along z
    int frame = Pwxang::kLab; // of the continuum's law
  };
  const Case cases[] = {{7, true, 1.0 / 3, 0, 0},
                        {7, false, 0, 0, 0},
                        {47, true, 0.3, 0, 0.5},
                        {47, false, 0, 0, 0.9 / 4.9},
                        {7, true, 1.0 / 3, 0, 0, -1},
                        {47, true, 0.3, 0, 0.5, -1},
                        {47, true, 0.3, 0, 0.5, 1, Pwxang::kCm},
                        {47, true, 0.3, 0, 0.5, -1, Pwxang::kCm},
                        {2, true, 1.0 / 3, 0, 0},
                        {2, true, 1.0 / 3, 0, 0, -1}};
  for (const Case& cs : cases) {
    lwnpwx = Lwnpwx{};
    pwxang = Pwxang{};
    const bool elastic = cs.channel == 2;
    const int k = elastic ? file_set(180400, {{1, 1.0f}, {2, 1.0f}}, false)
                          : file_set(180400, {{3, 1.0f}, {cs.channel, 1.0f}}, true);
    continuum(k);
    medium(k, 0);
    if (elastic) {
      // the elastic block: two energies, one Legendre coefficient
      const long e = lwnpwx.kelpwx(k);
      blnkcm.iset(e - 2, 2);
      blnkcm.iset(e - 1, 1);
      lwnpwx.nelsen(k) = 2;
      lwnpwx.nellcf(k) = 1;
      const float rows[] = {1e-3f, 0.5f, 0.02f, 0.5f};
      for (int i = 0; i < 4; ++i) blnkcm.fset(e + 1 + i, rows[i]);
    } else if (cs.law) {
      const auto s = static_cast<std::size_t>(k);
      // level 1: two energies, one coefficient
      pwxang.first[s][0] = 0;
      pwxang.nang[s][0] = 2;
      pwxang.nlang[s][0] = 1;
      pwxang.data = {1e-3f, 0.5f, 0.02f, 0.5f};
      // the continuum: two quantiles, two bands of one coefficient each
      pwxang.nband[s] = 2;
      pwxang.nquant[s] = 2;
      pwxang.prob[s] = {0, 0.5f, 1};
      pwxang.cfirst[s][0] = 4;
      pwxang.ncang[s][0] = 2;
      pwxang.ncleg[s][0] = 1;
      pwxang.cframe[s][0] = cs.frame;
      for (float e : {1e-3f, 0.02f})
        pwxang.data.insert(pwxang.data.end(), {e, 1e-4f, 1e-3f, 5e-3f, 0.0f, 0.45f});
    }
    const int n = 20000;
    double sum_hi = 0, sum_lo = 0;
    int n_hi = 0, n_lo = 0, back = 0;
    for (int i = 0; i < n; ++i) {
      Collision c(ek, 0, 0, cs.w);
      collide(c);
      ASSERT_TRUE(c.lcnene);
      // the continuum's law of the laboratory: the cosine to the incident direction
      const bool lab = cs.channel == 47 && cs.law && cs.frame == Pwxang::kLab;
      const bool cm = cs.channel == 47 && cs.law && cs.frame == Pwxang::kCm;
      const double mu = lab ? c.w * cs.w : cm_cosine(ek, m40, c.ekneu, c.w * cs.w);
      const double t = cm ? cm_energy(ek, m40, c.ekneu, c.w * cs.w) : c.ekneu;
      const bool hi = cs.channel != 47 || t > 1e-3;
      (hi ? sum_hi : sum_lo) += mu;
      ++(hi ? n_hi : n_lo);
      if (cs.channel != 47 && mu < -0.5) ++back;
      balance(c, 18, 40);
      genstk.np = 0;
      fheavy.npheav = 0;
    }
    const std::string tag = "channel " + std::to_string(cs.channel) +
                            (cs.law ? " with" : " without") + (cs.w < 0 ? " along -z" : "") +
                            (cs.frame == Pwxang::kCm ? " (centre of mass)" : "");
    // standard error of a mean cosine: at most sqrt(1/3 / n)
    EXPECT_NEAR(sum_hi / n_hi, cs.mean_hi, 4 * std::sqrt(1.0 / 3 / n_hi)) << tag;
    if (cs.channel != 47) {
      const double p = cs.law ? 1.0 / 16 : 0.25;
      EXPECT_NEAR(back / double(n), p, 4 * std::sqrt(p * (1 - p) / n)) << tag;
    } else {
      ASSERT_GT(n_lo, 1000) << tag;
      EXPECT_NEAR(sum_lo / n_lo, cs.mean_lo, 4 * std::sqrt(1.0 / 3 / n_lo)) << tag;
      EXPECT_NEAR(n_lo / double(n), cs.below, 4 * std::sqrt(0.25 / n)) << tag;
    }
  }
}

TEST_F(PointwiseEvents, ElasticOnDeuteriumRecoilFragmentOrResidual) {
  fheavy.amnhea(3) = nuclear_mass(2, 1);
  fheavy.amheav(3) = amnama(fheavy.amnhea(3), 2, 1);
  medium(file_set(10020, {{2, 3.4f}}, false), 0);
  thrscm.ethrij(-3) = 1e-9;
  Collision c(0.001, 0, 0, 1);
  collide(c);
  ASSERT_EQ(fheavy.npheav, 1);
  EXPECT_EQ(fheavy.kheavy(1), 3);
  EXPECT_NEAR(c.ekneu + fheavy.tkheav(1), 0.001, 1e-15);
  EXPECT_EQ(resnuc.ibres, 0);
  EXPECT_TRUE(c.lcnene);
  EXPECT_EQ(c.ig, -1);
  // With a high threshold the recoil stays as the residual nucleus.
  thrscm.ethrij(-3) = 1;
  Collision d(0.001, 0, 0, 1);
  collide(d);
  EXPECT_EQ(fheavy.npheav, 0);
  EXPECT_EQ(resnuc.ibres, 2);
  EXPECT_EQ(resnuc.icres, 1);
  EXPECT_EQ(genstk.tvrecl, resnuc.ekres);
  EXPECT_NEAR(d.ekneu + resnuc.ekres, 0.001, 1e-15);
  EXPECT_EQ(d.wcinou, 0);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// A natural element given point-wise through two isotopes of equal atom fractions, elastic
// only, 1 b and 3 b: the medium's total is their mean, a collision picks each isotope by its
// share of it (a quarter and three quarters), its own set makes the event (the recoil has its
// mass number), and outside the energies both sets cover the group data apply.
TEST_F(PointwiseEvents, ElementCollisionsChooseTheIsotopeByItsShare) {
  const int s54 = file_set(260540, {{1, 1.0f}, {2, 1.0f}}, false);
  const int s56 = file_set(260560, {{1, 3.0f}, {2, 3.0f}}, false, kSetWord + 400);
  lwnpwx.emxpwx(s56) = 0.015;
  pwxelm = Pwxelm{};
  pwxelm.nelem = 1;
  pwxelm.med[0] = 1;
  pwxelm.niso[0] = 2;
  pwxelm.kset[0] = {s54, s56};
  pwxelm.frac[0] = {0.5, 0.5};
  pwxelm.emin[0] = 1e-11;
  pwxelm.emax[0] = 0.015;
  medium(1, Pwxelm::kElement);
  double xs = 0, prnabs = 0;
  bool lcnmed = false;
  xtlwnt(1, 0.001, true, 1, xs, prnabs, lcnmed);
  EXPECT_TRUE(lcnmed);
  EXPECT_NEAR(xs, 2.0, 1e-6);
  const int n = 8000;
  int light = 0;
  for (int i = 0; i < n; ++i) {
    Collision c(0.001, 0, 0, 1);
    collide(c);
    ASSERT_TRUE(c.lcnint);
    ASSERT_GT(c.wate, 0);
    const int a = fheavy.npheav == 1 ? fheavy.ibheav(7) : resnuc.ibres;
    ASSERT_TRUE(a == 54 || a == 56) << a;
    balance(c, 26, a);
    light += a == 54;
    EXPECT_EQ(pointwise_collision_set(1), 0); // no isotope left chosen after the collision
  }
  const double share = static_cast<double>(light) / n;
  EXPECT_NEAR(share, 0.25, 4 * std::sqrt(0.25 * 0.75 / n));
  // Above the energies of the 56 set the element is not point-wise.
  Collision high(0.018, 0, 0, 1);
  collide(high);
  EXPECT_FALSE(high.lcnint);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// Every installed point-wise file, read as a run reads it, through collisions from 0.01 eV to
// the top of its range (20 MeV, with its angular laws): no event stops, every one conserves
// charge and baryon number, energy and momentum (within 10 eV), and the neutron that goes on has
// a finite energy no higher than the incident energy plus the 20 MeV the data could at most
// release (no channel of these nuclides gives more).
TEST_F(PointwiseEvents, EveryInstalledFileMakesSoundEvents) {
  const std::filesystem::path dir(default_install_dir());
  const std::vector<int> codes = test::pointwise_codes_in(dir);
  if (codes.empty()) GTEST_SKIP() << "no installed point-wise files in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  // the alpha's nuclear mass, as the nuclear-model set-up gives it in a run (lithium break-up)
  fheavy.amnhea(6) = paprop.am(-6);
  const long start = 20000;
  std::string faults; // per nuclide its first fault
  for (const int za : codes) {
    lwnpwx = Lwnpwx{};
    addrcm.kblnkl = start;
    int kpwxs = 0;
    pwxsrd(za, 296, 1, kpwxs);
    ASSERT_GT(kpwxs, 0) << za;
    // (the photons of the level tables, which close every event; those of the photon tables
    // are drawn line by line and close on average: PhotonTablesCloseOnAverage below)
    test::fresh(pwxgam);
    medium(kpwxs / 1000, 0);
    const int z = za / 10000, a = (za % 10000) / 10;
    std::string fault;
    const double top = lwnpwx.emxpwx(kpwxs / 1000);
    for (int i = 0; i <= 60 && fault.empty(); ++i) {
      const double e = 1e-11 * std::pow(top / 1e-11, i / 60.0); // 0.01 eV .. the set's top
      for (int n = 0; n < 150 && fault.empty(); ++n) {
        Collision c(e, 0.6, 0, 0.8);
        try {
          collide(c);
        } catch (const rt::Stop&) {
          rt::close_all_units();
          const std::string lst = slurp("fort.11");
          const std::size_t at = lst.find("reason ");
          fault = at == std::string::npos ? "stopped" : lst.substr(at, lst.find('\n', at) - at);
        }
        if (fault.empty() && !c.lcnint) fault = "the data do not cover the energy";
        if (fault.empty()) {
          for (int k = 1; k <= genstk.np; ++k)
            if (!(std::isfinite(genstk.tki(k)) && genstk.tki(k) >= 0))
              fault = "a secondary's energy";
          const auto [q, bn] = charge_and_baryons(c);
          if (q != z || bn != a + 1) fault = "charge or baryon number";
          const auto [de, dp] = energy_and_momentum_left(c);
          if (!(de < 1e-8 && dp < 1e-8))
            fault = "energy or momentum not closed: " + std::to_string(de) + " GeV, " +
                    std::to_string(dp) + " GeV/c";
          if (!(std::isfinite(c.ekneu) && c.ekneu >= 0 && c.ekneu <= e + 0.02))
            fault = "the neutron's energy " + std::to_string(c.ekneu);
        }
        if (!fault.empty())
          fault = std::to_string(za) + " at " + std::to_string(e) + " GeV: " + fault;
      }
    }
    if (!fault.empty()) faults += fault + "\n";
    blnkcm.zero_words(start, addrcm.kblnkl + 2);
  }
  EXPECT_EQ(faults, "");
}

// The photon tables of the installed iron-56 file: the photons of its level channel 24 (ten lines
// of the evaluation's cascade from its 18th excited level) carry the level's energy on average,
// and every event with them keeps its charge and baryon number.
TEST_F(PointwiseEvents, PhotonTablesCloseOnAverage) {
  const std::filesystem::path dir(default_install_dir());
  if (!std::filesystem::exists(dir / "260560-293.pwg"))
    GTEST_SKIP() << "no installed iron-56 photon tables in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  lwnpwx = Lwnpwx{};
  addrcm.kblnkl = 20000;
  int kpwxs = 0;
  pwxsrd(260560, 293, 1, kpwxs);
  const int s = kpwxs / 1000;
  ASSERT_EQ(s, 1);
  constexpr int kCh = 24, kLevel = kCh - 5;
  ASSERT_GT(pwxgam.nrow[1][kCh], 0);
  ASSERT_GE(lwnpwx.ninlev(s), kLevel);
  const double elev = blnkcm.fget(lwnpwx.kinpwx(s) + kLevel * (kLevel - 1) / 2 + 1);
  fl64in(2024, 11, 0, 0);
  constexpr int kN = 20000;
  double sum = 0, sum2 = 0;
  for (int i = 0; i < kN; ++i) {
    genstk.np = 0;
    ASSERT_TRUE(gmpwxs(s, kCh, 0.01, 0, 0, 1, 1.0, igsec.data()));
    double e = 0;
    for (int k = 1; k <= genstk.np; ++k) e += genstk.tki(k);
    sum += e;
    sum2 += e * e;
  }
  const double mean = sum / kN, se = std::sqrt((sum2 / kN - mean * mean) / kN);
  EXPECT_NEAR(mean, elev, 4 * se + 1e-6 * elev) << "level at " << elev;
  // whole events: charge and baryon number
  medium(s, 0);
  for (int n = 0; n < 300; ++n) {
    Collision c(0.014, 0.6, 0, 0.8);
    collide(c);
    const auto [q, bn] = charge_and_baryons(c);
    ASSERT_EQ(q, 26);
    ASSERT_EQ(bn, 57);
  }
  blnkcm.zero_words(20000, addrcm.kblnkl + 2);
}

// Where the last particle of a reaction goes two-body without a spectrum of its own (the proton
// of (n,np) in the processed files of Fe-54 and Ca-40; the second of (n,2p), which the program's
// model shares out), the residual keeps the excitation the reaction's photons carry on average,
// so that those photons replace it: the energy of the events with them closes on average.  Left
// in its ground state, the particle took that energy too and the photons made it again: 1.8 and
// 2.1 MeV an (n,np) event at 19 MeV, 1.3 and 2.0 MeV an (n,2p) event of Ca-40 and Ni-58.  The
// events of a reaction are told by their products; what their photons carry beyond the energy
// the particles leave (Ca-40's (n,np) neutron may take most of it) is the rest allowed.
TEST_F(PointwiseEvents, PhotonsReplaceTheExcitationOfTwoBodyEmissions) {
  const std::filesystem::path dir(default_install_dir());
  if (!std::filesystem::exists(dir / "200400-293.pwg"))
    GTEST_SKIP() << "no installed calcium-40 photon tables in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  struct Case {
    int za;
    bool neutron; // (n,np): the neutron goes on; else (n,2p)
  };
  const Case cases[] = {{260540, true}, {200400, true}, {200400, false}, {280580, false}};
  std::string faults;
  for (const Case& cs : cases) {
    const int k = read_installed(cs.za);
    ASSERT_GT(k, 0) << cs.za;
    fl64in(2027, 104, 0, 0);
    int n = 0;
    double sum = 0, sum2 = 0;
    for (int m = 0; m < 60000; ++m) {
      Collision c(0.019, 0.6, 0, 0.8);
      collide(c);
      ASSERT_TRUE(c.lcnint);
      int protons = 0, others = 0;
      for (int j = 1; j <= genstk.np; ++j) {
        const int kp = genstk.kpart(j);
        if (kp == 1)
          ++protons;
        else if (kp != 7)
          ++others;
      }
      for (int j = 1; j <= fheavy.npheav; ++j)
        if (fheavy.kheavy(j) <= 6) ++others;
      if ((c.wate > 0) != cs.neutron || protons != (cs.neutron ? 1 : 2) || others != 0) continue;
      const double left = signed_energy_left(c) - genstk.tv;
      ++n;
      sum += left;
      sum2 += left * left;
    }
    ASSERT_GT(n, 500) << cs.za;
    const double mean = sum / n, se = std::sqrt(std::max(0.0, sum2 / n - mean * mean) / n);
    if (!(std::fabs(mean) < 4 * se + 1e-4))
      faults += std::to_string(cs.za) + (cs.neutron ? " (n,np)" : " (n,2p)") + ": " +
                std::to_string(mean * 1e3) + " +- " + std::to_string(se * 1e3) +
                " MeV an event not closed\n";
    blnkcm.zero_words(20000, addrcm.kblnkl + 2);
  }
  EXPECT_EQ(faults, "");
}

// The cosines mu of n photons about the axis (ux, uy, uz) against the density
// 1/2 + sum_l c_l P_l(mu) (c[0] = c_1 ...): the moments <P_1> .. <P_4>, each a_l = 2 c_l/(2l+1)
// within 4 standard errors (the variance of P_l(mu) from the density's own moments), and the
// chi-square of 20 equal cosine bins within its mean plus 4 standard deviations.
void expect_cosines(const std::vector<double>& mu, const std::vector<double>& c,
                    const std::string& what) {
  const auto n = static_cast<double>(mu.size());
  auto leg = [](int l, double x) {
    double pm2 = 1, pm1 = x;
    if (l == 0) return 1.0;
    for (int i = 2; i <= l; ++i) {
      const double p = ((2 * i - 1) * x * pm1 - (i - 1) * pm2) / i;
      pm2 = pm1;
      pm1 = p;
    }
    return pm1;
  };
  auto a = [&](int l) {
    return l >= 1 && l <= static_cast<int>(c.size())
               ? 2 * c[static_cast<std::size_t>(l - 1)] / (2 * l + 1)
               : (l == 0 ? 1.0 : 0.0);
  };
  // <P_l^2> from P_l^2 = sum_k (its expansion), done numerically on the density
  auto density = [&](double x) {
    double f = 0.5;
    for (std::size_t l = 1; l <= c.size(); ++l) f += c[l - 1] * leg(static_cast<int>(l), x);
    return f;
  };
  for (int l = 1; l <= 4; ++l) {
    double m = 0, q = 0;
    for (double x : mu) m += leg(l, x);
    constexpr int kSteps = 4000;
    for (int i = 0; i < kSteps; ++i) {
      const double x = -1 + (i + 0.5) * 2.0 / kSteps;
      q += density(x) * leg(l, x) * leg(l, x) * 2.0 / kSteps;
    }
    const double se = std::sqrt((q - a(l) * a(l)) / n);
    EXPECT_NEAR(m / n, a(l), 4 * se) << what << ": <P_" << l << ">";
  }
  constexpr int kBins = 20;
  std::array<double, kBins> hist{};
  for (double x : mu) {
    ASSERT_LE(std::fabs(x), 1 + 1e-9) << what;
    hist[static_cast<std::size_t>(std::min(kBins - 1, static_cast<int>((x + 1) / 2 * kBins)))] += 1;
  }
  double chi2 = 0;
  for (int b = 0; b < kBins; ++b) {
    const double lo = -1 + 2.0 * b / kBins, hi = lo + 2.0 / kBins;
    double p = 0;
    for (int i = 0; i < 100; ++i) p += density(lo + (i + 0.5) * (hi - lo) / 100) * (hi - lo) / 100;
    chi2 += std::pow(hist[static_cast<std::size_t>(b)] - n * p, 2) / (n * p);
  }
  EXPECT_LT(chi2, (kBins - 1) + 4 * std::sqrt(2.0 * (kBins - 1))) << what;
}

// The 4.439 MeV line of the installed carbon-12 file's first level (channel 7) against the
// evaluation's MF14 Legendre law of the laboratory cosine about the neutron (MT51:
// a_1 = 0, a_2 = 0.322 at 5.0 MeV, 0.138 at 14.0 MeV, 0 from 20.000010 MeV), the neutron
// coming along a tilted axis; the lines of capture (MF14 LI = 1) stay isotropic.
TEST_F(PointwiseEvents, PhotonLineAnglesAreTheEvaluations) {
  const std::filesystem::path dir(default_install_dir());
  if (!std::filesystem::exists(dir / "60120-293.pwg"))
    GTEST_SKIP() << "no installed carbon-12 photon tables in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  test::Saved<Rm64cm> rng{rm64cm};
  lwnpwx = Lwnpwx{};
  addrcm.kblnkl = 20000;
  int kpwxs = 0;
  pwxsrd(60120, 293, 1, kpwxs);
  const int s = kpwxs / 1000;
  ASSERT_EQ(s, 1);
  ASSERT_EQ(pwxgam.nang[1][kpwx1s], 1);
  EXPECT_EQ(pwxgam.nang[1][kpwxcp], 0);
  const double ux = 0.48, uy = -0.6, uz = 0.64;
  struct Case {
    int ch;
    double e, a2; // incident energy (GeV), the evaluation's a_2
  };
  const std::vector<Case> cases = {
      {kpwx1s, 0.005, 0.322}, {kpwx1s, 0.014, 0.138}, {kpwxcp, 0.005, 0.0}};
  fl64in(2027, 103, 0, 0);
  for (const Case& c : cases) {
    std::vector<double> mu;
    while (mu.size() < 200000) {
      genstk.np = 0;
      ASSERT_TRUE(gmpwxs(s, c.ch, c.e, ux, uy, uz, 1.0, igsec.data()));
      for (int k = 1; k <= genstk.np; ++k)
        mu.push_back(genstk.cxr(k) * ux + genstk.cyr(k) * uy + genstk.czr(k) * uz);
    }
    expect_cosines(mu, {0.0, 2.5 * c.a2},
                   "channel " + std::to_string(c.ch) + " at " + std::to_string(c.e));
  }
  blnkcm.zero_words(20000, addrcm.kblnkl + 2);
}

// The capture photons of the installed steel, titanium, copper and zinc nuclides' tables against
// the energy capture has, Q + E A/(A+1) (Q the capture state of the set's capture level block):
// at thermal energy (the evaluations' thermal lines), in the resolved resonances (the continua
// that replace them, iron-56's and iron-54's where their evaluation's photons carry more than
// that and the generator bounds them) and in the fast range, the photon energy per capture is
// at most that energy on average, and at least 0.85 of it (the evaluations' photons carry 0.89-1 of
// it; the tables' continuum means, taken with equal weights for unequal quantile intervals, once
// scaled them down to 0.63-0.92).  Energy closes on average only: the lines and the continuum
// are drawn apart, so that 40-50 % of the events' photons carry more than Q + E A/(A+1), a third
// more than 1.1 times it (the spread of an event's photon energy is 0.3-0.8 of it).
TEST_F(PointwiseEvents, CapturePhotonsCarryTheCapturesEnergyOnAverage) {
  const std::filesystem::path dir(default_install_dir());
  struct Case {
    int za;
    double e; // GeV
  };
  const Case cases[] = {{260560, 2.53e-11}, {260560, 1.364e-6}, {260560, 3e-5},     {260560, 3e-4},
                        {260540, 8.172e-4}, {260540, 1e-6},     {240520, 2.53e-11}, {240520, 3e-4},
                        {240530, 1e-5},     {280580, 2.53e-11}, {280580, 3e-5},     {250550, 1e-5},
                        {220480, 2.53e-11}, {220480, 1e-5},     {290630, 2.53e-11}, {290650, 3e-5},
                        {300640, 2.53e-11}, {300670, 1e-6},     {300680, 2.53e-11}};
  test::Saved<Addrcm> keep{addrcm};
  std::string faults;
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.za) + "-293.pwg";
    if (!std::filesystem::exists(dir / name)) GTEST_SKIP() << "no installed " << name;
    lwnpwx = Lwnpwx{};
    addrcm.kblnkl = 20000;
    int kpwxs = 0;
    pwxsrd(c.za, 293, 1, kpwxs);
    const int s = kpwxs / 1000;
    ASSERT_EQ(s, 1);
    ASSERT_GT(pwxgam.nrow[1][kpwxcp], 0) << c.za;
    const int n = lwnpwx.nnglev(s);
    ASSERT_GT(n, 1) << c.za;
    const double q = blnkcm.fget(lwnpwx.kngpwx(s) + n * (n - 1) / 2 + 1);
    const double a = (c.za % 10000) / 10;
    const double avail = q + c.e * a / (a + 1);
    fl64in(2027, 3, 0, 0);
    constexpr int kN = 20000;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < kN; ++i) {
      genstk.np = 0;
      ASSERT_TRUE(gmpwxs(s, kpwxcp, c.e, 0.0, 0.0, 1.0, 1.0, igsec.data()));
      double e = 0;
      for (int k = 1; k <= genstk.np; ++k) e += genstk.tki(k);
      sum += e;
      sum2 += e * e;
    }
    const double mean = sum / kN, se = std::sqrt((sum2 / kN - mean * mean) / kN);
    if (!(mean <= avail * 1.001 + 4 * se && mean >= 0.85 * avail - 4 * se))
      faults += std::to_string(c.za) + " at " + std::to_string(c.e) +
                " GeV: " + std::to_string(mean / avail) + " +- " + std::to_string(se / avail) +
                " of Q + E A/(A+1)\n";
    blnkcm.zero_words(20000, addrcm.kblnkl + 2);
  }
  EXPECT_EQ(faults, "");
}

} // namespace
} // namespace voran
namespace voran {
namespace {

// The particles of the continuum reactions of the installed iron-56 file: every (n,2n) event
// emits two neutrons, the others one, (n,p) one proton and (n,alpha) one alpha, and the mean
// energy of the emitted particles is that of the evaluation's spectrum (the mean of the file's
// quantiles at a tabulated incident energy), for the second (n,2n) neutron as for the first, and
// for the proton of (n,np) and the alpha of (n,n alpha) as for their neutrons.  The (n,2n)
// neutrons' laboratory law reaches the forward kinematic limit at every cosine (about 2.7 MeV at
// 14 MeV, where the backward limit is 2.3 MeV): a draw beyond the limit of its direction is
// lowered to it, which takes 0.8 % off their mean energy there; that case is held within 1.5 %.
// The per-event closure of energy is checked for every channel in
// EveryInstalledFileMakesSoundEvents.
TEST_F(PointwiseEvents, ContinuumReactionsEmitTheEvaluationsParticles) {
  const std::filesystem::path dir(default_install_dir());
  if (!std::filesystem::exists(dir / "260560-293.pwa"))
    GTEST_SKIP() << "no installed iron-56 file in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  addrcm.kblnkl = 20000;
  int kpwxs = 0;
  pwxsrd(260560, 296, 1, kpwxs);
  const int k = kpwxs / 1000;
  ASSERT_GT(k, 0);
  const auto s = static_cast<std::size_t>(k);
  struct Case {
    int channel, first, second; // the particles of yzpwxs (first only: one-particle channel)
    int kind, count;            // the particle whose energy is compared, and its number
    int law;                    // the channel of its spectrum in the angular-law file
    double tol = 0;             // allowed relative departure beside the statistical one
  };
  const Case cases[] = {{4, 8, 8, 8, 2, 4, 0.015}, {47, 8, 0, 8, 1, 47},   {53, 8, 1, 8, 1, 53},
                        {49, 8, -6, 8, 1, 49},     {64, 1, 0, 1, 1, 64},   {68, -6, 0, -6, 1, 68},
                        {53, 8, 1, 1, 1, 153},     {49, 8, -6, -6, 1, 149}};
  for (const Case& cs : cases) {
    const int sl = Pwxang::slot(cs.law);
    ASSERT_GE(sl, 0);
    const int nq = pwxang.nquant[s], nb = pwxang.nband[s], nl = pwxang.ncleg[s][sl];
    const int ne = pwxang.ncang[s][sl];
    ASSERT_GT(ne, 1) << cs.channel;
    const int stride = 2 + nq + nb * nl;
    for (const double want : {0.0141, 0.019}) {
      // the tabulated incident energy nearest to want
      const float* row = nullptr;
      for (int i = 0; i < ne; ++i) {
        const float* r = pwxang.data.data() + pwxang.cfirst[s][sl] + i * stride;
        if (!row || std::fabs(r[0] - want) < std::fabs(row[0] - want)) row = r;
      }
      const double e = row[0];
      double mean = 0;
      const float* prob = pwxang.prob[s].data();
      for (int j = 0; j < nq; ++j)
        mean += 0.5 * (row[1 + j] + row[2 + j]) * (prob[j + 1] - prob[j]);
      const int n = 4000;
      double sum = 0, sum2 = 0;
      for (int m = 0; m < n; ++m) {
        genstk.np = 0;
        fheavy.npheav = 0;
        double ek = e, p = std::sqrt(e * (e + 2 * kMn)), u = 0, v = 0, w = 1, wn = 1;
        bool lrejec = false;
        if (cs.channel == kpwxco)
          nipwxs(ek, p, u, v, w, wn, 1, igsec.data(), true, kpwxco - 5, k, lrejec);
        else if (cs.second == 0)
          xypwxs(ek, p, u, v, w, 8, cs.first, wn, 1, igsec.data(), true, k, cs.channel);
        else
          yzpwxs(ek, p, u, v, w, 8, cs.first, cs.second, wn, 1, igsec.data(), true, k, cs.channel);
        int nn = 0;
        double en = 0;
        for (int j = 1; j <= genstk.np; ++j)
          if (genstk.kpart(j) == cs.kind) {
            ++nn;
            en += genstk.tki(j);
          }
        ASSERT_EQ(nn, cs.count) << cs.channel;
        sum += en / nn;
        sum2 += (en / nn) * (en / nn);
      }
      const double got = sum / n, se = std::sqrt(std::max(0.0, sum2 / n - got * got) / n);
      EXPECT_NEAR(got, mean, 4 * se + cs.tol * mean)
          << "channel " << cs.law << " at " << e << " GeV";
    }
  }
}

// The neutron balance of a collision (neutrons out less the one in) for each kind of channel.
TEST_F(PointwiseEvents, NeutronBalanceCountsEveryNeutronMade) {
  struct Case {
    int channel;
    double balance;
  };
  const Case cases[] = {{2, 0}, {6, -1}, {4, 1}, {48, 2}, {53, 0}, {49, 0}, {64, -1}, {68, -1}};
  for (const Case& cs : cases) {
    lwnpwx = Lwnpwx{};
    medium(file_set(180400, {{cs.channel, 1.0f}}, false), 0);
    Collision c(0.018, 0, 0, 1);
    collide(c);
    ASSERT_TRUE(c.lcnint) << cs.channel;
    EXPECT_EQ(c.wninou, cs.balance) << "channel " << cs.channel;
    balance(c, 18, 40);
  }
}

// A channel below its threshold in the nuclear masses (an evaluation's threshold may lie a
// little below ours, as Na-23's (n,2n) by 4 keV) leaves the neutron as it came: argon-40's
// (n,alpha) opens at 2.55 MeV, its (n,p) at 6.86, (n,2n) at 10.1, (n,np) at 12.9, (n,3n) at
// 16.9 MeV and its (n,2np) above it.
TEST_F(PointwiseEvents, ChannelsBelowTheirThresholdHaveNoEffect) {
  struct Case {
    int channel;
    double ekneu;
  };
  const Case cases[] = {{kpwxal, 0.002}, {kpwxpr, 0.006}, {kpwx2n, 0.009},
                        {kpwxnp, 0.012}, {kpwx3n, 0.015}, {kpw2np, 0.015}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.channel);
    lwnpwx = Lwnpwx{};
    medium(file_set(180400, {{cs.channel, 1.0f}}, false), 0);
    Collision c(cs.ekneu, 0.6, 0, 0.8);
    collide(c);
    EXPECT_TRUE(c.lcnint);
    EXPECT_TRUE(c.lcnene);
    EXPECT_EQ(c.ekneu, cs.ekneu);
    EXPECT_EQ(c.w, 0.8);
    EXPECT_EQ(c.wate, 1);
    EXPECT_EQ(c.wninou, 0);
    EXPECT_EQ(c.wcinou, 0);
    EXPECT_EQ(genstk.np, 0);
    EXPECT_EQ(fheavy.npheav, 0);
    EXPECT_EQ(resnuc.ibres, 0);
  }
}

// ---- Light nuclei counted at the reaction -----------------------------------------------------

// The counters of the light nuclei (1H, 2H, 3H, 3He, 4He) after an event.
// Every reaction counts the light nuclei it makes, the residue's too; an unbound residue counts
// as what it breaks into; elastic scattering counts none. A heavy residue is recorded apart.
TEST_F(PointwiseEvents, LightNucleiAreCountedAtTheReaction) {
  struct Case {
    int za, channel;
    std::array<int, 5> want; // 1H, 2H, 3H, 3He, 4He
  };
  const Case cases[] = {
      {180400, 2, {0, 0, 0, 0, 0}},  {180400, 64, {1, 0, 0, 0, 0}}, {180400, 68, {0, 0, 0, 0, 1}},
      {180400, 53, {1, 0, 0, 0, 0}}, {30060, 56, {0, 1, 0, 0, 1}},  {180400, 49, {0, 0, 0, 0, 1}},
      {30070, 57, {0, 0, 1, 0, 1}},  {30060, 66, {0, 0, 1, 0, 1}},  {60120, 49, {0, 0, 0, 0, 3}},
      {40090, 4, {0, 0, 0, 0, 2}},   {30070, 51, {0, 1, 0, 0, 1}},  {30070, 52, {1, 0, 0, 0, 1}},
      {30060, 62, {1, 0, 0, 0, 1}},
  };
  for (const Case& cs : cases) {
    lwnpwx = Lwnpwx{};
    medium(file_set(cs.za, {{cs.channel, 0.5f}}, false), 0);
    for (int i = 0; i < 5; ++i) {
      Collision c(0.015, 0, 0.6, 0.8);
      collide(c);
      ASSERT_TRUE(c.lcnint);
      EXPECT_EQ(light_counts(), cs.want) << cs.za << " channel " << cs.channel;
      balance(c, cs.za / 10000, (cs.za % 10000) / 10);
      const std::array<int, 5>& n = cs.want;
      const int counted = n[0] + 2 * n[1] + 3 * n[2] + 3 * n[3] + 4 * n[4];
      EXPECT_EQ(c.lrsncs, counted > 0 || resnuc.ibrfrg > 0) << cs.za << " channel " << cs.channel;
    }
  }
}

// A 8Be residue breaks up at once into two alphas, whatever the channel that leaves it
// (beryllium-9's (n,2n), boron-10's (n,t)): no 8Be fragment and no photon, the two alphas'
// invariant mass above twice the alpha's by at least 8Be's 92 keV, and energy, momentum, charge
// and baryon number closed.
TEST_F(PointwiseEvents, BerylliumEightBreaksUpIntoTwoAlphas) {
  fheavy.amnhea(6) = paprop.am(-6);
  struct Case {
    int za, channel, neutrons, triton;
  };
  const Case cases[] = {{40090, kpwx2n, 2, 0}, {50100, kpwxtr, 0, 1}};
  for (const Case& cs : cases) {
    lwnpwx = Lwnpwx{};
    medium(file_set(cs.za, {{cs.channel, 0.5f}}, false), 0);
    for (int i = 0; i < 200; ++i) {
      Collision c(0.0141, 0, 0.6, 0.8);
      collide(c);
      ASSERT_TRUE(c.lcnint);
      balance(c, cs.za / 10000, (cs.za % 10000) / 10);
      const auto [de, dp] = energy_and_momentum_left(c);
      EXPECT_LT(de, 1e-8) << cs.za;
      EXPECT_LT(dp, 1e-8) << cs.za;
      int nn = c.wate > 0 ? 1 : 0, nt = 0;
      for (int k = 1; k <= genstk.np; ++k) {
        EXPECT_NE(genstk.kpart(k), 7) << cs.za << ": a photon";
        nn += genstk.kpart(k) == 8;
        nt += genstk.kpart(k) == -4;
      }
      EXPECT_EQ(nn, cs.neutrons) << cs.za;
      EXPECT_EQ(nt, cs.triton) << cs.za;
      double e = 0, px = 0, py = 0, pz = 0;
      int nalpha = 0;
      for (int k = 1; k <= fheavy.npheav; ++k) {
        const int kh = fheavy.kheavy(k);
        ASSERT_EQ(kh, 6) << cs.za << ": a fragment of A " << fheavy.ibheav(kh);
        ++nalpha;
        e += fheavy.tkheav(k) + paprop.am(-6);
        px += fheavy.pheavy(k) * fheavy.cxheav(k);
        py += fheavy.pheavy(k) * fheavy.cyheav(k);
        pz += fheavy.pheavy(k) * fheavy.czheav(k);
      }
      ASSERT_EQ(nalpha, 2) << cs.za;
      const double m = std::sqrt((e - std::sqrt(px * px + py * py + pz * pz)) *
                                 (e + std::sqrt(px * px + py * py + pz * pz)));
      EXPECT_GT(m - 2 * paprop.am(-6), 0.9e-4) << cs.za;
    }
  }
}

// The deuteron of hydrogen capture is counted, with the neutron's weight; the recoil proton of
// scattering is not.
TEST_F(PointwiseEvents, HydrogenCountsTheCaptureDeuteronNotTheRecoil) {
  medium(builtin_set(10010, 293), 1);
  bool captured = false, scattered = false;
  for (int i = 0; i < 400000 && !(captured && scattered); ++i) {
    Collision c(1e-7, 0, 0.6, 0.8);
    collide(c);
    if (c.wate == 0) {
      captured = true;
      EXPECT_EQ(light_counts(), (std::array<int, 5>{0, 1, 0, 0, 0}));
      EXPECT_TRUE(c.lrsncs);
      EXPECT_EQ(c.wrsnc, 1);
    } else {
      scattered = true;
      EXPECT_EQ(light_counts(), (std::array<int, 5>{0, 0, 0, 0, 0}));
    }
  }
  EXPECT_TRUE(captured);
  EXPECT_TRUE(scattered);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// A 6Li or 7Li residual excited above its d + alpha or t + alpha threshold in a level marked as
// unbound breaks up into the two, a 12C residual above its 8Be + alpha threshold into three
// alphas (through 8Be), closing energy, momentum, charge and baryon number, isotropically in its
// rest frame; below the threshold, in a lithium level not marked (6Li's 3.563 MeV level, which
// decays by its photon), and for any other nuclide, nothing changes (its photons follow).
TEST_F(PointwiseEvents, ResidualBreaksUpAboveItsThreshold) {
  struct Case {
    int za, light;     // light: the product in genstk, 0 for none
    double excitation; // GeV
    bool unbound;      // the level marked as breaking up
    bool breaks;
  };
  const Case cases[] = {{30070, -4, 0.000478, true, false},  {30070, -4, 0.00463, true, true},
                        {30070, -4, 0.00463, false, false},  {30060, -3, 0.002186, true, true},
                        {30060, -3, 0.003563, false, false}, {30060, -3, 0.0012, true, false},
                        {60120, 0, 0.004439, false, false},  {60120, 0, 0.00736, false, false},
                        {60120, 0, 0.007654, false, true},   {60120, 0, 0.009641, false, true},
                        {80160, 0, 0.00463, true, false}};
  const double amalp = paprop.am(-6), ambe8 = nuclear_mass(8, 4);
  for (const Case& c : cases) {
    lwnpwx.nmpwxs = 1;
    lwnpwx.iazpwx(1) = c.za;
    const int a = c.za % 10000 / 10, z = c.za / 10000;
    const double m = nuclear_mass(a, z) + c.excitation;
    const double p[3] = {0.01, -0.02, 0.03};
    const double pt = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    const int n = c.breaks ? 20000 : 1;
    const int nalpha = c.light != 0 ? 1 : 3;
    double cosine = 0;
    for (int i = 0; i < n; ++i) {
      genstk.np = 0;
      fheavy.npheav = 0;
      resnuc.ibres = a;
      resnuc.icres = z;
      resnuc.pxres = p[0];
      resnuc.pyres = p[1];
      resnuc.pzres = p[2];
      resnuc.ptres = pt;
      resnuc.eres = std::sqrt(m * m + pt * pt);
      const double e0 = resnuc.eres;
      const bool broke = residual_breakup(1, 0.5, igsec.data(), c.unbound);
      ASSERT_EQ(broke, c.breaks) << c.za << " at " << c.excitation;
      if (!broke) {
        EXPECT_EQ(genstk.np, 0);
        EXPECT_EQ(fheavy.npheav, 0);
        EXPECT_EQ(resnuc.ibres, a);
        EXPECT_EQ(resnuc.eres, e0);
        continue;
      }
      ASSERT_EQ(genstk.np, c.light != 0 ? 1 : 0);
      ASSERT_EQ(fheavy.npheav, nalpha);
      EXPECT_EQ(resnuc.ibres, 0);
      double e = 0, q[3] = {0, 0, 0};
      int charge = 0, baryons = 0;
      if (c.light != 0) {
        const double ml = paprop.am(c.light);
        EXPECT_EQ(genstk.kpart(1), c.light);
        EXPECT_EQ(genstk.wei(1), 0.5);
        EXPECT_NEAR(genstk.plr(1), std::sqrt(genstk.tki(1) * (genstk.tki(1) + 2 * ml)), 1e-12);
        e += genstk.tki(1) + ml;
        q[0] += genstk.plr(1) * genstk.cxr(1);
        q[1] += genstk.plr(1) * genstk.cyr(1);
        q[2] += genstk.plr(1) * genstk.czr(1);
        charge += paprop.ichrge(c.light);
        baryons += paprop.ibarch(c.light);
      }
      double qa[3][4]; // the alphas' (E, p)
      for (int k = 1; k <= nalpha; ++k) {
        EXPECT_EQ(fheavy.kheavy(k), 6);
        EXPECT_EQ(fheavy.wheavy(k), 0.5);
        const double pk = fheavy.pheavy(k);
        EXPECT_NEAR(pk, std::sqrt(fheavy.tkheav(k) * (fheavy.tkheav(k) + 2 * amalp)), 1e-12);
        qa[k - 1][0] = fheavy.tkheav(k) + amalp;
        qa[k - 1][1] = pk * fheavy.cxheav(k);
        qa[k - 1][2] = pk * fheavy.cyheav(k);
        qa[k - 1][3] = pk * fheavy.czheav(k);
        e += qa[k - 1][0];
        for (int j = 0; j < 3; ++j) q[j] += qa[k - 1][j + 1];
        charge += fheavy.icheav(6);
        baryons += fheavy.ibheav(6);
      }
      EXPECT_NEAR(e, e0, 1e-9);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], p[k], 1e-9);
      EXPECT_EQ(charge, z);
      EXPECT_EQ(baryons, a);
      if (nalpha == 3) {
        // the second and third alphas are the 8Be's: their invariant mass is its mass
        double s[4];
        for (int j = 0; j < 4; ++j) s[j] = qa[1][j] + qa[2][j];
        EXPECT_NEAR(std::sqrt(s[0] * s[0] - s[1] * s[1] - s[2] * s[2] - s[3] * s[3]), ambe8, 1e-9);
      }
      // the first alpha's direction in the rest frame, against the residual's motion
      const double gam = e0 / m, bx = p[0] / e0, by = p[1] / e0, bz = p[2] / e0;
      const double bq = bx * qa[0][1] + by * qa[0][2] + bz * qa[0][3];
      const double b2 = bx * bx + by * by + bz * bz;
      const double f = (gam - 1) * bq / b2 - gam * qa[0][0];
      const double r[3] = {qa[0][1] + f * bx, qa[0][2] + f * by, qa[0][3] + f * bz};
      cosine += (r[0] * p[0] + r[1] * p[1] + r[2] * p[2]) /
                (std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]) * pt);
    }
    if (c.breaks) EXPECT_NEAR(cosine / n, 0, 4 * std::sqrt(1.0 / 3 / n)) << c.za;
  }
}

// The installed lithium files at 14.1 and 20 MeV: every event closes energy, momentum, charge
// and baryon number; the reactions of more than two particles, 7Li (n,2n alpha) d, (n,3n alpha) p
// and 6Li (n,2np) alpha, told by their products (2 or 3 neutrons, the charged particle and the
// light residual), come at their shares of the sets' cross sections (4 standard errors) and count
// their extra neutrons in the balance.
// The channels of two charged particles and no neutron ((n,2alpha), (n,2p), (n,p alpha),
// (n,pd), (n,pt)) on calcium-40 at 19 MeV: each absorbs the neutron and makes its two
// particles, the residual the rest, with charge, baryon number, energy and momentum closed in
// every event and each channel chosen at its share of the sum; the residual is left in its ground
// state, with no photon.  At 14.1 MeV, below the threshold of (n,pt) (18.5 MeV), that channel is
// a collision without effect: the neutron goes on as it came.
TEST_F(PointwiseEvents, ChargedPairChannelsCloseAtTheirShares) {
  for (int kh = 3; kh <= 6; ++kh) fheavy.amnhea(kh) = paprop.am(-kh);
  struct Case {
    int channel, first, second; // the particle codes it makes
    float sigma;
  };
  const Case cases[] = {{kpwx2a, -6, -6, 0.1f},
                        {kpwx2p, 1, 1, 0.2f},
                        {kpwxpa, 1, -6, 0.3f},
                        {kpwxpd, 1, -3, 0.15f},
                        {kpwxpt, 1, -4, 0.25f}};
  std::vector<std::pair<int, float>> chans;
  for (const Case& cs : cases) chans.emplace_back(cs.channel, cs.sigma);
  medium(file_set(200400, chans, false), 0);
  const int n = 20000;
  int seen[5] = {};
  for (int i = 0; i < n; ++i) {
    Collision c(0.019, 0.6, 0, 0.8);
    collide(c);
    ASSERT_TRUE(c.lcnint);
    EXPECT_EQ(c.wate, 0);
    EXPECT_FALSE(c.lcnene);
    const auto [q, b] = charge_and_baryons(c);
    ASSERT_EQ(q, 20);
    ASSERT_EQ(b, 41);
    const auto [de, dp] = energy_and_momentum_left(c);
    ASSERT_LT(de, 1e-9);
    ASSERT_LT(dp, 1e-9);
    std::vector<int> made;
    for (int k = 1; k <= genstk.np; ++k)
      if (genstk.kpart(k) != 7) made.push_back(genstk.kpart(k));
    ASSERT_EQ(made.size(), 2u);
    for (int j = 0; j < 5; ++j)
      if (made[0] == cases[j].first && made[1] == cases[j].second) ++seen[j];
    // the residual nucleus, with no photon (it is left in its ground state)
    int heavy = resnuc.ibres >= 30 ? 1 : 0;
    for (int k = 1; k <= fheavy.npheav; ++k)
      if (fheavy.ibheav(fheavy.kheavy(k)) >= 30) ++heavy;
    ASSERT_EQ(heavy, 1);
    for (int k = 1; k <= genstk.np; ++k) EXPECT_NE(genstk.kpart(k), 7);
  }
  double total = 0;
  for (const Case& cs : cases) total += cs.sigma;
  for (int j = 0; j < 5; ++j) {
    const double p = cases[j].sigma / total;
    EXPECT_NEAR(seen[j] / double(n), p, 4 * std::sqrt(p * (1 - p) / n)) << cases[j].channel;
  }
  int unchanged = 0;
  for (int i = 0; i < n; ++i) {
    Collision c(0.0141, 0.6, 0, 0.8);
    collide(c);
    if (c.wate > 0) {
      ++unchanged;
      EXPECT_EQ(c.ekneu, 0.0141);
      EXPECT_EQ(c.w, 0.8);
      EXPECT_EQ(genstk.np, 0);
      EXPECT_EQ(c.wninou, 0);
    }
  }
  const double p = cases[4].sigma / total;
  EXPECT_NEAR(unchanged / double(n), p, 4 * std::sqrt(p * (1 - p) / n));
}

// The channels of more than one neutron or more than two particles of the installed files:
// lithium's (n,2n alpha), (n,3n alpha) and (n,2np), the (n,2n) of lithium-7, beryllium-9 (its
// two neutrons and the two alphas of its 8Be), iron-56, nickel-58, zinc-64, copper-65,
// tungsten-184 and lead-208, and the (n,3n) of oxygen-18, nickel-64, copper-65 and lead-208 (the
// oxygen and nickel ones 16 and 5 % of their totals at 20 MeV,
// which the files left out with their neutrons before).  Every collision
// closes charge, baryon number, energy and momentum; each channel comes at its share of the
// total, also just above its threshold, counts its neutrons in the balance and emits them with
// the mean energy of its spectrum (for (n,3n) at 20 MeV: just above its threshold the
// evaluation gives the three neutrons more than the reaction leaves, O-18's a mean of 0.77 MeV
// each at 14 MeV, where 1.04 MeV is left for all three).
TEST_F(PointwiseEvents, ChannelsOfManyParticlesCloseAtTheirShares) {
  const std::filesystem::path dir(default_install_dir());
  const std::vector<int> codes = test::pointwise_codes_in(dir);
  for (const int za :
       {30060, 30070, 40090, 80180, 260560, 280580, 280640, 290650, 300640, 741840, 822080})
    if (std::find(codes.begin(), codes.end(), za) == codes.end())
      GTEST_SKIP() << "no installed " << za << " file in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  fheavy.amnhea(6) = paprop.am(-6);
  struct Case {
    int za, channel, neutrons, charged, residual; // the products that tell the reaction (0: none)
    double e1, e2;                                // the incident energies (GeV)
    bool mean_at_e1;                              // the neutrons' mean energy compared at e1
  };
  const Case cases[] = {{30070, kpw2na, 2, -6, -3, 0.0141, 0.02, true},
                        {30070, kpw3na, 3, -6, 1, 0.0141, 0.02, true},
                        {30060, kpw2np, 2, 1, -6, 0.0141, 0.02, true},
                        {30070, kpwx2n, 2, 0, 0, 0.0141, 0.02, true},
                        {40090, kpwx2n, 2, -6, -6, 0.0141, 0.02, true},
                        {260560, kpwx2n, 2, 0, 0, 0.0141, 0.02, true},
                        {280580, kpwx2n, 2, 0, 0, 0.018, 0.02, true},
                        {80180, kpwx3n, 3, 0, 0, 0.0141, 0.02, false},
                        {280640, kpwx3n, 3, 0, 0, 0.018, 0.02, false},
                        {300640, kpwx2n, 2, 0, 0, 0.0141, 0.02, true},
                        {290650, kpwx2n, 2, 0, 0, 0.0141, 0.02, true},
                        {290650, kpwx3n, 3, 0, 0, 0.0195, 0.02, false},
                        {741840, kpwx2n, 2, 0, 0, 0.0141, 0.02, true},
                        {822080, kpwx2n, 2, 0, 0, 0.0141, 0.02, true},
                        {822080, kpwx3n, 3, 0, 0, 0.018, 0.02, false}};
  for (const Case& cs : cases) {
    const int sk = read_installed(cs.za);
    ASSERT_GT(sk, 0) << cs.za;
    // (the photons of the photon tables close on average only: the level tables' are used)
    test::fresh(pwxgam);
    const int z = cs.za / 10000, a = (cs.za % 10000) / 10;
    for (const double e : {cs.e1, cs.e2}) {
      PwxSigma sig;
      sgpwxs(e, sk, sig, kpwxel, mxrpwx);
      double total = 0;
      for (int ir = kpwxel; ir <= mxrpwx; ++ir)
        if (ir <= kpwxcp || ir >= kpwx3n) total += sig(ir);
      const int n = 40000;
      int seen = 0;
      double sumn = 0; // the neutrons' mean lab energy, summed over the events
      for (int i = 0; i < n; ++i) {
        Collision c(e, 0.6, 0, 0.8);
        collide(c);
        ASSERT_TRUE(c.lcnint);
        const auto [q, b] = charge_and_baryons(c);
        ASSERT_EQ(q, z) << cs.za << " at " << e;
        ASSERT_EQ(b, a + 1) << cs.za << " at " << e;
        const auto [de, dp] = energy_and_momentum_left(c);
        ASSERT_LT(de, 1e-8) << cs.za << " at " << e;
        ASSERT_LT(dp, 1e-8) << cs.za << " at " << e;
        int nn = c.wate > 0 ? 1 : 0, light[7] = {};
        for (int k = 1; k <= genstk.np; ++k) {
          const int kp = genstk.kpart(k);
          if (kp == 8) ++nn;
          if (kp == 1 || (kp <= -3 && kp >= -6)) ++light[kp == 1 ? 0 : -kp];
        }
        for (int k = 1; k <= fheavy.npheav; ++k)
          if (fheavy.kheavy(k) == 6) ++light[6];
        if (nn != cs.neutrons) continue;
        // (a channel of neutrons alone makes no light nucleus)
        bool made = cs.charged != 0 || std::count(light, light + 7, 0) == 7;
        for (const int kp : {cs.charged, cs.residual})
          if (kp != 0 && light[kp == 1 ? 0 : -kp] < 1) made = false;
        if (!made) continue;
        ++seen;
        double en = c.wate > 0 ? c.ekneu : 0;
        for (int k = 1; k <= genstk.np; ++k)
          if (genstk.kpart(k) == 8) en += genstk.tki(k);
        sumn += en / cs.neutrons;
        EXPECT_EQ(c.wninou, (cs.neutrons - 1) * c.wate) << cs.za << " channel " << cs.channel;
      }
      const double share = sig(cs.channel) / total;
      EXPECT_GT(share, 0) << cs.za << " channel " << cs.channel << " at " << e;
      // The neutrons' mean lab energy against their spectrum's: the mean of the quantiles of
      // the set's row at e (uniform between neighbours), a centre-of-mass one with the energy
      // of the motion of the centre of mass added.  The sets that do not fit the energy the
      // reaction leaves are drawn again, which takes up to 2 % off the mean (nickel-64's at
      // 20 MeV, whose spectrum gives its three neutrons 0.87 of that energy; 12 % with the
      // neutrons' probabilities spread about the circle).  Drawn in the frame of the rest after
      // each neutron instead of the whole system's, 6Li's (n,2np) neutrons took its recoil on
      // top: 1.028 of the mean at 14.1 MeV, now 1.014.
      const int slot = Pwxang::slot(cs.channel);
      const int nq = pwxang.nquant[sk], ne = pwxang.ncang[sk][slot];
      const int words = 2 + nq + pwxang.nband[sk] * pwxang.ncleg[sk][slot];
      const float* rows = pwxang.data.data() + pwxang.cfirst[sk][slot];
      ASSERT_GE(ne, 2) << cs.za << " channel " << cs.channel << ": no neutron spectrum";
      int i = 0;
      while (i < ne - 2 && rows[(i + 1) * words] < e) ++i;
      const double f = (e - rows[i * words]) / (rows[(i + 1) * words] - rows[i * words]);
      double want = 0;
      const float* prob = pwxang.prob[sk].data();
      for (int q = 1; q <= nq; ++q)
        for (int r = i; r <= i + 1; ++r)
          want += (r == i ? 1 - f : f) * 0.5 * (rows[r * words + q] + rows[r * words + q + 1]) *
                  (prob[q] - prob[q - 1]);
      if (pwxang.cframe[sk][slot] != Pwxang::kLab) want += e / ((a + 1.0) * (a + 1.0));
      const double mean = sumn / std::max(seen, 1);
      std::printf("%d channel %d at %.4g GeV: %d of %d events, share %.5f; neutrons' mean energy "
                  "%.4g MeV, the spectrum's %.4g MeV\n",
                  cs.za, cs.channel, e, seen, n, share, mean * 1e3, want * 1e3);
      if (seen >= 100 && (e == cs.e2 || cs.mean_at_e1)) {
        EXPECT_GT(mean, 0.95 * want) << cs.za << " channel " << cs.channel << " at " << e;
        EXPECT_LT(mean, 1.03 * want) << cs.za << " channel " << cs.channel << " at " << e;
      }
      EXPECT_NEAR(seen, n * share, 4 * std::sqrt(n * share * (1 - share)) + 1)
          << cs.za << " channel " << cs.channel << " at " << e;
    }
    blnkcm.zero_words(20000, addrcm.kblnkl + 2);
  }
}

// ---- Photons of the evaluations' photon production (gmpwxs) -----------------------------------

// The photons of a point-wise channel from its photon table: the cascade's photons are replaced,
// the other products kept; the numbers of line and continuum photons have the table's means,
// interpolated in the incident energy, and the continuum's energies its quantiles.
constexpr double kPhotonLine = 0.005; // GeV

class PhotonTables : public ::testing::Test {
protected:
  void SetUp() override {
    test::fresh(pwxgam);
    lwnpwx.nmpwxs = 1;
    fl64in(2024, 7, 0, 0);
    // Set 1, capture: a line of 5 MeV and a continuum with the quantiles 1, 2, 3 MeV; at 1 MeV
    // one line photon and no continuum, at 3 MeV two line photons and one continuum photon.
    pwxgam.nquant[1] = 2;
    pwxgam.prob[1][1] = 0.25f;
    pwxgam.prob[1][2] = 1;
    pwxgam.first[1][kpwxcp] = 0;
    pwxgam.nrow[1][kpwxcp] = 2;
    pwxgam.nline[1][kpwxcp] = 1;
    pwxgam.data = {static_cast<float>(kPhotonLine),
                   0.001f,
                   1,
                   0,
                   0,
                   0,
                   0,
                   0.003f,
                   2,
                   1,
                   0.001f,
                   0.002f,
                   0.003f};
  }
  void products() {
    genstk.np = 0;
    genstk.set(++genstk.np, 8, 0.004, 0.09, 0, 0, 1, 0.7);
    genstk.set(++genstk.np, 7, 0.006, 0.006, 1, 0, 0, 0.7);
    genstk.set(++genstk.np, 1, 0.002, 0.06, 0, 1, 0, 0.7);
    igsec[1] = 5;
  }
  std::vector<int> igsec = std::vector<int>(dimpar::mxp + 1, 0);
  test::Saved<Genstk> s_g_{genstk};
  test::Saved<Lwnpwx> s_w_{lwnpwx};
  test::Saved<Pwxgam> s_p_{pwxgam};
  test::Saved<Rm64cm> s_rng_{rm64cm};
};

TEST_F(PhotonTables, TheCascadePhotonsGiveWayToTheTables) {
  products();
  ASSERT_TRUE(gmpwxs(1, kpwxcp, 0.0005, 0, 0, 1, 0.7, igsec.data()));
  // below the first row: that row, exactly one line photon
  ASSERT_EQ(genstk.np, 3);
  EXPECT_EQ(genstk.kpart(1), 8);
  EXPECT_EQ(igsec[1], 5);
  EXPECT_EQ(genstk.kpart(2), 1);
  EXPECT_DOUBLE_EQ(genstk.tki(2), 0.002);
  EXPECT_EQ(genstk.kpart(3), 7);
  EXPECT_DOUBLE_EQ(genstk.tki(3), static_cast<float>(kPhotonLine));
  EXPECT_DOUBLE_EQ(genstk.plr(3), genstk.tki(3));
  EXPECT_DOUBLE_EQ(genstk.wei(3), 0.7);
  const double n = std::hypot(genstk.cxr(3), genstk.cyr(3), genstk.czr(3));
  EXPECT_NEAR(n, 1.0, 1e-12);
  // a channel without a table leaves the products as they are
  products();
  EXPECT_FALSE(gmpwxs(1, kpwxpr, 0.002, 0, 0, 1, 0.7, igsec.data()));
  EXPECT_EQ(genstk.np, 3);
  EXPECT_EQ(genstk.kpart(2), 7);
}

TEST_F(PhotonTables, NumbersAndEnergiesFollowTheTable) {
  // At 2 MeV, half-way: 1.5 line photons and 0.5 continuum photons, of the upper row's
  // quantiles 1, 2, 3 MeV at the cumulative probabilities 0, 1/4, 1: uniform in 1-2 MeV with
  // probability 1/4, in 2-3 MeV with probability 3/4 (mean 2.25 MeV, variance 13/48 MeV^2).
  constexpr int kN = 40000;
  double nline = 0, ncont = 0, econt = 0, econt2 = 0;
  for (int i = 0; i < kN; ++i) {
    genstk.np = 0;
    ASSERT_TRUE(gmpwxs(1, kpwxcp, 0.002, 0, 0, 1, 1.0, igsec.data()));
    for (int k = 1; k <= genstk.np; ++k) {
      const double e = genstk.tki(k);
      if (std::fabs(e - kPhotonLine) < 1e-9) {
        ++nline;
      } else {
        ASSERT_GE(e, 0.001 - 1e-9);
        ASSERT_LE(e, 0.003 + 1e-9);
        ++ncont;
        econt += e;
        econt2 += e * e;
      }
    }
  }
  // a number of mean y drawn as its integer part plus a chance of its fraction: variance 1/4
  const double se = std::sqrt(0.25 / kN);
  EXPECT_NEAR(nline / kN, 1.5, 4 * se);
  EXPECT_NEAR(ncont / kN, 0.5, 4 * se);
  const double mean = econt / ncont, sd = std::sqrt(econt2 / ncont - mean * mean);
  const double sd0 = 1e-3 * std::sqrt(13.0 / 48.0);
  EXPECT_NEAR(mean, 0.00225, 4 * sd0 / std::sqrt(ncont));
  // (the standard error of a sample's deviation is sd sqrt((kurtosis - 1) / 4n); this
  // distribution's kurtosis is 2.57)
  EXPECT_NEAR(sd, sd0, 4 * sd0 * std::sqrt(0.4 / ncont));
}

} // namespace
} // namespace voran
namespace voran {
namespace {

// A row of a table of group values of the evaluations beside this file: the nuclide, the group's
// limits (eV), its value and the window of the comparison (relative, besides 4 standard errors).
struct GroupRow {
  int za = 0;
  double elo = 0, ehi = 0, value = 0, tol = 0;
};
std::vector<GroupRow> group_rows(const char* name) {
  std::ifstream ref(std::string(VORAN_SOURCE_DIR) + "/tests/lowneutron/" + name);
  EXPECT_TRUE(ref.good()) << name;
  std::vector<GroupRow> out;
  std::string line;
  while (std::getline(ref, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 'z') continue;
    GroupRow r;
    EXPECT_EQ(
        std::sscanf(line.c_str(), "%d,%lf,%lf,%lf,%lf", &r.za, &r.elo, &r.ehi, &r.value, &r.tol), 5)
        << line;
    out.push_back(r);
  }
  return out;
}
// An energy (eV) of the group elo..ehi drawn from the library generator's weighting: 1/E below
// 1 MeV, above it sqrt(E) exp(-E/1.4 MeV), which is largest at the group's lower limit.
double group_draw(double elo, double ehi) {
  if (ehi <= 1e6) return elo * std::pow(ehi / elo, flrndm());
  auto weight = [](double e) { return std::sqrt(e) * std::exp(-e / 1.4e6); };
  double e = 0;
  do { e = elo + (ehi - elo) * flrndm(); } while (flrndm() * weight(elo) > weight(e));
  return e;
}

// What the event just made leaves to the kerma (GeV): its local deposit and the kinetic energies
// of its charged particles and of its recoils and fragments.
double event_left() {
  double left = genstk.tv;
  for (int j = 1; j <= genstk.np; ++j) {
    const int kp = genstk.kpart(j);
    if (kp != 7 && kp != 8) left += genstk.tki(j);
  }
  for (int j = 1; j <= fheavy.npheav; ++j) left += fheavy.tkheav(j);
  return left;
}

// The final state of the event just made: its neutrons (a continuing one too), protons,
// deuterons and alphas, its other particles and fragments, its residual (A, Z; 0, 0 without one)
// and the kinetic energy of them all and of its photons (GeV).
struct FinalState {
  int neutrons = 0, protons = 0, deuterons = 0, alphas = 0, other = 0, ares = 0, zres = 0;
  double kinetic = 0;
};
template <typename C>
FinalState final_state(const C& c) {
  FinalState f;
  if (c.wate > 0) {
    ++f.neutrons;
    f.kinetic += c.ekneu;
  }
  for (int j = 1; j <= genstk.np; ++j) {
    const int kp = genstk.kpart(j);
    f.kinetic += genstk.tki(j);
    if (kp == 8)
      ++f.neutrons;
    else if (kp == 1)
      ++f.protons;
    else if (kp == -3)
      ++f.deuterons;
    else if (kp == -6)
      ++f.alphas;
    else if (kp != 7)
      ++f.other;
  }
  for (int j = 1; j <= fheavy.npheav; ++j) {
    const int kh = fheavy.kheavy(j);
    f.kinetic += fheavy.tkheav(j);
    if (kh == 6) {
      ++f.alphas;
    } else if (kh == 7 && f.ares == 0) {
      f.ares = fheavy.ibheav(kh);
      f.zres = fheavy.icheav(kh);
    } else {
      ++f.other;
    }
  }
  return f;
}

// The kerma of set k's events at energies drawn from the weighting of the group elo..ehi (eV):
// each event's kerma (what it leaves to recoils and charged particles: the local deposit and
// their kinetic energies) times the set's total cross section, averaged over n collisions (eV
// b), with its standard error; h1 the built-in free hydrogen set, collide the fixture's
// collision.  It counts the events whose local deposit is negative, and averages the
// continuum's cross section (b) for C-12's bound break-up.
struct EventKerma {
  double mean = 0, se = 0, continuum = 0;
  int negative = 0;
};
template <typename Collide>
EventKerma event_kerma(const Collide& collide, int k, bool h1, double elo, double ehi, int n) {
  EventKerma out;
  double sum = 0, sum2 = 0;
  PwxSigma sig{};
  for (int m = 0; m < n; ++m) {
    const double e = group_draw(elo, ehi);
    Collision c(e * 1e-9, 0.6, 0, 0.8);
    collide(c);
    EXPECT_TRUE(c.lcnint);
    const double left = event_left();
    if (genstk.tv < -1e-12) ++out.negative; // (elastic scattering leaves its rounding there)
    if (h1) {
      double sel = 0, sab = 0;
      int ie = 0, ip = 0, ith = 0;
      sg1hpw(e * 1e-9, std::log(e * 1e-9), ie, ip, sig(1), sel, sab, ith, k);
    } else {
      sgpwxs(e * 1e-9, k, sig, 1, kpwxco);
    }
    const double kerma = left * 1e9 * sig(1); // eV b
    sum += kerma;
    sum2 += kerma * kerma;
    out.continuum += sig(kpwxco);
  }
  out.mean = sum / n;
  out.se = std::sqrt(std::max(0.0, sum2 / n - out.mean * out.mean) / n);
  out.continuum /= n;
  return out;
}

// The kerma of the installed files at 14 and 6 MeV against the evaluations' heating (MT301, the
// table pointwise_kerma_reference.csv beside this file, with each row's window and the reasons
// for those wider than 3 %): collisions at energies drawn from the group's weighting
// (event_kerma); no local deposit negative above the thermal range.  Below the inelastic
// thresholds the kerma is the elastic recoils' and capture's recoil, which recoils against the
// photons the photon table gives.
TEST_F(PointwiseEvents, KermaIsTheEvaluations) {
  const std::filesystem::path dir(default_install_dir());
  if (!std::filesystem::exists(dir / "260540-293.pwa"))
    GTEST_SKIP() << "no installed iron-54 file in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  // the rest masses of the light fragments (3-6: 2H, 3H, 3He, 4He), as the run's set-up gives them
  for (int kh = 3; kh <= 6; ++kh) fheavy.amnhea(kh) = paprop.am(-kh);
  // C-12's continuum breaks up into three alphas, which binds 7.27 MeV: the evaluation's MT91
  // says so (LR = 23) but gives it Q = 0, so that its balance and its heating count that energy
  // as kerma. The expected kerma is the heating less the continuum's cross section times it.
  const double q3alpha = nuclear_mass(12, 6) - 3 * paprop.am(-6); // GeV, < 0
  const std::vector<GroupRow> rows = group_rows("pointwise_kerma_reference.csv");
  for (const GroupRow& row : rows) {
    const int za = row.za;
    const double elo = row.elo, ehi = row.ehi, heating = row.value, tol = row.tol;
    // hydrogen-1 the built-in free set, whose thermal kerma is its rare captures' deuterons
    const bool h1 = za == 10010;
    int k = 0;
    if (h1) {
      lwnpwx = Lwnpwx{};
      addrcm.kblnkl = 20000;
      k = 1;
      pwxsst(10010, 293, 0, 1, 1, k);
      k /= 1000;
      medium(k, 1);
    } else {
      k = read_installed(za);
    }
    ASSERT_GT(k, 0) << za;
    const int n = h1 && ehi < 1e3 ? 2000000 : 500000;
    const EventKerma got = event_kerma([this](Collision& c) { collide(c); }, k, h1, elo, ehi, n);
    const double want = heating + (za == 60120 ? q3alpha * 1e9 * got.continuum : 0.0);
    // (a free nucleus of the thermal range may give the neutron energy: its recoil's deposit is
    // then negative, as the gas's energy balance has it)
    if (elo > 100) EXPECT_EQ(got.negative, 0) << za;
    EXPECT_NEAR(got.mean / want, 1.0, tol + 4 * got.se / want)
        << za << " at " << elo * 1e-6 << "-" << ehi * 1e-6 << " MeV: " << got.mean << " +- "
        << got.se << " eV b, the evaluation's " << want;
    std::printf("kerma of %d at %.4g-%.4g MeV: %.4f +- %.4f of the evaluation's\n", za, elo * 1e-6,
                ehi * 1e-6, got.mean / want, got.se / want);
    blnkcm.zero_words(20000, addrcm.kblnkl + 2);
  }
  EXPECT_EQ(rows.size(), 76u);
}

// Pb-208's kerma above 8 MeV, which START gives against an independent processing's heating
// (MT301 of shared/reference/neutron-heating-damage-gas, the group averages of its groups 12, 9,
// 5 and 1) as 1.05, 1.20, 1.69 and 2.39: the events hold those figures within 3 %, so that the
// note says what the run does, and what START gives as the cause.  Against the evaluation's own
// energy balance (pb208_energy_balance.csv, lead_energy_balance.py: per reaction E + Q less its
// neutrons and photons) the events' kerma is within 3 % at 6-20 MeV but for (n,2n) and (n,3n),
// whose recoils are those of the kinematics: the centre of mass's motion and the neutrons emitted
// one by one (85 keV an (n,2n) at 14.1 MeV), where the evaluation's neutrons and photons leave
// (n,2n) 25 keV (-38 keV at 19 MeV, more than all its energy).  That heating is below the
// evaluation's balance there (1/1.16 of it at 14.1 MeV).  An (n,2n) or (n,3n) event is one with
// two or three neutrons out and no charged particle.
TEST_F(PointwiseEvents, LeadKermaIsWhatStartSays) {
  const std::filesystem::path dir(default_install_dir());
  if (!std::filesystem::exists(dir / "822080-293.pwa"))
    GTEST_SKIP() << "no installed lead-208 file in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  for (int kh = 3; kh <= 6; ++kh) fheavy.amnhea(kh) = paprop.am(-kh);
  struct Balance {
    double elo = 0, ehi = 0, rest = 0, recoil2 = 0, recoil3 = 0;
    bool n2n = false, n3n = false; // a share of the balance above 1e-3
  };
  std::vector<Balance> balance;
  {
    std::ifstream in(std::string(VORAN_SOURCE_DIR) + "/tests/lowneutron/pb208_energy_balance.csv");
    ASSERT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#' || line[0] == 'e') continue;
      double v[10];
      ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf", &v[0], &v[1],
                            &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]),
                10)
          << line;
      balance.push_back({v[0], v[1], v[9], v[5], v[8], std::fabs(v[3]) > 1e-3 * v[2],
                         std::fabs(v[6]) > 1e-3 * v[2]});
    }
  }
  ASSERT_EQ(balance.size(), 5u);
  // the reference's heating of the groups above 8 MeV (eV b) and the ratio START gives
  struct Noted {
    double heating, ratio;
  };
  const Noted noted[] = {
      {0, 0}, {6.677492e5, 1.05}, {3.719439e5, 1.20}, {2.660307e5, 1.69}, {2.314479e5, 2.39}};
  const int k = read_installed(822080);
  ASSERT_GT(k, 0);
  const int n = 200000;
  for (std::size_t g = 0; g < balance.size(); ++g) {
    const Balance& b = balance[g];
    // sums over the events (eV b) of all, of those with 2 and 3 neutrons out, and of the
    // recoils of those (keV)
    double all = 0, all2 = 0, rest = 0, rest2 = 0;
    double rec[4] = {}, rec2[4] = {};
    int count[4] = {};
    PwxSigma sig{};
    for (int m = 0; m < n; ++m) {
      const double e = group_draw(b.elo, b.ehi);
      Collision c(e * 1e-9, 0.6, 0, 0.8);
      collide(c);
      sgpwxs(e * 1e-9, k, sig, 1, kpwxco);
      const double kerma = event_left() * 1e9 * sig(1);
      const FinalState fs = final_state(c);
      const int neutrons = fs.neutrons;
      const bool charged = fs.protons + fs.deuterons + fs.alphas + fs.other > 0;
      all += kerma;
      all2 += kerma * kerma;
      if (!charged && (neutrons == 2 || neutrons == 3)) {
        const double r = (event_left() - genstk.tv) * 1e6; // the residual's, keV
        rec[neutrons] += r;
        rec2[neutrons] += r * r;
        ++count[neutrons];
      } else {
        rest += kerma;
        rest2 += kerma * kerma;
      }
    }
    auto se = [n](double sum, double sum2) {
      const double mean = sum / n;
      return std::sqrt(std::max(0.0, sum2 / n - mean * mean) / n);
    };
    char where[40];
    std::snprintf(where, sizeof where, "%.2f-%.2f MeV", b.elo * 1e-6, b.ehi * 1e-6);
    if (noted[g].heating > 0) {
      const double ratio = all / n / noted[g].heating;
      EXPECT_NEAR(ratio / noted[g].ratio, 1.0, 0.03 + 4 * se(all, all2) / noted[g].heating)
          << where << ": " << ratio << " of the heating";
    }
    EXPECT_NEAR(rest / n / b.rest, 1.0, 0.03 + 4 * se(rest, rest2) / b.rest)
        << where << ": the kerma but (n,2n)'s and (n,3n)'s, " << rest / n << " eV b";
    for (int nn : {2, 3}) {
      if (!(nn == 2 ? b.n2n : b.n3n)) continue;
      const double want = nn == 2 ? b.recoil2 : b.recoil3;
      ASSERT_GT(count[nn], 1000) << where;
      const double mean = rec[nn] / count[nn];
      const double err = std::sqrt(std::max(0.0, rec2[nn] / count[nn] - mean * mean) / count[nn]);
      EXPECT_NEAR(mean / want, 1.0, 0.03 + 4 * err / want)
          << where << ": the recoil of (n," << nn << "n), " << mean << " keV";
    }
  }
}

// The channels whose residual keeps what its particles, drawn from their spectra, leave keep
// their energy on average where their evaluation's photons carry less than that excitation: the
// events deposit that share of it, so that E + Q is the kinetic energies', the photons' and the
// local deposit's within 1 %.  Before, the rest went nowhere: copper-65's (n,2n) lost 0.23 of its
// 4.19 MeV at 14.1 MeV, and its kerma was 0.87 of its evaluation's energy balance; boron-11's
// (n,n'alpha) lost 0.42 MeV an event (a fifth of its collisions), its (n,alpha) 0.36, sodium-23's
// (n,p) 1.3 and argon-40's (n,n'alpha) 1.2; nitrogen-15's (n,2n) and calcium-48's (n,3n) photons
// carry almost nothing.  Where the photons carry more (Pb-208's (n,2n) at 19 MeV) nothing is
// taken back.  Each case is the events of one final state: its neutrons, protons and alphas.
TEST_F(PointwiseEvents, ChannelsKeepTheirEnergy) {
  test::Saved<Addrcm> keep{addrcm};
  for (int kh = 3; kh <= 6; ++kh) fheavy.amnhea(kh) = paprop.am(-kh);
  struct Case {
    int za;
    double mev;
    int neutrons, protons, alphas;
  };
  const Case cases[] = {{290650, 14.1, 2, 0, 0}, {70150, 14.1, 2, 0, 0}, {200480, 19.0, 3, 0, 0},
                        {822040, 10.0, 2, 0, 0}, {50110, 14.1, 1, 0, 1}, {50110, 14.1, 0, 0, 1},
                        {110230, 14.1, 0, 1, 0}, {180400, 14.1, 1, 0, 1}};
  const double amn = paprop.am(8);
  for (const Case& t : cases) {
    const int k = read_installed(t.za);
    if (k <= 0) GTEST_SKIP() << "no installed file for " << t.za;
    const int iz = t.za / 10000, ia = t.za % 10000 / 10;
    double amtar = 0, amres = 0, ama = 0;
    pointwise_masses(ia, iz, amtar, ama);
    const int ares = ia + 1 - t.neutrons - t.protons - 4 * t.alphas;
    const int zres = iz - t.protons - 2 * t.alphas;
    pointwise_masses(ares, zres, amres, ama);
    const double e = t.mev * 1e-3;
    const double available = e + amtar + amn - amres - t.neutrons * amn - t.protons * paprop.am(1) -
                             t.alphas * paprop.am(-6);
    double sum = 0, sum2 = 0, deposit = 0;
    int n = 0;
    for (int m = 0; m < 400000 && n < 20000; ++m) {
      Collision c(e, 0.6, 0, 0.8);
      collide(c);
      const FinalState f = final_state(c);
      if (f.neutrons != t.neutrons || f.protons != t.protons || f.alphas != t.alphas ||
          f.deuterons != 0 || f.other != 0 || f.ares != ares || f.zres != zres)
        continue;
      const double left = available - f.kinetic - genstk.tv;
      sum += left;
      sum2 += left * left;
      deposit += genstk.tv;
      ++n;
    }
    ASSERT_GT(n, 1000) << t.za;
    const double mean = sum / n, se = std::sqrt(std::max(0.0, sum2 / n - mean * mean) / n);
    EXPECT_NEAR(mean / available, 0.0, 0.01 + 4 * se / available)
        << t.za << " at " << t.mev << " MeV, " << t.neutrons << " n " << t.protons << " p "
        << t.alphas << " alpha: " << mean * 1e3 << " MeV of " << available * 1e3
        << " left, the deposit " << deposit / n * 1e3 << " MeV an event";
    blnkcm.zero_words(20000, addrcm.kblnkl + 2);
  }
}

// The levels that the evaluation makes break up (its flag LR: the particles of reaction MT = LR)
// break up so: at 14.1 MeV the events of B-10 leaving n + alpha + 6Li, n + p + 9Be and
// n + d + 2 alpha, and those of N-14 leaving n + p + 13C, are the shares of the levels of flags
// 22, 28 and 35 in the total cross section, and B-10's with a residual keep their energy on
// average (E + Q the kinetic energies', the photons' and the local deposit's within 1 %: the
// residual takes the energy the level's photons carry).  N-14's photons, given for all its
// inelastic scattering and shared over its levels by cross section, carry 2.41 MeV at each of
// them, more than its lowest break-up levels leave (0.42 MeV at 7.97 MeV): its break-up events
// give 0.31 MeV more than E + Q on average, and the test does not hold them to it.  Before, B-10*
// and N-14* stayed whole and deposited their excitation, the break-up's binding too: the kerma
// at 14 MeV was 1.32 and 1.44 times the groups' (now 1.006 and 1.011).
TEST_F(PointwiseEvents, LevelsBreakUpAsTheEvaluationSays) {
  test::Saved<Addrcm> keep{addrcm};
  for (int kh = 3; kh <= 6; ++kh) fheavy.amnhea(kh) = paprop.am(-kh);
  struct Final {
    int lr, protons, deuterons, alphas, ares, zres;
    bool closes; // held to E + Q
  };
  struct Case {
    int za;
    std::vector<Final> finals;
  };
  const Case cases[] = {
      {50100, {{22, 0, 0, 1, 6, 3, true}, {28, 1, 0, 0, 9, 4, true}, {35, 0, 1, 2, 0, 0, false}}},
      {70140, {{28, 1, 0, 0, 13, 6, false}}}};
  const double e = 14.1e-3;
  const int n = 200000;
  for (const Case& t : cases) {
    const int k = read_installed(t.za);
    if (k <= 0) GTEST_SKIP() << "no installed file for " << t.za;
    PwxSigma sig{};
    sgpwxs(e, k, sig, 1, mxrpwx);
    double amtar = 0, ama = 0;
    pointwise_masses(t.za % 10000 / 10, t.za / 10000, amtar, ama);
    const double amn = paprop.am(8);
    for (const Final& f : t.finals) {
      double share = 0;
      for (int ch = kpwx1s; ch < kpwxco; ++ch)
        if (inelastic_breakup_flag(k, ch - 5) == f.lr) share += sig(ch) / sig(1);
      ASSERT_GT(share, 0.005) << t.za << " LR " << f.lr;
      double amres = 0;
      if (f.ares > 0) pointwise_masses(f.ares, f.zres, amres, ama);
      const double q = amtar - amres - f.protons * paprop.am(1) - f.deuterons * paprop.am(-3) -
                       f.alphas * paprop.am(-6);
      int count = 0;
      double sum = 0, sum2 = 0;
      fl64in(12345, 678, 0, 0);
      for (int m = 0; m < n; ++m) {
        Collision c(e, 0.6, 0, 0.8);
        collide(c);
        const FinalState fs = final_state(c);
        if (fs.neutrons != 1 || fs.protons != f.protons || fs.deuterons != f.deuterons ||
            fs.alphas != f.alphas || fs.other != 0 || fs.ares != f.ares || fs.zres != f.zres)
          continue;
        ++count;
        const double left = e + q - fs.kinetic - genstk.tv;
        sum += left;
        sum2 += left * left;
      }
      const double got = static_cast<double>(count) / n;
      EXPECT_NEAR(got, share, 4 * std::sqrt(share * (1 - share) / n))
          << t.za << " LR " << f.lr << ": " << count << " events of " << n;
      if (f.closes) {
        const double mean = sum / count,
                     se = std::sqrt(std::max(0.0, sum2 / count - mean * mean) / count);
        EXPECT_NEAR(mean / (e + q), 0.0, 0.01 + 4 * se / (e + q))
            << t.za << " LR " << f.lr << ": " << mean * 1e3 << " MeV of " << (e + q) * 1e3
            << " left";
      }
    }
    blnkcm.zero_words(20000, addrcm.kblnkl + 2);
  }
}

// The damage energy of the recoils of point-wise events at 14 and 6 MeV against the evaluations'
// (MT444 of the independent processing, the table pointwise_damage_reference.csv beside this
// file): collisions drawn as for the kerma, each recoil nucleus (the heavy fragments from A = 5
// on; the light particles, whose own damage the reference leaves out, aside) partitioned in the
// target's lattice by Lindhard's partition in Robinson's parametrisation with the constants of
// the reference (its energy scale 30.724 Z1 Z2 (Z1^2/3 + Z2^2/3)^1/2 (A1 + A2)/A2 eV), times the
// total cross section.  What it holds is the recoils' energies and masses: the transport's own
// partition (fnniel) takes an energy scale 0.011507/0.01014 times that one, and so gives iron's
// 100-300 keV recoils 1.5-2.8 % more damage than the reference.
TEST_F(PointwiseEvents, RecoilDamageIsTheEvaluations) {
  const std::filesystem::path dir(default_install_dir());
  if (!std::filesystem::exists(dir / "260560-293.pwa"))
    GTEST_SKIP() << "no installed iron-56 file in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  for (int kh = 3; kh <= 6; ++kh) fheavy.amnhea(kh) = paprop.am(-kh);
  // the damage energy (eV) of a recoil (zr, ar) of energy er (eV) in a lattice (zl, al), 0 below
  // the 30 eV displacement threshold
  auto robinson = [](double er, double zr, double ar, double zl, double al) {
    const double z23 = std::pow(zr, 2.0 / 3) + std::pow(zl, 2.0 / 3);
    const double el = 30.724 * zr * zl * std::sqrt(z23) * (ar + al) / al;
    const double kl = 0.0793 * std::pow(zr, 2.0 / 3) * std::sqrt(zl) * std::pow(ar + al, 1.5) /
                      (std::pow(z23, 0.75) * std::pow(ar, 1.5) * std::sqrt(al));
    const double x = er / el;
    const double g = 3.4008 * std::pow(x, 1.0 / 6) + 0.40244 * std::pow(x, 0.75) + x;
    return er >= 30 ? er / (1 + kl * g) : 0.0;
  };
  const std::vector<GroupRow> rows = group_rows("pointwise_damage_reference.csv");
  for (const GroupRow& row : rows) {
    const int k = read_installed(row.za);
    ASSERT_GT(k, 0) << row.za;
    const double zl = row.za / 10000, al = row.za % 10000 / 10;
    const int n = 300000;
    double sum = 0, sum2 = 0;
    PwxSigma sig{};
    for (int m = 0; m < n; ++m) {
      const double e = group_draw(row.elo, row.ehi);
      Collision c(e * 1e-9, 0.6, 0, 0.8);
      collide(c);
      // the recoil left in the residual record (elastic scattering), the heavy fragments
      double d = resnuc.ibres >= 5 && resnuc.ekres > 0
                     ? robinson(resnuc.ekres * 1e9, resnuc.icres, resnuc.ibres, zl, al)
                     : 0.0;
      bool heavy = resnuc.ibres >= 5;
      for (int j = 1; j <= fheavy.npheav; ++j) {
        const int kh = fheavy.kheavy(j);
        if (fheavy.ibheav(kh) < 5) continue;
        heavy = true;
        d += robinson(fheavy.tkheav(j) * 1e9, fheavy.icheav(kh), fheavy.ibheav(kh), zl, al);
      }
      // a nucleus that broke up (C-12's continuum into three alphas) recoils as its alphas
      for (int j = 1; j <= fheavy.npheav && !heavy; ++j) {
        const int kh = fheavy.kheavy(j);
        if (fheavy.ibheav(kh) == 4)
          d += robinson(fheavy.tkheav(j) * 1e9, fheavy.icheav(kh), 4, zl, al);
      }
      sgpwxs(e * 1e-9, k, sig, 1, kpwxco);
      sum += d * sig(1);
      sum2 += d * sig(1) * d * sig(1);
    }
    const double got = sum / n, se = std::sqrt(std::max(0.0, sum2 / n - got * got) / n);
    EXPECT_NEAR(got / row.value, 1.0, row.tol + 4 * se / row.value)
        << row.za << " at " << row.elo * 1e-6 << "-" << row.ehi * 1e-6 << " MeV: " << got << " +- "
        << se << " eV b, the evaluation's " << row.value;
    std::printf("damage of %d at %.4g-%.4g MeV: %.4f +- %.4f of the evaluation's\n", row.za,
                row.elo * 1e-6, row.ehi * 1e-6, got / row.value, se / row.value);
    blnkcm.zero_words(20000, addrcm.kblnkl + 2);
  }
  EXPECT_EQ(rows.size(), 32u);
}

// The light nuclei (1H, 2H, 3H, 3He, 4He) of point-wise events at 14 and 6 MeV against the
// evaluations' production cross sections (MT203-207 of the independent processing, the table
// gas_production_reference.csv beside this file, Pb-208 among them; for Ca-40, Fe-54, K-39 and
// Cr-52 the processed files' own, gas_production_processed.csv): collisions drawn as for the
// kerma, each light
// particle, light fragment and light residual counted, times the set's total cross section,
// within 3 % (and 4 standard errors) wherever either is 1 mb or more.  Ni-58's hydrogen at 14 MeV
// was 0.924 of the evaluation's while its (n,2p) (MT111, 38 mb) was left out of the files.
TEST_F(PointwiseEvents, LightNucleiAreTheEvaluations) {
  const std::filesystem::path dir(default_install_dir());
  if (!std::filesystem::exists(dir / "260560-293.pwa"))
    GTEST_SKIP() << "no installed iron-56 file in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  for (int kh = 3; kh <= 6; ++kh) fheavy.amnhea(kh) = paprop.am(-kh);
  // the references (the independent processing's, and the processed files' of the nuclides the
  // library takes from them): per medium name and group's lower energy (eV) the five
  // productions (barn)
  struct Ref {
    std::string name;
    int group = 0;
    double elo = 0;
    std::array<double, 5> prod{};
  };
  std::vector<Ref> table;
  std::string line;
  for (const char* file : {"gas_production_reference.csv", "gas_production_processed.csv"}) {
    std::ifstream ref(std::string(VORAN_SOURCE_DIR) + "/tests/lowneutron/" + file);
    ASSERT_TRUE(ref.good()) << file;
    while (std::getline(ref, line)) {
      if (line.empty() || line[0] == '#' || line.rfind("medium", 0) == 0) continue;
      Ref r;
      char name[16] = {};
      ASSERT_EQ(std::sscanf(line.c_str(), "%15[^,],%d,%lf,%lf,%lf,%lf,%lf,%lf", name, &r.group,
                            &r.elo, &r.prod[0], &r.prod[1], &r.prod[2], &r.prod[3], &r.prod[4]),
                8)
          << line;
      r.name = name;
      table.push_back(r);
    }
  }
  // the index of a light nucleus (A, Z), -1 for any other
  auto light = [](int a, int z) {
    static constexpr int kA[] = {1, 2, 3, 3, 4}, kZ[] = {1, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i)
      if (kA[i] == a && kZ[i] == z) return i;
    return -1;
  };
  static constexpr const char* kNames[] = {"1H", "2H", "3H", "3He", "4He"};
  const std::vector<std::pair<std::string, int>> nuclides = {
      {"C-12", 60120},   {"O-16", 80160},   {"NA-23", 110230}, {"AL-27", 130270},
      {"SI-28", 140280}, {"MN-55", 250550}, {"FE-56", 260560}, {"NI-58", 280580},
      {"NI-60", 280600}, {"CA-40", 200400}, {"FE-54", 260540}, {"K-39", 190390},
      {"CR-52", 240520}, {"BE-9", 40090},   {"PB-208", 822080}};
  int compared = 0;
  for (const auto& [name, za] : nuclides) {
    const int k = read_installed(za);
    ASSERT_GT(k, 0) << za;
    for (const int group : {5, 16}) {
      const Ref* r = nullptr;
      const Ref* above = nullptr;
      for (const Ref& t : table) {
        if (t.name == name && t.group == group) r = &t;
        if (t.name == name && t.group == group - 1) above = &t;
      }
      ASSERT_TRUE(r && above) << name << " group " << group;
      // (lead-208's alphas, 1.5 mb of its 5.4 b at 14 MeV, are counted to 3 % in 4e6 collisions)
      const int n = za == 822080 ? 4000000 : 200000;
      std::array<double, 5> sum{}, sum2{};
      PwxSigma sig{};
      for (int m = 0; m < n; ++m) {
        const double e = group_draw(r->elo, above->elo);
        Collision c(e * 1e-9, 0.6, 0, 0.8);
        collide(c);
        std::array<int, 5> count{};
        // the particles: 1 proton, -3..-6 2H, 3H, 3He, 4He
        for (int j = 1; j <= genstk.np; ++j) {
          const int kp = genstk.kpart(j);
          if (kp == 1) ++count[0];
          if (kp <= -3 && kp >= -6) ++count[static_cast<std::size_t>(-kp - 2)];
        }
        for (int j = 1; j <= fheavy.npheav; ++j) {
          // 3-6 the light fragments 2H, 3H, 3He, 4He; 7 a heavier one
          const int kh = fheavy.kheavy(j);
          const int i = kh >= 3 && kh <= 6 ? kh - 2 : light(fheavy.ibheav(kh), fheavy.icheav(kh));
          if (i >= 0) ++count[static_cast<std::size_t>(i)];
        }
        if (const int i = light(resnuc.ibres, resnuc.icres); i >= 0)
          ++count[static_cast<std::size_t>(i)];
        sgpwxs(e * 1e-9, k, sig, 1, 1);
        for (std::size_t i = 0; i < 5; ++i) {
          const double v = count[i] * sig(1);
          sum[i] += v;
          sum2[i] += v * v;
        }
      }
      for (std::size_t i = 0; i < 5; ++i) {
        const double want = r->prod[i];
        const double got = sum[i] / n, se = std::sqrt(std::max(0.0, sum2[i] / n - got * got) / n);
        if (want < 1e-3 && got < 1e-3) continue;
        ++compared;
        EXPECT_NEAR(got / want, 1.0, 0.03 + 4 * se / want)
            << name << " " << kNames[i] << " at " << r->elo * 1e-6 << " MeV: " << got << " +- "
            << se << " b, the evaluation's " << want;
        std::printf("%s %s at %.4g MeV: %.4g +- %.2g b, the evaluation's %.4g (%.3f)\n",
                    name.c_str(), kNames[i], r->elo * 1e-6, got, se, want, got / want);
      }
    }
    blnkcm.zero_words(20000, addrcm.kblnkl + 2);
  }
  EXPECT_GE(compared, 35);
}

// A line with a Legendre law: at a row its cosine about the neutron's direction follows the row's
// coefficients; between two rows the coefficients of each weighted by the line's number in it
// (here 1 and 3 photons, c_1 = 0.45 and c_2 = 0.3 at the lower, 0 and 1 at the upper: at the
// middle c_1 = 0.1125, c_2 = 0.825); the continuum stays isotropic.
TEST_F(PhotonTables, AnAnisotropicLineFollowsItsLaw) {
  pwxgam.nang[1][kpwxcp] = 1;
  pwxgam.ncoef[1][kpwxcp] = 2;
  pwxgam.afirst[1][kpwxcp] = 0;
  pwxgam.aline = {1};
  pwxgam.data = {static_cast<float>(kPhotonLine),
                 0.001f,
                 1,
                 1,
                 0.001f,
                 0.002f,
                 0.003f,
                 0.45f,
                 0.3f,
                 0.003f,
                 3,
                 1,
                 0.001f,
                 0.002f,
                 0.003f,
                 0,
                 1};
  const double ux = 0, uy = 0.6, uz = -0.8;
  fl64in(2027, 1, 0, 0);
  struct Case {
    double e, c1, c2;
  };
  for (const Case& c : {Case{0.001, 0.45, 0.3}, Case{0.002, 0.1125, 0.825}}) {
    std::vector<double> line, cont;
    while (line.size() < 100000) {
      genstk.np = 0;
      ASSERT_TRUE(gmpwxs(1, kpwxcp, c.e, ux, uy, uz, 1.0, igsec.data()));
      for (int k = 1; k <= genstk.np; ++k) {
        const double mu = genstk.cxr(k) * ux + genstk.cyr(k) * uy + genstk.czr(k) * uz;
        (std::fabs(genstk.tki(k) - static_cast<float>(kPhotonLine)) < 1e-12 ? line : cont)
            .push_back(mu);
      }
    }
    expect_cosines(line, {c.c1, c.c2}, "line at " + std::to_string(c.e));
    expect_cosines(cont, {}, "continuum at " + std::to_string(c.e));
  }
}

} // namespace
} // namespace voran
namespace voran {
namespace {

// The neutrons that one collision of a 14 MeV neutron on the installed iron-56 set emits, per
// band of their laboratory energy (1-2, 2-5, 5-10, 10-13.5, 13.5-20 MeV), and their mean
// laboratory cosine to the incident direction, against the same integrated from the evaluation
// (pointwise_emission_reference.csv beside this file, written by emission_reference.py): whole
// collisions on the set (every reaction, weighted by the set's total), its inelastic continuum
// and its (n,2n).  The evaluation gives the continua in the laboratory: the point-wise events
// that took those cosines as centre-of-mass ones emitted the 5-10 MeV continuum neutrons with a
// mean cosine of 0.18 for its 0.14 (0.10 for 0.03 at 2-5 MeV, all reactions), and 20 cm of iron
// let out 1.07 times the groups' 5-10 MeV neutrons.  Neutrons per band within 2.5 % and mean
// cosines within 0.012 (and four standard errors), but for what the point-wise data cannot hold:
// the (n,2n) neutrons of 2-5 MeV, at the top of their spectrum, which the evaluation gives up to
// the forward kinematic limit at every cosine (draws beyond the limit of their direction are
// lowered to it: 0.93 of the evaluation's, mean cosine 0.04 for 0.003) within 7 % and 0.06.  The
// continuum's 1-2 MeV neutrons were 0.82 of the evaluation's with the quantiles at k/32 alone
// (the lowest 1/32 drawn uniformly over 0-1.5 MeV, where the density rises fifty-fold); with the
// tails' quantiles closer in probability they are held to 2.5 % as the others.
TEST_F(PointwiseEvents, EmittedNeutronsAtFourteenMevAreTheEvaluations) {
  const std::filesystem::path dir(default_install_dir());
  if (!std::filesystem::exists(dir / "260560-293.pwa"))
    GTEST_SKIP() << "no installed iron-56 file in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  std::ifstream ref(std::string(VORAN_SOURCE_DIR) +
                    "/tests/lowneutron/pointwise_emission_reference.csv");
  ASSERT_TRUE(ref.good());
  addrcm.kblnkl = 20000;
  int kpwxs = 0;
  pwxsrd(260560, 296, 1, kpwxs);
  const int k = kpwxs / 1000;
  ASSERT_GT(k, 0);
  medium(k, 0);
  constexpr double e0 = 0.014;
  PwxSigma sig{};
  sgpwxs(e0, k, sig, 1, 76);
  constexpr int kBands = 5;
  const double edges[kBands + 1] = {1e-3, 2e-3, 5e-3, 10e-3, 13.5e-3, 0.02};
  // per channel (0 all, 47, 4): per band the neutrons (barn), their cosines and squared cosines
  struct Tally {
    double n[kBands] = {}, mu[kBands] = {}, mu2[kBands] = {};
    int count[kBands] = {};
  };
  std::array<Tally, 3> tally{};
  auto add = [&](Tally& t, double ek, double w) {
    for (int b = 0; b < kBands; ++b)
      if (ek >= edges[b] && ek < edges[b + 1]) {
        ++t.count[b];
        t.mu[b] += w;
        t.mu2[b] += w * w;
      }
  };
  fl64in(1414, 56, 0, 0);
  for (int ch : {0, 47, 4}) {
    Tally& t = tally[ch == 0 ? 0 : ch == 47 ? 1 : 2];
    const int n = ch == 0 ? 600000 : 200000;
    for (int m = 0; m < n; ++m) {
      genstk.np = 0;
      fheavy.npheav = 0;
      if (ch == 0) {
        Collision c(e0, 0, 0, 1);
        collide(c);
        ASSERT_TRUE(c.lcnint);
        if (c.wate > 0) add(t, c.ekneu, c.w);
      } else {
        double ek = e0, p = std::sqrt(e0 * (e0 + 2 * kMn)), u = 0, v = 0, w = 1, wn = 1;
        bool lrejec = false;
        if (ch == kpwxco)
          nipwxs(ek, p, u, v, w, wn, 1, igsec.data(), true, kpwxco - 5, k, lrejec);
        else
          yzpwxs(ek, p, u, v, w, 8, 8, 8, wn, 1, igsec.data(), true, k, ch);
      }
      for (int j = 1; j <= genstk.np; ++j)
        if (genstk.kpart(j) == 8) add(t, genstk.tki(j), genstk.czr(j));
    }
    const double scale = sig(ch == 0 ? 1 : ch) / n;
    for (int b = 0; b < kBands; ++b) t.n[b] = t.count[b] * scale;
  }
  std::string line;
  int rows = 0;
  while (std::getline(ref, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 'c') continue;
    char name[8] = {};
    double lo = 0, hi = 0, want_n = 0, want_mu = 0;
    ASSERT_EQ(
        std::sscanf(line.c_str(), "%7[^,],%lf,%lf,%lf,%lf", name, &lo, &hi, &want_n, &want_mu), 5)
        << line;
    ++rows;
    const std::string ch(name);
    const Tally& t = tally[ch == "all" ? 0 : ch == "47" ? 1 : 2];
    int b = 0;
    while (b < kBands && std::fabs(edges[b] - lo * 1e-3) > 1e-9) ++b;
    ASSERT_LT(b, kBands) << line;
    const int cnt = t.count[b];
    ASSERT_GT(cnt, 100) << line;
    const double got_n = t.n[b], se_n = got_n / std::sqrt(cnt);
    const double got_mu = t.mu[b] / cnt;
    const double se_mu = std::sqrt(std::max(0.0, t.mu2[b] / cnt - got_mu * got_mu) / cnt);
    const bool pair_top = ch == "4" && lo == 2;
    const double tol_n = pair_top ? 0.07 : 0.025;
    const double tol_mu = pair_top ? 0.06 : 0.012;
    EXPECT_NEAR(got_n / want_n, 1.0, tol_n + 4 * se_n / want_n)
        << "channel " << ch << ", " << lo << "-" << hi << " MeV: " << got_n << " b";
    EXPECT_NEAR(got_mu, want_mu, tol_mu + 4 * se_mu)
        << "channel " << ch << ", " << lo << "-" << hi << " MeV: mean cosine";
    std::printf("%-3s %4g-%4g MeV: %.5f b (%.4f of the evaluation's), mean cosine %.4f +- %.4f "
                "(%.4f)\n",
                name, lo, hi, got_n, got_n / want_n, got_mu, se_mu, want_mu);
  }
  EXPECT_EQ(rows, 10);
  blnkcm.zero_words(20000, addrcm.kblnkl + 2);
}

// The neutrons of the continuum reactions (the continuum, (n,2n), (n,np), (n,n alpha)) of
// installed files, drawn at the incident energy of each reaction's tabulated spectrum nearest to
// 14 MeV, against the evaluation's shares in bands of laboratory energy
// (tests/lowneutron/pointwise_continuum_reference.csv, written by continuum_reference.py from the
// evaluations; a spectrum of the centre of mass taken to the laboratory by the library's
// transfer).  The draw between two quantiles is uniform: where a spectrum's density changes
// much within one interval, as in its tails, that misplaces the interval's share, which the
// quantiles closer in probability in the tails keep small (with k/32 alone iron-56's continuum
// had 0.82 of the evaluation's neutrons at 1-2 MeV, oxygen-16's 0.65 at 1-2 MeV, nickel-58's
// (n,n alpha) 0.44 at 2-5 MeV).
TEST_F(PointwiseEvents, ContinuumNeutronSpectraAreTheEvaluations) {
  const std::filesystem::path dir(default_install_dir());
  for (const char* f : {"260560", "80160", "140280", "280580", "240520"})
    if (!std::filesystem::exists(dir / (std::string(f) + "-293.pwa")))
      GTEST_SKIP() << "no installed " << f << " file in " << dir;
  test::Saved<Addrcm> keep{addrcm};
  std::ifstream ref(std::string(VORAN_SOURCE_DIR) +
                    "/tests/lowneutron/pointwise_continuum_reference.csv");
  ASSERT_TRUE(ref.good());
  struct Row {
    int za, channel;
    double e, lo, hi, share;
  };
  std::vector<Row> want;
  std::string line;
  while (std::getline(ref, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 'z') continue;
    Row r{};
    ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%lf,%lf,%lf,%lf", &r.za, &r.channel, &r.e, &r.lo,
                          &r.hi, &r.share),
              6)
        << line;
    want.push_back(r);
  }
  ASSERT_GE(want.size(), 40u);
  // Bands with a stated window, where the event itself changes the evaluation's spectrum:
  // silicon-28's continuum at 14.5 MeV reaches 5.8 MeV in the laboratory, at every cosine, past
  // what the continuum's threshold (9.0 MeV) allows (4.3 MeV backward to 5.4 MeV forward), and
  // those draws are lowered to their direction's limit (0.49 of its 1.4 % at 5-10 MeV); the
  // neutrons of (n,2n) are drawn as a pair that must fit the energy the reaction leaves,
  // which 1.4-2.8 MeV above the threshold the evaluation's spectrum, taken for each neutron on its
  // own, overruns (nickel-58 at 14 MeV 0.93 at 1-2 MeV, chromium-52 at 13.6 MeV 0.87 at 1-2 MeV),
  // and iron-56's laboratory law reaches past the forward kinematic limit, lowered to it (0.95 at
  // 2-5 MeV).
  struct Window {
    int za, channel;
    double lo, tol;
  };
  const Window stated[] = {{140280, 47, 5, 0.6},
                           {280580, 4, 0.5, 0.1},
                           {280580, 4, 1, 0.1},
                           {240520, 4, 1, 0.16},
                           {260560, 4, 2, 0.07}};
  fl64in(1414, 56, 0, 0);
  constexpr int n = 60000;
  std::size_t i = 0;
  int k = 0;
  while (i < want.size()) {
    const Row& first = want[i];
    if (i == 0 || want[i - 1].za != first.za) {
      lwnpwx = Lwnpwx{};
      pwxang = Pwxang{};
      addrcm.kblnkl = 20000;
      int kpwxs = 0;
      pwxsrd(first.za, 296, 1, kpwxs);
      ASSERT_GT(kpwxs, 0) << first.za;
      k = kpwxs / 1000;
      medium(k, 0);
    }
    // the channel's rows: its bands at one energy
    std::size_t end = i;
    while (end < want.size() && want[end].za == first.za && want[end].channel == first.channel)
      ++end;
    const double e0 = first.e * 1e-3;
    std::vector<int> count(end - i, 0);
    int neutrons = 0;
    for (int m = 0; m < n; ++m) {
      genstk.np = 0;
      fheavy.npheav = 0;
      double ek = e0, p = std::sqrt(e0 * (e0 + 2 * kMn)), u = 0, v = 0, w = 1, wn = 1;
      bool lrejec = false;
      const int ch = first.channel;
      if (ch == kpwxco)
        nipwxs(ek, p, u, v, w, wn, 1, igsec.data(), true, kpwxco - 5, k, lrejec);
      else
        yzpwxs(ek, p, u, v, w, 8, 8,
               ch == 4    ? 8
               : ch == 53 ? 1
                          : -6,
               wn, 1, igsec.data(), true, k, ch);
      for (int j = 1; j <= genstk.np; ++j) {
        if (genstk.kpart(j) != 8) continue;
        ++neutrons;
        const double t = genstk.tki(j) * 1e3;
        for (std::size_t b = i; b < end; ++b)
          if (t >= want[b].lo && t < want[b].hi) ++count[b - i];
      }
    }
    ASSERT_GT(neutrons, n / 2) << first.za << " channel " << first.channel;
    for (std::size_t b = i; b < end; ++b) {
      const Row& r = want[b];
      const double got = static_cast<double>(count[b - i]) / neutrons;
      const double se = std::sqrt(r.share * (1 - r.share) / neutrons);
      double tol = 0.025;
      for (const Window& w : stated)
        if (w.za == r.za && w.channel == r.channel && w.lo == r.lo) tol = w.tol;
      EXPECT_NEAR(got, r.share, 4 * se + tol * r.share)
          << r.za << " channel " << r.channel << " at " << r.e << " MeV, " << r.lo << "-" << r.hi
          << " MeV";
      std::printf("%6d channel %2d at %.4g MeV, %4g-%4g MeV: share %.5f +- %.5f, the "
                  "evaluation's %.5f (%.4f +- %.4f)\n",
                  r.za, r.channel, r.e, r.lo, r.hi, got, se, r.share, got / r.share, se / r.share);
    }
    i = end;
  }
  blnkcm.zero_words(20000, addrcm.kblnkl + 2);
}

} // namespace
} // namespace voran
