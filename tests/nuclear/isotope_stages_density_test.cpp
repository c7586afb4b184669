#include "nuclear/isotope_stages_density.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/density_functions.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/quadrature.hpp"
#include "records/blnkcm.hpp"
#include "records/cmws.hpp"
#include "records/currpt.hpp"
#include "records/cvpsf.hpp"
#include "records/incpot.hpp"
#include "records/isotop.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/pnldcm.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kE2 = 0.0014399651731164017;
constexpr double kPi = 3.141592653589793;

struct Nucleus {
  int a, z;
};
constexpr Nucleus kNuclei[] = {{12, 6}, {16, 8}, {27, 13}, {56, 26}, {208, 82}};

// Every record the stages write, put back after each test.
class IsotopeStages : public test::TempDirTest {
protected:
  Saved<Addrcm> a_{addrcm};
  Saved<Ncsfta> p_{ncsfta};
  Saved<Currpt> c_{currpt};
  Saved<Incpot> i_{incpot};
  Saved<Nucpot> v_{nucpot};
  Saved<Nucsft> t_{nucsft};
  Saved<Nucgeo> g_{nucgeo};
  Saved<Nucflg> f_{nucflg};
  Saved<Nuclev> l_{nuclev};
  Saved<Resnuc> r_{resnuc};
  Saved<Pnldcm> o_{pnldcm};
  Saved<Ncdnvp> d_{ncdnvp};
  Saved<Nucsfx> x_{nucsfx};
  Saved<Cmws> m_{cmws};
  Saved<Cvpsf> q_{cvpsf};
  Saved<Nucge3> n3_{nucge3};
  Saved<Nucdat> nd_{nucdat};
  Saved<IsotopeTables> tb_{isotope_tables};
  Saved<WstoapState> w_{wstoap_state};
  Saved<CoulombTable> ct_{coulomb_table};

  void SetUp() override {
    TempDirTest::SetUp();
    // The nuclear-model options and isotope-stage records as at program start, whatever ran
    // before in the process (the stages' root searches depend on them).
    test::fresh(incpot);
    test::fresh(nucpot);
    test::fresh(nucflg);
    test::fresh(pnldcm);
    test::fresh(ncdnvp);
    test::fresh(cmws);
    test::fresh(cvpsf);
    test::fresh(nucsfx);
    test::fresh(isotope_tables);
    test::fresh(wstoap_state);
    test::fresh(coulomb_table);
    test::load_nuclear_data();
    nucdat.amnucl(1) = 0.93827231;
    nucdat.amnucl(2) = 0.93956563;
    for (int k = 1; k <= 2; ++k) nucdat.amnusq(k) = nucdat.amnucl(k) * nucdat.amnucl(k);
  }

  // The stages of one nucleus in slot 2, after the per-isotope set-up of the sequence.
  static void stages(int a, int z, int lout = -15) {
    currpt.iptcur = 2;
    resnuc.ibtar = a;
    resnuc.ichtar = z;
    auto& w = wstoap_state;
    w.lerr = 15;
    w.inclns(1) = z;
    w.inclns(2) = a - z;
    w.i0rdfl = nucflg.irdflg % 100;
    w.i1rdfl = nucflg.irdflg / 100;
    for (int k = 1; k <= 2; ++k) {
      if (incpot.lexpln(k, 2)) incpot.iflgnp(k) = std::abs(incpot.iflgnp(k));
    }
    // The calibrated parameters start from their defaults for every nucleus.
    const Nucpot v0;
    const Nucsft t0;
    nucpot.spauni = v0.spauni;
    nucpot.vpemax = v0.vpemax;
    nucpot.vpsqmx = v0.vpsqmx;
    nucsft.cparvp = t0.cparvp;
    nucsft.aparvp = t0.aparvp;
    wstoap_densities(2, false, lout);
    wstoap_binding(2, lout);
    wstoap_radii(2, lout);
    wstoap_coulomb(2, lout);
    wstoap_bound_potential(2, lout);
  }

  // The run's first tabulation of one nucleus; the base of its record in the pool.
  static long tabulate(int a, int z, int lout = -15) {
    addrcm.kblnkl = 4000;
    addrcm.kisbgn = addrcm.kislst = 0;
    const int ia[] = {a}, iz[] = {z}, ii[] = {400};
    bool lrdhlp = false;
    wstoap(1, ia, iz, ii, false, lrdhlp, true, lout);
    return ncsfta.kasftb(400);
  }
  static double scalar(int m) { return blnkcm.dget(ncsfta.isfaut(2) + m); }

  static std::string stop_of(auto&& call, int& status) {
    status = 0;
    try {
      call();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return slurp("fort.15");
  }

  // Radius where the flavour-1 density of kind k falls to p times its central value, by
  // bisection.
  static double radius_at(int k, double p) {
    const double target = p * frhopn(0.0, k);
    double lo = 0, hi = 40;
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      (frhopn(mid, k) > target ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }
  // The density of kind k at r is the fraction p of its central value: closed form for the
  // symmetrised-Fermi shape, a root to 1e-8 (on 1 + r) of the radius for the shell model.
  static double rtol(double r) { return ncdnvp.lshmdu ? 1e-8 * (r + 1) : 1e-9; }
  static void expect_at_fraction(int k, double r, double p) {
    const double tol = ncdnvp.lshmdu ? rtol(r) * std::abs(frhppn(r, k)) : 1e-12;
    EXPECT_NEAR(frhopn(r, k), p * frhopn(0, k), tol) << "k=" << k << " r=" << r;
  }
  // Integral of 4 pi r^n rho_k(r) from r0 outwards by the midpoint rule.
  static double moment(int k, int n, double r0 = 0) {
    double sum = 0;
    const double dr = 2e-4;
    for (double r = r0 + dr / 2; r < 40; r += dr) sum += std::pow(r, n) * frhopn(r, k);
    return 4 * kPi * sum * dr;
  }
};

TEST_F(IsotopeStages, SkinGuessAndDensityFractions) {
  const struct {
    int a;
    double skin;
  } skins[] = {{4, 1.4}, {5, 1.9}, {16, 1.9}, {17, 2.025}, {19, 2.275}, {20, 2.4}};
  for (const auto& c : skins) EXPECT_DOUBLE_EQ(skin_guess(c.a), c.skin) << c.a;

  const struct {
    int a, i0;
    double a2, pi, v2;
  } fractions[] = {{16, 0, 0.002, 0.002, 0.005},
                   {16, 1, 0.01, 0.01, 0.02},
                   {4, 1, 0.022, 0.022, 0.044},
                   {17, 1, 0.01, 0.01, 0.01},
                   {17, 0, 0.01, 0.01, 0.01}};
  for (const auto& c : fractions) {
    double a2 = 0, pi = 0, v2 = 0;
    density_fractions(c.a, c.i0, a2, pi, v2);
    EXPECT_DOUBLE_EQ(a2, c.a2) << c.a << " " << c.i0;
    EXPECT_DOUBLE_EQ(pi, c.pi);
    EXPECT_DOUBLE_EQ(v2, c.v2);
  }
  int status = 0;
  stop_of(
      [] {
        double a2, pi, v2;
        density_fractions(16, 2, a2, pi, v2);
      },
      status);
  EXPECT_NE(status, 0);

  // The sequence takes the fractions of its density option: 4He with option 1.
  nucflg.irdflg = 1;
  tabulate(4, 2);
  EXPECT_DOUBLE_EQ(wstoap_state.vpsfa2, 0.022);
  EXPECT_DOUBLE_EQ(wstoap_state.vpsfpi, 0.022);
  EXPECT_DOUBLE_EQ(wstoap_state.vpsfv2, 0.044);
}

TEST_F(IsotopeStages, ProfilesHoldTheNucleonsAndRadiiSitAtTheirFractions) {
  for (const auto& nu : kNuclei) {
    SCOPED_TRACE(nu.a);
    stages(nu.a, nu.z);
    const auto& g = nucgeo;
    const auto& w = wstoap_state;
    // Charge (1) and point (5) profiles of both kinds integrate to Z and N.
    for (int f : {1, 5}) {
      ncdnvp.jrhodn = f;
      EXPECT_NEAR(moment(1, 2), nu.z, 1e-5 * nu.z) << f;
      EXPECT_NEAR(moment(2, 2), nu.a - nu.z, 1e-5 * nu.a) << f;
      // The radii and central density the profile reports are its own.
      for (int k = 1; k <= 2; ++k) {
        const auto& d = ncdnvp;
        const double nk = k == 1 ? nu.z : nu.a - nu.z;
        EXPECT_NEAR(d.rrmssf(k, f), moment(k, 4) / moment(k, 2), 1e-5 * d.rrmssf(k, f));
        EXPECT_NEAR(4 * kPi / 3 * std::pow(d.rreqsf(k, f), 3) * d.rhcesf(k, f), nk, 1e-12 * nk);
        EXPECT_NEAR(d.rhcesf(k, f), frhopn(0, k), 1e-15);
        expect_at_fraction(k, d.rhrdsf(k, f), w.vpsfa2);
      }
    }
    // The radii of each kind lie at their fractions of the central density.
    ncdnvp.jrhodn = 1;
    double r09 = 1e30, r01 = 0;
    for (int k = 1; k <= 2; ++k) {
      const double nk = k == 1 ? nu.z : nu.a - nu.z;
      expect_at_fraction(k, g.rdttnc(k, 2), w.vpsfa2);
      expect_at_fraction(k, w.radiv1(k), w.vpsfv2);
      EXPECT_NEAR(g.rdttnc(k, 2), radius_at(k, w.vpsfa2), rtol(g.rdttnc(k, 2)));
      r09 = std::min(r09, radius_at(k, 0.9));
      r01 += nk / nu.a * radius_at(k, 0.1);
      // The nucleon radius leaves the fraction frarad of the nucleons beyond it.
      const double frarad = std::min(std::max(1 / nk, w.vpsfa2), std::max(2 * w.vpsfa2, 0.01));
      EXPECT_NEAR(moment(k, 2, w.rnucle(k)), nk * frarad, 1e-5 * nk);
    }
    EXPECT_NEAR(w.radiu2, r01, rtol(r01));
    EXPECT_NEAR(g.radiu0(2), r09, rtol(r09));
    EXPECT_NEAR(g.radtot(2), std::max(g.rdttnc(1, 2), g.rdttnc(2, 2)), 1e-12);
    EXPECT_NEAR(g.halodp(2), g.radtot(2) - w.radiu2, 1e-12);
    EXPECT_NEAR(g.rhocen(2), frhosf(0), 1e-15);
    EXPECT_EQ(g.radiu1(2), w.radiu2);
  }
}

TEST_F(IsotopeStages, CoulombTableIntegratesTheChargeDistribution) {
  for (const auto& nu : {Nucleus{16, 8}, Nucleus{208, 82}}) {
    SCOPED_TRACE(nu.a);
    stages(nu.a, nu.z);
    const auto& t = coulomb_table;
    for (int i : {0, 1, 250, 500, 999, 1000}) {
      EXPECT_NEAR(fvcoul(i * t.dr), t.vctab(i), 1e-13 * t.vctab(i)) << i;
    }
    for (double r : {t.rmax, t.rmax * 1.5, 100.0}) {
      EXPECT_NEAR(fvcoul(r), nu.z * kE2 / r, 1e-15) << r;
    }
    // Against the potential of the proton charge (flavour 1) by Gauss's law.
    ncdnvp.jrhodn = 1;
    EXPECT_NEAR(fvcoul(0), kE2 * moment(1, 1), 1e-4 * fvcoul(0));
    for (double r : {2.0, 5.0}) {
      double inside = 0;
      const double dr = 2e-4;
      for (double x = dr / 2; x < r; x += dr) inside += 4 * kPi * x * x * frhopn(x, 1) * dr;
      EXPECT_NEAR(fvcoul(r), kE2 * (inside / r + moment(1, 1, r)), 1e-4 * fvcoul(r)) << r;
    }
    EXPECT_EQ(nucgeo.vcoucn(2), fvcoul(0)); // zbourd = 1 by default
    EXPECT_NEAR(nucsft.ravcou, nu.z * kE2 / (0.05 * fvcoul(0)), 1e-9);
    // The exact sum of the table over intervals within a piece, across many pieces, from the
    // centre, within and from the last piece, across rmax and beyond it.  (An adaptive quadrature
    // of the lookup misses it by up to 1e-7 over many corners, whatever tolerance it is asked for.)
    const CoulombLookup v = coulomb_lookup();
    const double dr = t.dr, rm = t.rmax;
    const double spans[][2] = {{0.3 * dr, 0.8 * dr},       {0.0, 1.0},
                               {2.5 * dr, 613.7 * dr},     {0.9 * rm, rm},
                               {0.7 * rm, 1.3 * rm},       {rm, 2 * rm},
                               {1.2 * rm, 3.1 * rm},       {0.0, 2.0 * rm},
                               {0.9992 * rm, 0.9998 * rm}, {0.9995 * rm, 1.5 * rm}};
    for (const auto& sp : spans) {
      // The midpoint rule on a fine grid: exact on every linear piece but those with a corner.
      double mid = 0;
      const int n = 1000000;
      const double h = (sp[1] - sp[0]) / n;
      for (int j = 0; j < n; ++j) mid += v(sp[0] + (j + 0.5) * h);
      mid *= h;
      EXPECT_NEAR(coulomb_table_integral(v, sp[0], sp[1]), mid, 1e-11 * mid)
          << sp[0] << " " << sp[1];
    }
  }
  // A table read after the charge distribution changed stops the run.
  ncdnvp.rhapsf(1, 1) *= 1.01;
  int status = 0;
  stop_of([] { fvcoul(1.0); }, status);
  EXPECT_NE(status, 0);
}

TEST_F(IsotopeStages, BindingEnergiesAdoptedFromTheMasses) {
  for (const auto& nu : kNuclei) {
    SCOPED_TRACE(nu.a);
    const long k0 = tabulate(nu.a, nu.z);
    ASSERT_GT(k0, 0);
    int idum = 0;
    const double at = 0.93149432 * nu.a + 0.001 * exmsaz(nu.a, nu.z, false, idum);
    const double m = amaamn(at, nu.a, nu.z);
    const double mean = (nu.z * nucdat.amnucl(1) + (nu.a - nu.z) * nucdat.amnucl(2) - m) / nu.a;
    // The record's binding energies (scalars 12, 13) and edges (22, 23); the shell stage
    // replaces the binding stage's edge by the potential at the total radius, which lies below
    // the binding energy and above the provisional edge.
    EXPECT_NEAR(scalar(12), mean, 1e-12);
    EXPECT_NEAR(scalar(13), mean, 1e-12);
    for (int m : {22, 23}) {
      EXPECT_LT(scalar(m), -mean);
      EXPECT_GT(scalar(m), -(mean + 0.03));
    }
    // The binding stage alone sets the edges 30 MeV below the binding energy.
    stages(nu.a, nu.z);
    EXPECT_NEAR(nucpot.vpedge(1, 2), -(mean + 0.03), 1e-12);
    EXPECT_NEAR(nucpot.vpedge(2, 2), -(mean + 0.03), 1e-12);
    EXPECT_GT(mean, 0.007);
    EXPECT_LT(mean, 0.0089);
  }
  // Codes of 600 and above take the compound-nucleus separation energies.
  incpot.iflgnp(1) = incpot.iflgnp(2) = 650;
  incpot.lexpln.fill(true);
  nucpot.runrnf = 0;
  const Nucleus nu{56, 26};
  currpt.iptcur = 2;
  resnuc.ibtar = nu.a;
  resnuc.ichtar = nu.z;
  wstoap_binding(2, -15);
  int idum = 0;
  auto mass = [&](int a, int z) {
    return amaamn(0.93149432 * a + 0.001 * exmsaz(a, z, false, idum), a, z);
  };
  EXPECT_NEAR(nucsft.bnvpsf(2, 2), nucdat.amnucl(2) + mass(56, 26) - mass(57, 26), 1e-12);
  EXPECT_NEAR(nucsft.bnvpsf(1, 2), nucdat.amnucl(1) + mass(56, 26) - mass(57, 27), 1e-12);
}

TEST_F(IsotopeStages, InconsistentProtonAndNeutronOptionsStop) {
  incpot.iflgnp(1) = -650;
  incpot.iflgnp(2) = -700;
  currpt.iptcur = 2;
  resnuc.ibtar = 56;
  resnuc.ichtar = 26;
  wstoap_state.lerr = 15;
  int status = 0;
  const std::string out = stop_of([] { wstoap_binding(2, -15); }, status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(out.rfind(" *** Inconsistent p/n pot. option ***\n", 0), 0u) << out;
  EXPECT_NE(out.find("Abort called from WSTOAP reason IFLGNP"), std::string::npos) << out;
  // The neutron already took its compound-nucleus value.
  EXPECT_GT(nucsft.bnvpsf(2, 2), 0.005);
}

TEST_F(IsotopeStages, DefaultBoundPotentialMeetsItsConditions) {
  for (const auto& nu : kNuclei) {
    SCOPED_TRACE(nu.a);
    stages(nu.a, nu.z);
    const auto& t = nucsft;
    const auto& g = nucgeo;
    const auto& w = wstoap_state;
    EXPECT_TRUE(w.levspa);
    for (int k = 1; k <= 2; ++k) {
      const int nk = k == 1 ? nu.z : nu.a - nu.z;
      const double top = k == 1 ? nuclev.enplvl(nk) : nuclev.ennlvl(nk);
      const double bottom = k == 1 ? nuclev.enplvl(1) : nuclev.ennlvl(1);
      const double spa = nucpot.spauni(k, 2);
      const double vc = k == 1 ? g.vcoucn(2) : 0.0;
      // The deepest level lies spauni*(top level) below the Fermi level, where the central
      // kinetic energy is spauni times the bottom level's.
      EXPECT_NEAR(ekfrnc(k, -spa * (top - bottom), t.evsfmx(k, 2), vc, 1.0), spa * top,
                  1e-7 * spa * top);
      EXPECT_GT(spa, 0.00205 / std::cbrt(nu.a));
      // Central depth, the shape at the total radius, the cut radius.
      EXPECT_NEAR(t.v0cesf(k, 2), -t.evsfmx(k, 2) - t.bnvpsf(k, 2) - vc, 1e-15);
      const double c = t.cparvp(k, 2), a = t.aparvp(k, 2);
      EXPECT_NEAR((1 + std::cosh(c / a)) / (std::cosh(c / a) + std::cosh(g.radtot(2) / a)),
                  w.vpsfv2, 1e-7);
      // The potential reaches A^(1/3) fm (the range of the nuclear force) beyond the density.
      EXPECT_NEAR(t.ravpsf(k, 2), g.rdttnc(k, 2) + std::cbrt(nu.a), 1e-12);
      EXPECT_NEAR(t.pvsfmx(k, 2),
                  std::sqrt(t.evsfmx(k, 2) * (2 * nucdat.amnucl(k) + t.evsfmx(k, 2))), 1e-15);
      // The local-density potential: the central depth at the centre, continuous at the
      // density radius, zero beyond the cut radius.
      EXPECT_NEAR(fvposf(0.0, k), t.v0cesf(k, 2), 1e-12);
      const double rd = g.rdttnc(k, 2);
      EXPECT_NEAR(fvposf(rd * (1 - 1e-9), k), fvposf(rd, k), 1e-8);
      EXPECT_NEAR(fvposf(0.5 * (rd + t.ravpsf(k, 2)), k), 0.5 * fvposf(rd, k), 1e-12);
      EXPECT_EQ(fvposf(t.ravpsf(k, 2), k), 0.0);
      EXPECT_LT(fvposf(0.0, k), -0.03);
    }
    EXPECT_DOUBLE_EQ(t.ravpot(2), std::max(t.ravpsf(1, 2), t.ravpsf(2, 2)));
    EXPECT_EQ(t.v0ccou(2), fvcoul(g.radtot(2)));
    EXPECT_EQ(ncdnvp.jbouvp, 2);
  }
}

TEST_F(IsotopeStages, OtherCalibrationsAndShapes) {
  const Nucleus nu{56, 26};
  // Mode 33: the Fermi energy from the level scheme with the mass-scaled unit.
  incpot.iflgnp.fill(433);
  stages(nu.a, nu.z);
  for (int k = 1; k <= 2; ++k) {
    const double lvl = k == 1 ? nuclev.enplvl(26) : nuclev.ennlvl(30);
    EXPECT_NEAR(nucsft.evsfmx(k, 2), 0.041 / std::cbrt(56.0) * lvl, 1e-15);
  }
  // Mode 31: the depth scale solved for with the mass-scaled unit.
  incpot.iflgnp.fill(431);
  stages(nu.a, nu.z);
  for (int k = 1; k <= 2; ++k) {
    const double spa = nucpot.spauni(k, 2);
    const double top = k == 1 ? nuclev.enplvl(26) : nuclev.ennlvl(30);
    const double bottom = k == 1 ? nuclev.enplvl(1) : nuclev.ennlvl(1);
    const double vc = k == 1 ? nucgeo.vcoucn(2) : 0.0;
    EXPECT_NEAR(spa, 0.041 / std::cbrt(56.0), 1e-15);
    EXPECT_NEAR(ekfrnc(k, -spa * (top - bottom), nucsft.evsfmx(k, 2), vc, 1.0), spa * top, 1e-7);
  }
  // Family 500: the shape inside the density radius, linear to the cut radius.
  incpot.iflgnp.fill(532);
  stages(nu.a, nu.z);
  for (int k = 1; k <= 2; ++k) {
    const double r = 0.5 * nucgeo.rdttnc(k, 2);
    const double c = nucsft.cparvp(k, 2), a = nucsft.aparvp(k, 2);
    const double shape = std::sinh(c / a) / (std::cosh(r / a) + std::cosh(c / a));
    EXPECT_NEAR(fvposf(r, k),
                nucsft.vparvp(k) * shape - nucsft.bnvpsf(k, 2) - (k == 1 ? fvcoul(r) : 0.0), 1e-12);
  }
  // Family 300: the volume-conserving shape turns at minus the binding energy.
  incpot.iflgnp.fill(332);
  nucsft.bparvp.fill(0.5);
  stages(nu.a, nu.z);
  const auto& w = wstoap_state;
  EXPECT_NEAR(fvposf(w.radpot(2), 2), -nucsft.bnvpsf(2, 2), 1e-9);
  EXPECT_NEAR(fvposf(w.radpot(1), 1), -nucsft.bnvpsf(1, 2) - fvcoul(w.radpot(1)), 1e-7);
  double c0[3], a0[3];
  for (int k = 1; k <= 2; ++k) {
    // Volume conserved: c^3 (1 + (pi a/c)^2) = (bparvp + 1.34 A^(1/3))^3.
    const double c = c0[k] = nucsft.cparvp(k, 2), a = a0[k] = nucsft.aparvp(k, 2);
    EXPECT_NEAR(c * std::cbrt(1 + std::pow(kPi * a / c, 2)), 0.5 + 1.34 * std::cbrt(56.0), 1e-3);
    EXPECT_NEAR(fvposf(0.0, k), nucsft.v0cesf(k, 2), 1e-12);
  }
  auto msr = [](double c, double a) {
    return 0.6 * c * c * (1 + 7.0 / 3 * std::pow(kPi * a / c, 2));
  };
  auto volume = [](double c, double a) {
    const double h = std::exp(-c / a);
    return (1 + h) / (1 - h) * c * c * c * (1 + std::pow(kPi * a / c, 2));
  };
  // Refit 2: the volume integral kept, the mean-square radius folded with the proton's.
  incpot.ivpsws.fill(2);
  stages(nu.a, nu.z);
  for (int k = 1; k <= 2; ++k) {
    const double c = nucsft.cparvp(k, 2), a = nucsft.aparvp(k, 2);
    EXPECT_NEAR(msr(c, a), msr(c0[k], a0[k]) + 0.765625, 1e-9);
    EXPECT_NEAR(volume(c, a), volume(c0[k], a0[k]), 1e-8 * volume(c, a));
    EXPECT_NEAR(fvposf(0.0, k), nucsft.v0cesf(k, 2), 1e-12);
  }
  // Refit 3: the volume integral kept, the potential at the nucleon radius at minus the
  // binding energy.  A well too small for a nucleon radius with 1 % of the nucleons beyond it
  // has no such shape; a larger one has.
  incpot.ivpsws.fill(3);
  int status = 0;
  const std::string out = stop_of([&] { stages(nu.a, nu.z); }, status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("reason FINRVP"), std::string::npos) << out;
  nucsft.bparvp(1) = 1.2;
  nucsft.bparvp(2) = 0.5;
  incpot.ivpsws.fill(0);
  stages(nu.a, nu.z);
  for (int k = 1; k <= 2; ++k) {
    c0[k] = nucsft.cparvp(k, 2);
    a0[k] = nucsft.aparvp(k, 2);
  }
  incpot.ivpsws.fill(3);
  stages(nu.a, nu.z);
  for (int k = 1; k <= 2; ++k) {
    const double c = nucsft.cparvp(k, 2), a = nucsft.aparvp(k, 2);
    const double r = wstoap_state.rnucle(k);
    // The diffuseness comes from 15 fixed-point steps of the volume condition.
    EXPECT_NEAR(volume(c, a), volume(c0[k], a0[k]), 1e-3 * volume(c, a));
    EXPECT_NEAR(fvposf(r, k), -nucsft.bnvpsf(k, 2) - (k == 1 ? fvcoul(r) : 0.0), 1e-9);
  }
}

TEST_F(IsotopeStages, UnsupportedOptionsAndNucleiStop) {
  struct Case {
    int code;
    const char* text;
  };
  for (const Case c : {Case{450, " *** Not implemented Nuclear potential option ***"},
                       Case{232, " *** Not implemented Nuclear potential option ***"}}) {
    incpot.iflgnp.fill(c.code);
    int status = 0;
    const std::string out = stop_of([] { stages(56, 26); }, status);
    EXPECT_NE(status, 0) << c.code;
    EXPECT_NE(out.find(c.text), std::string::npos) << c.code << out;
    std::remove("fort.15");
  }
  incpot.iflgnp.fill(-432);
  for (const Nucleus nu : {Nucleus{1, 1}, Nucleus{2, 0}, Nucleus{2, 2}, Nucleus{270, 100},
                           Nucleus{250, 80}, Nucleus{250, 101}}) {
    int status = 0;
    const std::string out = stop_of([&] { stages(nu.a, nu.z); }, status);
    EXPECT_NE(status, 0) << nu.a << " " << nu.z;
    const std::string want = "A=" + std::to_string(nu.a) + " Z=" + std::to_string(nu.z);
    EXPECT_NE(out.find(want), std::string::npos) << out;
    std::remove("fort.15");
  }
}

TEST_F(IsotopeStages, EveryListedNucleusIsTabulated) {
  // The natural isotopes and the second list, as the driver hands them over in one batch.
  std::vector<int> ia, iz, ii;
  for (int i = 1; i <= 304; ++i) {
    if (isotop.isomnm(i) < 2) continue;
    ia.push_back(isotop.isomnm(i));
    iz.push_back(isotop.isoznm(i));
    ii.push_back(i);
  }
  for (int i = 1; i <= 46; ++i) {
    if (isotop.isqmnm(i) < 2) continue;
    ia.push_back(isotop.isqmnm(i));
    iz.push_back(isotop.isqznm(i));
    ii.push_back(304 + i);
  }
  addrcm.kblnkl = 4000;
  addrcm.kisbgn = addrcm.kislst = 0;
  bool lrdhlp = false;
  wstoap(static_cast<int>(ia.size()), ia.data(), iz.data(), ii.data(), false, lrdhlp, true, -15);
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.15"), ""); // no warning
  for (std::size_t n = 0; n < ia.size(); ++n) {
    const long k0 = ncsfta.kasftb(ii[n]);
    ASSERT_GT(k0, 0) << ia[n] << " " << iz[n];
    EXPECT_EQ(blnkcm.iget(k0 + 1), ia[n]);
    const long aut = blnkcm.iget(k0 + 7);
    const double radtot = blnkcm.dget(aut + 3), bp = blnkcm.dget(aut + 12);
    EXPECT_GT(radtot, 1.5) << ia[n];
    EXPECT_LT(radtot, 12.0) << ia[n];
    EXPECT_GT(bp, 0.0) << ia[n];
    EXPECT_LT(bp, 0.0095) << ia[n];
  }
}

TEST_F(IsotopeStages, LightIonsAndTheListing) {
  // The light ions the driver collects, and a heavy nucleus, through the whole sequence.
  for (const Nucleus nu : {Nucleus{2, 1}, Nucleus{3, 1}, Nucleus{3, 2}, Nucleus{4, 2},
                           Nucleus{6, 3}, Nucleus{238, 92}}) {
    SCOPED_TRACE(nu.a);
    ASSERT_GT(tabulate(nu.a, nu.z), 0);
    // Total radius, central depths below minus the binding energies, level unit.
    EXPECT_GT(scalar(3), 2.0);
    EXPECT_LT(scalar(42), -scalar(12));
    EXPECT_LT(scalar(43), -scalar(13));
    EXPECT_GT(scalar(14), 0);
  }
  tabulate(16, 8, 12);
  rt::close_all_units();
  const std::string out = slurp("wstoap.out");
  for (const char* line :
       {"     Unmodified Woods-Saxon parameters:", "    Symmetrized Woods-Saxon parameters:",
        "     Neutron binding energy", " Adopted proton  binding energy", "  R_mass_proton : ",
        "  R_rho_neutron : ", " **** Iflgnp:", "    Energy-dependent V parameters for n:",
        "    Symmetrized Woods-Saxon V parameters for p:", "    Coulomb barrier:", "   V_pt:"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
}

TEST_F(IsotopeStages, KeptDensityIntegralsLeaveTheRecordsUnchanged) {
  // Shell-model nuclei with as many protons as neutrons (whose two kinds share every density
  // integral), one with a neutron more, and symmetrised-Fermi ones: the record of each, word
  // by word, computed without the kept integrals, with them from empty, and with them full.
  // Each tabulation starts from the same records (the first call of a run takes the option
  // defaults from them).
  const auto start = std::make_tuple(addrcm, ncsfta, currpt, incpot, nucpot, nucsft, nucgeo, nucflg,
                                     nuclev, resnuc, pnldcm, ncdnvp, nucsfx, cmws, cvpsf, nucge3,
                                     isotope_tables, wstoap_state, coulomb_table);
  for (const Nucleus nu : {Nucleus{4, 2}, Nucleus{12, 6}, Nucleus{13, 6}, Nucleus{16, 8},
                           Nucleus{17, 8}, Nucleus{56, 26}}) {
    SCOPED_TRACE(nu.a);
    auto record = [&] {
      std::tie(addrcm, ncsfta, currpt, incpot, nucpot, nucsft, nucgeo, nucflg, nuclev, resnuc,
               pnldcm, ncdnvp, nucsfx, cmws, cvpsf, nucge3, isotope_tables, wstoap_state,
               coulomb_table) = start;
      const long k0 = tabulate(nu.a, nu.z);
      std::vector<std::int32_t> words;
      for (long k = k0 + 1; k <= addrcm.kblnkl; ++k) words.push_back(blnkcm.iget(k));
      return words;
    };
    keep_density_integrals(false);
    const std::vector<std::int32_t> plain = record();
    ASSERT_GT(plain.size(), 100u);
    keep_density_integrals(true);
    EXPECT_EQ(record(), plain);
    EXPECT_EQ(record(), plain);
  }
  keep_density_integrals(true);
}

TEST_F(IsotopeStages, RadiiLieWithinTheirToleranceOfTheBisectedRoots) {
  // The radius beyond which the fraction frarad of the nucleons of a kind lie (set 5 and set 1,
  // asked to 1e-7), the radii of the shell-model sets at a fraction of their central density
  // (1e-8), and the half-density radius of the Woods-Saxon start (1e-8), each against the root
  // of its own function by 100 bisections.
  auto bisect = [](double (*f)(double&), double lo, double hi) {
    double flo = f(lo);
    for (int i = 0; i < 100; ++i) {
      double mid = 0.5 * (lo + hi);
      const double fm = f(mid);
      if ((fm < 0) == (flo < 0)) {
        lo = mid;
        flo = fm;
      } else {
        hi = mid;
      }
    }
    return 0.5 * (lo + hi);
  };
  auto within = [](double r, double ref, double eps) {
    return std::abs(r - ref) <= eps * (1 + std::abs(ref));
  };
  for (const Nucleus nu : {Nucleus{4, 2}, Nucleus{7, 3}, Nucleus{12, 6}, Nucleus{13, 6},
                           Nucleus{16, 8}, Nucleus{27, 13}, Nucleus{56, 26}, Nucleus{208, 82}}) {
    SCOPED_TRACE(nu.a);
    stages(nu.a, nu.z);
    auto& d = ncdnvp;
    const auto& w = wstoap_state;
    for (int k = 1; k <= 2; ++k) {
      const double nk = k == 1 ? nu.z : nu.a - nu.z;
      d.jnrhvp = k;
      for (const int fl : {5, 1}) {
        d.jrhodn = fl;
        cmws.aihws = nk * std::min(std::max(1 / nk, w.vpsfa2), std::max(2 * w.vpsfa2, 0.01));
        cmws.r00 = std::log(1e30) * cmws.aparws;
        const double req = d.rreqsf(k, fl);
        const double ref = bisect(finrnc, 0.01 * req, std::min(req / 0.02, std::log(1e15)));
        const double r = fl == 5 ? w.rnuclp(k) : w.rnucle(k);
        EXPECT_TRUE(within(r, ref, 1e-7)) << k << " " << fl << ": " << r - ref;
      }
      if (d.lshmdu) {
        for (const int fl : {1, 5}) {
          d.jrhodn = fl;
          const double ref = radius_at(k, d.rhfrsf(k, fl));
          EXPECT_TRUE(within(d.rhrdsf(k, fl), ref, 1e-8)) << k << " " << fl;
        }
      }
    }
    // The Woods-Saxon start, with the parameters of its search: the density stage again, its
    // central density put back.
    wstoap_densities(2, false, -15);
    const double got = nucgeo.cparws(2);
    nucgeo.rhocen(2) = 0.16992501725201786;
    const double ref = bisect(finrws, 0.336 * w.ar1o3, 3.36 * w.ar1o3);
    EXPECT_TRUE(within(got, ref, 1e-8)) << got - ref;
  }
}

TEST_F(IsotopeStages, InlineIntegralsEqualThoseOfTheNamedIntegrands) {
  // Bit for bit, on the shapes of a shell-model and a symmetrised-Fermi nucleus, over limits
  // inside, across and beyond the surface, from a fresh and from a kept integral.
  struct Limits {
    double xa, xb, eps;
  };
  const Limits limits[] = {{0.0, 2.5, 1e-10},
                           {1.7, 9.3, 1e-8},
                           {6.0, 0.5, 1e-10},
                           {3.2, 3.2, 1e-10},
                           {0.0, 40.0, 1e-12}};
  auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  for (const Nucleus nu : {Nucleus{12, 6}, Nucleus{56, 26}}) {
    SCOPED_TRACE(nu.a);
    stages(nu.a, nu.z);
    keep_density_integrals(true);
    for (const int k : {1, 2}) {
      ncdnvp.jnrhvp = k;
      ncdnvp.jrhodn = 1;
      for (const Limits l : limits) {
        const double named = flgaus(frrhpn, l.xa, l.xb, l.eps, 2, 0);
        EXPECT_TRUE(same(integral_frrhpn(l.xa, l.xb, l.eps), named)) << k << " " << l.xa;
        EXPECT_TRUE(same(integral_frrhpn(l.xa, l.xb, l.eps), named)) << k << " " << l.xa;
        EXPECT_TRUE(
            same(integral_frhrpn(l.xa, l.xb, l.eps), flgaus(frhrpn, l.xa, l.xb, l.eps, 2, 0)))
            << k << " " << l.xa;
      }
    }
    for (const Limits l : limits) {
      EXPECT_TRUE(
          same(integral_frrhws(l.xa, l.xb, l.eps), flgaus(frrhws, l.xa, l.xb, l.eps, 2, 0)));
      EXPECT_TRUE(
          same(integral_frmsws(l.xa, l.xb, l.eps), flgaus(frmsws, l.xa, l.xb, l.eps, 2, 0)));
    }
    // A kept integral belongs to its shape: another set of the same kind is integrated anew.
    ncdnvp.jnrhvp = 1;
    ncdnvp.jrhodn = 1;
    const double set1 = integral_frrhpn(0.0, 2.5, 1e-10);
    ncdnvp.rhapsf(1, 1) *= 1.25;
    EXPECT_TRUE(same(integral_frrhpn(0.0, 2.5, 1e-10), flgaus(frrhpn, 0.0, 2.5, 1e-10, 2, 0)));
    EXPECT_FALSE(same(integral_frrhpn(0.0, 2.5, 1e-10), set1));
  }
}

TEST_F(IsotopeStages, DensityValuesAndTheCoulombTableEqualThoseOfTheShape) {
  // density_at against the shape itself, bit for bit, from the centre to far beyond the point
  // where the oscillator's exponentials give 0: shell-model shapes with one width for both
  // shells and with two, and a symmetrised-Fermi one.  Where density_vanishes_beyond holds, the
  // shape is 0.
  auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  struct Case {
    Nucleus nu;
    double p_width; // factor on the p-shell width of flavour 1
  };
  for (const Case c :
       {Case{{12, 6}, 1.0}, Case{{12, 6}, 1.3}, Case{{4, 2}, 1.0}, Case{{56, 26}, 1.0}}) {
    SCOPED_TRACE(c.nu.a);
    stages(c.nu.a, c.nu.z);
    ncdnvp.rhcpsf(1, 1) *= c.p_width;
    const DensityShape s = DensityShape::of(1, 1);
    bool vanished = false;
    for (double r = 0; r <= 120; r += 0.0371) {
      EXPECT_TRUE(same(density_at(s, r), s(r))) << r;
      if (density_vanishes_beyond(s, r)) {
        vanished = true;
        EXPECT_EQ(s(r), 0.0) << r;
      }
    }
    EXPECT_EQ(vanished, s.oscillator);
    // The Coulomb table from the charge of each piece integrated by the named integrand.
    ncdnvp.rhcpsf(1, 1) /= c.p_width;
    ncdnvp.jnrhvp = ncdnvp.jrhodn = 1;
    const double rmax = ncdnvp.rhcpsf(1, 1) + 30 * ncdnvp.rhapsf(1, 1), dr = rmax / 1000;
    double rzero = 0;
    fvcini(rzero);
    double field = c.nu.z * kE2 / (rmax * rmax), outside = 0, vc = coulomb_table.vctab(1000);
    double b = 69.07755278982137 * ncdnvp.rhapsf(1, 1), r = rmax; // ln(1e30) a
    for (int i = 999; i >= 1; --i) {
      const double prev = field;
      r = std::max(r - dr, 0.0);
      outside += 1e-5 * flgaus(frrhpn, r, b, 1e-10, 2, 0);
      b = r;
      field = (c.nu.z - outside) * kE2 / (r * r);
      vc += 0.5 * dr * (prev + field);
      ASSERT_TRUE(same(coulomb_table.vctab(i), vc)) << i;
    }
  }
}

TEST_F(IsotopeStages, KindRadiiAreThoseOfTheirOwnSearch) {
  // Bit for bit, the radius beyond which the fraction frarad of each kind lies against the
  // search of that kind's own function: nuclei with as many protons as neutrons (whose
  // neutrons take the protons' search), with one neutron more, and symmetrised-Fermi ones.
  auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  // The last case has the neutron shape of 12C widened after the density stage, its count and
  // equivalent radius kept: the neutrons search on their own.
  struct Case {
    Nucleus nu;
    bool widened;
  };
  for (const Case c :
       {Case{{4, 2}, false}, Case{{12, 6}, false}, Case{{13, 6}, false}, Case{{16, 8}, false},
        Case{{40, 20}, false}, Case{{56, 26}, false}, Case{{12, 6}, true}}) {
    const Nucleus nu = c.nu;
    SCOPED_TRACE(nu.a);
    stages(nu.a, nu.z);
    if (c.widened) {
      ncdnvp.rhapsf(2, 5) *= 1.05;
      ncdnvp.rhcpsf(2, 5) *= 1.05;
      wstoap_radii(2, -15);
    }
    const auto& w = wstoap_state;
    for (int k = 1; k <= 2; ++k) {
      const double nk = k == 1 ? nu.z : nu.a - nu.z;
      ncdnvp.jnrhvp = k;
      for (const int fl : {5, 1}) {
        ncdnvp.jrhodn = fl;
        cmws.aihws = nk * std::min(std::max(1 / nk, w.vpsfa2), std::max(2 * w.vpsfa2, 0.01));
        cmws.r00 = 69.07755278982137 * cmws.aparws; // ln(1e30) a
        const double req = ncdnvp.rreqsf(k, fl);
        const double own =
            radius_root(finrnc, 0.01 * req, std::min(req / 0.02, 34.538776394910684), 1e-7);
        EXPECT_TRUE(same(fl == 5 ? w.rnuclp(k) : w.rnucle(k), own)) << k << " " << fl;
        double r = 0.7 * req;
        EXPECT_TRUE(same(finrnc(r), 1e-5 * integral_frrhpn(r, cmws.r00, 1e-8) - cmws.aihws));
      }
    }
  }
}

} // namespace
} // namespace voran
