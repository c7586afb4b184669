// The cross-section driver for proton-proton and antiproton-proton pairs and the column of the
// cross-section and cut-probability tables it feeds.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "cross_section_support.hpp"

namespace voran::test {
namespace {

struct DriverCase {
  int a, b;
  double ecm;
};
const DriverCase kPairs[] = {
    {2212, 2212, 10.0}, {2212, 2212, 200.0}, {-2212, 2212, 10.0}, {-2212, 2212, 200.0}};

using XsectTest = CrossSectionTest;

// The members of the cross-section record, without any padding after the last one.
constexpr std::size_t kRecordBytes = offsetof(Pocsec, ifbfil) + sizeof(int);

// Each pair follows a photon-proton collision, whose vector-meson production the pair has none of.
TEST_F(XsectTest, ProtonPairsHaveConsistentCrossSections) {
  for (const DriverCase& c : kPairs) {
    wkt_fitpar_forget();
    wkt_eikon_forget();
    collide(22, 2212, c.ecm);
    wkt_xsect(1, 0, c.ecm);
    ASSERT_GT(pocsec.sigvm(0, 0), 0.0);
    wkt_fitpar_forget();
    wkt_eikon_forget();
    collide(c.a, c.b, c.ecm);
    wkt_xsect(1, 0, c.ecm);
    const auto& x = pocsec;
    SCOPED_TRACE(std::to_string(c.a) + " at " + std::to_string(c.ecm));
    EXPECT_DOUBLE_EQ(x.sigine, x.sigtot - x.sigela);
    EXPECT_GT(x.sigela, 0.0);
    EXPECT_LT(x.sigela, 0.5 * x.sigtot); // below the black-disk limit
    EXPECT_GT(x.signdf, 0.0);
    EXPECT_GT(x.sloel, 0.0);
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) EXPECT_EQ(x.sigvm(i, j), 0.0);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) EXPECT_EQ(x.slovm(i, j), 0.0);
    EXPECT_EQ(x.sigcor, 0.0);
    EXPECT_GT(x.siglsd(1) + x.sighsd(1), 0.0);
    // A symmetric pair: both sides alike up to the one-sided central-mass integral.
    EXPECT_NEAR(x.siglsd(1) + x.sighsd(1), x.siglsd(2) + x.sighsd(2),
                0.01 * (x.siglsd(1) + x.sighsd(1)));
    EXPECT_NEAR(x.signdf,
                x.sigine - x.sigcdf(0) - x.sigdir - x.siglsd(1) - x.sighsd(1) - x.siglsd(2) -
                    x.sighsd(2) - x.sigldd - x.sighdd,
                1e-12 * x.sigtot);
    EXPECT_EQ(pogcms.ecm, c.ecm);
  }
}

TEST_F(XsectTest, AntiprotonExcessFadesAndCrossSectionsRiseWithEnergy) {
  double tot[2][2], slope[2][2];
  for (const DriverCase& c : kPairs) {
    wkt_fitpar_forget();
    wkt_eikon_forget();
    collide(c.a, c.b, c.ecm);
    wkt_xsect(1, 0, c.ecm);
    const int k = c.a<0, e = c.ecm> 100;
    tot[k][e] = pocsec.sigtot;
    slope[k][e] = pocsec.sloel;
  }
  EXPECT_GT(tot[1][0], tot[0][0]); // reggeon exchange is larger for antiproton-proton
  EXPECT_LT((tot[1][1] - tot[0][1]) / tot[0][1], (tot[1][0] - tot[0][0]) / tot[0][0]);
  EXPECT_GT(tot[0][1], tot[0][0]);     // the pomeron makes the total cross section rise
  EXPECT_GT(slope[0][1], slope[0][0]); // shrinkage of the diffraction peak
}

TEST_F(XsectTest, NegativeEnergyOnlyListsAndARepeatGivesTheSameRecord) {
  collide(2212, 2212, 200.0);
  wkt_xsect(1, 0, 200.0);
  Pocsec first = pocsec;
  pogcms.ecm = 123.0;
  poinou.lpri = 5;
  podebg.ideb(57) = 5;
  auto out = printed([] { wkt_xsect(1, 0, -1.0); });
  EXPECT_EQ(pogcms.ecm, 123.0);
  EXPECT_EQ(std::memcmp(&first, &pocsec, kRecordBytes), 0);
  EXPECT_EQ(count_containing(out, " WKT_XSECT: cross sections (mb) for combination  1"), 1);
  EXPECT_EQ(count_containing(out, "             total "), 1);
  poinou.lpri = 0;
  wkt_xsect(1, 0, 200.0);
  EXPECT_EQ(pogcms.ecm, 123.0);
  EXPECT_EQ(std::memcmp(&first, &pocsec, kRecordBytes), 0);
  wkt_xsect(1, -1, 200.0); // Born graphs evaluated anew: the same values
  EXPECT_EQ(std::memcmp(&first, &pocsec, kRecordBytes), 0);
}

TEST_F(XsectTest, NoImpactParameterPointsLeaveTheIntegralsEmpty) {
  collide(2212, 2212, 200.0);
  pogaup.ngauso = 0;
  wkt_xsect(1, 0, 200.0);
  EXPECT_EQ(pocsec.sigtot, 0.0);
  EXPECT_EQ(pocsec.sigela, 0.0);
  EXPECT_EQ(pocsec.sloel, 0.0);
  EXPECT_EQ(pocsec.sighsd(1), 0.0);
}

TEST_F(XsectTest, DiffractionFormulaMovesDiffractionAndTheNonDiffractivePart) {
  collide(2212, -2212, 200.0);
  wkt_xsect(1, 0, 200.0);
  const Pocsec plain = pocsec;
  double sd1, sd2, dd;
  wkt_csdiff(2212, -2212, 4e4, 1.5 / 4e4, pomdls.parmdl(45) * pomdls.parmdl(45), sd1, sd2, dd);
  for (int mode : {1, 2}) {
    pomdls.iswmdl(30) = mode;
    wkt_xsect(1, 0, 200.0);
    const auto& x = pocsec;
    SCOPED_TRACE(mode);
    EXPECT_EQ(x.sigtot, plain.sigtot);
    EXPECT_EQ(x.sigine, plain.sigine);
    // Only the share parmdl(200) of the difference to the formula is applied.
    const double sdp = plain.siglsd(1) + plain.sighsd(1);
    EXPECT_NEAR(x.siglsd(1) + x.sighsd(1), sdp + 0.6 * (sd1 - sdp), 1e-9 * sdp);
    // The low-mass share of single diffraction is kept.
    EXPECT_NEAR(x.siglsd(1) / (x.siglsd(1) + x.sighsd(1)), plain.siglsd(1) / sdp, 1e-12);
    if (mode == 2) { EXPECT_NEAR(x.sigldd + x.sighdd, dd, 1e-9 * dd); }
    EXPECT_NEAR(x.signdf, plain.signdf - x.sigcor, 1e-9 * plain.signdf);
    EXPECT_NE(x.sigcor, 0.0);
  }
}

TEST_F(XsectTest, PhotonProducesVectorMesonsInTheRatioOfTheirCouplings) {
  collide(22, 2212, 50.0);
  poinou.lpri = 5;
  podebg.ideb(57) = 7;
  auto out = printed([] { wkt_xsect(1, 0, 50.0); });
  const auto& x = pocsec;
  const auto& pm = pomdls.parmdl;
  ASSERT_GT(x.sigvm(1, 1), 0.0);
  for (int i = 2; i <= 4; ++i) {
    EXPECT_NEAR(x.sigvm(i, 1) / x.sigvm(1, 1), std::pow(pm(9 + i) / pm(10), 2), 1e-12) << i;
    EXPECT_EQ(x.sigvm(i, 2), 0.0); // the proton stays a proton
  }
  EXPECT_NEAR(x.sigvm(0, 0), x.sigvm(1, 1) + x.sigvm(2, 1) + x.sigvm(3, 1) + x.sigvm(4, 1),
              1e-12 * x.sigvm(0, 0));
  EXPECT_DOUBLE_EQ(x.sigvm(0, 1), x.sigvm(0, 0));
  EXPECT_GT(x.slovm(1, 1), 0.0);
  EXPECT_LT(x.sigvm(0, 0), x.sigtot);
  EXPECT_EQ(count_containing(out, " q-elastic production of rho     "), 1);
  EXPECT_EQ(count_containing(out, " q-elastic production of phi     "), 1);
  EXPECT_EQ(count_containing(out, "      vmeson production "), 1);
}

TEST_F(XsectTest, AHadronPairAfterAPhotonPairHasNoVectorMesonsAndTheSameNonDiffractivePart) {
  // The proton pair on its own, then after a photon-proton pair that produces vector mesons:
  // the record of the later pair depends on that pair only.
  collide(2212, 2212, 50.0);
  wkt_xsect(1, 0, 50.0);
  const Pocsec alone = pocsec;
  wkt_eikon_forget();
  collide(22, 2212, 50.0);
  wkt_xsect(1, 0, 50.0);
  ASSERT_GT(pocsec.sigvm(0, 0), 0.0);
  wkt_eikon_forget();
  collide(2212, 2212, 50.0);
  wkt_xsect(1, 0, 50.0);
  const auto& x = pocsec;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) EXPECT_EQ(x.sigvm(i, j), 0.0) << i << " " << j;
  EXPECT_EQ(x.sigine, alone.sigine);
  EXPECT_EQ(x.signdf, alone.signdf);
}

using PrbdisTest = CrossSectionTest;

TEST_F(PrbdisTest, ColumnsEndAtOneAndHoldTheReggeonShare) {
  collide(2212, 2212, 200.0);
  poprob.imax = 20;
  poprob.kmax = 20;
  const double energies[] = {10.0, 200.0};
  for (int ie = 1; ie <= 2; ++ie) {
    for (int q = 69; q <= 73; ++q) potabl.sigtab(1, q, ie) = -7.0;
    wkt_prbdis(1, energies[ie - 1], ie);
    const auto& p = poprob;
    EXPECT_FLOAT_EQ(p.prob(1, ie, 20, 20), 1.0f);
    EXPECT_FLOAT_EQ(p.prob(1, ie, 0, 0),
                    static_cast<float>(-pocsec.sigreg / (pocsec.sigpom + pocsec.sigreg)));
    EXPECT_LT(p.prob(1, ie, 0, 0), 0.0f);
    float last = 0.0f;
    for (int k = 0; k <= 20; ++k)
      for (int i = (k == 0 ? 1 : 0); i <= 20; ++i) {
        EXPECT_GE(p.prob(1, ie, i, k), last) << i << " " << k;
        last = p.prob(1, ie, i, k);
      }
    for (int q = 69; q <= 73; ++q) EXPECT_EQ(potabl.sigtab(1, q, ie), -7.0);
    EXPECT_EQ(potabl.sigecm(1, ie), energies[ie - 1]);
    EXPECT_EQ(p.eptab(1, ie), energies[ie - 1]);
    EXPECT_EQ(potabl.isimax, ie);
    EXPECT_EQ(potabl.sigtab(1, 1, ie), pocsec.sigtot);
    EXPECT_EQ(potabl.sigtab(1, 29, ie), potabl.sigtab(1, 59, ie));
    EXPECT_EQ(potabl.sigtab(1, 78, ie), pocsec.signdf);
    EXPECT_EQ(potabl.sigtab(1, 77, ie), pocut1.ptcut(1));
    EXPECT_NEAR(potabl.sigtab(1, 79, ie) + potabl.sigtab(1, 80, ie), pocsec.signdf, 1e-12);
    // Mean numbers of cuts: reggeons and pomerons share the soft cuts as their Born graphs.
    EXPECT_GT(potabl.sigtab(1, 74, ie), 1.0);
    EXPECT_NEAR(potabl.sigtab(1, 76, ie) / (potabl.sigtab(1, 74, ie) + potabl.sigtab(1, 76, ie)),
                -p.prob(1, ie, 0, 0), 1e-6);
  }
  // More energy, more cut pomerons.
  EXPECT_GT(potabl.sigtab(1, 74, 2), potabl.sigtab(1, 74, 1));
}

// First sum of the cut probabilities as printed.
double first_sum(const std::vector<std::string>& out) {
  for (const auto& l : out)
    if (l.find("WKT_PRBDIS: first sum of probabilities") != std::string::npos)
      return std::stod(l.substr(l.find("probabilities") + 13));
  return -1;
}

TEST_F(PrbdisTest, OneSoftCutKeepsAtLeastOnePercentBeforeCumulation) {
  collide(2212, 2212, 200.0);
  poprob.imax = 20;
  poprob.kmax = 20;
  poinou.lpri = 5;
  podebg.ideb(55) = 1;
  for (double scale : {1.0, 2.0}) {
    wkt_prbdis_forget();
    wkt_eikon_forget();
    // Single diffraction scaled up until high-mass diffraction exceeds the one-cut term.
    pomdls.parmdl(40) = pomdls.parmdl(41) = scale;
    bool fatal = false;
    auto out = printed([] { wkt_prbdis(1, 200.0, 1); }, &fatal);
    ASSERT_FALSE(fatal);
    const double sum = first_sum(out);
    ASSERT_GT(sum, 0.0);
    const double one_cut = poprob.prob(1, 1, 1, 0) * sum;
    EXPECT_GE(one_cut, 0.01 * (1 - 1e-6)) << scale;
    if (scale > 1.0) { EXPECT_NEAR(one_cut, 0.01, 1e-6); }
  }
}

TEST_F(PrbdisTest, RepeatAtTheSameEnergyFillsOnlyTheProbabilityColumn) {
  collide(2212, 2212, 200.0);
  poprob.imax = 10;
  poprob.kmax = 10;
  wkt_prbdis(1, 200.0, 1);
  wkt_prbdis(1, 200.0, 2);
  EXPECT_EQ(potabl.sigecm(1, 2), 0.0);
  EXPECT_EQ(poprob.eptab(1, 2), 0.0);
  EXPECT_EQ(potabl.sigtab(1, 1, 2), 0.0);
  EXPECT_EQ(potabl.sigtab(1, 78, 2), 0.0);
  EXPECT_EQ(potabl.isimax, 1);
  EXPECT_EQ(poprob.prob(1, 2, 10, 10), poprob.prob(1, 1, 10, 10));
  EXPECT_EQ(potabl.sigtab(1, 74, 2), potabl.sigtab(1, 74, 1));
}

TEST_F(PrbdisTest, OnlyTheTwoChannelModelHasCutProbabilities) {
  collide(2212, 2212, 200.0);
  poprob.imax = 5;
  poprob.kmax = 5;
  pomdls.iswmdl(1) = 1;
  poinou.lpri = 5;
  bool fatal = false;
  int status = 0;
  auto out = printed([] { wkt_prbdis(1, 200.0, 1); }, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(count_containing(out, " WKT_PRBDIS:ERROR: invalid setting of ISWMDL(1)  1"), 1);
}

} // namespace
} // namespace voran::test
