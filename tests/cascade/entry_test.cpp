#include "cascade/entry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cascade/cascade_fixture.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/nn_inmedium.hpp"
#include "numerics/random.hpp"
#include "records/nucgii.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

class CascadeEntry : public test::CascadeFixture {};

TEST_F(CascadeEntry, SetUpOnlyCallLeavesNoAngularMomentumAndNoOpacity) {
  tabulate(12, 6, 1);
  nucpwi.lllmax = 7;
  EXPECT_FALSE(enter(0, 0.5));
  EXPECT_EQ(nucpwi.lllmax, -1);
  EXPECT_EQ(nucpwi.lllact, 0);
  EXPECT_EQ(nucge2.opacty, 2.0);
  EXPECT_EQ(nucge3.opnopa, 2.0);
  // The target's tables are in slot 2.
  EXPECT_EQ(currpt.iptcur, 2);
  EXPECT_EQ(pnldcm.ibtold, 12);
  EXPECT_GT(nucsft.ravpot(2), nucgeo.radtot(2) * 0.5);
}

TEST_F(CascadeEntry, WavelengthOfSlowHadronsAndLeptons) {
  tabulate(40, 20, 1);
  struct Case {
    int kp;
    double almbar, debrlm;
  };
  // 0.005 GeV/c: a hadron's wavelength is held at that of 0.01 GeV/c, a lepton's is not.
  for (const Case c : {Case{1, 19.7327053, 9.86635265}, Case{10, 39.4654106, 0.0}}) {
    const double m = part.am(c.kp);
    const double p = 0.005;
    enter(c.kp, std::sqrt(p * p + m * m) - m);
    EXPECT_NEAR(nucpwi.almbar, c.almbar, 1e-9) << c.kp;
    EXPECT_NEAR(nucge3.debrlm, c.debrlm, 1e-9) << c.kp;
  }
}

TEST_F(CascadeEntry, ProjectileAtRestGoesToTheCaptureWithNoEnergy) {
  tabulate(40, 20, 1);
  enter(14, 1e-6);
  EXPECT_EQ(nucge2.ekecon, 0.0);
  EXPECT_EQ(nucge2.pnucco, 0.0);
  EXPECT_TRUE(nucflg.labrst);
  EXPECT_EQ(channels(), 1);
  EXPECT_EQ(nucge2.opacty, 2.0);
  // The capture took over: one proton or a pair of nucleons.
  EXPECT_GE(nucgeo.ntargt(2), 1);
  EXPECT_LE(nucgeo.ntargt(2), 2);
}

TEST_F(CascadeEntry, GlauberStageWithoutFormationTimeStops) {
  tabulate(12, 6, 1);
  nucflg.lftcur = false;
  chnglb.lglaub = true;
  std::string err;
  const int status = stop_status([] { enter(1, 1.0); }, err);
  EXPECT_NE(status, 0);
  EXPECT_NE(err.find(" Abort called from BIMSEL reason !LFTCUR&&LGLCUR Run stopped!"),
            std::string::npos)
      << err;
}

TEST_F(CascadeEntry, NucleonBelowTheCoulombBarrierCannotReachTheNucleus) {
  tabulate(208, 82, 1);
  EXPECT_TRUE(enter(1, 0.003));
  EXPECT_EQ(nucge2.opacty, 2.0);
  EXPECT_EQ(nucge3.opnopa, 2.0);
  EXPECT_EQ(nucpwi.lllact, 0);
  EXPECT_EQ(channels(), 0);
}

class HydrogenEntry : public CascadeEntry {
protected:
  void hydrogen(int z) {
    nucflg.lpntrg() = true;
    target(1, z, 1);
  }
};

TEST_F(HydrogenEntry, ProtonNeverScattersElasticallyOrIsAbsorbed) {
  hydrogen(1);
  for (int n = 0; n < 2000; ++n) {
    enter(1, 1.5);
    ASSERT_EQ(channels(), 1);
    EXPECT_FALSE(nucflg.lelstc || nucflg.labrst || nucflg.labsrp || nucflg.labsth);
    // Only the inelastic channel is open for p p.
    EXPECT_TRUE(nucflg.linels);
    EXPECT_EQ(nucgeo.ntargt(2), 1);
    EXPECT_EQ(nucgeo.knucij(1, 2), 1);
    EXPECT_EQ(nucge2.opacty, 1.0);
  }
  // The free nucleon at rest and the projectile make the residual system.
  const double m = part.am(1);
  EXPECT_NEAR(resnuc.eres, 1.5 + m + nucdat.amnucl(1), 1e-12);
  EXPECT_NEAR(resnuc.pzres, nucge2.pnucco, 1e-12);
  EXPECT_NEAR(nucge2.radsig, std::sqrt((nucge2.sigmap + nucge2.sigman) / 3.141592653589793), 1e-12);
}

TEST_F(HydrogenEntry, NeutronTargetCountsOnlyNeutronChannels) {
  hydrogen(0);
  int inel = 0, anni = 0;
  for (int n = 0; n < 2000; ++n) {
    enter(2, 1.0); // antiproton
    ASSERT_EQ(channels(), 1);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(nucge3.sigmpr(i), 0.0) << i;
    EXPECT_EQ(nucge2.sigmap, 0.0);
    EXPECT_GT(nucge2.sigman, 0.0);
    EXPECT_EQ(nucgeo.knucij(1, 2), 8);
    inel += nucflg.linels;
    anni += nucflg.lannhl;
  }
  EXPECT_EQ(inel + anni, 2000);
  EXPECT_GT(anni, 0);
}

TEST_F(HydrogenEntry, NeutrinoGoesToTheCapture) {
  hydrogen(1);
  for (int kp : {5, 6}) {
    enter(kp, 1.0);
    EXPECT_TRUE(nucflg.lnusct) << kp;
    EXPECT_TRUE(pntflg.lntrno);
    EXPECT_EQ(channels(), 1);
    EXPECT_EQ(nucge2.opacty, 2.0);
  }
}

// First collisions on real nuclei: the struck nucleons, the one channel flag, the process
// code and the energy and momentum of projectile in the well plus struck nucleons.
TEST_F(CascadeEntry, FirstCollisionsOfNucleonsAndPions) {
  struct Nucleus {
    int a, z;
  };
  for (const Nucleus nu : {Nucleus{12, 6}, Nucleus{208, 82}}) {
    tabulate(nu.a, nu.z, 1);
    for (int kp : {1, 8, 13, 14}) {
      int absorbed = 0;
      for (int n = 0; n < 1000; ++n) {
        const bool blw = enter(kp, 0.5);
        ASSERT_FALSE(blw);
        const int nt = nucgeo.ntargt(2);
        ASSERT_GE(nt, 1) << kp;
        ASSERT_LE(nt, 3);
        ASSERT_EQ(channels(), 1);
        const auto& g = nucgeo;
        const auto& g2 = nucge2;
        // Energy and momentum of the colliding system.
        const double m = part.am(kp);
        double e = m + g2.ekewll, px = g2.pxproj, py = g2.pyproj, pz = g2.pzproj;
        for (int j = 1; j <= nt; ++j) {
          e += nucdat.amnucl(g.knucij(j, 2) == 8 ? 2 : 1) + g.ekferj(j, 2);
          px += g.pxferj(j, 2), py += g.pyferj(j, 2), pz += g.pzferj(j, 2);
        }
        EXPECT_NEAR(resnuc.eres, e, 1e-12 * e);
        EXPECT_NEAR(resnuc.pxres, px, 1e-12 * e);
        EXPECT_NEAR(resnuc.pyres, py, 1e-12 * e);
        EXPECT_NEAR(resnuc.pzres, pz, 1e-12 * e);
        // The projectile in the well keeps its total energy less the potential.
        EXPECT_NEAR(g2.ekewll, g2.ekecon - nucsfx.vpcrsf, 1e-14);
        const double p =
            std::sqrt(g2.pxproj * g2.pxproj + g2.pyproj * g2.pyproj + g2.pzproj * g2.pzproj);
        EXPECT_NEAR(p, g2.pprwll, 1e-12);
        EXPECT_NEAR(g2.pprwll * g2.pprwll, g2.ekewll * (g2.ekewll + 2 * m), 1e-11);
        if (nt == 1) {
          EXPECT_EQ(nucgii.iprtyp, 1000 * kp + g.knucij(1, 2));
          EXPECT_FALSE(nucflg.labsrp || nucflg.labsth);
        } else {
          ++absorbed;
          ASSERT_TRUE(kp == 13 || kp == 14) << "only pions are absorbed";
          // A pi+ is absorbed first on a neutron, a pi- first on a proton.
          EXPECT_EQ(g.knucij(1, 2), kp == 13 ? 8 : 1);
          if (nt == 2) EXPECT_EQ(nucgii.iprtyp, -(100 * kp + 10 * g.knucij(1, 2) + g.knucij(2, 2)));
          EXPECT_TRUE(nucflg.labsrp || nucflg.labrst || nucflg.labsth);
        }
        // Opacities of the entry.
        EXPECT_GT(g2.opacty, 0.0);
        EXPECT_LE(g2.opacty, 1.0);
        EXPECT_GE(nucge3.opnopa, g2.opacty);
        // The collision point lies inside the nucleus, on the trajectory's shell.
        EXPECT_LE(g2.rimptr, nucsft.ravpot(2) * (1 + 1e-12));
        EXPECT_NEAR(std::hypot(g2.ximptr, g2.yimptr, g2.zimptr), g2.rimptr, 1e-9);
      }
      if (kp == 13 || kp == 14) EXPECT_GT(absorbed, 0) << kp;
    }
  }
}

TEST_F(CascadeEntry, AveragePauliFactor) {
  using cascade::pauli_zita;
  EXPECT_NEAR(pauli_zita(0.5), 0.3, 1e-15);
  EXPECT_NEAR(pauli_zita(std::nextafter(0.5, 1.0)), 0.3, 1e-12);
  EXPECT_NEAR(pauli_zita(0.25), 0.65, 1e-15);
  EXPECT_NEAR(pauli_zita(1.0), 1 - 1.4 + 0.4, 1e-15);
}

// The reaction cross section siggeo * opacty of a uniform sphere without potential, for
// neutrons on straight lines: 2 pi int b (1 - exp(-tau(b))) db with tau = 2 sigma rho
// sqrt(R^2 - b^2).
TEST_F(CascadeEntry, OpacityGivesTheReactionCrossSectionOfAUniformSphere) {
  const double w = 0.5, rp = 0.07, rn = 0.09;
  const int m = 12;
  uniform_sphere(24, 12, m, 14, 16, w, rp, rn, 1);
  incpot.irhfl1 = 5; // no size smearing of the impact parameter
  const double eke = 0.25;
  const int kp = 8;
  const double pm = std::sqrt(eke * (eke + 2 * part.am(kp)));
  // Below the pion threshold the in-medium elastic values, without density dependence.
  const double sp = 0.1 * sgnnim(kp, 1, eke, pm, rp, rn, false),
               sn = 0.1 * sgnnim(kp, 8, eke, pm, rp, rn, false);
  const double big_r = m * w;
  double expect = 0;
  const int nb = 200000;
  for (int i = 0; i < nb; ++i) {
    const double b = (i + 0.5) * big_r / nb;
    const double tau = 2 * (rp * sp + rn * sn) * std::sqrt(big_r * big_r - b * b);
    expect += 2 * 3.141592653589793 * b * (1 - std::exp(-tau)) * big_r / nb;
  }
  const int n = 10000;
  double sum = 0, sum2 = 0;
  for (int k = 0; k < n; ++k) {
    ASSERT_FALSE(enter(kp, eke));
    ASSERT_EQ(nucgeo.ntargt(2), 1);
    const double t = 1 / nucge2.opacty;
    sum += t, sum2 += t * t;
    ASSERT_NEAR(nucge2.sigmap, sp, 1e-9 * sp); // the same cross sections throughout
  }
  const double mean = sum / n;
  const double se = std::sqrt((sum2 / n - mean * mean) / n);
  const double sig = nucpwi.siggeo / mean;
  const double sesig = sig * se / mean;
  EXPECT_NEAR(sig, expect, 3 * sesig) << "expected " << expect << " got " << sig;
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// On the uniform sphere without potential the accepted impact parameters follow
// b (1 - exp(-tau(b))), and the optical depth from the entry to the first collision follows
// Exp(1) cut at the chord's depth tau(b).
TEST_F(CascadeEntry, ImpactParametersAndDepthsOfTheFirstCollisions) {
  const double w = 0.5, rp = 0.07, rn = 0.09;
  const int m = 12;
  uniform_sphere(24, 12, m, 14, 16, w, rp, rn, 1);
  incpot.irhfl1 = 5;
  const double eke = 0.25;
  const int kp = 8;
  const double pm = std::sqrt(eke * (eke + 2 * part.am(kp)));
  // The in-medium elastic values below the pion threshold, fm^-1.
  const double sr = rp * 0.1 * sgnnim(kp, 1, eke, pm, rp, rn, false) +
                    rn * 0.1 * sgnnim(kp, 8, eke, pm, rp, rn, false);
  const double big_r = m * w;
  const int nb = 10;
  std::vector<double> cb(nb, 0.0), eb(nb, 0.0), cu(nb, 0.0), eu(nb, 1.0);
  for (int i = 0; i < nb; ++i) {
    // Equal bins of b^2.
    const int nq = 2000;
    for (int q = 0; q < nq; ++q) {
      const double b2 = big_r * big_r * (i + (q + 0.5) / nq) / nb;
      eb[i] += 1 - std::exp(-2 * sr * std::sqrt(big_r * big_r - b2));
    }
  }
  for (int n = 0; n < 100000; ++n) {
    ASSERT_FALSE(enter(kp, eke));
    const double b = nucge2.bimmem;
    ASSERT_LT(b, big_r);
    EXPECT_EQ(lbrctr.biat00, b); // no size smearing
    cb[std::min(nb - 1, static_cast<int>(b * b / (big_r * big_r) * nb))] += 1;
    const double half = std::sqrt(big_r * big_r - b * b);
    const double tauc = sr * (nucge2.zimptr + half), taub = 2 * sr * half;
    ASSERT_GE(tauc, -1e-9);
    ASSERT_LE(tauc, taub + 1e-9);
    const double u = (1 - std::exp(-tauc)) / (1 - std::exp(-taub));
    cu[std::min(nb - 1, static_cast<int>(u * nb))] += 1;
    // The struck nucleon sits at the collision point (no folding of positions).
    EXPECT_EQ(nucgeo.zimpcj(1, 2), nucge2.zimptr);
  }
  EXPECT_LT(test::chi2(cb, eb), 33.7);
  EXPECT_LT(test::chi2(cu, eu), 33.7);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// A kaon far below the Coulomb barrier: no barrier test judges it, so the potential set-up is
// redone once and then the entry ends with the stuck line and the projectile below the barrier.
TEST_F(CascadeEntry, KaonBelowTheCoulombBarrierEndsStuck) {
  tabulate(208, 82, 1);
  EXPECT_TRUE(enter(15, 0.001));
  EXPECT_EQ(nucge2.opacty, 2.0);
  EXPECT_EQ(channels(), 0);
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  EXPECT_NE(err.find(" BIMSEL:K0/K+ STUCK,KPROJ,EKECON,IBCUR,ICHCUR"), std::string::npos) << err;
  EXPECT_NE(err.find(" *** Rcfset:kprin,bfcmax,epat00,ppat00,ravpot"), std::string::npos);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// A refused collision: the projectile goes on from the point where it was refused, to another
// collision further along (or, having left, on a new trajectory).
TEST_F(CascadeEntry, NextEntryContinuesARefusedCollision) {
  tabulate(208, 82, 1);
  for (int n = 0; n < 300; ++n) {
    enter(1, 0.8);
    const double wt0 = 1 / nucge2.opacty;
    const double z0 = nucge2.zimptr;
    auto& f = nucflg;
    f.lelstc = f.lchexc = f.linels = f.lstexc = f.lannhl = false;
    f.labrst = f.labsrp = f.labsth = false;
    bool lblwbr = false;
    bimnxt(false, lblwbr);
    EXPECT_FALSE(lblwbr);
    ASSERT_GE(nucgeo.ntargt(2), 1);
    ASSERT_EQ(channels(), 1);
    // Either further along the same straight-ish path (the trial count is unchanged) or on a
    // new trajectory (more trials).
    const double wt1 = 1 / nucge2.opacty;
    EXPECT_GE(wt1, wt0);
    if (wt1 == wt0) EXPECT_GT(nucge2.zimptr, z0 - 1.0);
  }
  // A restart of the trials.
  nucgeo.ntargt(2) = -10000;
  bool lblwbr = false;
  bimnxt(false, lblwbr);
  EXPECT_GE(nucgeo.ntargt(2), 1);
}

// The check mode of the pre-equilibrium set-up: a collision is found and weighed by the
// average Pauli factor, without a channel.
TEST_F(CascadeEntry, CheckModeFindsACollisionWithoutAChannel) {
  tabulate(40, 20, 1);
  for (int n = 0; n < 500; ++n) {
    enter(1, 0.15, true);
    ASSERT_GE(nucgeo.ntargt(2), 1);
    if (nucgeo.ntargt(2) == 1) EXPECT_EQ(channels(), 0);
    EXPECT_GT(nucge2.opacty, 0.0);
    EXPECT_LE(nucge2.opacty, nucge3.opnopa);
    const double p = std::hypot(nucge2.pxproj, nucge2.pyproj, nucge2.pzproj);
    EXPECT_GT(p, 0.0);
  }
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// In a light nucleus far from stability the well of the outer shells is shallower than the
// binding of the kind in excess over more than one shell (the Fermi energy, depth less binding,
// is negative there): the check mode's struck nucleon takes the Fermi energy of the outermost
// shell at or inside the collision where the well still binds it, never a negative one, and
// the densities of that shell.
TEST_F(CascadeEntry, CheckModeStruckNucleonTakesTheFermiEnergyOfABindingShell) {
  struct Nucleus {
    int a, z;
    int kind; // 1 protons, 2 neutrons: the kind that the outer shells do not bind
  };
  for (const Nucleus nu :
       {Nucleus{5, 2, 1}, Nucleus{5, 3, 2}, Nucleus{6, 2, 1}, Nucleus{6, 4, 2}, Nucleus{8, 2, 1},
        Nucleus{8, 6, 2}, Nucleus{13, 5, 1}, Nucleus{13, 8, 2}}) {
    SCOPED_TRACE(testing::Message() << "A=" << nu.a << " Z=" << nu.z);
    tabulate(nu.a, nu.z, 1);
    // The nucleus is one that needs more than one step inward from its edge.
    int unbound = 0;
    for (int is = ncsfta.mrsfbn(2); is >= 1 && fekfnc(is, nu.kind) < 5e-16; --is) ++unbound;
    ASSERT_GE(unbound, 2);
    ASSERT_GT(fekfnc(1, nu.kind), 5e-16);
    int low = 0;
    for (int kp : {1, 8})
      for (double eke : {0.01, 0.02})
        for (int n = 0; n < 1000; ++n) {
          enter(kp, eke, true);
          ASSERT_GE(nucgeo.ntargt(2), 1);
          if (!(nucgeo.ekfimj(1, 2) >= 5e-16) || !(nucgeo.rhoimj(1, 2) > 0)) ++low;
        }
    EXPECT_EQ(low, 0) << "struck nucleons without a Fermi energy of a binding shell";
  }
}

TEST(ProjectileSize, DistanceDensityOnItsRange) {
  const double a = 0.2525907427704613, rmax = 1.75;
  const int nb = 12;
  std::vector<double> c(nb, 0.0), e(nb, 0.0);
  for (int i = 0; i < nb; ++i)
    for (int q = 0; q < 1000; ++q) {
      const double r = rmax * (i + (q + 0.5) / 1000) / nb;
      e[i] += r * r * std::exp(-r / a);
    }
  for (int n = 0; n < 100000; ++n) {
    const double r = cascade::projectile_size(a, rmax);
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, rmax);
    c[std::min(nb - 1, static_cast<int>(r / rmax * nb))] += 1;
  }
  // Eleven degrees of freedom: 1e-4 of chance above 37.4.
  EXPECT_LT(test::chi2(c, e), 37.4);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// Struck nucleons placed by both foldings (the shell's spread, then the projectile's cross
// section) and absorption partners around the first nucleon: all inside the nucleus, in the
// shell of their radius, and the energy balance of the colliding system holds.
TEST_F(CascadeEntry, FoldedPlacementOfStruckNucleons) {
  tabulate(40, 20, 1);
  blnkcm.iset(ncsfta.kasftb(1) + 29, 1); // fold by the cross section too
  pnldcm.ibtold = 0;                     // restore the changed record
  incpot.irhfl1 = 1;
  incpot.lrhfla = true;
  for (int n = 0; n < 2000; ++n) {
    enter(n % 2 ? 13 : 1, 0.4);
    ASSERT_TRUE(incpot.lrhfl1(2) && incpot.lrhfl2(2));
    const int nt = nucgeo.ntargt(2);
    ASSERT_GE(nt, 1);
    const double* rad = pool_table(ncsfta.isfrat(2), ncsfta.mrsfbn(2) + 1);
    const int mr = ncsfta.mrsfbn(2);
    for (int j = 1; j <= nt; ++j) {
      const double r = nucgeo.rimpcj(j, 2);
      ASSERT_LE(r, rad[mr] * (1 + 1e-12));
      const int is = nucgeo.isftaj(j, 2);
      ASSERT_TRUE(is == 1 ? r <= rad[1] : (r > rad[is - 1] - 1e-9 && r <= rad[is] + 1e-9))
          << is << " " << r;
      ASSERT_NEAR(std::hypot(nucgeo.ximpcj(j, 2), nucgeo.yimpcj(j, 2), nucgeo.zimpcj(j, 2)), r,
                  1e-9);
    }
  }
}

} // namespace
} // namespace voran
