// Interpolation of the cross-section tables with the photon suppression factors, and the Monte
// Carlo initialisation: grids, table sizes, listings, process selection and the largest cross
// section.
#include <cmath>

#include "cross_section_support.hpp"
#include "photohadron/hard.hpp"
#include "records/pohrcs.hpp"
#include "records/pohtab.hpp"
#include "records/powght.hpp"

namespace voran::test {
namespace {

struct CsintTest : CrossSectionTest {
  // Two hand-made columns at 10 and 100 GeV, and the hard tables of the pair a, b up to 1 TeV
  // (the interpolation takes the hard parts from them).
  void two_columns(int a = 2212, int b = 2212) {
    collide(a, b, 1000.0);
    pohtab.ih_ecm_up(1) = 4;
    wkt_harmci(1, 1000.0);
    potabl.isimax = 2;
    potabl.sigecm(1, 1) = 10.0;
    potabl.sigecm(1, 2) = 100.0;
    for (int q = 1; q <= 80; ++q) {
      potabl.sigtab(1, q, 1) = 1.0 + q;
      potabl.sigtab(1, q, 2) = 3.0 + 2.0 * q;
    }
  }
};

TEST_F(CsintTest, HadronsInterpolateInTheLogarithmOfTheEnergy) {
  two_columns();
  struct Case {
    double ecm, fac2;
  };
  for (const Case c : {Case{100.0, 1.0}, Case{10.0, 0.0}, Case{std::sqrt(1000.0), 0.5},
                       Case{5.0, std::log(0.5) / std::log(10.0)}}) {
    wkt_csint(1, 2212, 2212, -1, -1, c.ecm, 0.0, 0.0);
    auto in = [&](int q) { return (1 - c.fac2) * (1.0 + q) + c.fac2 * (3.0 + 2.0 * q); };
    const auto& x = pocsec;
    SCOPED_TRACE(c.ecm);
    EXPECT_NEAR(x.sigela, in(2), 1e-12);
    EXPECT_NEAR(x.sigine, in(28), 1e-12); // no direct part for hadrons
    EXPECT_NEAR(x.sigtot, in(28) + in(2), 1e-12);
    EXPECT_NEAR(x.sigvm(2, 3), in(3 + 10 + 3), 1e-12);
    EXPECT_NEAR(x.slovm(2, 3), in(40 + 4 + 2), 1e-12);
    EXPECT_NEAR(x.sighsd(2), in(33), 1e-12);
    EXPECT_NEAR(x.sigdpo(4), in(68), 1e-12);
    EXPECT_NEAR(x.sloel, in(39), 1e-12);
    EXPECT_EQ(x.sigdir, 0.0);
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(x.fsup(k), 1.0);
      EXPECT_EQ(x.fsud(k), 1.0);
      EXPECT_EQ(x.fsuh(k), 1.0);
    }
    EXPECT_EQ(x.ecmfil, c.ecm);
  }
}

TEST_F(CsintTest, RepeatedCallReturnsAtOnceWhateverTheHelicities) {
  two_columns(22, 2212);
  wkt_csint(1, 22, 2212, -1, -1, 30.0, 0.5, 0.0);
  const double tot = pocsec.sigtot;
  potabl.sigtab(1, 1, 1) = 1e6;
  potabl.sigtab(1, 28, 1) = 1e6;
  wkt_csint(1, 22, 2212, 1, -1, 30.0, 0.5, 0.0);
  EXPECT_EQ(pocsec.sigtot, tot);
  wkt_csint(1, 22, 2212, -1, -1, 30.0, 0.6, 0.0);
  EXPECT_NE(pocsec.sigtot, tot);
}

TEST_F(CsintTest, RealPhotonIsNotSuppressedAndAVirtualOneIs) {
  two_columns(22, 2212);
  wkt_csint(1, 22, 2212, -1, -1, 30.0, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(pocsec.fsup(1), 1.0);
  EXPECT_DOUBLE_EQ(pocsec.fsud(1), 1.0);
  EXPECT_EQ(pocsec.fsuh(1), 1.0);
  EXPECT_EQ(pocsec.fsup(2), 1.0);
  // Transverse photon of 2 GeV^2: the total is suppressed, diffraction is not.
  wkt_csint(1, 22, 2212, 1, -1, 30.0, 2.0, 0.0);
  const double ft = pocsec.fsup(1);
  EXPECT_LT(ft, 0.5);
  EXPECT_EQ(pocsec.fsud(1), 1.0);
  // Both helicities together: more than transverse alone; diffraction then suppressed too.
  wkt_csint(1, 22, 2212, -1, -1, 30.0, 2.01, 0.0);
  EXPECT_GT(pocsec.fsup(1), ft);
  EXPECT_LT(pocsec.fsud(1), 1.0);
  EXPECT_GT(pocsec.fsud(1), 0.0);
  // Helicity 2 and more: no soft cross section at all.
  wkt_csint(1, 22, 2212, 2, -1, 30.0, 2.02, 0.0);
  EXPECT_EQ(pocsec.fsup(1), 0.0);
  EXPECT_EQ(pocsec.sigela, 0.0);
}

TEST_F(CsintTest, VirtualPhotonSuppressesEachProcessByItsPhotonVertices) {
  two_columns(22, 2212);
  wkt_csint(1, 22, 2212, -1, -1, 100.0, 3.0, 0.0);
  const auto& x = pocsec;
  const double fp = x.fsup(1), fd = x.fsud(1), fh = x.fsuh(1);
  ASSERT_LT(fp, 1.0);
  ASSERT_LT(fd, 1.0);
  auto col = [](int q) { return 3.0 + 2.0 * q; }; // column 2 at its own energy
  // The direct processes of the photon (side 1) leave the soft-suppressed inelastic part and
  // come back with the suppression of a point-like photon; the proton side has none.
  const auto& h = pohrcs.hsig;
  const double srh1 = h(10) + h(11), srh2 = h(12) + h(13), dih = h(14);
  EXPECT_GT(srh1, 0.0);
  EXPECT_EQ(srh2, 0.0);
  EXPECT_EQ(dih, 0.0);
  EXPECT_NEAR(x.sigdir, srh1 * fh, 1e-12 * srh1);
  EXPECT_NEAR(x.sigtot, (col(28) - srh1) * fp + x.sigdir + col(2) * fp, 1e-12);
  EXPECT_NEAR(x.sigvm(1, 1), col(9) * fp * fp, 1e-12); // two photon couplings
  EXPECT_NEAR(x.siglsd(1), col(30) * fp * fd, 1e-12);  // the photon dissociates
  EXPECT_NEAR(x.siglsd(2), col(31) * fp * fp, 1e-12);  // the proton dissociates
  EXPECT_NEAR(x.sigldd, col(34) * fp * fp * fd, 1e-12);
  EXPECT_NEAR(x.sig1ha, col(38), 1e-12); // hard part without suppression
  EXPECT_EQ(x.sloel, col(39));
}

TEST_F(CsintTest, ResolvedHardOptionIsRefusedInMinimumBiasRuns) {
  two_columns();
  pomdls.ipamdl(115) = 1;
  poinou.lpri = 5;
  bool fatal = false;
  int status = 0;
  auto out = printed([] { wkt_csint(1, 2212, 2212, -1, -1, 30.0, 0.0, 0.0); }, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(count_containing(out, " WKT_CSINT: option not supported yet"), 1);
}

TEST_F(CsintTest, SingleColumnServesEveryEnergyAndHighEnergiesAreReported) {
  two_columns();
  potabl.isimax = 1;
  for (double e : {3.0, 10.0, 500.0}) {
    wkt_csint(1, 2212, 2212, -1, -1, e, 0.0, 0.0);
    EXPECT_EQ(pocsec.sigela, 3.0) << e;
  }
  potabl.isimax = 2;
  poinou.lpri = 5;
  auto out = printed([] { wkt_csint(1, 2212, 2212, -1, -1, 1000.0, 0.0, 0.0); });
  EXPECT_EQ(count_containing(out, " WKT_CSINT: too high energy"), 1);
  EXPECT_NEAR(pocsec.sigela, -3.0 + 2.0 * 7.0, 1e-12); // fac2 = 2
}

struct McIniTest : CrossSectionTest {
  // The stand-alone set-up: beams in the collision record, the parameter set, then the tables.
  std::vector<std::string> run(int a, int b, double ecm, bool* fatal = nullptr,
                               int* status = nullptr) {
    collide(a, b, ecm);
    return printed([] { wkt_mcini(); }, fatal, status);
  }
};

TEST_F(McIniTest, LowEnergyCapsTheGrids) {
  run(2212, 2212, 8.0);
  EXPECT_EQ(poprob.ieemax, 5);
  EXPECT_EQ(potabl.isimax, 5);
  EXPECT_EQ(pohtab.ih_ecm_up(1), 5);
  EXPECT_EQ(poprob.imax, 5);
  EXPECT_DOUBLE_EQ(potabl.sigecm(1, 1), 5.0);
  EXPECT_NEAR(potabl.sigecm(1, 5), 8.008, 1e-12);
  EXPECT_EQ(pogcms.ifpap(2), 2212); // the pair is back after the pomeron combinations
  EXPECT_GT(powght.siggen(4), 0.0);
}

TEST_F(McIniTest, BelowFiveGeVTheGridsStartAtTwoAndAHalf) {
  run(2212, 2212, 4.0);
  const int n = poprob.ieemax;
  EXPECT_DOUBLE_EQ(potabl.sigecm(1, 1), 2.5);
  EXPECT_NEAR(potabl.sigecm(1, n), 4.004, 1e-12);
  for (int ip = 2; ip <= 4; ++ip) {
    EXPECT_DOUBLE_EQ(potabl.sigecm(ip, 1), 2.5) << ip;
    EXPECT_NEAR(potabl.sigecm(ip, n), 3.6036, 1e-12) << ip;
    for (int ie = 2; ie <= n; ++ie)
      EXPECT_NEAR(std::log(potabl.sigecm(ip, ie) / potabl.sigecm(ip, ie - 1)),
                  std::log(3.6036 / 2.5) / (n - 1), 1e-12);
  }
}

TEST_F(McIniTest, HardCutNumberFollowsTheCutOff) {
  struct Case {
    double ecm;
    int kmax;
  };
  for (const Case c : {Case{100.0, 19}, Case{200.0, 20}}) {
    SCOPED_TRACE(c.ecm);
    reset_cross_sections();
    reset_photohadron();
    init_without_cards();
    run(2212, 2212, c.ecm);
    // The cut number is bounded by the energy over twice the cut-off the set-up holds (2.5 GeV)
    // and by 20.
    EXPECT_EQ(poprob.kmax, c.kmax);
    EXPECT_EQ(poprob.imax, 20);
    EXPECT_EQ(poprob.ieemax, 20);
    // The hard table of the collision starts at 2.05 times the energy-dependent cut-off of the
    // lowest table energy and ends at the collision energy.
    const double e0 = pomdls.parmdl(19);
    EXPECT_NEAR(pohtab.hecm_tab(1, 1), 2.05 * wkt_ptcut(e0, 1), 1e-12);
    EXPECT_NEAR(pohtab.hecm_tab(pohtab.ih_ecm_up(1), 1), c.ecm, 1e-9 * c.ecm);
    // The interpolation leaves the cut-off of its energy behind, above the base value.
    wkt_harint(1, c.ecm, 0.0, 0.0, 0, 16, 3, 4, 1);
    EXPECT_EQ(pocut1.ptcut(1), wkt_ptcut(c.ecm, 1));
    EXPECT_GT(pocut1.ptcut(1), 2.5);
  }
}

TEST_F(McIniTest, LargestCrossSectionIsTheSelectedProcessesAtTheirPeak) {
  run(2212, 2212, 50.0);
  // Non-diffractive and diffractive processes are on, elastic scattering off by default.
  double best = 0;
  for (int ie = 1; ie <= poprob.ieemax; ++ie) {
    wkt_csint(1, 2212, 2212, -1, -1, potabl.sigecm(1, ie), 0.0, 0.0);
    best = std::max(best, pocsec.sigtot - pocsec.sigela);
  }
  EXPECT_NEAR(powght.siggen(4), best, 1e-9 * best);
}

TEST_F(McIniTest, HardScatteringOnlyTabulatesTheCollisionAlone) {
  pomdls.iswmdl(2) = 0;
  poprcs.ipron(8, 1) = 0;
  poinou.lpri = 5;
  bool fatal = false;
  auto out = run(2212, 2212, 50.0, &fatal);
  EXPECT_FALSE(fatal);
  EXPECT_EQ(count_containing(out, "WARNING: generation of hard scatterings only!"), 1);
  for (int k = 2; k <= 7; ++k) EXPECT_EQ(poprcs.ipron(k, 1), 0);
  for (int ip = 2; ip <= 4; ++ip) {
    EXPECT_EQ(potabl.sigecm(ip, 1), 0.0) << ip; // no pomeron combination was tabulated
    EXPECT_EQ(pohtab.hecm_tab(1, ip), 0.0) << ip;
  }
  // The largest cross section is the resolved hard part of the collision at its peak, and it
  // grows with the energy.
  double best = 0.0;
  for (int ie = 1; ie <= poprob.ieemax; ++ie) best = std::max(best, potabl.sigtab(1, 58, ie));
  EXPECT_GT(best, 0.0);
  EXPECT_EQ(powght.siggen(4), best);
  EXPECT_EQ(potabl.sigtab(1, 58, poprob.ieemax), best);
}

TEST_F(McIniTest, HardScatteringOnlyWithEveryHardProcessOffStops) {
  pomdls.iswmdl(2) = 0;
  for (int m = -1; m <= 16; ++m) pohrcs.mh_pro_on(m, 1) = 0;
  poinou.lpri = 5;
  bool fatal = false;
  int status = 0;
  auto out = run(2212, 2212, 50.0, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(powght.siggen(4), 0.0);
  EXPECT_EQ(count_containing(out, " WKT_MCINI:ERROR: selected processes have vanishing x-section"),
            1);
}

TEST_F(McIniTest, VirtualPhotonsListNoTablesUnlessAsked) {
  poinou.lpri = 5;
  wkt_setpar(1, 22, 0, 0.5);
  wkt_setpar(2, 2212, 0, 0.0);
  pogcms.ecm = 30.0;
  printed([] { wkt_fitpar(1); });
  const char* title = "Table of total cross sections (mb) for particle combination";
  auto out = printed([] { wkt_mcini(); });
  EXPECT_EQ(count_containing(out, title), 0);
  EXPECT_EQ(count_containing(out, "max. cross section (mb)"), 1);
  EXPECT_GT(potabl.sigtab(1, 3, 1), 0.0); // quasi-elastic vector mesons of the photon
  podebg.ideb(62) = 3;                    // every combination
  out = printed([] { wkt_mcini(); });
  EXPECT_EQ(count_containing(out, title), 4);
}

TEST_F(McIniTest, AllProcessesOffStopsWithVanishingCrossSection) {
  for (int k = 1; k <= 8; ++k) poprcs.ipron(k, 1) = 0;
  poinou.lpri = 5;
  bool fatal = false;
  int status = 0;
  auto out = run(2212, 2212, 50.0, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(powght.siggen(4), 0.0);
  EXPECT_EQ(count_containing(out, " WKT_MCINI:ERROR: selected processes have vanishing x-section"),
            1);
}

TEST_F(McIniTest, StandAloneDriverListsTheRangeTablesAndProcesses) {
  poinou.lpri = 5;
  bool fatal = false;
  auto out = run(2212, 2212, 200.0, &fatal);
  EXPECT_FALSE(fatal);
  EXPECT_EQ(
      count_containing(out, " WKT_MCINI: selected energy range (SQRT(S))         5.0       200.0"),
      1);
  EXPECT_EQ(count_containing(out, "particle 1 (name,mass,virtuality): "), 1);
  int rows = -1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i].find("Table of total cross sections (mb) for particle combination  1") ==
        std::string::npos)
      continue;
    ASSERT_LT(i + 2, out.size());
    EXPECT_EQ(out[i + 1], "  Ecm    SIGtot  SIGela  SIGine  SIGqel  SIGsd1  SIGsd2  SIGdd");
    rows = 0;
    for (std::size_t j = i + 3; j < out.size() && !out[j].empty() && out[j][1] != 'T'; ++j) ++rows;
  }
  EXPECT_EQ(rows, poprob.ieemax);
  EXPECT_EQ(count_containing(out, "activated processes, cross section"), 1);
  EXPECT_EQ(count_containing(out, "  nondiffr. resolved processes  1    1  1  1"), 1);
  EXPECT_EQ(count_containing(out, "max. cross section (mb)"), 1);
  EXPECT_EQ(count_containing(out, "maximum search (Elow/Eup/Epeak)"), 1);
}

} // namespace
} // namespace voran::test
