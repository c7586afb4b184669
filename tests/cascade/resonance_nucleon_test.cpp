// Resonance-nucleon collisions in a uniform nucleus without potentials: the stop of a call
// without its channel, the choice of the angular distribution by momentum, the outgoing
// particles of elastic scattering and charge exchange with their bookkeeping, momentum
// conservation when the pair is closed again, rejections that leave everything as it was, and
// the products' formation-time scale from the momentum transfer, capped by the energy allowance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/cascade_fixture.hpp"
#include "cascade/collision_placement.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/resonance_nucleon.hpp"
#include "records/incpot.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

class ResonanceNucleon : public test::CascadeFixture {
protected:
  void SetUp() override {
    CascadeFixture::SetUp();
    uniform_sphere(24, 12, 8, 10, 12, 0.5, 0.08, 0.08, 1);
    currpt.iptcur = 2;
    nucflg.lpnncl(2) = true;
    nucflg.lftcur = false;
    nucgii.nuscin(2) = 0;
    nucgii.nhlexp(2) = 0;
    for (int n = 1; n <= 2; ++n) nucgeo.defnuc(n, 2) = 0;
    for (int s = 1; s <= 100; ++s) nucpot.rhoeff(s, 1) = nucpot.rhoeff(s, 2) = 0.08;
  }
  // Resonance kr of momentum p along z on nucleon kn at rest, both 1.2 fm from the centre.
  static void pair(int kr, int kn, double p) {
    const double mr = part.am(kr), mn = part.am(kn);
    const double t = std::sqrt(p * p + mr * mr) - mr;
    test::head_on_pair(kr, kn, t, p);
    nucge3.agepri = 1.5;
    nucge2.rimptr = 1.2;
    nucgeo.rimpcj(1, 2) = 1.2;
    nucgeo.amcrea(2) = 0.25;
    nucpot.efabun(1, 2) = 0;
    resnuc.eres = t + mr + mn;
  }
  struct Result {
    bool ltrnxt;
    int icycl, nhole;
  };
  static Result call() {
    int ikpmx = 1, krflin = 2, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 7;
    bool lbimpc = true, ltrnxt = false;
    rsnnuc(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    return {ltrnxt, icycl, nhole};
  }
};

TEST_F(ResonanceNucleon, StopsWithoutItsChannel) {
  pair(kpdepp, 8, 1.0);
  std::string err;
  EXPECT_NE(stop_status([] { call(); }, err), 0);
  EXPECT_NE(err.find("STOP:RSNNUC-NOT-LELSTC-LCHEXC"), std::string::npos) << err;
}

TEST_F(ResonanceNucleon, AngleFromTheTableBelowAndFromTheMomentumTransferAbove) {
  struct Case {
    int kr;
    double plab;
    bool table_low, table_high; // at xi near 0 and near 1
  };
  const Case cases[] = {{kpdepp, 1.0, true, true},   {kpdepp, 1.649, true, true},
                        {kpdepp, 1.8, false, true},  {kpdepp, 1.951, false, false},
                        {kpdepp, 3.0, false, false}, {kpn14p, 1.0, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(rsnnuc_table_angle(c.kr, c.plab, 1e-9), c.table_low) << c.kr << " " << c.plab;
    EXPECT_EQ(rsnnuc_table_angle(c.kr, c.plab, 1 - 1e-9), c.table_high) << c.kr << " " << c.plab;
  }
}

TEST_F(ResonanceNucleon, SuccessAddsTwoEntriesAndOneHole) {
  struct Case {
    int kr, kn;
    bool elastic;
    int kro, kno;
    double p;
  };
  // Below and above the table's momentum range; charge exchange above it.
  const Case cases[] = {{kpdepp, 8, true, kpdepp, 8, 1.0},
                        {kpdel0, 1, true, kpdel0, 1, 2.5},
                        {kpdepp, 8, false, kpdelp, 1, 2.5},
                        {kpdel0, 1, false, kpdelp, 8, 2.5},
                        {kpdelm, 1, false, kpdel0, 8, 2.2}};
  for (const Case& c : cases) {
    for (bool linvrs : {true, false}) {
      incpot.linvrs = linvrs;
      pair(c.kr, c.kn, c.p);
      nucgii.nuscin(2) = nucgii.nhlexp(2) = 0;
      (c.elastic ? nucflg.lelstc : nucflg.lchexc) = true;
      const double amcrea0 = nucgeo.amcrea(2);
      const Result r = call();
      ASSERT_FALSE(r.ltrnxt) << c.kr << " " << c.kn << " " << c.elastic;
      EXPECT_FALSE(nucflg.lelstc || nucflg.lchexc);
      EXPECT_EQ(parnuc.npnuc, 3);
      EXPECT_EQ(parnuc.kpnucl(2), c.kro);
      EXPECT_EQ(parnuc.kpnucl(3), c.kno);
      EXPECT_EQ(parnuc.krfnuc(2), 3);
      EXPECT_EQ(r.icycl, 1);
      EXPECT_EQ(r.nhole, 1);
      EXPECT_EQ(nucgii.nuscin(2), 1);
      EXPECT_EQ(nucgii.nhlexp(2), 1);
      EXPECT_EQ(nucgii.isctyp(1, 2), c.kn + 1000 * c.kr);
      EXPECT_DOUBLE_EQ(nucgii.agexin(1, 2), 1.5);
      EXPECT_NEAR(nucgeo.amcrea(2) - amcrea0,
                  part.am(c.kro) + part.am(c.kno) - part.am(c.kr) - part.am(c.kn), 1e-12);
      // Correlation towards the struck kind 100, the other the collision's own (0).
      for (int i : {2, 3}) {
        EXPECT_EQ(c.kn == 1 ? parnuc.crrpan(i) : parnuc.crrpap(i), 100.0);
        EXPECT_EQ(c.kn == 1 ? parnuc.crrpap(i) : parnuc.crrpan(i), 0.0);
      }
      // No potential: energy is kept, and the pair's momentum too.
      const Parnuc& p = parnuc;
      EXPECT_NEAR(p.ennuc(2) + p.ennuc(3), resnuc.eres, 1e-9);
      EXPECT_NEAR(p.pxnucl(2) + p.pxnucl(3), resnuc.pxres, 1e-9);
      EXPECT_NEAR(p.pznucl(2) + p.pznucl(3), resnuc.pzres, 1e-9);
      for (int i : {2, 3}) {
        const double m = part.am(p.kpnucl(i));
        EXPECT_NEAR(p.pnucl(i) * p.pnucl(i), p.ennuc(i) * p.ennuc(i) - m * m, 1e-9);
      }
    }
  }
}

TEST_F(ResonanceNucleon, RejectionChangesNothing) {
  struct Case {
    int kr, kn;
    bool elastic;
    double defnuc;
  };
  // A Delta++ on a proton has no partner of charge 3; a Pauli threshold above every energy.
  const Case cases[] = {{kpdepp, 1, false, 0.0}, {kpdelm, 8, false, 0.0}, {kpdepp, 8, true, 5.0}};
  for (const Case& c : cases) {
    pair(c.kr, c.kn, 1.0);
    for (int n = 1; n <= 2; ++n) nucgeo.defnuc(n, 2) = c.defnuc;
    (c.elastic ? nucflg.lelstc : nucflg.lchexc) = true;
    const double amcrea0 = nucgeo.amcrea(2);
    const Result r = call();
    EXPECT_TRUE(r.ltrnxt) << c.kr << " " << c.kn;
    EXPECT_EQ(parnuc.npnuc, 1);
    EXPECT_EQ(r.icycl, 0);
    EXPECT_EQ(r.nhole, 0);
    EXPECT_EQ(nucgii.nuscin(2), 0);
    EXPECT_EQ(nucgii.nhlexp(2), 0);
    EXPECT_EQ(nucgeo.amcrea(2), amcrea0);
    EXPECT_FALSE(nucflg.lelstc || nucflg.lchexc);
  }
}

TEST_F(ResonanceNucleon, TimeScaleIsTheInverseMomentumTransferUnlessTheAllowanceCapsIt) {
  // Formation time taken as the collision's own time scale, as a length, without the random
  // exponential and without the shortening for slow pairs: each product's taufpa is then its
  // mass times the scale.
  incpot.jflgft(1, 1) = 5;
  incpot.jflgft(3, 1) = 1;
  incpot.jflgft(4, 1) = 0;
  nucflg.iftctf = 0;
  nucflg.linels = false;
  parnuc.texqel = 1;
  incpot.linvrs = true;
  struct Case {
    double p, eexany;
  };
  // Below the table's range and above it; no allowance, one at its threshold, and one that caps
  // the scale of the collisions with little momentum transfer.
  const Case cases[] = {{1.0, 0.0}, {2.5, 0.0}, {1.0, 5e-16}, {1.0, 0.05}};
  for (const Case& c : cases) {
    int capped = 0, uncapped = 0;
    for (int rep = 0; rep < 40; ++rep) {
      pair(kpdepp, 8, c.p);
      nucge3.eexany = c.eexany;
      // A later collision in the nucleus, so that the allowance does not raise the Pauli
      // threshold of the forward scatters.
      nucgii.nuscin(2) = nucgii.nhlexp(2) = 1;
      nucflg.lelstc = true;
      const Result r = call();
      ASSERT_FALSE(r.ltrnxt) << c.p << " " << c.eexany;
      // The struck neutron was at rest and there is no potential: the squared momentum
      // transfer is 2 m T of the recoiling neutron.
      const double mr = part.am(kpdepp), mn = part.am(8);
      const double q2 = 2 * mn * (parnuc.ennuc(3) - mn);
      ASSERT_GT(q2, 1e-8);
      const double g = 0.197327053 / q2;
      double tau0 = g;
      if (c.eexany > 5e-16) {
        const double m = std::sqrt(resnuc.eres * resnuc.eres - c.p * c.p);
        const double pcms = c.p * mn / m, eta = c.p / m;
        const double c0 = 1 - c.eexany / (eta * pcms);
        ASSERT_GT(c0, -1.0);
        const double f = 0.0986635265 / (pcms * pcms * (1 - c0));
        (f < g ? capped : uncapped) += 1;
        tau0 = std::min(f, g);
      }
      EXPECT_NEAR(parnuc.taufpa(2), mr * tau0, 1e-6 * mr * tau0) << c.p << " " << c.eexany;
      EXPECT_NEAR(parnuc.taufpa(3), mn * tau0, 1e-6 * mn * tau0) << c.p << " " << c.eexany;
    }
    if (c.eexany > 5e-16) {
      EXPECT_GT(capped, 0);
      EXPECT_GT(uncapped, 0);
    }
  }
}

} // namespace
} // namespace voran
