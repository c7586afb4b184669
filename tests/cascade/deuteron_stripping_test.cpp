// Deuteron break-up in carbon: the two nucleons symmetric about the interaction point, the
// pair's momentum kept when the momenta are re-solved, a configuration without struck nucleon,
// and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/deuteron_stripping.hpp"
#include "cascade_fixture.hpp"

namespace voran::test {
namespace {

class DeuteronStripping : public CascadeFixture {
protected:
  void deuteron(double eke) {
    currpt.iptcur = 2;
    nucflg.ldeust = true;
    nucflg.lftcur = false;
    nucge3.kprin = -3;
    nucge3.isfcol = 3;
    nucge3.agepri = 1.5;
    auto& g2 = nucge2;
    g2.ximptr = 0.4;
    g2.yimptr = -0.3;
    g2.zimptr = 1.1;
    g2.rimptr = std::hypot(0.4, -0.3, 1.1);
    g2.ekecon = eke;
    g2.ekewll = eke + 0.02;
    const double m = part.am(-3), p = std::sqrt(g2.ekewll * (g2.ekewll + 2 * m));
    g2.pxproj = 0.6 * p;
    g2.pyproj = 0;
    g2.pzproj = 0.8 * p;
    g2.pprwll = p;
    parnuc.npnuc = 0;
    nucgii.nuscin.fill(0);
    nucgii.ndeust = 0;
  }
  bool call() {
    int ikpmx = 0, krflin = 2, icycl = 3, nhole = 2, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 1;
    bool lbimpc = true, ltrnxt = false;
    deustr(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    EXPECT_EQ(icycl, 3);
    EXPECT_EQ(nhole, 2);
    EXPECT_EQ(erecmn, 0);
    EXPECT_EQ(lbimpc, ltrnxt);
    return !ltrnxt;
  }
};

TEST_F(DeuteronStripping, BreakUpAroundThePoint) {
  tabulate(12, 6, 1);
  for (bool linvar : {true, false}) {
    incpot.linvar = linvar;
    int made = 0;
    for (int n = 0; n < 200; ++n) {
      deuteron(0.2);
      const double x0 = nucge2.ximptr, y0 = nucge2.yimptr, z0 = nucge2.zimptr;
      const double px = nucge2.pxproj, pz = nucge2.pzproj;
      if (!call()) {
        EXPECT_EQ(parnuc.npnuc, 0);
        continue;
      }
      ++made;
      const auto& p = parnuc;
      ASSERT_EQ(p.npnuc, 2);
      EXPECT_EQ(p.kpnucl(1), 1);
      EXPECT_EQ(p.kpnucl(2), 8);
      EXPECT_EQ(p.krfnuc(1), 3);
      EXPECT_NEAR(0.5 * (p.xstnuc(1) + p.xstnuc(2)), x0, 1e-12);
      EXPECT_NEAR(0.5 * (p.ystnuc(1) + p.ystnuc(2)), y0, 1e-12);
      EXPECT_NEAR(0.5 * (p.zstnuc(1) + p.zstnuc(2)), z0, 1e-12);
      EXPECT_LE(std::fabs(p.xstnuc(2) - p.xstnuc(1)), 2 * 0.649519052838329 + 1e-12);
      EXPECT_EQ(nucgii.nuscin(2), 1);
      EXPECT_EQ(nucgii.nncexi(1, 2), 0);
      EXPECT_EQ(nucgii.isctyp(1, 2), -300000000);
      EXPECT_EQ(nucgii.ndeust, 1);
      for (int k = 1; k <= 2; ++k) {
        const double m = part.am(p.kpnucl(k));
        EXPECT_NEAR(p.ennuc(k) * p.ennuc(k), p.pnucl(k) * p.pnucl(k) + m * m, 1e-10);
      }
      if (!linvar) {
        EXPECT_NEAR(p.pxnucl(1) + p.pxnucl(2), px, 1e-12);
        EXPECT_NEAR(p.pznucl(1) + p.pznucl(2), pz, 1e-12);
      }
    }
    EXPECT_GT(made, 100) << linvar;
  }
}

TEST_F(DeuteronStripping, Stops) {
  tabulate(12, 6, 1);
  struct Case {
    int kprin;
    bool flag;
    const char* text;
  };
  for (const Case c :
       {Case{1, true, "DEUSTR-NOT-A-DEUTERON!"}, Case{-3, false, "DEUSTR-NOT-LDEUST"}}) {
    deuteron(0.2);
    nucge3.kprin = c.kprin;
    nucflg.ldeust = c.flag;
    std::string err;
    EXPECT_NE(stop_status([&] { call(); }, err), 0);
    EXPECT_NE(err.find(c.text), std::string::npos) << err;
  }
}

} // namespace
} // namespace voran::test
