// Nucleon-nucleon collisions in carbon and lead after the entry of 0.1-0.3 GeV nucleons: a
// rejected collision leaves the list, the pair and the projectile as they were; an accepted one
// appends two nucleons that carry the pair's momentum and energy less the wells; the momentum
// rescaling along a transfer direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cascade/nucleon_nucleon.hpp"
#include "cascade_fixture.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"

namespace voran::test {
namespace {

class NucleonNucleon : public CascadeFixture {
protected:
  struct Kept {
    double eres, px, py, pz, ptres2, ekewll, pprwll, pxp, pyp, pzp, vprwll;
    int npnuc;
    bool operator==(const Kept&) const = default;
  };
  static Kept keep() {
    const auto& r = resnuc;
    const auto& g2 = nucge2;
    return {r.eres,    r.pxres,   r.pyres,   r.pzres,   r.ptres2,  g2.ekewll,
            g2.pprwll, g2.pxproj, g2.pyproj, g2.pzproj, g2.vprwll, parnuc.npnuc};
  }
  // A fresh event state: no collision yet in the nucleus.
  static void fresh_event() {
    nucgii.nuscin.fill(0);
    nucgii.nhlexp.fill(0);
    parnuc.npnuc = 0;
    nucflg.lftcur = true;
    // The nucleus as the cascade loop sets it at the start of an event.
    resnuc.anow = resnuc.ibtar;
    resnuc.znow = resnuc.ichtar;
  }
};

TEST_F(NucleonNucleon, RejectionLeavesEverythingAndAcceptanceAppendsAPair) {
  struct Case {
    int a, z, kp;
    double eke;
  };
  for (const Case c :
       {Case{12, 6, 1, 0.1}, Case{12, 6, 8, 0.3}, Case{208, 82, 1, 0.1}, Case{208, 82, 8, 0.1}}) {
    tabulate(c.a, c.z, 1);
    int accepted = 0, rejected = 0, tries = 0;
    while ((accepted < 20 || rejected < 5) && tries < 4000) {
      ++tries;
      fresh_event();
      // One earlier particle in the list, which a rejection must leave alone.
      parnuc.npnuc = 1;
      parnuc.kpnucl(1) = 13;
      parnuc.ennuc(1) = 0.4;
      parnuc.pxnucl(1) = 0.1;
      ASSERT_FALSE(enter(c.kp, c.eke));
      if (!nucflg.lelstc) continue;
      nucflg.lftcur = false;
      const Kept k = keep();
      int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
      double erecmn = 1;
      bool lbimpc = true, ltrnxt = false;
      nucnuc(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
      nucflg.lftcur = true;
      EXPECT_FALSE(nucflg.lelstc);
      EXPECT_EQ(erecmn, 0);
      const Kept a = keep();
      EXPECT_EQ(parnuc.kpnucl(1), 13);
      EXPECT_EQ(parnuc.pxnucl(1), 0.1);
      if (ltrnxt) {
        ++rejected;
        EXPECT_TRUE(a == k);
        EXPECT_EQ(nucgii.nuscin(2), 0);
        EXPECT_EQ(icycl, 0);
        EXPECT_TRUE(lbimpc);
        continue;
      }
      ++accepted;
      ASSERT_EQ(parnuc.npnuc, 3);
      EXPECT_EQ(icycl, 1);
      EXPECT_EQ(nhole, 1);
      EXPECT_FALSE(lbimpc);
      EXPECT_EQ(nucgii.nuscin(2), 1);
      EXPECT_EQ(nucgii.isctyp(1, 2), 1000 * c.kp + nucgeo.knucij(1, 2));
      EXPECT_EQ(parnuc.kpnucl(2), c.kp);
      EXPECT_EQ(parnuc.kpnucl(3), nucgeo.knucij(1, 2));
      for (int e = 2; e <= 3; ++e) {
        const auto& p = parnuc;
        EXPECT_EQ(p.krfnuc(e), 1);
        const double m = part.am(p.kpnucl(e));
        EXPECT_NEAR(p.ennuc(e) * p.ennuc(e), p.pnucl(e) * p.pnucl(e) + m * m, 1e-10);
        EXPECT_NEAR(std::hypot(p.pxnucl(e), p.pynucl(e), p.pznucl(e)), p.pnucl(e), 1e-12);
        EXPECT_GT(p.taufpa(e), 0.0);
      }
      // With the start options the pair never exchanges places: the projectile's kind
      // leaves from the interaction point.
      EXPECT_EQ(parnuc.xstnuc(2), nucge2.ximptr);
      EXPECT_EQ(parnuc.xstnuc(3), nucgeo.ximpcj(1, 2));
    }
    EXPECT_GE(accepted, 20) << c.a << " " << c.kp;
    EXPECT_GE(rejected, 1) << c.a << " " << c.kp;
  }
}

// With plain wells and the pair re-solved at fixed energies, the two nucleons carry the pair's
// momentum, and their energies less wells and bindings the pair's energy less the wells.
TEST_F(NucleonNucleon, PlainWellsConserveThePair) {
  incpot.iinvar = 0;
  incpot.linvar = false;
  for (const int a : {12, 208}) {
    tabulate(a, a == 12 ? 6 : 82, 1);
    int accepted = 0;
    for (int n = 0; n < 3000 && accepted < 40; ++n) {
      fresh_event();
      ASSERT_FALSE(enter(n % 2 ? 1 : 8, 0.15));
      if (!nucflg.lelstc) continue;
      nucflg.lftcur = false;
      const Kept k = keep();
      int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
      double erecmn = 0;
      bool lbimpc = true, ltrnxt = false;
      nucnuc(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
      nucflg.lftcur = true;
      if (ltrnxt) continue;
      ++accepted;
      const auto& p = parnuc;
      const double scale = k.eres;
      EXPECT_NEAR(p.pxnucl(1) + p.pxnucl(2), k.px, 1e-12 * scale);
      EXPECT_NEAR(p.pynucl(1) + p.pynucl(2), k.py, 1e-12 * scale);
      EXPECT_NEAR(p.pznucl(1) + p.pznucl(2), k.pz, 1e-12 * scale);
      double e = 0;
      for (int j = 1; j <= 2; ++j) e += p.ennuc(j) - p.ekfnuc(j) - p.bstnuc(j);
      EXPECT_NEAR(e, k.eres - nucge2.potinc, 1e-12 * scale);
    }
    EXPECT_GE(accepted, 40) << a;
  }
}

// The Pauli principle in absolute energies (kinetic energy in the well, less the well, plus the
// binding energy; 0 at the Fermi surface): both nucleons of an accepted collision leave above
// their thresholds, which are never below 0, and the pair's absolute energy is that of the
// incoming projectile and struck nucleon, to the exit-potential iteration's accuracy. A slow
// nucleon is blocked more often than a fast one (the share of the Fermi sea it can scatter
// out of grows with its energy).
TEST_F(NucleonNucleon, AcceptedPairsLeaveAboveTheirPauliThresholds) {
  struct Case {
    int a, z, kp;
  };
  for (const Case c : {Case{12, 6, 1}, Case{12, 6, 8}, Case{208, 82, 1}, Case{208, 82, 8}}) {
    tabulate(c.a, c.z, 1);
    double blocked[2] = {}, tried[2] = {}, dev = 0, accepted = 0;
    const double ekes[2] = {0.05, 0.2};
    for (int ie = 0; ie < 2; ++ie) {
      for (int n = 0; n < 4000 && tried[ie] < 1500; ++n) {
        fresh_event();
        ASSERT_FALSE(enter(c.kp, ekes[ie]));
        if (!nucflg.lelstc) continue;
        nucflg.lftcur = false;
        const double efab_in = nucge2.ekewll - nucge2.vprwll + nucge3.bndnuc + nucpot.efabun(1, 2);
        int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0;
        int nneu0 = 0;
        double erecmn = 0;
        bool lbimpc = true, ltrnxt = false;
        nucnuc(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0,
               ltrnxt);
        nucflg.lftcur = true;
        tried[ie] += 1;
        if (ltrnxt) {
          blocked[ie] += 1;
          continue;
        }
        const auto& p = parnuc;
        ASSERT_EQ(p.npnuc, 2);
        double efab_out = 0;
        for (int e = 1; e <= 2; ++e) {
          const int kind = p.kpnucl(e) / 8 + 1;
          const double efab = p.ennuc(e) - part.am(p.kpnucl(e)) - p.ekfnuc(e);
          ASSERT_GE(nucgeo.defnuc(kind, 2), 0.0);
          EXPECT_GT(efab, nucgeo.defnuc(kind, 2)) << c.a << " " << c.kp << " " << ekes[ie];
          efab_out += efab;
        }
        EXPECT_NEAR(efab_out, efab_in, 0.015) << c.a << " " << c.kp << " " << ekes[ie];
        dev += efab_out - efab_in;
        accepted += 1;
      }
      ASSERT_GE(tried[ie], 500) << c.a << " " << c.kp << " " << ekes[ie];
    }
    // Binomial shares, 4 standard errors.
    const double f0 = blocked[0] / tried[0], f1 = blocked[1] / tried[1];
    const double sd = std::sqrt(f0 * (1 - f0) / tried[0] + f1 * (1 - f1) / tried[1]);
    EXPECT_GT(f0 - f1, 4 * sd) << c.a << " " << c.kp << " blocked " << f0 << " " << f1;
    // On average the iteration keeps the pair's absolute energy to 1 MeV.
    EXPECT_LT(std::fabs(dev / accepted), 0.001) << c.a << " " << c.kp;
  }
}

TEST_F(NucleonNucleon, WithoutTheElasticFlagStops) {
  nucflg.lelstc = false;
  std::string err;
  int i0 = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0, i6 = 0, i7 = 0, i8 = 0;
  double e = 0;
  bool lb = true, lt = false;
  currpt.iptcur = 2;
  EXPECT_NE(stop_status([&] { nucnuc(i0, i1, 1.0, e, lb, i2, i3, i4, i5, i6, i7, lt); }, err), 0);
  (void)i8;
  EXPECT_NE(err.find(" STOP:NUCNUC-NOT-LELSTC"), std::string::npos) << err;
}

TEST(MomentumRescaling, ModulusAndDirection) {
  struct Case {
    double ratio;
    int jopt;
  };
  for (const Case c : {Case{1.0, 1}, Case{1.3, 1}, Case{0.7, 2}, Case{0.9, 3}, Case{1.1, 4},
                       Case{0.8, 5}, Case{1.2, 6}, Case{0.2, 1}, Case{0.2, 101}, Case{0.2, 401}}) {
    double p = 0.5, px = 0.3, py = 0.0, pz = 0.4;
    cptmch(c.ratio, 0, p, px, py, pz, 2.0, 1.0, 1.0, std::sqrt(2.0), 0.0, 0.6, 0.8, 0.0, 0.0, 1.0,
           c.jopt);
    EXPECT_NEAR(p, 0.5 * c.ratio, 1e-15) << c.jopt;
    EXPECT_NEAR(std::hypot(px, py, pz), p, 1e-14) << c.ratio << " " << c.jopt;
    if (c.ratio == 1.0) {
      EXPECT_NEAR(px, 0.3, 1e-15);
      EXPECT_NEAR(pz, 0.4, 1e-15);
    }
  }
  // A momentum pointing at the centre keeps its direction with the radial transfer.
  double p = 0.5, px = -0.3, py = 0.0, pz = -0.4;
  cptmch(1.7, 0, p, px, py, pz, 1.0, 0.6, 0.0, 0.8, 1, 0, 0, 0, 0, 1, 1);
  EXPECT_NEAR(px, -0.3 * 1.7, 1e-14);
  EXPECT_NEAR(pz, -0.4 * 1.7, 1e-14);
  // Degenerate transfer direction: the vector is scaled as it is.
  p = 0.5, px = 0.3, py = 0.0, pz = 0.4;
  cptmch(0.5, 0, p, px, py, pz, 0.0, 0.0, 0.0, 0.0, 0, 0, 1, 0, 0, 1, 1);
  EXPECT_NEAR(px, 0.15, 1e-15);
  EXPECT_NEAR(pz, 0.2, 1e-15);
}

} // namespace
} // namespace voran::test
