#include "nuclear/isotope_stages_shells.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "nuclear/density_functions.hpp"
#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "records/blnkcm.hpp"
#include "records/cmws.hpp"
#include "records/currpt.hpp"
#include "records/cvpsf.hpp"
#include "records/incpot.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgid.hpp"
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

class IsotopeLaterStages : public test::TempDirTest {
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
  Saved<Nucgid> d_{nucgid};
  Saved<Ncdnvp> n_{ncdnvp};
  Saved<Cmws> w_{cmws};
  Saved<Cvpsf> cv_{cvpsf};
  Saved<Nucsfx> x_{nucsfx};
  Saved<Nucge2> e2_{nucge2};
  Saved<Nucge3> e3_{nucge3};
  Saved<Nucdat> nd_{nucdat};
  Saved<IsotopeTables> tb_{isotope_tables};
  Saved<WstoapState> st_{wstoap_state};
  Saved<CoulombTable> ct_{coulomb_table};

  void SetUp() override {
    test::TempDirTest::SetUp();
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
    wstoap_state.lerr = 15;
  }

  // The nucleus (A, Z) in slot 2 after the earlier stages, with the option codes the
  // sequence gives each isotope (432 with the linear energy dependence).
  static void prepare(int a, int z) {
    currpt.iptcur = 2;
    resnuc.ibtar = a;
    resnuc.ichtar = z;
    auto& st = wstoap_state;
    st.inclns(1) = z;
    st.inclns(2) = a - z;
    for (int k = 1; k <= 2; ++k) {
      nuclev.lunprl(k, 2) = st.inclns(k) < nuclev.nmnunp(k);
      incpot.iflgnp(k) = incpot.kflgnp(k) = 432;
    }
    st.leqsbu = false;
    st.lflvsu = false;
    st.i0rdfl = nucflg.irdflg % 100;
    st.i1rdfl = nucflg.irdflg / 100;
    wstoap_densities(2, false, -15);
    wstoap_binding(2, -15);
    wstoap_radii(2, -15);
    wstoap_coulomb(2, -15);
    wstoap_bound_potential(2, -15);
  }
  static void later_stages() {
    wstoap_unbound_potential(-15);
    wstoap_radial_shells(-15);
    wstoap_shell_totals(true, -15);
    wstoap_levels(-15);
  }

  static std::string stop_of(auto&& call, int& status) {
    status = 0;
    try {
      call();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return slurp("fort.15");
  }
};

TEST_F(IsotopeLaterStages, ShellsAndLevelsHoldTheNucleons) {
  struct Nucleus {
    int a, z;
  };
  for (const Nucleus nu :
       {Nucleus{12, 6}, Nucleus{16, 8}, Nucleus{27, 13}, Nucleus{56, 26}, Nucleus{208, 82}}) {
    SCOPED_TRACE(nu.a);
    prepare(nu.a, nu.z);
    later_stages();
    const auto& tb = isotope_tables;
    const int s = 2;
    EXPECT_EQ(ncsfta.mrsfbn(s), 16);
    EXPECT_EQ(ncsfta.mvsfbn(s), 22);
    EXPECT_EQ(ncsfta.mcsfbn(s), 32);
    // The three ranges end at the total, potential and Coulomb radii, in equal steps.
    EXPECT_DOUBLE_EQ(tb.radsft(1), nucgeo.radiu0(s));
    EXPECT_NEAR(tb.radsft(16), nucgeo.radtot(s), 1e-12);
    EXPECT_NEAR(tb.radsft(22), nucsft.ravpot(s), 1e-12);
    EXPECT_NEAR(tb.radsft(32), nucsft.ravcou, 1e-9);
    EXPECT_NEAR(tb.radsft(9) - tb.radsft(8), nucsft.dradsf(s), 1e-12);
    EXPECT_NEAR(tb.radsft(20) - tb.radsft(19), nucsft.dravsf(s), 1e-12);
    const int nk[2] = {nu.z, nu.a - nu.z};
    for (int k = 1; k <= 2; ++k) {
      ASSERT_LE(nucgeo.rdttnc(k, s), nucgeo.radtot(s));
      double sum = 0;
      for (int i = 1; i <= 16; ++i) sum += tb.rhosfj(i, 1, k) / tb.volnor(i);
      EXPECT_NEAR(sum, nk[k - 1], 1e-9 * nk[k - 1]);
      EXPECT_NEAR(tb.rhisfj(16, k), nk[k - 1], 1e-9 * nk[k - 1]);
      // Paired levels: the last holds one or two nucleons and lies at the Fermi level.
      const int npair = k == 1 ? tb.izpair : tb.inpair;
      ASSERT_EQ(npair, (nk[k - 1] + 1) / 2);
      EXPECT_EQ(2 * (npair - 1) + (nk[k - 1] % 2 ? 1 : 2), nk[k - 1]);
      EXPECT_EQ(tb.elvsft(npair, k), 0.0);
      EXPECT_GT(tb.elvsft(1, k), 0.0);
      for (int j = 2; j <= npair; ++j) EXPECT_LE(tb.elvsft(j, k), tb.elvsft(j - 1, k));
      // The top level reaches the cut-off radius of the kind (to rounding: the level radii end
      // on shell boundaries); the levels below it do not lie further out.
      EXPECT_GE(tb.rlvsft(npair, k), nucgeo.rdttnc(k, s) * (1 - 1e-12));
      for (int j = 2; j <= npair; ++j) EXPECT_LE(tb.rlvsft(j - 1, k), tb.rlvsft(j, k));
      EXPECT_LT(tb.rlvsft(1, k), tb.rlvsft(npair, k));
      EXPECT_EQ(tb.rexsft(1, k), 0.0);
      EXPECT_EQ(tb.eexsft(npair, k), 1.0);
      // Shells inside the nucleus have a Fermi sea.
      EXPECT_GT(tb.pfrsft(1, k), 0.0);
    }
    // The Coulomb potential of each of the 32 shells is the mean of the table over the shell:
    // the midpoint rule of the lookup on a fine grid, exact on its linear pieces but the few
    // with a corner.
    const CoulombLookup v = coulomb_lookup();
    for (int i = 1; i <= 32; ++i) {
      const double ra = tb.radsft(i - 1), rb = tb.radsft(i);
      const int n = 20000;
      const double h = (rb - ra) / n;
      double mid = 0;
      for (int j = 0; j < n; ++j) mid += v(ra + (j + 0.5) * h);
      mid /= n;
      EXPECT_NEAR(tb.vcosft(i), mid, 1e-10 * std::abs(mid)) << i;
    }
    // Flavours not in use repeat the main one; the central values by mass number.
    EXPECT_EQ(tb.rhosfj(5, 5, 1), tb.rhosfj(5, 1, 1));
    EXPECT_EQ(tb.rhosfj(5, 6, 2), tb.rhosfj(5, 1, 2));
    EXPECT_EQ(nucgid.rhotab(nu.a), nucgeo.rhocen(s));
    EXPECT_DOUBLE_EQ(nucgid.pfrtab(nu.a),
                     0.197327053 * std::cbrt(0.5 * 29.608813203268074 * nucgeo.rhocen(s)));
    EXPECT_GT(nucgeo.rhoave(s), 0.0);
    EXPECT_LT(nucgeo.rhoave(s), nucgeo.rhocen(s));
    // The barrier top lies at or outside the nuclear surface.
    EXPECT_GE(nucsft.ivcomx(s), 16);
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  for (const char* warning :
       {" *** Inconsistent Fermi energy:", " *** Ekfchk,Ekfjnc:", " **** ABTAR, AITEST",
        " VCOUL(0)", " *** Setrmx error", " *** Ncrrn, Ncurr"}) {
    EXPECT_EQ(err.find(warning), std::string::npos) << err;
  }
}

TEST_F(IsotopeLaterStages, ShellsBeyondTheKindRadiusHoldNoNucleonsOfThatKind) {
  prepare(56, 26);
  const int s = 2;
  // Protons end well inside the total radius.
  nucgeo.rdttnc(1, s) = nucgeo.radtot(s) - 1.5;
  later_stages();
  const auto& tb = isotope_tables;
  int beyond = 0;
  for (int i = 1; i <= 16; ++i) {
    if (tb.radsft(i - 1) < nucgeo.rdttnc(1, s)) continue;
    ++beyond;
    EXPECT_EQ(tb.rhosfj(i, 1, 1), 0.0);
    EXPECT_EQ(tb.rhisfj(i, 1), tb.rhisfj(i - 1, 1));
    EXPECT_GT(tb.rhosfj(i, 1, 2), 0.0);
    // A shell of the tail keeps its potential; its Fermi sea is empty where the potential
    // cannot hold one.
    const double ekf = -tb.vposft(i, 1) - nucsft.bnvpsf(1, s) - tb.vcosft(i);
    if (ekf < 0) { EXPECT_EQ(tb.pfrsft(i, 1), 0.0); }
  }
  EXPECT_GT(beyond, 0);
  EXPECT_NEAR(tb.rhisfj(16, 1), 26.0, 1e-9);
  EXPECT_EQ(nucpot.vpedge(1, s), fvposf(nucgeo.radtot(s), 1));
  EXPECT_GE(tb.rlvsft(tb.izpair, 1), nucgeo.rdttnc(1, s));
}

TEST_F(IsotopeLaterStages, LightNucleiTakeTheFermiGasRule) {
  // Deuterium: one unpaired level of each kind at the Fermi level.
  prepare(2, 1);
  later_stages();
  EXPECT_EQ(isotope_tables.izpair, 1);
  EXPECT_EQ(isotope_tables.inpair, 1);
  EXPECT_EQ(isotope_tables.elvsft(1, 1), 0.0);
  EXPECT_EQ(isotope_tables.elvsft(1, 2), 0.0);
  EXPECT_TRUE(wstoap_state.lflvsu);
  EXPECT_FALSE(wstoap_state.leqsbu);
}

TEST_F(IsotopeLaterStages, UnboundSetCopiesTheBoundOneOrComputesItsOwn) {
  prepare(56, 26);
  const int s = 2;
  wstoap_unbound_potential(-15);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(nucpot.evrdmx(k, s), nucsft.evsfmx(k, s));
    EXPECT_EQ(nucpot.spunrd(k, s), nucpot.spauni(k, s));
    EXPECT_EQ(nucpot.ravprd(k), nucsft.ravpsf(k, s));
    EXPECT_EQ(incpot.kflgnp(k), incpot.iflgnp(k));
    EXPECT_EQ(ftmrad(2.0, k), 1.0);
  }
  EXPECT_EQ(ncdnvp.jbouvp, 1);
  EXPECT_EQ(ncdnvp.jrhodn, 1);

  // An own set of the local-density form: the shape keeps the fraction vpsfv2 at the total
  // radius, and the outer radius lies bnddst A^(1/3) beyond the kind radius.
  prepare(56, 26);
  incpot.laprad(1) = incpot.laprad(2) = true;
  const double rdt[2] = {nucgeo.rdttnc(1, s), nucgeo.rdttnc(2, s)};
  wstoap_unbound_potential(-15);
  for (int k = 1; k <= 2; ++k) {
    const double a = nucpot.eaprad(k, s), c = nucpot.ecprad(k, s);
    EXPECT_NEAR((1 + std::cosh(c / a)) / (std::cosh(c / a) + std::cosh(nucgeo.radtot(s) / a)),
                wstoap_state.vpsfv2, 1e-7);
    EXPECT_NEAR(nucpot.ravprd(k), std::cbrt(56.0) + rdt[k - 1], 1e-12);
    EXPECT_EQ(nucgeo.rdttnc(k, s), rdt[k - 1]);
    const double e = nucpot.evrdmx(k, s), m = nucdat.amnucl(k);
    EXPECT_NEAR(nucpot.pvrdmx(k, s), std::sqrt(e * (e + 2 * m)), 1e-15);
    // The unbound potential at the Fermi level keeps the central Fermi energy.
    EXPECT_GT(e, 0.0);
  }
}

TEST_F(IsotopeLaterStages, JointOptionsOfTheUnboundSet) {
  struct Case {
    int kp, kn;
    bool stops;
  };
  for (const Case c : {Case{632, 332, true}, Case{332, 632, false}}) {
    SCOPED_TRACE(c.kp);
    prepare(40, 20);
    incpot.laprad(1) = incpot.laprad(2) = true;
    incpot.kflgnp(1) = c.kp;
    incpot.kflgnp(2) = c.kn;
    int status = 0;
    const std::string err = stop_of([] { wstoap_unbound_potential(-15); }, status);
    EXPECT_NE(err.find(" *** Inconsistent p/n pot. option ***"), std::string::npos) << err;
    EXPECT_EQ(status != 0, c.stops);
    EXPECT_EQ(err.find("KFLGNP") != std::string::npos, c.stops) << err;
    std::remove("fort.15");
  }
  // The symmetrised Woods-Saxon form of the protons reaches its outer radius at the fraction
  // 0.25 B / |V0| of its central depth.
  const double a = nucpot.eaprad(1, 2), cc = nucpot.ecprad(1, 2);
  const double ch = std::cosh(cc / a);
  const double frac = (1 + ch) / (ch + std::cosh(nucpot.ravprd(1) / a));
  const double v0 = nucpot.evrdmx(1, 2) + nucsft.bnvpsf(1, 2) + nucgeo.vcoucn(2);
  EXPECT_NEAR(frac, std::min(0.25 * nucsft.bnvpsf(1, 2) / v0, 0.05), 1e-12);
}

TEST_F(IsotopeLaterStages, UnboundRadialForms) {
  prepare(56, 26);
  const int s = 2;
  auto& v = nucpot;
  v.ecprad(2, s) = 4.5;
  v.eaprad(2, s) = 0.6;
  v.veprad(2) = -0.05;
  v.ravprd(2) = 9.0;
  nucsft.bnvpsf(2, s) = 0.008;
  nucgeo.rdttnc(2, s) = 6.0;
  const double rt = 6.0, rp = 9.0;
  // Symmetrised Woods-Saxon form with given a and c: no cut, no binding offset.
  incpot.kflgnp(2) = -332;
  EXPECT_NEAR(fvpesf(0, 2), -0.05 * std::tanh(4.5 / 1.2), 1e-15);
  EXPECT_LT(fvpesf(12, 2), 0.0);
  for (const int form : {432, 532}) {
    SCOPED_TRACE(form);
    incpot.kflgnp(2) = form;
    // Continuous at the kind radius, tapered linearly to zero at the outer radius.
    EXPECT_NEAR(fvpesf(rt - 1e-9, 2), fvpesf(rt + 1e-9, 2), 1e-9);
    EXPECT_NEAR(fvpesf(0.5 * (rt + rp), 2), 0.5 * fvpesf(rt, 2), 1e-14);
    EXPECT_EQ(fvpesf(rp, 2), 0.0);
    EXPECT_EQ(fvpesf(rp + 3, 2), 0.0);
  }
  // The selectors and the kind radius are put back, also with the own unbound flavour.
  incpot.lnptun = true;
  ncdnvp.jrhodn = 3;
  ncdnvp.jnrhvp = 1;
  ncdnvp.jbouvp = 1;
  (void)fvpesf(2.0, 2);
  EXPECT_EQ(ncdnvp.jrhodn, 3);
  EXPECT_EQ(ncdnvp.jnrhvp, 1);
  EXPECT_EQ(ncdnvp.jbouvp, 1);
  EXPECT_EQ(nucgeo.rdttnc(2, s), rt);
  // The ratio beyond 0.98 of the bound outer radius is the ratio there.
  incpot.lnptun = false;
  incpot.laprad(2) = true;
  const double bound = 0.98 * nucsft.ravpsf(2, s);
  EXPECT_EQ(ftmrad(bound + 5, 2), ftmrad(bound, 2));
  EXPECT_EQ(ftmrad(std::nan(""), 2), ftmrad(bound, 2));
}

TEST_F(IsotopeLaterStages, ShellMeansOfBothPotentialsEqualTheirNamedIntegrals) {
  // Bit for bit the two line means of fvvpsf and fvvesf, on shell-model and symmetrised-Fermi
  // nuclei, over shells inside the nucleus, across the kind radius and the cut radii, beyond
  // them and of zero width, as line and as volume means: with the unbound form on the same
  // density, on the point density (lnptun), and with another cut radius and a far deeper
  // well, whose walk leaves the bound one.
  struct Nucleus {
    int a, z;
  };
  auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  auto named = [](double (*f)(double&), double ra, double rb) {
    return 1e-5 * flgaus(f, ra, rb, 1e-8, 2, 0) / (rb - ra);
  };
  for (const Nucleus nu : {Nucleus{12, 6}, Nucleus{13, 6}, Nucleus{56, 26}}) {
    prepare(nu.a, nu.z);
    wstoap_unbound_potential(-15);
    const int s = 2;
    for (const int variant : {0, 1, 2}) {
      incpot.lnptun = variant == 1;
      for (int k = 1; k <= 2; ++k) {
        if (variant == 2) {
          nucpot.ravprd(k) = 1.1 * nucsft.ravpsf(k, s);
          nucpot.pvrdmx(k, s) *= 40;
        }
        const double rc = nucgeo.rdttnc(k, s), cut = nucsft.ravpsf(k, s);
        const double shells[][2] = {{0.0, 0.4 * rc},        {0.5 * rc, 0.6 * rc},
                                    {0.9 * rc, 1.1 * rc},   {0.9 * rc, cut},
                                    {rc, 0.5 * (rc + cut)}, {0.95 * cut, 1.2 * cut},
                                    {1.3 * cut, 1.5 * cut}, {0.7 * rc, 0.7 * rc}};
        for (const bool lexphl : {true, false}) {
          cmws.lexphl = lexphl;
          nucge3.ipwell = k;
          ncdnvp.jrhodn = 1;
          ncdnvp.jnrhvp = k;
          for (const auto& sh : shells) {
            SCOPED_TRACE(testing::Message()
                         << nu.a << " variant " << variant << " kind " << k << " " << lexphl << " ["
                         << sh[0] << ", " << sh[1] << "]");
            double vpo = 0, vpe = 0;
            shell_line_means(sh[0], sh[1], vpo, vpe);
            EXPECT_TRUE(same(vpo, named(fvvpsf, sh[0], sh[1]))) << vpo;
            EXPECT_TRUE(same(vpe, named(fvvesf, sh[0], sh[1]))) << vpe;
          }
        }
      }
    }
  }
}

TEST_F(IsotopeLaterStages, ShellTotalsEqualTheirNamedIntegrals) {
  // Bit for bit: the Laplacian integrals of a shell over both density sets in use, and the
  // nuclear averages of the density, Fermi momentum and Fermi energy in both forms, on
  // shell-model nuclei with as many and with more neutrons than protons and on a
  // symmetrised-Fermi one.
  struct Nucleus {
    int a, z;
  };
  auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  auto named = [](double (*f)(double&), double ra, double rb) {
    return 1e-5 * flgaus(f, ra, rb, 1e-10, 2, 0);
  };
  for (const Nucleus nu : {Nucleus{12, 6}, Nucleus{13, 6}, Nucleus{56, 26}}) {
    SCOPED_TRACE(nu.a);
    prepare(nu.a, nu.z);
    wstoap_unbound_potential(-15);
    wstoap_radial_shells(-15);
    const int s = 2;
    cmws.lexphl = false;
    const double rc = nucgeo.rdttnc(1, s);
    for (const int set : {1, 6}) {
      if (set == 6 && !incpot.lrhfl3(s)) continue;
      ncdnvp.jrhodn = set;
      for (const int k : {1, 2}) {
        ncdnvp.jnrhvp = k;
        // The last shell lies where the oscillator's exponentials fall into the subnormals.
        for (const double ra : {0.0, 0.5 * rc, 0.97 * rc, 1.4 * rc, 47.5}) {
          const double rb = ra + 0.2;
          EXPECT_TRUE(same(shell_laplacian_integral(ra, rb, false), named(fllppn, ra, rb)));
          EXPECT_TRUE(same(shell_laplacian_integral(ra, rb, true), named(fllspn, ra, rb)));
        }
      }
    }
    for (const bool ltrasp : {true, false}) {
      wstoap_shell_totals(ltrasp, -15);
      ncdnvp.jrhodn = 1;
      const double r00 = cmws.r00, radtot = nucgeo.radtot(s);
      if (ltrasp) {
        EXPECT_TRUE(same(nucgeo.rhoave(s), named(fcolsf, 0, r00) / radtot));
        EXPECT_TRUE(same(nucgeo.pfrave(s), named(fpfcav, 0, r00)));
        EXPECT_TRUE(same(nucgeo.ekfave(s), named(fefcav, 0, r00)));
      } else {
        EXPECT_TRUE(same(nucgeo.rhoave(s), named(frhave, 0, r00)));
        EXPECT_TRUE(same(nucgeo.pfrave(s), named(fpfrav, 0, r00)));
        EXPECT_TRUE(same(nucgeo.ekfave(s), named(fekfav, 0, r00)));
      }
    }
  }
}

TEST_F(IsotopeLaterStages, LaplacianOfTheSquaredDensity) {
  prepare(56, 26);
  // Different proton and neutron profiles.
  ncdnvp.rhcpsf(2, 1) = 4.6;
  ncdnvp.rhapsf(2, 1) = 0.62;
  ncdnvp.jrhodn = 1;
  for (const double r : {0.0, 1.0, 3.5, 4.4, 6.0}) {
    const double rho = frhosf(r), d = frhppn(r, 1) + frhppn(r, 2);
    const double lap = flapsf(r);
    EXPECT_NEAR(flpssf(r), 2 * rho * lap + 2 * d * d, 1e-14) << r;
  }
}

TEST_F(IsotopeLaterStages, FinalTestsPrintSixBlocksAndResetTheSlot) {
  const int ia[] = {56}, iz[] = {26}, ii[] = {30};
  addrcm.kblnkl = 2000;
  addrcm.kisbgn = addrcm.kislst = 0;
  nucpot.vptbpr.fill(0);
  bool lrdhlp = false;
  wstoap(1, ia, iz, ii, false, lrdhlp, true, 1);
  rt::close_all_units();
  const std::string out = slurp("wstoap.out");
  const char* titles[] = {
      " *** Proton 100 MeV, potential test ***",      " *** Proton Fermi level, potential test ***",
      " *** Proton -20 MeV, potential test ***",      " *** Neutron 100 MeV, potential test ***",
      " *** Neutron Fermi level, potential test ***", " *** Neutron -20 MeV, potential test ***"};
  std::size_t at = 0;
  for (const char* title : titles) {
    const std::size_t t = out.find(std::string("\n\n") + title + "\n", at);
    ASSERT_NE(t, std::string::npos) << title;
    // One record of 32 index/value pairs.
    const std::size_t b = out.find('\n', t + 2) + 1;
    std::string rec = out.substr(b, out.find('\n', b) - b);
    int n = 0;
    double x;
    char* p = rec.data();
    char* end;
    while ((x = std::strtod(p, &end)), end != p) {
      if (n % 2 == 0) { EXPECT_EQ(x, n / 2 + 1); }
      ++n;
      p = end;
    }
    EXPECT_EQ(n, 64) << title;
    at = b;
  }
  // After the isotope the slot and the test nucleon hold sentinels.
  EXPECT_EQ(nucsft.bparvp(1), -1e30);
  EXPECT_EQ(nucgeo.radtot(2), -1e30);
  EXPECT_EQ(nucgeo.bnenrg(1, 2), -1e30);
  EXPECT_EQ(nucsft.vcoumx(2), -1e30);
  EXPECT_EQ(ncsfta.nsfrht(2), -100000);
  EXPECT_EQ(nucpot.spauni(1, 2), -1e30);
  EXPECT_EQ(nucge2.ekecon, -1e30);
  EXPECT_EQ(nucge2.radpro, -1e30);
  EXPECT_EQ(nucge3.bndpot, -1e30);
  EXPECT_FALSE(ncdnvp.lshmdu);
  EXPECT_GT(ncsfta.kasftb(30), 2000);
}

TEST_F(IsotopeLaterStages, WithoutListingOnlyTheFirstTestRuns) {
  const int ia[] = {16}, iz[] = {8}, ii[] = {31};
  addrcm.kblnkl = 2000;
  addrcm.kisbgn = addrcm.kislst = 0;
  nucpot.vptbpr.fill(0);
  bool lrdhlp = false;
  wstoap(1, ia, iz, ii, false, lrdhlp, true, -15);
  rt::close_all_units();
  EXPECT_FALSE(std::ifstream("wstoap.out").good());
  // The 100 MeV proton of test 1 feels the attractive nucleus in the first shell.
  EXPECT_LT(nucpot.vptbpr(1), 0.0);
  EXPECT_EQ(nucge2.ekecon, -1e30);
  // A later call resets slot 1 only.
  nucgeo.radtot(2) = 3.0;
  wstoap(1, ia, iz, ii, false, lrdhlp, true, -15);
  EXPECT_EQ(nucgeo.radtot(1), -1e30);
  EXPECT_EQ(nucgeo.radtot(2), 3.0);
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  EXPECT_EQ(err.find(" *** Inconsistent Fermi energy:"), std::string::npos) << err;
}

TEST_F(IsotopeLaterStages, TestNucleonRadius) {
  struct Case {
    bool l1, l2;
    int irhfl1;
    double radpro;
  };
  for (const Case c :
       {Case{false, false, 1, 1.75}, Case{false, false, 5, 0.875}, Case{false, false, 15, 0.875},
        Case{false, false, -5, 1.75}, Case{true, false, 1, 0.875}, Case{false, true, 0, 0.875}}) {
    incpot.lrhfl1(2) = c.l1;
    incpot.lrhfl2(2) = c.l2;
    incpot.irhfl1 = c.irhfl1;
    EXPECT_EQ(wstoap_test_radius(2), c.radpro) << c.irhfl1;
  }
}

// The folded (7xx) and the symmetrised-Fermi density-dependent (6xx) forms of the unbound
// potential, which no card selects: each reproduces the central depths of the unbound set, and
// the second passes through 1.000001 times the edge values.  (The range search of the
// density-dependent way is tested on conditions that have a root.)
TEST_F(IsotopeLaterStages, FoldedAndDensityDependentUnboundPotentials) {
  for (const int opt : {700, 600}) {
    SCOPED_TRACE(opt);
    prepare(56, 26);
    const int s = 2;
    incpot.kvpsws.fill(1);
    for (int k = 1; k <= 2; ++k) incpot.kflgnp(k) = incpot.iflgnp(k) = opt;
    wstoap_unbound_potential(-15);
    auto& d = ncdnvp;
    d.jbouvp = 2; // the folded form takes its unfolded density set from the set selected
    const double v0p = -nucpot.evrdmx(1, s) - nucsft.bnvpsf(1, s) - nucgeo.vcoucn(s);
    const double v0n = -nucpot.evrdmx(2, s) - nucsft.bnvpsf(2, s);
    EXPECT_NEAR(fvpesf(0, 1), v0p, 1e-9 * std::abs(v0p));
    EXPECT_NEAR(fvpesf(0, 2), v0n, 1e-9 * std::abs(v0n));
    if (opt == 600) {
      for (int k = 1; k <= 2; ++k) {
        EXPECT_NEAR(-fvpesf(d.vprdsf(k, 2), k), d.vpedsf(k, 2), 1e-9 * std::abs(v0p));
        EXPECT_NEAR(d.vpedsf(k, 2),
                    1.000001 * (k == 1 ? nucsft.zbourd(s) * fvcoul(d.vprdsf(1, 2)) : 0.0) +
                        1.000001 * nucsft.bnvpsf(k, s),
                    1e-12);
      }
    }
  }
}

TEST_F(IsotopeLaterStages, OpenCasesStopNamingTheQuantity) {
  struct Case {
    const char* what;
    void (*spoil)();
    void (*stage)();
  };
  const Case cases[] = {
      {"RAVCOU", [] { nucsft.ravcou = 0.5 * nucsft.ravpot(2); }, [] { wstoap_radial_shells(-15); }},
      {"RAVPOT",
       [] {
         nucsft.ravpsf(1, 2) = nucsft.ravpsf(2, 2) = 1.0;
         incpot.lrhfl2(2) = false;
       },
       [] { wstoap_radial_shells(-15); }},
      {"ZERO-NUCLEON-SUM",
       [] {
         wstoap_radial_shells(-15);
         nucgeo.rdttnc(1, 2) = 0.0;
         incpot.lrhfl2(2) = false;
       },
       [] { wstoap_shell_totals(true, -15); }},
      {"LEVELS-BEYOND-TABLES-FOR-A=300-Z=115",
       [] {
         resnuc.ibtar = 300;
         resnuc.ichtar = 115;
       },
       [] { wstoap_levels(-15); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(40, 20);
    wstoap_unbound_potential(-15);
    c.spoil();
    int status = 0;
    const std::string err = stop_of(c.stage, status);
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("WSTOAP"), std::string::npos) << err;
    EXPECT_NE(err.find(c.what), std::string::npos) << err;
    std::remove("fort.15");
  }
}

} // namespace
} // namespace voran
