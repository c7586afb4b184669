// Pion-nucleon collisions in a uniform nucleus without potentials: the stops of a call without
// its channel or with a charge exchange that has none, the channels' outgoing particles, no
// Delta and no correlation without the nuclear potential, momentum conservation, and a blocked
// collision that leaves the list as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/cascade_fixture.hpp"
#include "cascade/collision_placement.hpp"
#include "cascade/entry_standins.hpp"
#include "records/cmpisg.hpp"
#include "records/incpot.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

class PionNucleon : public test::CascadeFixture {
protected:
  void SetUp() override {
    CascadeFixture::SetUp();
    uniform_sphere(24, 12, 8, 10, 12, 0.5, 0.08, 0.08, 1);
    currpt.iptcur = 2;
    nucflg.lpnncl(2) = true;
    nucgii.nuscin(2) = 0;
    nucgii.nhlexp(2) = 0;
    for (int s = 1; s <= 100; ++s) nucpot.rhoeff(s, 1) = nucpot.rhoeff(s, 2) = 0.08;
  }
  // Pion kp of kinetic energy t along z on nucleon kn at rest, both 1.2 fm from the centre.
  static void pair(int kp, int kn, double t) {
    const double mp = part.am(kp), mn = part.am(kn);
    const double p = std::sqrt(t * (t + 2 * mp));
    test::head_on_pair(kp, kn, t, p);
    nucge3.bndpot = 0;
    resnuc.eres = std::sqrt(p * p + mp * mp) + mn;
    parnuc.ennuc(1) = 1.25;
    parnuc.pxnucl(1) = 0.5;
  }
  struct Result {
    bool ltrnxt;
    int icycl, nhole;
  };
  static Result call(double* erecmn_out = nullptr) {
    int ikpmx = 1, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 7;
    bool lbimpc = true, ltrnxt = false;
    pionuc(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    if (erecmn_out != nullptr) *erecmn_out = erecmn;
    return {ltrnxt, icycl, nhole};
  }
  static std::string stop_text() {
    try {
      call();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      return s.message;
    }
    return "";
  }
};

TEST_F(PionNucleon, StopsWithoutItsChannel) {
  pair(13, 1, 0.2);
  EXPECT_EQ(stop_text(), " STOP:PIONUC-NOT-LELSTC-LCHEXC");
  // A positive pion on a proton has no charge exchange.
  nucflg.lchexc = true;
  EXPECT_EQ(stop_text(), "IREACT_CHX");
  pair(14, 8, 0.2);
  nucflg.lchexc = true;
  EXPECT_EQ(stop_text(), "IREACT_CHX");
}

TEST_F(PionNucleon, ChannelsGiveTheirParticlesWithoutDeltaOrCorrelation) {
  struct Case {
    int kp, kn;
    bool elastic;
    int kpo, kno;
  };
  const Case cases[] = {{13, 1, true, 13, 1}, {14, 1, true, 14, 1},  {14, 1, false, 23, 8},
                        {23, 1, true, 23, 1}, {23, 1, false, 13, 8}, {14, 8, true, 14, 8},
                        {13, 8, true, 13, 8}, {13, 8, false, 23, 1}, {23, 8, true, 23, 8},
                        {23, 8, false, 14, 1}};
  for (const Case& c : cases) {
    for (int rep = 0; rep < 5; ++rep) {
      pair(c.kp, c.kn, 0.2);
      (c.elastic ? nucflg.lelstc : nucflg.lchexc) = true;
      double erecmn = 7;
      const Result r = call(&erecmn);
      ASSERT_FALSE(r.ltrnxt) << c.kp << " " << c.kn;
      EXPECT_EQ(erecmn, 0.0);
      EXPECT_FALSE(nucflg.lelstc || nucflg.lchexc);
      EXPECT_FALSE(cmpisg.ldlres);
      EXPECT_EQ(parnuc.npnuc, 3);
      EXPECT_EQ(parnuc.kpnucl(2), c.kpo) << c.kp << " " << c.kn;
      EXPECT_EQ(parnuc.kpnucl(3), c.kno) << c.kp << " " << c.kn;
      EXPECT_EQ(r.icycl, 1);
      EXPECT_EQ(r.nhole, 1);
      EXPECT_EQ(nucgii.isctyp(nucgii.nuscin(2), 2), c.kn + 1000 * c.kp);
      // No potential: no Delta, the correlation towards the struck kind 100, the other 0.
      for (int i : {2, 3}) {
        EXPECT_EQ(c.kn == 1 ? parnuc.crrpan(i) : parnuc.crrpap(i), 100.0);
        EXPECT_EQ(c.kn == 1 ? parnuc.crrpap(i) : parnuc.crrpan(i), 0.0);
      }
    }
  }
}

TEST_F(PionNucleon, MomentaSumToThePair) {
  for (bool linvpi : {false, true}) {
    incpot.linvpi = linvpi;
    for (int rep = 0; rep < 20; ++rep) {
      pair(14, 1, 0.15);
      nucflg.lelstc = rep % 2 == 0;
      nucflg.lchexc = rep % 2 != 0;
      const Result r = call();
      ASSERT_FALSE(r.ltrnxt);
      const Parnuc& p = parnuc;
      EXPECT_NEAR(p.pxnucl(2) + p.pxnucl(3), resnuc.pxres, 1e-9) << linvpi;
      EXPECT_NEAR(p.pynucl(2) + p.pynucl(3), resnuc.pyres, 1e-9) << linvpi;
      EXPECT_NEAR(p.pznucl(2) + p.pznucl(3), resnuc.pzres, 1e-9) << linvpi;
      EXPECT_NEAR(p.ennuc(2) + p.ennuc(3), resnuc.eres, 1e-9) << linvpi;
    }
  }
}

TEST_F(PionNucleon, BlockedCollisionLeavesTheList) {
  // A pi0 just above rest cannot make the heavier pi+ n.
  pair(23, 1, 0.001);
  nucflg.lchexc = true;
  parnuc.kpnucl(2) = -77;
  const Result r = call();
  EXPECT_TRUE(r.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 1);
  EXPECT_EQ(parnuc.kpnucl(1), 23);
  EXPECT_EQ(parnuc.ennuc(1), 1.25);
  EXPECT_EQ(parnuc.pxnucl(1), 0.5);
  EXPECT_EQ(r.icycl, 0);
  EXPECT_EQ(nucgii.nuscin(2), 0);
  EXPECT_FALSE(nucflg.lchexc); // the flag stays cleared
}

} // namespace
} // namespace voran
