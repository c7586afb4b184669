// Bookkeeping after an inelastic interaction: star scoring and run tallies, the yield hook,
// light fragments counted by the models, energy deposited on the spot, heavy fragments turned
// into products, and the consistency stop of the non-ionising energy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/genstk.hpp"
#include "records/mgddcm.hpp"
#include "records/opphcm.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/resnuc.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/usryl.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"
#include "support/tempdir.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"

namespace voran {
namespace {

constexpr int kProton = 1;
constexpr int kNeutron = 8;
constexpr int kPiPlus = 13;
constexpr int kIron = 11;
constexpr int kRegion = 4;
constexpr double kW = 0.75; // scoring weight of the event

class AfterInelastic : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    kst = KaskadState{};
    trackr = Trackr{};
    genstk = Genstk{};
    resnuc = Resnuc{};
    fheavy.npheav = 0;
    evtflg = Evtflg{};
    sumcou = Sumcou{};
    thrscm = Thrscm{};
    flgsco = Flgsco{};
    mgddcm = Mgddcm{};
    parevt = Parevt{};
    usryl = Usryl{};
    opphcm.lopphp.fill(false);
    event(kProton, 2.0);
    test::clear_scoring_calls();
  }
  void TearDown() override { TempDirTest::TearDown(); }

  // An interaction of particle ij with kinetic energy ekin at (1, -2, 5) in region kRegion,
  // scored with weight kW, as the interaction block leaves it.
  static void event(int ij, double ekin) {
    KaskadState& s = kst;
    s.ij = ij;
    s.ekin = ekin;
    s.pla = std::sqrt(ekin * (ekin + 2 * 0.938));
    s.xx = 1;
    s.yy = -2;
    s.zz = 5;
    s.txx = 0.6;
    s.tyy = 0;
    s.tzz = 0.8;
    s.wee = 3.0;
    s.mreg = kRegion;
    s.mmat = s.miat = kIron;
    s.llo = 2;
    trackr.jtrack = ij;
    trackr.j0trck = ij;
    trackr.ltrack = 2;
    trackr.wscrng = kW;
    trackr.iprodc = 1;
  }

  // Product i of the event.
  static void product(int i, int code, double ekin, double w) {
    genstk.kpart(i) = code;
    genstk.tki(i) = ekin;
    genstk.plr(i) = 2 * ekin;
    genstk.cxr(i) = 0;
    genstk.cyr(i) = 1;
    genstk.czr(i) = 0;
    genstk.wei(i) = w;
  }

  // A residual nucleus of iron-55 with momentum (0.03, 0, -0.04).
  static void residual() {
    resnuc.ibres = 55;
    resnuc.icres = 26;
    resnuc.ekres = 1e-3;
    resnuc.pxres = 0.03;
    resnuc.pyres = 0;
    resnuc.pzres = -0.04;
    resnuc.amnres = 51.17;
    resnuc.ammres = 51.18;
  }

  test::Saved<Flgsco> saved_flgsco_{flgsco}; // the scoring switches the cases turn on
  test::Saved<Fheavy> saved_fheavy_{fheavy};
  test::Saved<Opphcm> saved_opphcm_{opphcm};
};

// Every interaction is counted in ntstar and westar; it is scored as a star only from the star
// threshold up.
TEST_F(AfterInelastic, StarOnlyFromTheStarThreshold) {
  struct Case {
    double ekin;
    bool star;
  };
  const Case cases[] = {{0.049, false}, {0.05, true}, {3.0, true}};
  thrscm.ethstr = 0.05;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ekin);
    test::clear_scoring_calls();
    event(kPiPlus, c.ekin);
    ASSERT_EQ(kaskad_after_inelastic(), Kstep::main_loop);
    ++n;
    EXPECT_EQ(sumcou.ntstar, n);
    EXPECT_DOUBLE_EQ(sumcou.westar(kPiPlus, 1), n * kW);
    const auto stars = test::scoring_calls_of("geostr");
    ASSERT_EQ(stars.size(), c.star ? 1u : 0u);
    if (c.star) {
      EXPECT_EQ(stars[0].icall, 402);
      EXPECT_EQ(stars[0].ij, kPiPlus);
      EXPECT_DOUBLE_EQ(stars[0].amount, kW);
      EXPECT_EQ(stars[0].mreg, kRegion);
    }
    EXPECT_TRUE(evtflg.linevt);
  }
}

// The star counter carries into its partner past 999999999.
TEST_F(AfterInelastic, StarCounterCarries) {
  sumcou.ntstar = 999999998;
  kaskad_after_inelastic();
  EXPECT_EQ(sumcou.ntstar, 999999999);
  EXPECT_EQ(sumcou.mtstar, 0);
  kaskad_after_inelastic();
  EXPECT_EQ(sumcou.ntstar, 1);
  EXPECT_EQ(sumcou.mtstar, 1);
}

// Without explicit heavy fragments the light fragments counted by the evaporation and
// pre-equilibrium stages are added to the production tally with the event's weight.
TEST_F(AfterInelastic, LightFragmentsCountedWithoutHeavyFragments) {
  struct Case {
    const char* name;
    int Resnuc::*evaporated;
    int Resnuc::*preequilibrium;
    int code;
  };
  const Case cases[] = {
      {"deuteron", &Resnuc::ievdeu, &Resnuc::iprdeu, -3},
      {"triton", &Resnuc::ievtri, &Resnuc::iprtri, -4},
      {"helium-3", &Resnuc::iev3he, &Resnuc::ipr3he, -5},
      {"alpha", &Resnuc::iev4he, &Resnuc::ipr4he, -6},
  };
  parevt.levprt = true;
  for (const bool heavy : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (heavy ? " with heavy fragments" : ""));
      sumcou = Sumcou{};
      resnuc = Resnuc{};
      fheavy.npheav = 0;
      genstk.np = genstk.np0 = 0;
      parevt.lheavy = heavy;
      resnuc.*c.evaporated = 1;
      resnuc.*c.preequilibrium = 2;
      kaskad_after_inelastic();
      for (int k = -6; k <= -3; ++k) {
        const double expected = !heavy && k == c.code ? 3 * kW : 0.0;
        EXPECT_DOUBLE_EQ(sumcou.weprdc(k, 1), expected) << k;
      }
    }
  }
}

// With the yield hook active the final state is reported: the interacting particle as
// -ij - 100, each new product, and the residual as code -30 along its momentum; fragment slot
// 30 is the same after the event as before. Neutron products add to the neutron balance.
TEST_F(AfterInelastic, YieldHookReportsFinalStateAndResidual) {
  for (const bool hook : {true, false}) {
    SCOPED_TRACE(hook ? "hook" : "no hook");
    test::clear_scoring_calls();
    resnuc = Resnuc{};
    residual();
    usryl.lscuyl = hook;
    genstk.np0 = 1;
    genstk.np = 3;
    product(1, kPiPlus, 1.5, kW);
    product(2, kNeutron, 0.2, 0.5);
    product(3, kProton, 0.1, 0.25);
    fheavy.amheav(30) = 7.5;
    fheavy.amnhea(30) = 7.4;
    fheavy.icheav(30) = 3;
    fheavy.ibheav(30) = 8;
    trackr.wninou = -kW;
    event(kPiPlus, 2.0);
    kaskad_after_inelastic();
    EXPECT_DOUBLE_EQ(trackr.wninou, -kW + 0.5);
    EXPECT_EQ(fheavy.amheav(30), 7.5);
    EXPECT_EQ(fheavy.amnhea(30), 7.4);
    EXPECT_EQ(fheavy.icheav(30), 3);
    EXPECT_EQ(fheavy.ibheav(30), 8);
    const auto yields = test::scoring_calls_of("usrscy");
    if (!hook) {
      EXPECT_TRUE(yields.empty());
      continue;
    }
    ASSERT_EQ(yields.size(), 4u);
    const int codes[] = {-kPiPlus - 100, kNeutron, kProton, -30};
    for (std::size_t k = 0; k < yields.size(); ++k) {
      EXPECT_EQ(yields[k].ij, codes[k]) << k;
      EXPECT_EQ(yields[k].mreg, -1);
      EXPECT_EQ(yields[k].reg2, -2);
      EXPECT_EQ(yields[k].icall, 1);
      EXPECT_EQ(yields[k].llo, 2);
    }
    EXPECT_DOUBLE_EQ(yields[0].amount, kW);
    EXPECT_DOUBLE_EQ(yields[1].amount, 0.5);
    const auto& r = yields[3];
    EXPECT_DOUBLE_EQ(r.momentum, 0.05);
    EXPECT_DOUBLE_EQ(resnuc.ptres, 0.05);
    EXPECT_DOUBLE_EQ(r.u, 0.6);
    EXPECT_DOUBLE_EQ(r.v, 0.0);
    EXPECT_DOUBLE_EQ(r.w, -0.8);
    EXPECT_DOUBLE_EQ(r.energy, 1e-3);
    EXPECT_DOUBLE_EQ(r.amount, kW);
  }
}

// The event's local energy: without the models' tallies tv + tvcms + tvrecl goes to 403; with
// them the binding and model energies go to their rows and recoil plus fragments are deposited
// with 4030 (nothing when zero). The code of the particle is back in trackr afterwards.
TEST_F(AfterInelastic, LocalEnergyOfTheEvent) {
  struct Case {
    const char* name;
    bool levprt;
    double tv, tvcms, tvrecl, tvheav, tvbind;
    int icall;
    double deposit; // expected amount handed to geoden / kW
    double recoil;  // expected edpsco(3) / kW
    double model;   // expected edpsco(7) / kW
    double binding; // expected edpsco(10) / kW
  };
  const Case cases[] = {
      {"without tallies", false, 0.1, 0.02, 0.003, 0.5, 0.7, 403, 0.123, 0.123, 0, 0},
      {"with tallies", true, 0.1, 0.02, 0.003, 0.004, 0.7, 4030, 0.027, 0.007, 0.02, 0.7},
      {"with nothing left", true, 0.1, 0, 0, 0, 0.7, 0, 0, 0, 0, 0.7},
  };
  parevt.lheavy = false;
  flgsco.lumomb = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::clear_scoring_calls();
    sumcou = Sumcou{};
    event(kPiPlus, 2.0);
    parevt.levprt = c.levprt;
    genstk.tv = c.tv;
    genstk.tvcms = c.tvcms;
    genstk.tvrecl = c.tvrecl;
    genstk.tvheav = c.tvheav;
    genstk.tvbind = c.tvbind;
    kaskad_after_inelastic();
    const auto dep = test::scoring_calls_of("geoden");
    if (c.icall == 0) {
      EXPECT_TRUE(dep.empty());
    } else {
      ASSERT_EQ(dep.size(), 1u);
      EXPECT_EQ(dep[0].ij, 208);
      EXPECT_EQ(dep[0].icall, c.icall);
      EXPECT_NEAR(dep[0].amount, c.deposit * kW, 1e-15);
    }
    EXPECT_NEAR(sumcou.edpsco(3, 1), c.recoil * kW, 1e-15);
    EXPECT_NEAR(sumcou.edpsco(7, 1), c.model * kW, 1e-15);
    EXPECT_NEAR(sumcou.edpsco(10, 1), c.binding * kW, 1e-15);
    EXPECT_EQ(test::scoring_calls_of("geomom", 4030).size(), c.levprt ? 3u : 0u);
    EXPECT_EQ(trackr.jtrack, kPiPlus);
    EXPECT_EQ(trackr.j0trck, 0);
    EXPECT_EQ(genstk.tv, 0.0);
    EXPECT_EQ(genstk.tvheav, 0.0);
  }
}

// Charge balance: the event's balance plus the residual's charge, handed over with 4030.
TEST_F(AfterInelastic, ChargeBalanceIncludesResidual) {
  flgsco.lntchr = true;
  for (const bool with_residual : {false, true}) {
    SCOPED_TRACE(with_residual);
    test::clear_scoring_calls();
    resnuc = Resnuc{};
    resnuc.ichbln = -2;
    if (with_residual) residual();
    event(kProton, 2.0);
    kaskad_after_inelastic();
    const auto chr = test::scoring_calls_of("geochr", 4030);
    ASSERT_EQ(chr.size(), 1u);
    EXPECT_DOUBLE_EQ(chr[0].amount, (with_residual ? 24 : -2) * kW);
  }
}

// With heavy fragments kept, the fragments are appended to the products, while the residual
// of a hadronic interaction stays where it was made and is scored there as a residual nucleus.
TEST_F(AfterInelastic, HeavyFragmentsBecomeProducts) {
  parevt.levprt = true;
  parevt.lheavy = true;
  flgsco.lrnstp = true;
  residual();
  genstk.np0 = 0;
  genstk.np = 2;
  product(1, kNeutron, 0.2, kW);
  product(2, kProton, 0.3, kW);
  kaskad_after_inelastic();
  EXPECT_EQ(kst.npsecn, 2);
  EXPECT_EQ(kst.npprmr, 0);
  EXPECT_EQ(fheavy.npheav, 0);
  EXPECT_EQ(test::scoring_calls_of("georsn").size(), 1u);
}

// A residual with kinetic energy but no local energy while non-ionising losses are scored
// stops the run.
TEST_F(AfterInelastic, ResidualWithoutLocalEnergyStops) {
  parevt.levprt = true;
  parevt.lheavy = false;
  flgsco.lniels = true;
  residual();
  testing::internal::CaptureStdout();
  int status = 0;
  try {
    kaskad_after_inelastic();
  } catch (const rt::Stop& s) { status = s.status; }
  testing::internal::GetCapturedStdout();
  rt::close_all_units();
  EXPECT_NE(status, 0);
  EXPECT_NE(slurp("fort.11").find("ENGW =< 0 && EKRES > 0"), std::string::npos);
}

} // namespace
} // namespace voran
