// The Glauber configuration of one event, on impact-parameter tables that the Glauber
// calculation computes for the same projectile and target: every configuration has a
// collision and consistent collision lists, a single nucleon on a nucleus wounds as many target
// nucleons as it makes collisions, and the mean number of collisions of a nucleon on a nucleus
// is A sigma_in(NN) / sigma_prod(NA), with the inelastic nucleon-nucleon cross section of the
// profile function.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "dpm/glauber.hpp"
#include "dpm/glauber_event.hpp"
#include "dpm/photon_xs.hpp"
#include "dpm_support.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglcp.hpp"
#include "records/dtglif.hpp"
#include "records/dtpart.hpp"
#include "records/pocut1.hpp"
#include "records/pomdls.hpp"
#include "records/potabl.hpp"

namespace voran {
namespace {

std::string stop_text(auto&& f) {
  try {
    f();
  } catch (const rt::Stop& s) { return s.message; }
  return "<no stop>";
}

class DpmGlauberEvent : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dtimpa = Dtimpa();
    dtxsfl = Dtxsfl();
    dtsta3 = Dtsta3();
    dt_modb_forget();
    dt_poilik_forget();
    dtmodl.mcgene = 1; // the hadron-nucleon fits of the generator
    dtglgp.jstatb = 40;
    dtglgp.jbinsb = 49;
  }
  // Tables of (na, nb) at c.m. energy ecm into entry |nidx|, then that energy as the event's.
  void tables(int na, int nb, int ijproj, double ecm, int nidx = -1) {
    dt_xsglau(na, nb, ijproj, 0.0, 0.0, ecm, 1, 1, nidx);
    dtltra.umo = ecm;
  }
  int js[260] = {}, jt[260] = {};
  double b = 0;
  int intt = 0, inta = 0, intb = 0;
  void event(int na, int nb, int ijproj = 1, int nidx = -1) {
    dt_glaube(na, nb, ijproj, b, intt, inta, intb, js, jt, nidx);
  }
};

TEST_F(DpmGlauberEvent, CollisionListsAgreeWithTheCounts) {
  tables(12, 64, 1, 20.0);
  for (int ev = 0; ev < 300; ++ev) {
    event(12, 64);
    ASSERT_GE(intt, 1);
    EXPECT_LE(b, dtglam.bmax(1));
    int sp = 0, st = 0, wp = 0, wt = 0;
    for (int n = 0; n < 12; ++n) sp += js[n], wp += js[n] > 0;
    for (int n = 0; n < 64; ++n) st += jt[n], wt += jt[n] > 0;
    EXPECT_EQ(sp, intt);
    EXPECT_EQ(st, intt);
    EXPECT_EQ(wp, inta);
    EXPECT_EQ(wt, intb);
    int cp[260] = {}, ct[260] = {};
    for (int k = 1; k <= intt; ++k) {
      ++cp[dtglif.inter1(k) - 1];
      ++ct[dtglif.inter2(k) - 1];
    }
    for (int n = 0; n < 12; ++n) EXPECT_EQ(cp[n], js[n]);
    for (int n = 0; n < 64; ++n) EXPECT_EQ(ct[n], jt[n]);
    EXPECT_EQ(dtsta3.icig, intt);
    EXPECT_EQ(dtsta3.icwpg, inta);
  }
  EXPECT_EQ(dtsta3.nglb, 300);
  EXPECT_DOUBLE_EQ(dtglcp.rproj, dtglam.rash(1));
  EXPECT_DOUBLE_EQ(dtglcp.rtarg, dtglam.rbsh(1));
}

TEST_F(DpmGlauberEvent, NucleonOnNucleusCollisionsFollowTheGlauberMean) {
  tables(1, 64, 1, 20.0);
  const double spro = dtglxs.xspro(1, 1, 1);
  constexpr int n = 4000;
  double sum = 0;
  for (int ev = 0; ev < n; ++ev) {
    event(1, 64);
    EXPECT_NE(js[0], 0);
    EXPECT_EQ(inta, 1);
    EXPECT_EQ(intt, intb) << "a single nucleon meets each target nucleon once";
    sum += intt;
  }
  // Inelastic nucleon-nucleon cross section of the profile (fm^2 -> mb).
  const double sig = dtglam.sigsh, gam = dtglam.gsh, rho = dtglam.rosh;
  const double sin = 10.0 * (sig - gam * sig * sig * (1.0 + rho * rho) / (8.0 * std::numbers::pi));
  const double want = 64.0 * sin / spro;
  EXPECT_NEAR(sum / n, want, 0.04 * want);
  EXPECT_GT(want, 1.5);
}

TEST_F(DpmGlauberEvent, RealPartOfTheAmplitudeByEnergy) {
  struct Case {
    double ecm, rosh;
  };
  const Case cases[] = {{3.0, -0.43}, {50.0, 0.175 * std::log(50.0) - 0.63}, {50.001, 0.1}};
  for (const Case& c : cases) {
    tables(1, 4, 1, c.ecm);
    event(1, 4);
    EXPECT_DOUBLE_EQ(dtglam.rosh, c.rosh) << c.ecm;
  }
  tables(1, 4, 13, 10.0);
  event(1, 4, 13);
  EXPECT_EQ(dtglam.rosh, 0.01) << "mesons";
  EXPECT_DOUBLE_EQ(dtglxs.bslope, 6.0 * (1.0 + 0.065 * std::log(100.0)));
}

TEST_F(DpmGlauberEvent, FluctuationTableIsReachedToItsLastEntry) {
  tables(1, 12, 1, 20.0);
  // Only the last fluctuation factor lets a nucleon collide.
  dtxsfl.ifluct = 1;
  dtxsfl.fluixx(1000) = 1.0;
  for (int ev = 0; ev < 3; ++ev) {
    event(1, 12);
    EXPECT_GE(intt, 1);
  }
}

TEST_F(DpmGlauberEvent, EntryIndexChoosesTheRadii) {
  tables(12, 1, 1, 20.0, 4);
  dtglam.rbsh(1) = 1.12;
  event(12, 1, 1, 4);
  EXPECT_DOUBLE_EQ(dtglcp.rproj, dtglam.rash(4));
  EXPECT_DOUBLE_EQ(dtglcp.rproj, dt_rnclus(12));
  EXPECT_EQ(dtglcp.rtarg, 1.12);
  // The lepton model takes one collision at b = 0.
  dtmodl.mcgene = 3;
  event(12, 1, 1, 4);
  EXPECT_EQ(intt, 1);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(js[0] + jt[0], 2);
}

TEST_F(DpmGlauberEvent, NoPossibleCollisionStops) {
  tables(1, 12, 1, 20.0);
  // A lepton index has no hadron-nucleon cross section.
  EXPECT_NE(stop_text([&] { event(1, 12, 3); }).find("DIAGR"), std::string::npos);
}

// A photon on carbon: tables of the photon/hadron generator with a direct part, a rho form
// factor, and a table entry for the photon's hadronic fluctuations.
class DpmGlauberPhoton : public DpmGlauberEvent {
protected:
  // The photon/hadron generator's tables, model parameters and cut-offs are given back.
  Potabl saved_tables = potabl;
  Pomdls saved_model = pomdls;
  Pocut1 saved_cuts = pocut1;
  void TearDown() override {
    potabl = saved_tables;
    pomdls = saved_model;
    pocut1 = saved_cuts;
    dt_poilik_forget();
  }
  void SetUp() override {
    DpmGlauberEvent::SetUp();
    dtprta.ijproj = 7;
    potabl = Potabl();
    potabl.isimax = 2;
    potabl.sigecm(1, 1) = 10.0;
    potabl.sigecm(1, 2) = 1000.0;
    for (int i = 1; i <= 2; ++i) {
      potabl.sigtab(1, 1, i) = 0.12;
      potabl.sigtab(1, 28, i) = 0.1;
      potabl.sigtab(1, 29, i) = 0.01;
    }
    pomdls.parmdl = {};
    pomdls.parmdl(27) = 1.0;
    pomdls.parmdl(31) = 0.6;
    pomdls.parmdl(32) = pomdls.parmdl(33) = pomdls.parmdl(34) = 1.0;
    pocut1.ptcut(1) = 2.5;
    dtvdmp.ishad(1) = dtvdmp.ishad(2) = dtvdmp.ishad(3) = 0;
    // Production distribution of the fluctuations: that of a nucleon on carbon.
    tables(1, 12, 1, 50.0);
    dtglam.rash(1) = 0.0;
    dtglxs.xspro(1, 1, 1) = 1.0;
  }
};

TEST_F(DpmGlauberPhoton, ResolvedPhotonTakesAllCollisionsOfOneGroup) {
  for (int ev = 0; ev < 200; ++ev) {
    event(1, 12, 7);
    EXPECT_EQ(dtgpro.idirec, 0);
    ASSERT_GE(intt, 1);
    EXPECT_EQ(js[0], intt);
    EXPECT_EQ(intb, intt);
  }
  EXPECT_EQ(dtglam.rosh, 0.1);
}

TEST_F(DpmGlauberPhoton, PointLikePhotonHasOneCollision) {
  // Direct part far above the nuclear cross section: always point-like.
  dtvdmp.ishad(1) = 1;
  dtglxs.xspro(1, 1, 1) = 1e-4;
  for (int ev = 0; ev < 50; ++ev) {
    event(1, 12, 7);
    EXPECT_EQ(dtgpro.idirec, 1);
    EXPECT_EQ(intt, 1);
    EXPECT_EQ(intb, 1);
    EXPECT_EQ(js[0], 1);
    int first = 0;
    while (jt[first] == 0) ++first;
    EXPECT_EQ(dtglif.inter2(1), first + 1);
  }
}

TEST_F(DpmGlauberPhoton, ShortCoherenceLengthTakesFewerNucleonsTogether) {
  // A virtual photon at a low energy: its fluctuations live for less than a fermi, so the
  // target nucleons fall into groups along the beam and only one group's collisions count.
  dtltra.umo = 8.0;
  dtgpro.virt = 1.0;
  // Fluctuations ten times more absorptive, so that a photon meets several nucleons.
  for (int i = 1; i <= 2; ++i) potabl.sigtab(1, 1, i) = 1.2;
  auto mean_collisions = [&](int ishad3) {
    dtvdmp.ishad(3) = ishad3;
    fl64in(1357, 2468, 0, 0);
    double sum = 0;
    for (int ev = 0; ev < 3000; ++ev) {
      event(1, 12, 7);
      sum += intt;
    }
    return sum / 3000;
  };
  const double one_group = mean_collisions(0), grouped = mean_collisions(1);
  EXPECT_GT(one_group, 1.2);
  EXPECT_LT(grouped, one_group - 0.1);
  EXPECT_GE(grouped, 1.0);
}

TEST_F(DpmGlauberPhoton, MassCutBelowTheLowestFluctuationStops) {
  pocut1.ptcut(1) = 0.1;
  EXPECT_NE(stop_text([&] { event(1, 12, 7); }).find("PTCUT"), std::string::npos);
}

} // namespace
} // namespace voran
