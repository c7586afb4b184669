// Decay of a bound nucleon in a uniform nucleus without potentials: the stops of a call
// without its switch, of an antinucleon and of unsupported families among the products, the
// sharing of the potential energy over a lepton-only channel, the correlation marks and the
// created mass of an accepted decay, and a Pauli-blocked decay that leaves the list as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "cascade/cascade_fixture.hpp"
#include "cascade/entry_standins.hpp"
#include "records/ndnicm.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class NucleonDecayCascade : public test::CascadeFixture {
protected:
  test::Saved<Ndnicm> nd_{ndnicm};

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
  // Nucleon kn decays at rest 1.2 fm from the centre, with total energy e, into the products
  // of hadron-table indices kc.
  static void system(int kn, double e, std::initializer_list<int> kc) {
    Nucge2& e2 = nucge2;
    Nucge3& e3 = nucge3;
    Nucgeo& g = nucgeo;
    e3.kprin = 30;
    e3.isfcol = 3;
    e3.agepri = 0.5;
    e3.rhonct(1) = e3.rhonct(2) = 0.08;
    e2.ximptr = e2.yimptr = 0;
    e2.zimptr = e2.rimptr = 1.2;
    e2.vprwll = 0;
    g.knucij(1, 2) = kn;
    g.isftaj(1, 2) = 3;
    g.ximpcj(1, 2) = g.yimpcj(1, 2) = 0;
    g.zimpcj(1, 2) = 1.2;
    g.ekfimj(1, 2) = g.ekfexj(1, 2) = 0;
    g.amcrea(2) = 0.25;
    for (int k = 1; k <= 3; ++k) g.bnenrg(k, 2) = 0;
    nucpot.efabun(1, 2) = 0;
    Resnuc& r = resnuc;
    r.eres = e;
    r.pxres = r.pyres = r.pzres = r.ptres2 = 0;
    r.amntar = 11.17;
    Ndnicm& d = ndnicm;
    d.ncdcsc = 0;
    for (int c : kc) d.kncdcs(++d.ncdcsc) = c;
    parnuc.npnuc = 0;
    nucgii.nuscin(2) = nucgii.nhlexp(2) = 0;
    nucflg.lncdcy = true;
  }
  struct Result {
    bool ltrnxt;
    int icycl, nhole;
  };
  static Result call() {
    int ikpmx = 1, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 7;
    bool lbimpc = true, ltrnxt = false;
    nucdcy(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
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

// Hadron-table indices of the products used below.
constexpr int kpositron = 4, kphoton = 7, kpip = 13, kpim = 14, kpi0 = 23, kk0l = 12;
constexpr int kaprot = 2;

TEST_F(NucleonDecayCascade, StopsWithoutItsSwitchAndOnUnsupportedProducts) {
  system(1, part.am(1), {kpositron, kpi0});
  nucflg.lncdcy = false;
  EXPECT_EQ(stop_text(), " STOP:NUCDCY-NOT-LNCDCY");
  system(1, 2.5, {kaprot, kpip, kpip});
  EXPECT_EQ(stop_text(), "NUCDCY_IANCPR");
  // Two long-lived neutral kaons always give one neutral antikaon.
  for (int rep = 0; rep < 3; ++rep) {
    system(8, 1.2, {kk0l, kk0l});
    EXPECT_EQ(stop_text(), "STOP:NUCDCY-LRSHNC");
    rt::close_all_units();
    const std::string line = " $$$ NUCDCY_RES:IAHYPR,IHYPPR,IKBAPR,IKAOPR,ILEPPR";
    const std::string out = slurp("fort.11"), err = slurp("fort.15");
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_NE(err.find(line), std::string::npos) << err;
  }
}

TEST_F(NucleonDecayCascade, LeptonOnlyChannelSharesThePotentialOverAllProducts) {
  system(1, part.am(1), {kpositron, kphoton});
  nucge2.vprwll = 0.05; // energy the products must give up
  const Result r = call();
  ASSERT_FALSE(r.ltrnxt);
  ASSERT_EQ(parnuc.npnuc, 2);
  const Parnuc& p = parnuc;
  double t = 0;
  for (int i = 1; i <= 2; ++i) {
    const double m = part.am(p.kpnucl(i));
    t += p.ennuc(i) - m;
    EXPECT_NEAR(p.pnucl(i) * p.pnucl(i), p.ennuc(i) * p.ennuc(i) - m * m, 1e-12);
    EXPECT_NEAR(std::hypot(p.pxnucl(i), p.pynucl(i), p.pznucl(i)), p.pnucl(i), 1e-12);
    EXPECT_EQ(p.bstnuc(i), 0.0);
  }
  EXPECT_NEAR(t, part.am(1) - part.am(kpositron) - 0.05, 1e-12);
  // Each loses in proportion to its kinetic energy from the decay at rest.
  const double mm = part.am(1), me = part.am(kpositron);
  const double te = (mm * mm + me * me) / (2 * mm) - me, tg = (mm * mm - me * me) / (2 * mm);
  EXPECT_NEAR((p.ennuc(1) - me) / te, p.ennuc(2) / tg, 1e-12);
  EXPECT_NEAR((p.ennuc(1) - me) / te, 1 - 0.05 / (te + tg), 1e-12);
  EXPECT_EQ(p.ekfnuc(2), -1e30); // the neutral photon
}

TEST_F(NucleonDecayCascade, AcceptedDecayMarksCorrelationsAndCreatedMass) {
  struct Case {
    int kn;
    std::initializer_list<int> kc;
  };
  const Case cases[] = {{1, {kpositron, kpi0}}, {8, {kpositron, kpim}}, {1, {kpip, kpi0}}};
  for (const Case& c : cases) {
    system(c.kn, part.am(c.kn) + (c.kc.begin()[0] == kpip ? 0.3 : 0.0), c.kc);
    const int n = c.kn == 1 ? 1 : 2;
    nucgeo.bnenrg(n, 2) = 0.008;
    const Result r = call();
    ASSERT_FALSE(r.ltrnxt) << c.kn;
    EXPECT_EQ(parnuc.npnuc, 2);
    EXPECT_EQ(r.icycl, 1);
    EXPECT_EQ(r.nhole, 1);
    EXPECT_EQ(nucgii.nuscin(2), 1);
    EXPECT_EQ(nucgii.isctyp(1, 2), -300 - c.kn);
    EXPECT_DOUBLE_EQ(nucgii.holexp(1, 2), 0.0);
    double masses = 0;
    for (int k : c.kc) masses += part.am(k);
    EXPECT_NEAR(nucgeo.amcrea(2) - 0.25, masses - part.am(c.kn) + 0.008, 1e-12);
    EXPECT_NEAR(resnuc.amnlft, 11.17 - part.am(c.kn) + 0.008, 1e-12);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(parnuc.kpnucl(i), c.kc.begin()[i - 1]);
      EXPECT_EQ(c.kn == 1 ? parnuc.crrpan(i) : parnuc.crrpap(i), 100.0);
      EXPECT_EQ(c.kn == 1 ? parnuc.crrpap(i) : parnuc.crrpan(i), 0.0);
      EXPECT_DOUBLE_EQ(parnuc.agenuc(i), 0.5);
    }
    // The rest-frame record of the decay.
    EXPECT_DOUBLE_EQ(ndnicm.etndni(0), resnuc.eres);
    EXPECT_NEAR(ndnicm.pzndni(1) + ndnicm.pzndni(2), 0.0, 1e-12);
  }
}

TEST_F(NucleonDecayCascade, PauliBlockedNucleonRefusesTheWholeDecay) {
  system(8, 1.3, {kpim, 1});
  nucgeo.defnuc(1, 2) = 1.0;
  const Result r = call();
  EXPECT_TRUE(r.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 0);
  EXPECT_EQ(r.icycl, 0);
  EXPECT_EQ(nucgii.nuscin(2), 0);
  EXPECT_EQ(nucgii.nhlexp(2), 0);
  EXPECT_EQ(nucgeo.amcrea(2), 0.25);
  EXPECT_FALSE(nucflg.lncdcy);
}

} // namespace
} // namespace voran
