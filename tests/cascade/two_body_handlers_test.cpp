// The antinucleon, kaon and antikaon elastic and charge-exchange handlers and the antikaon
// strangeness exchange in a tabulated carbon nucleus.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/cascade_fixture.hpp"
#include "cascade/collision_placement.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/two_body_scattering.hpp"
#include "records/cmkbsg.hpp"
#include "records/incpot.hpp"
#include "records/rm64cm.hpp"

namespace voran {
namespace {

class TwoBodyHandlers : public test::CascadeFixture {
protected:
  test::Saved<Cmkbsg> kb_{cmkbsg};
  test::Saved<Rm64cm> rn_{rm64cm};
  void SetUp() override {
    test::CascadeFixture::SetUp();
    tabulate(12, 6, 1);
    nuclev.nacnuc(1, 2) = nuclev.nacnuc(2, 2) = 6;
    sgkbar_reset();
    incpot.lsacou = incpot.lanedp = incpot.lkaedp = incpot.linvan = incpot.linvka = false;
    nucgii = Nucgii{};
    parnuc.npnuc = 0;
  }
  void TearDown() override {
    sgkbar_reset();
    test::CascadeFixture::TearDown();
  }

  // The pair kp (kinetic energy eke) on nucleon kt in shell 3, the channel flags set.
  static void pair(int kp, double eke, int kt, bool elastic, bool exchange) {
    test::place_nucleon(1, kt, 3, test::shell_middle(3), 0.6, 0.0, 0.8);
    test::place_projectile(kp, eke, 0.0, 1);
    nucflg.lelstc = elastic;
    nucflg.lchexc = exchange;
  }

  struct Call {
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 1;
    bool lbimpc = true, ltrnxt = false;
  };
  template <typename H>
  static void call(H h, Call& c) {
    h(c.ikpmx, c.krflin, 0.0, c.erecmn, c.lbimpc, c.icycl, c.nhole, c.nprot, c.nneut, c.npro0,
      c.nneu0, c.ltrnxt);
  }
};

using Handler = void (*)(int&, int&, double, double&, bool&, int&, int&, int&, int&, int&, int&,
                         bool&);

// With the energy-sharing and rescaling options off, an accepted collision keeps the pair's
// momentum and puts its energy, less the incoming wells and the binding change, into the two
// new entries' energies above their wells.
TEST_F(TwoBodyHandlers, AcceptedCollisionsBalanceEnergyAndMomentum) {
  struct Case {
    Handler h;
    int kp, kt;
    bool exchange;
    double eke;
    int kpo, kpn;
  } cases[] = {
      {ancnuc, 2, 1, false, 0.3, 2, 1},   {ancnuc, 9, 8, false, 1.5, 9, 8},
      {ancnuc, 2, 1, true, 0.4, 9, 8},    {ancnuc, 9, 8, true, 0.8, 2, 1},
      {kaonuc, 15, 1, false, 0.4, 15, 1}, {kaonuc, 15, 8, true, 0.5, 24, 1},
      {kaonuc, 24, 1, true, 2.0, 15, 8},  {kbanuc, 16, 1, false, 0.6, 16, 1},
      {kbanuc, 16, 1, true, 0.3, 25, 8},  {kbanuc, 25, 8, true, 1.8, 16, 1},
  };
  for (const Case& k : cases) {
    int accepted = 0;
    for (int n = 0; n < 200 && accepted < 20; ++n) {
      nucgii = Nucgii{};
      parnuc.npnuc = 0;
      pair(k.kp, k.eke, k.kt, !k.exchange, k.exchange);
      const double eres = resnuc.eres, px = resnuc.pxres, py = resnuc.pyres, pz = resnuc.pzres;
      const int io = k.kpn / 8 + 1, it = k.kt / 8 + 1;
      const double bnddec = nucgeo.bnenrg(io, 2) - nucgeo.bnenrg(it, 2);
      const double amcrea = nucgeo.amcrea(2);
      Call c;
      call(k.h, c);
      if (c.ltrnxt) {
        EXPECT_EQ(parnuc.npnuc, 0);
        EXPECT_EQ(nucgii.nuscin(2), 0);
        EXPECT_EQ(c.icycl, 0);
        continue;
      }
      ++accepted;
      ASSERT_EQ(parnuc.npnuc, 2);
      EXPECT_EQ(parnuc.kpnucl(1), k.kpo);
      EXPECT_EQ(parnuc.kpnucl(2), k.kpn);
      EXPECT_EQ(parnuc.krfnuc(1), 1);
      double sx = 0, sy = 0, sz = 0, se = 0;
      for (int e = 1; e <= 2; ++e) {
        sx += parnuc.pxnucl(e), sy += parnuc.pynucl(e), sz += parnuc.pznucl(e);
        se += parnuc.ennuc(e) - parnuc.ekfnuc(e) - parnuc.bstnuc(e);
        const double m = part.am(parnuc.kpnucl(e));
        EXPECT_NEAR(parnuc.ennuc(e) * parnuc.ennuc(e) - parnuc.pnucl(e) * parnuc.pnucl(e), m * m,
                    1e-9);
      }
      const double b = k.exchange ? bnddec : 0.0;
      EXPECT_NEAR(sx, px, 1e-12 * std::abs(resnuc.ptres) + 1e-15) << k.kp;
      EXPECT_NEAR(sy, py, 1e-12 * std::abs(resnuc.ptres) + 1e-15) << k.kp;
      EXPECT_NEAR(sz, pz, 1e-12 * std::abs(resnuc.ptres) + 1e-15) << k.kp;
      EXPECT_NEAR(se, eres - nucge2.potinc - b, 1e-12 * eres) << k.kp;
      // One collision, one hole, the type code 1000 kprin + kt.
      EXPECT_EQ(c.icycl, 1);
      EXPECT_EQ(c.nhole, 1);
      EXPECT_FALSE(c.lbimpc);
      EXPECT_EQ(c.erecmn, 0.0);
      EXPECT_EQ(nucgii.nuscin(2), 1);
      EXPECT_EQ(nucgii.isctyp(1, 2), 1000 * k.kp + k.kt);
      EXPECT_EQ(nucgii.iprtyp, 1000 * k.kp + k.kt);
      EXPECT_NEAR(nucgeo.amcrea(2) - amcrea,
                  part.am(k.kpo) + part.am(k.kpn) - part.am(k.kp) - part.am(k.kt), 1e-15);
    }
    EXPECT_GT(accepted, 0) << k.kp << " on " << k.kt;
  }
}

// A rejected collision puts the last list entry back as it was.
TEST_F(TwoBodyHandlers, RejectionRestoresTheList) {
  parnuc.npnuc = 1;
  parnuc.kpnucl(1) = 13;
  parnuc.ennuc(1) = 0.5;
  parnuc.kpnucl(2) = 77;
  // K+ far below any Pauli threshold: the outgoing nucleon is blocked.
  pair(15, 0.2, 1, true, false);
  nucgeo.defnuc(1, 2) = 10.0;
  nucgii.nuscin(2) = 0;
  Call c;
  call(kaonuc, c);
  EXPECT_TRUE(c.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 1);
  EXPECT_EQ(parnuc.kpnucl(1), 13);
  EXPECT_EQ(parnuc.ennuc(1), 0.5);
  EXPECT_TRUE(c.lbimpc);
  EXPECT_EQ(nucgii.nuscin(2), 0);
}

// The channel checks of the three handlers and what they leave behind.
TEST_F(TwoBodyHandlers, ChannelStops) {
  struct Case {
    Handler h;
    int kp, kt;
    bool elastic, exchange;
    const char* text;
    bool defnuc_cleared;
  } cases[] = {
      {ancnuc, 2, 8, false, true, "ANCNUC-IREACT_CHX", true},
      {ancnuc, 2, 1, false, false, "ANCNUC-NOT-LELSTC-LCHEXC", false},
      {kaonuc, 15, 1, false, true, "KAONUC-IREACT_CHX", true},
      {kaonuc, 15, 1, false, false, "KAONUC-NOT-LELSTC-LCHEXC", false},
      {kbanuc, 16, 8, false, true, "STOP:KBANUC-IREACT_CHX", false},
      {kbanuc, 16, 1, false, false, " STOP:KBANUC-NOT-LELSTC-LCHEXC", false},
  };
  for (const Case& k : cases) {
    pair(k.kp, 0.5, k.kt, k.elastic, k.exchange);
    nucgeo.defnuc(1, 2) = nucgeo.defnuc(2, 2) = 0.004;
    std::string err;
    Call c;
    EXPECT_NE(stop_status([&] { call(k.h, c); }, err), 0) << k.text;
    EXPECT_NE(err.find(k.text), std::string::npos) << err;
    EXPECT_EQ(nucgeo.defnuc(1, 2), k.defnuc_cleared ? 0.0 : 0.004) << k.text;
  }
}

// With both channel flags set the collision is elastic and the exchange flag stays.
TEST_F(TwoBodyHandlers, ElasticWinsOverExchange) {
  for (int n = 0; n < 50; ++n) {
    parnuc.npnuc = 0;
    nucgii = Nucgii{};
    pair(16, 0.5, 1, true, true);
    Call c;
    call(kbanuc, c);
    EXPECT_FALSE(nucflg.lelstc);
    EXPECT_TRUE(nucflg.lchexc);
    if (!c.ltrnxt) {
      EXPECT_EQ(parnuc.kpnucl(1), 16);
      EXPECT_EQ(parnuc.kpnucl(2), 1);
    }
  }
}

// The low-momentum tables are taken below the random boundary of each family, the generator's
// momentum-transfer sampler above it.
TEST_F(TwoBodyHandlers, AngularMethodThresholds) {
  for (double r : {0.0, 0.25, 0.5, 0.75, 0.999999}) {
    EXPECT_TRUE(two_body_uses_tables(15, 0.9, 1.349, r));
    EXPECT_FALSE(two_body_uses_tables(15, 0.9, 1.651, r));
    EXPECT_TRUE(two_body_uses_tables(16, 0.9, 1.649, r));
    EXPECT_FALSE(two_body_uses_tables(16, 0.9, 1.951, r));
    EXPECT_TRUE(two_body_uses_tables(2, 0.0199, 0.2, r));
    EXPECT_FALSE(two_body_uses_tables(2, 0.1, 0.45, r));
  }
  EXPECT_TRUE(two_body_uses_tables(15, 0.9, 1.5, 0.6));
  EXPECT_FALSE(two_body_uses_tables(15, 0.9, 1.5, 0.4));
}

// Strangeness exchange: the channel follows the partial cross sections, a channel without
// cross section never comes out, all four zero stop the run.
TEST_F(TwoBodyHandlers, StrangenessExchangeChannels) {
  int accepted = 0;
  for (int n = 0; n < 300; ++n) {
    parnuc.npnuc = 0;
    nucgii = Nucgii{};
    pair(16, 0.3, 8, false, false);
    nucflg.lstexc = true;
    nucge3.sigsxn(1) = 3, nucge3.sigsxn(2) = 2, nucge3.sigsxn(3) = 5, nucge3.sigsxn(4) = 0;
    const double eres = resnuc.eres, pz = resnuc.pzres;
    Call c;
    call(kbsnuc, c);
    EXPECT_FALSE(nucflg.lstexc);
    if (c.ltrnxt) {
      EXPECT_EQ(parnuc.npnuc, 0);
      continue;
    }
    ++accepted;
    ASSERT_EQ(parnuc.npnuc, 2);
    const int pi = parnuc.kpnucl(1), y = parnuc.kpnucl(2);
    // K- n: pi- Sigma0, pi0 Sigma-, pi- Lambda; never pi0 Sigma0.
    EXPECT_TRUE((pi == 14 && y == 22) || (pi == 23 && y == 20) || (pi == 14 && y == 17))
        << pi << " " << y;
    EXPECT_EQ(part.ich(pi) + part.ich(y), -1);
    EXPECT_NEAR(parnuc.pznucl(1) + parnuc.pznucl(2), pz, 1e-12);
    EXPECT_EQ(nucgii.isctyp(1, 2), 16008);
    (void)eres;
  }
  EXPECT_GT(accepted, 10);
  pair(16, 0.3, 1, false, false);
  nucflg.lstexc = true;
  nucge3.sigsxp.fill(0);
  std::string err;
  Call c;
  EXPECT_NE(stop_status([&] { call(kbsnuc, c); }, err), 0);
  EXPECT_NE(err.find("NO CHANNEL SELECTED"), std::string::npos) << err;
  pair(16, 0.3, 1, false, false);
  EXPECT_NE(stop_status([&] { call(kbsnuc, c); }, err), 0);
  EXPECT_NE(err.find(" STOP:KBSNUC-NOT-LSTEXC"), std::string::npos) << err;
}

} // namespace
} // namespace voran
