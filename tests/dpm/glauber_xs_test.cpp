// Monte-Carlo Glauber cross sections, impact-parameter distributions and their cache file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "dpm/glauber.hpp"
#include "dpm_support.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace {

class DpmGlauber : public ::testing::Test {
protected:
  void SetUp() override { test::reset_dpm_setup(); }
  void TearDown() override { dt_xsglau_reset_cache(); }
  static double at(const Dtglxs::Tab& t, int slot = 1) { return t(1, 1, slot); }
};

TEST_F(DpmGlauber, ProductionOnlyFillsProductionAndACumulativeDistribution) {
  dtglgp.jstatb = 300;
  dt_xsglau(1, 12, 1, 0.0, 0.0, 20.0, 1, 1, -1);
  const Dtglxs& g = dtglxs;
  for (const Dtglxs::Tab* t :
       {&g.xstot, &g.xsela, &g.xsqep, &g.xsqet, &g.xsqe2, &g.xsdel, &g.xsdqe, &g.xetot, &g.xeela,
        &g.xeqep, &g.xeqet, &g.xeqe2, &g.xedel, &g.xedqe})
    EXPECT_EQ(at(*t), 0.0);
  // Proton-carbon production cross section at tens of GeV: measured 222-231 mb. The model's
  // nucleons spread as wide as the charge of carbon and its nucleon-nucleon profile has the
  // width of the elastic slope, which puts it some 7 % above (the optical limit of the same
  // densities gives 242 mb): a band of 15 % around 225 mb.
  EXPECT_GT(at(g.xspro), 0.85 * 225.0);
  EXPECT_LT(at(g.xspro), 1.15 * 225.0);
  EXPECT_GT(at(g.xepro), 0.0);
  EXPECT_LT(at(g.xepro), 0.05 * at(g.xspro));
  const Dtglam& a = dtglam;
  EXPECT_EQ(a.nsiteb, 49);
  EXPECT_EQ(a.nstatb, 300);
  EXPECT_DOUBLE_EQ(a.bmax(1), 2.0 * (1.12 + 2.45));
  EXPECT_DOUBLE_EQ(a.bstep(1), a.bmax(1) / 48);
  EXPECT_DOUBLE_EQ(a.rash(1), 1.12);
  EXPECT_DOUBLE_EQ(a.rbsh(1), 2.45);
  EXPECT_EQ(a.bsite(1, 1, 1, 1), 0.0);
  for (int i = 2; i <= a.nsiteb; ++i) EXPECT_GE(a.bsite(1, 1, 1, i), a.bsite(1, 1, 1, i - 1));
  EXPECT_NEAR(a.bsite(1, 1, 1, a.nsiteb), 1.0, 1e-12);
  // Kinematics of a hadron projectile.
  EXPECT_EQ(g.q2, 0.0001);
  EXPECT_EQ(g.q2g(1), 0.0001);
  EXPECT_DOUBLE_EQ(g.ecmnn(1), 20.0);
  // The distribution ends inside the nucleus' reach: half of the production happens below
  // the sum of the radii.
  const int half = static_cast<int>((1.12 + 2.45) / a.bstep(1)) + 1;
  EXPECT_GT(a.bsite(1, 1, 1, half), 0.5);
}

// A hadron on a single nucleon: the Glauber amplitude is the profile itself, so the total
// cross section is the input one and the elastic one sigma^2 (1 + rho^2)/(16 pi B); there is
// nothing quasi-elastic and the rest is production.
TEST_F(DpmGlauber, SingleNucleonGivesBackTheInputCrossSections) {
  dtglgp.lprod = false;
  dtglgp.jstatb = 5;
  dtglgp.jbinsb = 50;
  dt_xsglau(1, 1, 1, 0.0, 0.0, 20.0, 1, 1, -1);
  const Dtglxs& g = dtglxs;
  const double sig = dtglam.sigsh * 10.0, rho = dtglam.rosh, bsl = g.bslope * 0.38938;
  EXPECT_DOUBLE_EQ(bsl / 0.38938, 8.5 * (1.0 + 0.065 * std::log(400.0)));
  EXPECT_NEAR(rho, -0.63 + 0.175 * std::log(20.0), 1e-12);
  EXPECT_NEAR(at(g.xstot), sig, 0.01 * sig);
  const double sel = sig * sig * (1.0 + rho * rho) / (16.0 * std::numbers::pi * bsl);
  EXPECT_NEAR(at(g.xsela), sel, 0.02 * sel);
  EXPECT_EQ(at(g.xsqep), 0.0);
  EXPECT_EQ(at(g.xsqet), 0.0);
  EXPECT_EQ(at(g.xsqe2), 0.0);
  EXPECT_NEAR(at(g.xstot) - at(g.xsela) - at(g.xspro), 0.0, 0.02 * sig);
}

TEST_F(DpmGlauber, NucleusCrossSectionsAreOrdered) {
  dtglgp.lprod = false;
  dtglgp.jstatb = 100;
  struct Case {
    int na, nb;
  } cases[] = {{1, 12}, {12, 12}, {4, 27}};
  for (const Case& c : cases) {
    dt_xsglau(c.na, c.nb, 1, 0.0, 0.0, 30.0, 1, 1, -1);
    const Dtglxs& g = dtglxs;
    const double tot = at(g.xstot), ela = at(g.xsela), ine = tot - ela;
    const double pro = at(g.xspro);
    EXPECT_GT(ela, 0.0);
    EXPECT_LT(ine, tot);
    EXPECT_GT(pro, 0.0);
    EXPECT_LE(pro, ine * 1.01) << c.na << " on " << c.nb;
    EXPECT_GT(at(g.xsqep), 0.0);
    if (c.na == 1) {
      EXPECT_EQ(at(g.xsqet), 0.0);
      EXPECT_EQ(at(g.xsqe2), 0.0);
    }
    // The quasi-elastic channels close the gap between inelastic and production.
    const double qel = at(g.xsqep) + at(g.xsqet) + at(g.xsqe2);
    EXPECT_NEAR(ine - qel, pro, 0.03 * pro + 5.0 * at(g.xepro)) << c.na << " on " << c.nb;
  }
}

TEST_F(DpmGlauber, TwoChannelDiffractionForAHadronOnANucleus) {
  dtglgp.lprod = false;
  dtglgp.jstatb = 60;
  dtdiha.dibeta = 0.0;
  std::vector<std::string> lines =
      test::dpm_printed([] { dt_xsglau(1, 12, 13, 0.0, 0.0, 20.0, 1, 1, -1); });
  EXPECT_EQ(dtdiha.dibeta, 0.2);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("DIBETA,DIALPH,DIGAMM: "), std::string::npos);
  const Dtglxs& g = dtglxs;
  EXPECT_NE(at(g.xsdel), 0.0);
  EXPECT_NE(at(g.xsdqe), 0.0);
  if (at(g.xsdel) > 0.0) {
    EXPECT_DOUBLE_EQ(at(g.xspro),
                     at(g.xstot) - at(g.xsela) - at(g.xsqep) - at(g.xsqet) - at(g.xsqe2));
  }
  // A meson: slope 6 (1 + 0.065 ln s), rho 0.01.
  EXPECT_DOUBLE_EQ(g.bslope, 6.0 * (1.0 + 0.065 * std::log(400.0)));
  EXPECT_EQ(dtglam.rosh, 0.01);
  // Switched off for a nucleus projectile.
  dtdiha.dibeta = 0.5;
  dt_xsglau(2, 12, 1, 0.0, 0.0, 20.0, 1, 1, -1);
  EXPECT_EQ(dtdiha.dibeta, -1.0);
  EXPECT_EQ(at(g.xsdel), 0.0);
}

TEST_F(DpmGlauber, BinsSlotsAndKinematicInputs) {
  dtglgp.jstatb = 3;
  dtglgp.jbinsb = 80;
  dt_xsglau(1, 4, 1, 0.0, 0.0, 10.0, 1, 1, -3);
  EXPECT_EQ(dtglam.nsiteb, 50);
  dtglgp.jbinsb = 10;
  dt_xsglau(4, 1, 1, 0.0, 0.0, 10.0, 1, 1, 7);
  EXPECT_EQ(dtglam.nsiteb, 10);
  EXPECT_DOUBLE_EQ(dtglam.bstep(7), dtglam.bmax(7) / 9);
  EXPECT_DOUBLE_EQ(dtglam.rash(7), dt_rnclus(4));
  EXPECT_DOUBLE_EQ(dtglam.rbsh(1), 1.12);
  // x and Q^2 without energy give s = Q^2 (1 - x)/x + m^2.
  dt_xsglau(1, 4, 1, 0.01, 2.0, 0.0, 1, 1, -1);
  EXPECT_NEAR(dtglxs.ecmnn(1), std::sqrt(2.0 * 0.99 / 0.01 + 0.879844), 1e-12);
  EXPECT_EQ(dtglxs.q2, 2.0);
  // Nothing to compute from: stop, with the message at print level 5.
  bool stopped = false;
  auto lines = test::dpm_printed([] { dt_xsglau(1, 4, 1, 0.0, 0.0, 0.0, 1, 1, -1); }, &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("XSGLAU: inconsistent input "), std::string::npos);
  // One configuration or one bin leaves no error estimate or no step.
  dtglgp.jstatb = 1;
  EXPECT_THROW(dt_xsglau(1, 4, 1, 0.0, 0.0, 10.0, 1, 1, -1), rt::Stop);
  dtglgp.jstatb = 10;
  dtglgp.jbinsb = 1;
  EXPECT_THROW(dt_xsglau(1, 4, 1, 0.0, 0.0, 10.0, 1, 1, -1), rt::Stop);
}

TEST_F(DpmGlauber, QuasiElasticNeutrinoModeComputesForAProton) {
  dtglgp.jstatb = 20;
  fl64in(55, 66, 0, 0);
  dt_xsglau(1, 16, 1, 0.0, 0.0, 10.0, 1, 1, -1);
  const double proton = at(dtglxs.xspro);
  dtmodl.mcgene = 4;
  fl64in(55, 66, 0, 0);
  dt_xsglau(1, 16, 5, 0.0, 0.0, 10.0, 1, 1, -1);
  EXPECT_EQ(at(dtglxs.xspro), proton);
  EXPECT_GT(proton, 0.0);
}

class DpmGlauberCache : public DpmGlauber {
protected:
  test::ScratchCwd cwd{"glbcache"};
};

TEST_F(DpmGlauberCache, WrittenEntriesAreReadBackWithoutDrawing) {
  dtglgp.jstatb = 40;
  dtglgp.lprod = false;
  dtglgp.ioglb = -1;
  dtglgp.cglb = "cc12";
  struct Call {
    int na, nb;
    double ecm;
  } calls[] = {{1, 12, 20.0}, {12, 12, 50.0}};
  Dtglxs written[2];
  Dtglam wam[2];
  for (int k = 0; k < 2; ++k) {
    dt_xsglau(calls[k].na, calls[k].nb, 1, 0.0, 0.0, calls[k].ecm, 1, 1, -1);
    written[k] = dtglxs;
    wam[k] = dtglam;
  }
  dt_xsglau_reset_cache();
  ASSERT_TRUE(std::filesystem::exists("cc12.glb"));
  // Three records, then 49 values in 7 records of 7.
  EXPECT_EQ(test::file_lines("cc12.glb").size(), 2u * (3 + 7));
  dtglxs = Dtglxs();
  dtglgp.ioglb = 1;
  const long long n0 = test::host_draws();
  for (int k = 0; k < 2; ++k) {
    dt_xsglau(calls[k].na, calls[k].nb, 1, 0.0, 0.0, calls[k].ecm, 1, 1, -1);
    const Dtglxs& g = dtglxs;
    const Dtglxs& w = written[k];
    const Dtglxs::Tab Dtglxs::*tabs[] = {&Dtglxs::xstot, &Dtglxs::xsela, &Dtglxs::xsqep,
                                         &Dtglxs::xsqet, &Dtglxs::xsqe2, &Dtglxs::xspro,
                                         &Dtglxs::xetot, &Dtglxs::xeela, &Dtglxs::xeqep,
                                         &Dtglxs::xeqet, &Dtglxs::xeqe2, &Dtglxs::xepro};
    for (auto t : tabs) EXPECT_NEAR(at(g.*t), at(w.*t), 5e-6 * std::abs(at(w.*t)));
    for (int i = 1; i <= 49; ++i)
      EXPECT_NEAR(dtglam.bsite(1, 1, 1, i), wam[k].bsite(1, 1, 1, i), 5e-5);
  }
  EXPECT_EQ(test::host_draws(), n0);
}

TEST_F(DpmGlauberCache, RecordCountsAndRefusedOrMismatchedFiles) {
  dtglgp.jstatb = 3;
  dtglgp.jbinsb = 50;
  dtglgp.ioglb = -1;
  dtglgp.cglb = "abcdefgh";
  dt_xsglau(1, 4, 1, 0.0, 0.0, 10.0, 1, 1, -1);
  dt_xsglau_reset_cache();
  const auto lines = test::file_lines("abcdefgh.glb");
  ASSERT_EQ(lines.size(), 3u + 8u); // 50 values: 7 full records and one of a single value
  EXPECT_EQ(lines[0].size(), 65u);
  EXPECT_EQ(lines[1].size(), 72u);
  EXPECT_EQ(lines[3].size(), 77u);
  EXPECT_EQ(lines[10].size(), 11u);
  EXPECT_EQ(lines[0].substr(0, 30), "         1         1         4");
  // Reading it for another target stops, with the three lines at print level 5.
  dtglgp.ioglb = 1;
  bool stopped = false;
  auto out = test::dpm_printed([] { dt_xsglau(1, 12, 1, 0.0, 0.0, 10.0, 1, 1, -1); }, &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], " XSGLAU: inconsistent input data in file abcdefgh.glb");
  EXPECT_EQ(out[1], " (IA,IB,ISTATB,ISITEB)          1         4         3        50");
  dt_xsglau_reset_cache();
  // A name with a directory, or beginning with a blank, is refused.
  for (const char* name : {"../cc12", " cc12"}) {
    dtglgp.cglb = name;
    dtglgp.ioglb = -1;
    EXPECT_THROW(dt_xsglau(1, 4, 1, 0.0, 0.0, 10.0, 1, 1, -1), rt::Stop) << name;
    dt_xsglau_reset_cache();
  }
  EXPECT_FALSE(std::filesystem::exists("../cc12.glb"));
  // Five letters and three blanks name a five-letter file.
  dtglgp.cglb = "abcde   ";
  dt_xsglau(1, 4, 1, 0.0, 0.0, 10.0, 1, 1, -1);
  dt_xsglau_reset_cache();
  EXPECT_TRUE(std::filesystem::exists("abcde.glb"));
}

} // namespace
} // namespace voran
