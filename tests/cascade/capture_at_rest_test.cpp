#include "cascade/capture_at_rest.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cascade/cascade_fixture.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/entry_services.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/nucgii.hpp"
#include "records/spcsmp.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using cascade::capture_state;

class CaptureAtRest : public test::CascadeFixture {
protected:
  test::Saved<cascade::CaptureState> cs_{capture_state};
  test::Saved<Ndnicm> nd_{ndnicm};
  test::Saved<Nuinfo> ni_{nuinfo};
  test::Saved<Spcsmp> sp_{spcsmp};
  test::Saved<Cmblnc> cb_{cmblnc};
  test::Saved<Nucgii> gi2_{nucgii};

  static void nucleus(int a, int z) {
    nucflg.lftcur = true; // as the cascade driver sets it for each event; a capture clears it
    tabulate(a, z, 1);
    currpt.iptcur = 2;
  }
  // A capture of projectile kp at rest, as the entry hands it over.
  static void capture(int kp) {
    auto& f = nucflg;
    f.labrst = f.lstexc = f.lannhl = f.lprabs = false;
    nucge3.kprin = kp;
    nucge2.ekecon = nucge2.pnucco = 0;
    nclvin(); // a fresh level occupation, as the entry leaves it
    rstsel(kp);
  }
  static double radius(int k) { return pool_double(ncsfta.isfrat(2) + k); }
};

TEST_F(CaptureAtRest, PairWeightsWithUnitBranchings) {
  nucleus(12, 6);
  cmpisg.brrein.fill(1);
  cmpisg.brdeou.fill(1);
  struct Case {
    int kp;
    double diag, mixed, sum;
  };
  for (const Case c : {Case{14, 4 / 4.6, 5.2 / 4.6, 4.6}, Case{13, 4 / 4.6, 5.2 / 4.6, 4.6},
                       Case{11, 4.0 / 82, 160.0 / 82, 82}, Case{16, 4.0 / 82, 160.0 / 82, 82}}) {
    capture(c.kp);
    const auto& w = capture_state.briosw;
    EXPECT_NEAR(capture_state.brionr, c.sum, 1e-12) << c.kp;
    EXPECT_NEAR(w[0][0], c.diag, 1e-12) << c.kp;
    EXPECT_NEAR(w[1][1], c.diag, 1e-12);
    EXPECT_NEAR(w[0][1], c.mixed, 1e-12);
    EXPECT_NEAR(w[1][0], c.mixed, 1e-12);
  }
}

TEST_F(CaptureAtRest, OneNucleonFrequenciesAndProcessCodes) {
  struct Case {
    int a, z, kp;
    double one;
  };
  const int n = 20000;
  for (const Case c : {Case{12, 6, 14, 0.035 * 26 / 12}, Case{208, 82, 14, 0.035 * 222 / 208},
                       Case{12, 6, 11, 0.8}, Case{208, 82, 13, 0.0}, Case{12, 6, 23, 0.0},
                       Case{12, 6, 16, 1.0}, Case{208, 82, 25, 1.0}}) {
    nucleus(c.a, c.z);
    int one = 0;
    std::vector<int> codes;
    for (int i = 0; i < n; ++i) {
      if (i == 0) {
        capture(c.kp);
      } else {
        nclvin();
        rstnxt();
      }
      const int nt = nucgeo.ntargt(2);
      ASSERT_TRUE(nt == 1 || nt == 2);
      const int k1 = nucgeo.knucij(1, 2), k2 = nucgeo.knucij(2, 2);
      if (nt == 1) {
        ++one;
        if (c.kp == 14) { EXPECT_EQ(nucgii.iprtyp, -14001); }
        if (c.kp == 11) { EXPECT_EQ(nucgii.iprtyp, -11001); }
      } else {
        EXPECT_EQ(nucgii.iprtyp, -(1000 * c.kp + 10 * k1 + k2));
        // A pi+ takes the neutron of an unlike pair first, every other projectile the proton.
        if (k1 != k2) { EXPECT_EQ(k1, c.kp == 13 ? 8 : 1); }
        EXPECT_TRUE(nucflg.labrst);
        EXPECT_TRUE(nucflg.lprabs);
      }
      if (c.kp == 16 || c.kp == 25) {
        EXPECT_TRUE(nucflg.lstexc);
        EXPECT_FALSE(nucflg.labrst);
      }
      // The colliding system: the projectile in the well plus the struck nucleons.
      const auto& g = nucgeo;
      const auto& g2 = nucge2;
      double e = part.am(c.kp) + g2.ekewll, pz = g2.pzproj;
      for (int j = 1; j <= nt; ++j)
        e += part.am(g.knucij(j, 2)) + g.ekferj(j, 2), pz += g.pzferj(j, 2);
      ASSERT_NEAR(resnuc.eres, e, 1e-12 * e);
      ASSERT_NEAR(resnuc.pzres, pz, 1e-12 * e);
      // At rest the impact parameter is the capture radius.
      ASSERT_DOUBLE_EQ(g2.bimpct, g2.rimptr);
      if (c.kp == 13 || c.kp == 14 || c.kp == 23) { ASSERT_EQ(g2.ekewll, 0.0); }
    }
    const double sd = std::sqrt(c.one * (1 - c.one) / n);
    EXPECT_NEAR(one / double(n), c.one, 5 * sd + 1e-12) << c.a << " " << c.kp;
  }
  // The three pair codes of a pi- on lead, every pair allowed by unit branchings.
  nucleus(208, 82);
  cmpisg.brrein.fill(1);
  cmpisg.brdeou.fill(1);
  bool pp = false, pn = false, nn = false;
  capture(14);
  for (int i = 0; i < 5000; ++i) {
    nclvin();
    rstnxt();
    pp |= nucgii.iprtyp == -14011;
    pn |= nucgii.iprtyp == -14018;
    nn |= nucgii.iprtyp == -14088;
  }
  EXPECT_TRUE(pp && pn && nn);
  capture(13);
  bool np = false;
  for (int i = 0; i < 5000; ++i) {
    nclvin();
    rstnxt();
    np |= nucgii.iprtyp == -13081;
  }
  EXPECT_TRUE(np);
}

TEST_F(CaptureAtRest, NucleonDecayCodes) {
  nucleus(16, 8);
  nucflg.lncdcy = true;
  for (int kind : {1, 8}) {
    ndnicm.ndnitr = kind;
    capture(30);
    EXPECT_EQ(nucgeo.ntargt(2), 1);
    EXPECT_EQ(nucgeo.knucij(1, 2), kind);
    EXPECT_EQ(nucgii.iprtyp, kind == 1 ? -1001 : -8008);
    EXPECT_EQ(nucge2.ekewll, 0.0);
    EXPECT_EQ(nucge2.pprwll, 0.0);
    EXPECT_EQ(lbrctr.angmom, 0.0);
    EXPECT_FALSE(nucflg.labrst);
  }
}

TEST_F(CaptureAtRest, UnknownProjectileStops) {
  nucleus(12, 6);
  std::string err;
  const int status = stop_status([] { capture(1); }, err);
  EXPECT_NE(status, 0);
  EXPECT_NE(err.find("STOP:RSTSEL-UNKNOWN-PROJECTILE"), std::string::npos) << err;
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_NE(out.find(" *** Rstsel stopped because of unknown projectile ***"), std::string::npos)
      << out;
}

TEST_F(CaptureAtRest, NeutrinoWithoutReferenceCrossSectionIsRejected) {
  nucleus(12, 6);
  nucflg.lnusct = true;
  ndnicm.nuclid = 0;
  nuinfo.sgrtcc.fill(0);
  nuinfo.sgrtnc.fill(0);
  spcsmp.lspcsm = false;
  cmblnc.lnupau = false;
  nucge3.kprin = 5;
  nucge2.ekecon = nucge2.pnucco = 1.0;
  nucge2.cximpc = nucge2.cyimpc = 0, nucge2.czimpc = 1;
  nclvin();
  rstsel(5);
  EXPECT_EQ(nucgeo.ntargt(2), -1);
  EXPECT_EQ(nucgeo.knucij(1, 2), -1);
  EXPECT_TRUE(cmblnc.lnupau);
  EXPECT_FALSE(spcsmp.lspcrs);
  EXPECT_EQ(capture_state.frejec, 0.0);
}

// The capture shell follows the steps of the cumulative table, the radius cubed is uniform
// within the shell.
TEST_F(CaptureAtRest, CaptureShellsAndRadii) {
  nucleus(40, 20);
  const int n = ncsfta.mrsfbn(2);
  for (int kp : {14, 13}) {
    capture(kp);
    std::vector<double> one(n, 0), pair(n, 0), wone(n, 0), wpair(n, 0), frac(10, 0), wf(10, 1);
    for (int k = 1; k <= n; ++k) {
      wone[k - 1] = capture_state.rhotot[k] - capture_state.rhotot[k - 1];
      wpair[k - 1] = capture_state.rhsqtt[k] - capture_state.rhsqtt[k - 1];
    }
    for (int i = 0; i < 100000; ++i) {
      nclvin();
      rstnxt();
      const int k = nucge3.isfcol;
      ASSERT_GE(k, 1);
      ASSERT_LE(k, n);
      (nucgeo.ntargt(2) == 1 ? one : pair)[k - 1] += 1;
      const double r0 = radius(k - 1), r1 = radius(k), r = nucge2.rimptr;
      const double f = (r * r * r - r0 * r0 * r0) / (r1 * r1 * r1 - r0 * r0 * r0);
      ASSERT_GE(f, -1e-12);
      ASSERT_LE(f, 1 + 1e-12);
      frac[std::min(9, static_cast<int>(f * 10))] += 1;
    }
    auto check = [&](const std::vector<double>& c, const std::vector<double>& w) {
      std::vector<double> cc, ww;
      double tot = 0;
      for (double x : c) tot += x;
      if (tot < 1000) return;
      for (int k = 0; k < n; ++k)
        if (w[k] > 0) cc.push_back(c[k]), ww.push_back(w[k]);
      const double dof = cc.size() - 1.0;
      EXPECT_LT(test::chi2(cc, ww), dof + 5 * std::sqrt(2 * dof)) << kp;
    };
    check(one, wone);
    check(pair, wpair);
    EXPECT_LT(test::chi2(frac, wf), 27.9) << kp;
  }
}

} // namespace
} // namespace voran
