// Delta(1232) width and line shapes at the pole, and the flight of a Delta through the
// potential shells of a small layered nucleus: crossings, reflections, the Fermi-momentum path
// integral and the angular momentum about the centre.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cascade/cascade_services.hpp"
#include "cascade/delta_flight.hpp"
#include "cascade/delta_width.hpp"
#include "cascade/resonance_widths.hpp"
#include "nuclear/pion_potential.hpp"
#include "records/blnkcm.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucgeo.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {
namespace {

// Lab momentum and kinetic energy of pion ip on nucleon it at rest giving invariant mass w.
struct Lab {
  double pla, ekin;
};
Lab at_mass(int ip, int it, double w) {
  const double mp = part.am(ip), mn = part.am(it);
  const double e = (w * w - mp * mp - mn * mn) / (2 * mn);
  return {std::sqrt(e * e - mp * mp), e - mp};
}

TEST(ResonanceWidths, PoleValues) {
  const double m = part.am(53);
  const double brinou = 2.0 / 9.0;
  for (int ip : {13, 14, 23}) {
    for (int it : {1, 8}) {
      const Lab l = at_mass(ip, it, m);
      const double pstar = l.pla * part.am(it) / m;
      const double lambda = 0.197327053 / pstar;
      EXPECT_NEAR(fpirbw(ip, it, l.pla, l.ekin, brinou) /
                      (251.32741228718345 * lambda * lambda * brinou),
                  1.0, 1e-12)
          << ip << " " << it;
    }
    // fgampi works on the nucleon that forms the Delta with the pion.
    const int it = cmpisg.ittrrs(cmpisg.kptojs(ip));
    const Lab l = at_mass(ip, it, m);
    const double pstar = l.pla * part.am(it) / m;
    double vrsfrm = 0;
    const double gamma = fgampi(ip, l.pla, l.ekin, vrsfrm);
    EXPECT_NEAR(vrsfrm, 0.22692611095 / pstar, 1e-12 * vrsfrm);
    EXPECT_DOUBLE_EQ(gamma, fgamgn(pstar));
  }
  // Off the pole the line shape falls and the mean-mass cross section lies below the limit.
  const Lab l = at_mass(13, 1, m + 0.1);
  EXPECT_LT(fpirbw(13, 1, l.pla, l.ekin, 1.0),
            251.32741228718345 * std::pow(0.197327053 / (l.pla * part.am(1) / (m + 0.1)), 2));
  EXPECT_GT(fpires(13, l.pla, l.ekin), 0.0);
}

TEST(ResonanceWidths, FgamdeIgnoresCodes) {
  double f1 = 0, a1 = 0, f2 = 7, a2 = 7;
  const double g1 = fgamde(13, 1, 0.25, f1, a1);
  const double g2 = fgamde(-99, 12345, 0.25, f2, a2);
  EXPECT_EQ(g1, g2);
  EXPECT_EQ(g1, fgamgn(0.25));
  EXPECT_EQ(f1, 1.0);
  EXPECT_EQ(f2, 1.0);
  EXPECT_EQ(a1, part.am(53));
  EXPECT_EQ(a2, part.am(53));
}

// Six shells of 1 fm, nucleon densities falling outward (shells 1..5), a tail shell 6, no
// Coulomb field. The shell tables hold what the isotope tabulation leaves for such a nucleus:
// the Fermi momentum of a degenerate gas of each shell's density, and a nuclear well as deep as
// its Fermi kinetic energy plus the binding energy. The Delta's well falls outward, so a slow
// Delta is reflected.
class DeltaFlightTest : public TempDirTest {
protected:
  Saved<Ncsfta> p_{ncsfta};
  Saved<Nucsft> s_{nucsft};
  Saved<Currpt> c_{currpt};
  Saved<Nucgeo> g_{nucgeo};
  Saved<Nucdat> d_{nucdat};
  Saved<Dltflc> f_{dltflc};
  static constexpr long base = 40000000;
  void SetUp() override {
    TempDirTest::SetUp();
    dltflc = Dltflc{}; // the reflection counters start at 0, whatever ran before
    const int k = 2;
    const int mr = 5, mv = 6;
    const double bind = 0.008;
    currpt.iptcur = k;
    nucdat.amnucl(1) = 0.93827231;
    nucdat.amnucl(2) = 0.93956563;
    auto& t = ncsfta;
    t.mrsfbn(k) = mr;
    t.mvsfbn(k) = mv;
    t.mcsfbn(k) = mv;
    t.isfrat(k) = base;
    t.isfcot(k) = base + 100;
    t.isfvpt(k) = base + 200;
    t.isfpft(k) = base + 300;
    const double rho[mv] = {0.16, 0.15, 0.13, 0.08, 0.03, 0.0};
    for (int s = 0; s <= mv; ++s) {
      blnkcm.dset(base + s, s);
      blnkcm.dset(t.isfcot(k) + s, 0.0);
    }
    for (int n = 1; n <= 2; ++n) {
      nucsft.bnvpsf(n, k) = bind;
      const double m = nucdat.amnucl(n);
      for (int s = 1; s <= mv; ++s) {
        // Protons and neutrons each take half of the density.
        const double pf =
            0.197327053 * std::cbrt(3 * std::numbers::pi * std::numbers::pi * 0.5 * rho[s - 1]);
        const double ekf = pf * pf / (std::sqrt(pf * pf + m * m) + m);
        blnkcm.dset(t.isfvpt(k) + (n - 1) * mv + s, -(ekf + bind));
        if (s <= mr) blnkcm.dset(t.isfpft(k) + (n - 1) * mr + s, pf);
      }
    }
    nucsft.zbourd(k) = 1;
    for (int n = 1; n <= 2; ++n) {
      nucgeo.bnenrg(n, k) = bind;
      nucgeo.ekfcen(n, k) = fekfnc(1, n);
    }
    nucgeo.ekfexj(1, k) = 0;
  }
  // The Delta's well in shell s.
  static double well(int s) {
    const Nucgeo& g = nucgeo;
    return 0.035 * (fekfnc(s, 1) + g.bnenrg(1, 2)) / (g.bnenrg(1, 2) + g.ekfcen(1, 2));
  }
  // A Delta at x moving along u with momentum p and length len.
  static DeltaFlight flight(double x, double y, double z, double ux, double uy, double uz, double p,
                            double len) {
    DeltaFlight f;
    f.ximprd = x;
    f.yimprd = y;
    f.zimprd = z;
    f.rimprd = std::sqrt(x * x + y * y + z * z);
    f.isfprd = static_cast<int>(f.rimprd) + 1;
    f.declen = len;
    f.delpla = p;
    f.ptres = 0.7;
    f.pxres = 0.7 * ux;
    f.pyres = 0.7 * uy;
    f.pzres = 0.7 * uz;
    const double m = part.am(53);
    f.vdlwll = well(f.isfprd);
    f.edelta = std::sqrt(m * m + p * p);
    f.itfrmi = 1;
    f.kprin = 13;
    return f;
  }
};

TEST_F(DeltaFlightTest, DecaysInsideItsStartShell) {
  DeltaFlight f = flight(0, 0, 0.5, 0, 0, 1, 0.3, 0.3);
  ASSERT_TRUE(delta_flight(f));
  EXPECT_EQ(f.isfcll, 1);
  EXPECT_NEAR(f.zinter, 0.8, 1e-12);
  EXPECT_NEAR(f.rinter, 0.8, 1e-12);
  EXPECT_NEAR(f.pfrmea, fpfrnc(1, 1) * 0.3, 1e-14);
  EXPECT_NEAR(f.pzres, 0.7, 1e-12);
  EXPECT_NEAR(f.ptres, 0.3, 1e-12);
  EXPECT_EQ(dltflc.irflct, 0);
}

TEST_F(DeltaFlightTest, RadialDeltaCrossesClimbableStepsAndReflectsAtTheFirstOther) {
  const double m = part.am(53);
  // The kinetic energy is set between the well drops to shells 4 and 5 from the start shell 2.
  const double drop4 = well(2) - well(4), drop5 = well(2) - well(5);
  ASSERT_GT(drop5, drop4);
  const double t = 0.5 * (drop4 + drop5);
  const double p = std::sqrt(t * (t + 2 * m));
  const int before = dltflc.irflct;
  // Out from r = 1.5 to the boundary at 4 fm, back to 3.5 fm.
  DeltaFlight f = flight(0, 0, 1.5, 0, 0, 1, p, 2.5 + 0.5);
  ASSERT_TRUE(delta_flight(f));
  EXPECT_EQ(dltflc.irflct, before + 1);
  EXPECT_EQ(f.isfcll, 4);
  EXPECT_NEAR(f.zinter, 3.5, 1e-9);
  EXPECT_LT(f.pzres, 0.0); // on its way back
  // Its momentum in shell 4 follows from the energy kept against the well.
  const double e4 = well(4) + f.edelta - f.vdlwll;
  EXPECT_NEAR(f.ptres, std::sqrt(e4 * e4 - m * m), 1e-12);
  // Twice as far it is reflected at the same boundary on the other side of the centre.
  DeltaFlight g = flight(0, 0, 1.5, 0, 0, 1, p, 2.5 + 8 + 0.5);
  ASSERT_TRUE(delta_flight(g));
  EXPECT_EQ(dltflc.irflct, before + 3);
  EXPECT_NEAR(g.zinter, -3.5, 1e-9);
  EXPECT_GT(g.pzres, 0.0);
}

TEST_F(DeltaFlightTest, FastDeltaLeavesTheNucleus) {
  DeltaFlight f = flight(0, 0, 1.5, 0, 0, 1, 1.0, 20);
  EXPECT_FALSE(delta_flight(f));
}

TEST_F(DeltaFlightTest, AngularMomentumIsKeptAtEveryCrossing) {
  const double m = part.am(53);
  const double t = 0.5 * ((well(2) - well(4)) + (well(2) - well(5)));
  const double p = std::sqrt(t * (t + 2 * m));
  const double ux = 0.6, uz = 0.8;
  for (double len : {1.0, 3.0, 7.0, 13.0}) {
    DeltaFlight f = flight(0, 1.2, 1.0, ux, 0, uz, p, len);
    // |x0 x p0| with x0 = (0, 1.2, 1).
    const double l0 = p * std::sqrt(std::pow(1.2 * uz, 2) + ux * ux + std::pow(1.2 * ux, 2));
    ASSERT_TRUE(delta_flight(f));
    const double c = f.ptres / std::sqrt(f.pxres * f.pxres + f.pyres * f.pyres + f.pzres * f.pzres);
    const double px = f.pxres * c, py = f.pyres * c, pz = f.pzres * c;
    const double lx = f.yinter * pz - f.zinter * py, ly = f.zinter * px - f.xinter * pz,
                 lz = f.xinter * py - f.yinter * px;
    EXPECT_NEAR(std::sqrt(lx * lx + ly * ly + lz * lz), l0, 1e-10 * l0) << len;
    EXPECT_LT(f.rinter, 5.0 + 1e-12);
  }
}

} // namespace
} // namespace voran::test
