// Born graphs and their channel factors, the mass-dependent scale factors, the anomalous
// photon component, and the eikonal stage with its cache and its amplitude models.
#include <cmath>

#include "cross_section_support.hpp"
#include "dpm/photon_xs.hpp"
#include "photohadron/hard.hpp"
#include "records/pocut1.hpp"

namespace voran::test {
namespace {

struct BornTest : CrossSectionTest {
  // The sub-collision of a proton pair at `ecm` with the loaded parameter set.
  void proton_pair(double ecm) {
    collide(2212, 2212, ecm);
    popcms.ecmp = ecm;
    popcms.pmassp(1) = popcms.pmassp(2) = pogcms.pmass(1);
  }
};

TEST_F(BornTest, PomeronPairHasOneChannelAndBothExcitedMassesOfAPomeron) {
  proton_pair(50.0);
  // The hard set-up of the combination (densities and scales of two pomerons), as the table
  // build does it; without tables the Born graphs integrate the hard part directly.
  wkt_harini(4, 990, 990, 0.0, 0.0, 6, 0);
  const double m = 0.766;
  popcms.pmassp(1) = popcms.pmassp(2) = m;
  wkt_borncs(4, 2, m, m, m, m);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(po2cha.ampfac(k), k == 1 ? 1.0 : 0.0) << k;
    EXPECT_EQ(po2cha.elafac(k), k == 1 ? 1.0 : 0.0) << k;
  }
  EXPECT_EQ(po2cha.vfac, 1.0);
  // Pomeron-pomeron couplings: parmdl(77) on both sides.
  const double ss = 50.0 * 50.0 - 2 * m * m + 0.01;
  EXPECT_NEAR(posbrn.sigp.real(), 9.0 * std::pow(ss, popreg.alpom - 1.0),
              1e-12 * posbrn.sigp.real());
}

TEST_F(BornTest, EqualMassesAtBothEndsKeepCouplingsSlopesAndEnergyVariable) {
  proton_pair(30.0);
  const double m = pogcms.pmass(1);
  for (int model : {1, 3}) {
    pomdls.iswmdl(1) = model;
    double g1, g2, b1, b2;
    wkt_scales(m, m, m, m, g1, g2, b1, b2);
    EXPECT_EQ(g1, 1.0);
    EXPECT_EQ(g2, 1.0);
    EXPECT_EQ(b1, 1.0);
    EXPECT_EQ(b2, 1.0);
  }
  wkt_borncs(1, 2, m, m, m, m);
  // Pomeron slope alpha' ln(scale) + both coupling slopes, scale = ss + 2 (mb after return).
  const double ss = 30.0 * 30.0 - 2 * m * m + 0.01;
  EXPECT_NEAR(pozbrn.bpom.real() / pocons.gev2mb,
              popreg.alpomp * std::log(ss + 2.0) + popreg.b0pom(1) + popreg.b0pom(2), 1e-12);
  EXPECT_NEAR(pozbrn.breg.real() / pocons.gev2mb,
              popreg.alregp * std::log(ss + 2.0) + popreg.b0reg(1) + popreg.b0reg(2), 1e-12);
  // The normalisation is sigma/(8 pi B).
  EXPECT_NEAR(pozbrn.zigp.real(), posbrn.sigp.real() / (8 * M_PI * pozbrn.bpom.real()), 1e-14);
}

TEST_F(BornTest, MassDifferencesScaleCouplingsAndSlopes) {
  proton_pair(30.0);
  pomdls.iswmdl(1) = 3;
  const double m = pogcms.pmass(1);
  struct Case {
    double m3, ecmp, g1, b1;
  };
  const double phi = po2cha.phisup(1), var = po2cha.var;
  const Case cases[] = {
      {m + 0.0009, 30.0, 1.0, std::exp(-0.0009 * 0.0009 * var)}, // equal for the coupling
      {m + 0.2, 30.0, phi, std::exp(-0.04 * var)},               // excited state
      {m + 0.2, 0.8, phi * std::log(0.32) / std::log(0.5), std::exp(-0.04 * var)},
      {m + 3.0, 30.0, phi, 0.0}, // (dm)^2 var >= 25
  };
  for (const Case& c : cases) {
    popcms.ecmp = c.ecmp;
    double g1, g2, b1, b2;
    wkt_scales(m, m, c.m3, m, g1, g2, b1, b2);
    EXPECT_NEAR(g1, c.g1, 1e-12) << c.m3 << " " << c.ecmp;
    EXPECT_NEAR(b1, c.b1, 1e-12) << c.m3;
    EXPECT_EQ(g2, 1.0);
    EXPECT_EQ(b2, 1.0);
  }
  EXPECT_GT(std::log(0.32) / std::log(0.5), 1.0);
}

TEST_F(BornTest, InvalidCombinationStopsWithItsMessage) {
  proton_pair(30.0);
  poinou.lpri = 5;
  bool fatal = false;
  int status = 0;
  const double m = pogcms.pmass(1);
  auto out = printed([&] { wkt_borncs(5, 2, m, m, m, m); }, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(count_containing(out, " WKT_BORNCS:ERROR:invalid IP      5"), 1);
  EXPECT_EQ(count_containing(out, "WKT_ABORT: program execution stopped"), 1);
}

TEST_F(BornTest, AnomalousPhotonPartIsTakenFromTheResolvedHardPartOnce) {
  proton_pair(200.0);
  dtprta.ijproj = 7;
  dtvdmp.ishad(2) = 1;
  pomdls.ipamdl(13) = 1;
  const double m = pogcms.pmass(1), r = po2cha.rmass(1);
  wkt_borncs(1, 2, m, m, m, m);
  // The resolved hard part integrated directly at the cut-off of this energy.
  HardXsec dsig;
  HardDpt dspt;
  wkt_harxto(200.0, pocut1.ptcut(1), pocut1.ptcut(1), dsig, dspt);
  const double hard = dsig(9).real(), anomalous = 0.091 * 0.036435;
  ASSERT_GT(hard, anomalous);
  wkt_borncs(1, 1, m, m, r, m);
  wkt_borncs(1, 1, m, m, m, r);
  wkt_borncs(1, 1, m, m, r, r);
  // Subtracted once, whatever the number of calls that reuse the hard part.
  EXPECT_NEAR(posbrn.dsigh(9).real(), hard - anomalous, 1e-12 * hard);
  // The matching keeps the value before the subtraction.
  EXPECT_NEAR(point3.sigh, hard / po2cha.vfac, 1e-12 * hard);
  EXPECT_NEAR(point3.dsighp, dspt(9) / po2cha.vfac, 1e-12 * dspt(9));
}

TEST_F(BornTest, AnomalousPhotonCrossSectionInterpolatesItsTable) {
  EXPECT_EQ(dt_sano(200.0), 0.0); // not a photon projectile
  dtprta.ijproj = 7;
  EXPECT_EQ(dt_sano(200.0), 0.0); // its switch is off
  dtvdmp.ishad(2) = 1;
  struct Case {
    double ecm, value;
  };
  const Case cases[] = {{20.0, 0.0},
                        {10.0, 0.0},
                        {50.0, 0.114 * 0.0033104},
                        {5000.0, 0.042 * 2.1319},
                        {9000.0, 0.042 * 2.1319},
                        // geometric mean at the logarithmic midpoint
                        {std::sqrt(200.0 * 500.0), std::sqrt(0.091 * 0.036435 * 0.073 * 0.13493)}};
  for (const Case& c : cases) EXPECT_NEAR(dt_sano(c.ecm), c.value, 1e-12 * c.value) << c.ecm;
}

using EikonalTest = CrossSectionTest;

TEST_F(EikonalTest, BornGraphsAreEvaluatedOncePerEnergyUnlessForced) {
  collide(2212, 2212, 50.0);
  poinou.lpri = 5;
  podebg.ideb(48) = 10;
  const char* header = "WKT_BORNCS: IP,M1..M4,IFHARD";
  auto first = printed([] {
    wkt_eikon(1, 0, 0.5);
    wkt_eikon(1, 1, 1.5);
  });
  EXPECT_EQ(count_containing(first, header), 4);
  auto again = printed([] { wkt_eikon(1, 1, 2.5); });
  EXPECT_EQ(count_containing(again, header), 0);
  auto forced = printed([] { wkt_eikon(1, -1, 2.5); });
  EXPECT_EQ(count_containing(forced, header), 4);
  auto other = printed([] { wkt_eikon(2, 1, 2.5); }); // another combination
  EXPECT_EQ(count_containing(other, header), 4);
  pogcms.pvirt(1) = 0.5; // another virtuality
  auto virt = printed([] { wkt_eikon(2, 1, 2.5); });
  EXPECT_EQ(count_containing(virt, header), 4);
}

TEST_F(EikonalTest, PhotonAndPomeronSidesUseThePomeronMass) {
  collide(2212, 2212, 50.0);
  pogcms.ifpap(2) = 22;
  wkt_eikon(1, 0, 1.0);
  EXPECT_EQ(popcms.pmassp(1), pogcms.pmass(1));
  EXPECT_EQ(popcms.pmassp(2), 0.766);
  wkt_eikon(4, 0, 1.0);
  EXPECT_EQ(popcms.pmassp(1), 0.766);
  EXPECT_EQ(popcms.pmassp(2), 0.766);
}

TEST_F(EikonalTest, AmplitudesFromCentralToPeripheralCollisions) {
  collide(2212, 2212, 50.0);
  wkt_eikon(1, 0, 0.0);
  const double central = point4.ampel.real();
  EXPECT_GT(central, 0.0);
  EXPECT_LE(central, 1.0); // unitarity of each eigen-channel
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(point4.ampvm(i, j), 0.0); // hadrons
  wkt_eikon(1, 1, 40.0);
  EXPECT_LT(std::abs(point4.ampel), 1e-12);
  EXPECT_LT(std::abs(point4.amlmsd(1)), 1e-12);
  EXPECT_LT(std::abs(point4.ampsof), 1e-12);
}

TEST_F(EikonalTest, UnsupportedAmplitudeModelsStop) {
  collide(2212, 2212, 50.0);
  poinou.lpri = 5;
  for (int model : {2, 4}) {
    pomdls.iswmdl(1) = model;
    bool fatal = false;
    int status = 0;
    auto out = printed([] { wkt_eikon(1, 0, 1.0); }, &fatal, &status);
    EXPECT_TRUE(fatal);
    EXPECT_NE(status, 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), " EIKON: ERROR: unsupported model ISWMDL(1)  " + std::to_string(model));
  }
}

TEST_F(EikonalTest, OneChannelModelsWriteOnlyTheElasticAmplitude) {
  collide(2212, 2212, 50.0);
  for (int model : {0, 1}) {
    pomdls.iswmdl(1) = model;
    wkt_eikon_forget();
    point4.amhmsd(1) = 7.0;
    wkt_eikon(1, 0, 0.8);
    EXPECT_GT(point4.ampel.real(), 0.0) << model;
    EXPECT_EQ(point4.amhmsd(1), 0.0);
    EXPECT_EQ(point4.amlmsd(2), 0.0);
  }
}

} // namespace
} // namespace voran::test
