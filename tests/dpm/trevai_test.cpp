// The Glauber calculation of one configuration into table slot 1 with its listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dpm/glauber.hpp"
#include "dpm_support.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"

namespace voran {
namespace {

class DpmTrevai : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup(5151);
    dtvare = Dtvare();
    dtlcut = Dtlcut();
    dt_trevai_reset();
    dtglgp.jstatb = 40;
    dtltra.umo = 20.0;
    // The generator's own hadron-nucleon cross sections (the photon/hadron generator's tables
    // are not set up here).
    dtmodl.mcgene = 1;
  }
  void TearDown() override { dt_trevai_reset(); }
  static std::vector<std::string> call(int na, int nca, int nb, int ncb, int ijp) {
    int mode = 99;
    double ppn = 0;
    return test::dpm_printed([&] { dt_trevai(na, nca, nb, ncb, ijp, ppn, mode); });
  }
  static std::string f(const char* fmt, double v) {
    char b[64];
    std::snprintf(b, sizeof b, fmt, v);
    return b;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& l) {
    for (const auto& x : lines)
      if (x == l) return true;
    return false;
  }
};

TEST_F(DpmTrevai, FirstFixedEnergyCallListsBannerAndSummary) {
  const auto lines = call(1, 1, 12, 6, 1);
  ASSERT_GE(lines.size(), 17u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], " TREVAI:    Glauber formalism (Trevask et. al) - initialization");
  EXPECT_EQ(lines[3], std::string(12, ' ') + std::string(51, '-'));
  EXPECT_EQ(lines[4], "");
  const double xspro = dtglxs.xspro(1, 1, 1);
  EXPECT_GT(xspro, 150.0);
  EXPECT_DOUBLE_EQ(dtglxs.ecmnn(1), 20.0);
  const std::vector<std::string> summary = {
      std::string(38, ' ') + "projectile      target",
      " Mass number / charge" + std::string(17, ' ') + "  1 /  1" + std::string(6, ' ') +
          " 12 /  6",
      "",
      " Nucleon-nucleon c.m. energy" + std::string(9, ' ') + "     20.00 GeV",
      "",
      " Parameters of elastic scattering amplitude:",
      "      sigma =" + f("%7.2f", 10 * dtglam.sigsh) + " mb      rho = " +
          f("%9.4f", dtglam.rosh) + "      slope = " + f("%4.1f", dtglxs.bslope) + " GeV^-2",
      "",
      " Number of b-steps     49        statistics at each b-step       40",
      "",
      " Prod. cross section       " + f("%10.4f", xspro) + " mb",
      ""};
  ASSERT_EQ(lines.size(), 5 + summary.size());
  for (std::size_t k = 0; k < summary.size(); ++k) EXPECT_EQ(lines[5 + k], summary[k]) << k;
  // The second call lists the summary only.
  const auto again = call(1, 1, 12, 6, 1);
  EXPECT_EQ(again.size(), summary.size());
}

TEST_F(DpmTrevai, NeutrinoModelAndTheFifteenthCallListNothing) {
  for (int k = 1; k <= 14; ++k) EXPECT_FALSE(call(1, 1, 4, 2, 1).empty()) << k;
  EXPECT_TRUE(call(1, 1, 4, 2, 1).empty());
  dt_trevai_reset();
  dtmodl.mcgene = 4;
  dtglxs.xspro(1, 1, 1) = 0;
  EXPECT_TRUE(call(1, 1, 4, 2, 1).empty());
  EXPECT_GT(dtglxs.xspro(1, 1, 1), 0.0);
}

TEST_F(DpmTrevai, VaryingEnergyRunTakesTheLowerEndOfItsRange) {
  dtvare.varelo = 50.0;
  dtvare.varehi = 500.0;
  dtvare.varclo = 10.0;
  dtvare.varchi = 30.0;
  const auto lines = call(1, 1, 12, 6, 1);
  EXPECT_DOUBLE_EQ(dtglxs.ecmnn(1), 10.0);
  EXPECT_TRUE(has(lines, " variable energy run:    projectile-id:  1    target A/Z:  12 /  6"));
  EXPECT_TRUE(
      has(lines, "   E_cm (GeV)  E_Lab (GeV)  sig_tot^pp (mb)  Sigma_tot (mb)  Sigma_prod (mb)"));
  EXPECT_TRUE(has(lines, " " + std::string(75, '-')));
  // E_lab = (100 - 2 x 0.879844) / 1.876 = 52.367 GeV.
  const std::string row = "      10.0   0.524E+02" + f("%13.2f", dtglam.sigsh) +
                          std::string(8, ' ') + f("%10.3f", dtglxs.xstot(1, 1, 1)) +
                          std::string(8, ' ') + f("%8.3f", dtglxs.xspro(1, 1, 1));
  EXPECT_TRUE(has(lines, row)) << row;
  // No summary block in a varying-energy run, now or later.
  for (const auto& l : call(1, 1, 12, 6, 1))
    EXPECT_EQ(l.find("Prod. cross section"), std::string::npos);
  // Without a c.m. energy of the lower end the current energy is taken.
  dtvare.varclo = 0.0;
  dtltra.umo = 15.0;
  call(1, 1, 12, 6, 1);
  EXPECT_DOUBLE_EQ(dtglxs.ecmnn(1), 15.0);
}

} // namespace
} // namespace voran
