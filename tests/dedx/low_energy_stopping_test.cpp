// Tabulated low-energy stopping: the published check rows of the element and compound tables,
// the ranges of the proton and alpha forms, the shell correction that makes a Bethe formula
// reproduce the table, its constant-mismatch handling and the transfer area.
#include "dedx/low_energy_stopping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/knwncm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kMp = 0.93827231, kMa = 3.72738025692891;

class LowEnergyStoppingTest : public test::TempDirTest {
protected:
  Saved<Knwncm> s1{knwncm};
  void SetUp() override {
    TempDirTest::SetUp();
    low_energy_stopping_reset(); // the ten messages of a run are not used up by earlier tests
  }
  // Row (iz, icharg) of the coefficient table and of the compound fits.
  static std::vector<double> row(int iz, int icharg, int n = 12) {
    zgprms(iz, icharg);
    std::vector<double> v;
    for (int j = 1; j <= n; ++j) v.push_back(knwncm.zigltm(j));
    return v;
  }
  static std::vector<double> fits(int iz, int icharg) {
    zgprms(iz, icharg);
    std::vector<double> v;
    for (int j = 1; j <= 7; ++j) v.push_back(knwncm.cmpztm(j));
    return v;
  }
  // Kinetic energy (GeV) of a particle of mass m at eta^2.
  static double kinetic(double eta2, double m) { return m * (std::sqrt(1 + eta2) - 1); }
};

TEST_F(LowEnergyStoppingTest, PublishedCheckRowsAreKept) {
  using V = std::vector<double>;
  EXPECT_EQ(row(1, 1), (V{1.262, 1.44, 242.6, 12000, 0.1159, 0.0005099, 54360, -5.052, 2.049,
                          -0.3044, 0.01966, -0.0004659}));
  EXPECT_EQ(row(6, 1), (V{2.631, 2.989, 1445, 957.2, 0.02819, 0.003059, 13220, -4.38, 2.044,
                          -0.3283, 0.02221, -0.0005417}));
  EXPECT_EQ(row(79, 1), (V{4.856, 5.46, 18320, 438.5, 0.002542, 0.04028, 1354, -17.02, 5.846,
                           -0.7149, 0.0374, -0.0007114}));
  EXPECT_EQ(row(-1, 1), (V{1.33829, 1.51405, 1315.77, 486.947, 0.00792322, 0.0016997, 13626.6,
                           -9.68157, 4.35222, -0.707555, 0.0499071, -0.0012975}));
  EXPECT_EQ(row(1, 2),
            (V{0.9661, 0.4126, 6.92, 8.831, 2.582, 2.371, 0.5462, -0.07932, -0.006853, 0, 0, 0}));
  EXPECT_EQ(row(79, 2),
            (V{3.223, 0.5883, 232.7, 2.954, 1.05, 4.564, -0.027, -0.1471, -0.009852, 0, 0, 0}));
  EXPECT_EQ(row(-12, 2), (V{2.10486, 0.536533, 55.2631, 2.99732, 3.44949, 3.76755, 0.418926,
                            -0.089651, -0.00687961, 0, 0, 0}));
  EXPECT_EQ(fits(-1, 1),
            (V{0.000170365, 0.000475092, 0.00172343, 0.00558128, 0.00164992, 0.00552657, 6.0051}));
  EXPECT_EQ(fits(-1, 2),
            (V{0.00115544, 0.00172292, 0.00824852, 0.0118632, 0.00681741, 0.0126417, 6.0051}));
  EXPECT_EQ(fits(-12, 1),
            (V{0.000396498, 0.000488615, 0.00327315, 0.0112573, 0.00350903, 0.0114262, 14.5475}));
  EXPECT_EQ(fits(6, 1), (V(7, 0.0))); // elements have no compound fits
  EXPECT_NEAR(zgipot(1), 18.80, 0.005);
  EXPECT_EQ(zgipot(1), 1021998.12 / 54360);
  // The known compounds' potentials are their density-effect values.
  const double ip[12] = {75.0, 68.7, 64.7, 74.0, 91.9, 106.4, 75.3, 74.7, 63.2, 79.6, 57.4, 85.7};
  for (int k = 1; k <= 12; ++k) EXPECT_NEAR(zgipot(-k), ip[k - 1], 1e-5 * ip[k - 1]) << k;
}

TEST_F(LowEnergyStoppingTest, ProtonAndAlphaFormsTakeOverAtTheirEdges) {
  const auto a = row(6, 1);
  // 10 keV/u: the square-root law; 1000 keV/u: the two-term interpolation.
  double t10 = 10 * kMp / 931494.32, t1000 = 1000 * kMp / 931494.32;
  while (931494.32 * t10 / kMp > 10) t10 = std::nextafter(t10, 0.0);
  while (931494.32 * t1000 / kMp > 1000) t1000 = std::nextafter(t1000, 0.0);
  EXPECT_NEAR(zgstpw(t10, kMp, 1, 6, 12.011, 2.0, 0), -a[0] * std::sqrt(10.0), 1e-9);
  const double slow = a[1] * std::pow(1000.0, 0.45);
  const double shigh = a[2] / 1000 * std::log(1 + a[3] / 1000 + a[4] * 1000);
  EXPECT_NEAR(zgstpw(t1000, kMp, 1, 6, 12.011, 2.0, 0), -slow * shigh / (slow + shigh), 1e-9);
  // Alpha particles below 1 keV: square-root scaling of the 1 keV value.
  const double s1 = zgstpw(1e-6, kMa, 2, 79, 196.97, 19.3, 0);
  EXPECT_NEAR(zgstpw(0.25e-6, kMa, 2, 79, 196.97, 19.3, 0), 0.5 * s1, 1e-14);
  // Units: GeV cm2/g and GeV/cm.
  const double s = zgstpw(0.003, kMp, 1, 79, 196.97, 19.3, 0);
  EXPECT_NEAR(zgstpw(0.003, kMp, 1, 79, 196.97, 19.3, 1), s * 602.21367 / 196.97 * 0.001, 1e-15);
  EXPECT_NEAR(zgstpw(0.003, kMp, 1, 79, 196.97, 19.3, 2), s * 0.60221367 / 196.97 * 19.3, 1e-14);
  EXPECT_EQ(zgstpw(0.003, kMp, 3, 79, 196.97, 19.3, 0), 1e30);
  // A compound above its own energy uses the straight line of S beta^2 in ln E.
  const auto w = fits(-1, 1);
  const double t = 0.0003, eta2 = (2 * kMp + t) * t / (kMp * kMp), b2 = eta2 / (1 + eta2);
  EXPECT_NEAR(zgstpw(t, kMp, 1, -1, 6.0051, 1, 0), -(w[2] * std::log(0.3) + w[3]) / b2, 1e-12);
}

TEST_F(LowEnergyStoppingTest, ShellCorrectionMakesTheBetheFormulaReproduceTheTable) {
  // With the table's own constant and logarithm, the stopping number
  // ln(A7 eta^2) - beta^2 - C + L1 + L2 times A6 z^2/beta^2 is the tabulated stopping power.
  const double l1 = 0.013, l2 = -0.004;
  for (int iz : {1, 6, 29, 79, -1, -5, -10, -12}) {
    for (double eta2 : {1e-5, 5e-5, 3e-4, 1.5e-3, 4e-3, 0.02, 0.1}) {
      for (int icharg : {1, 2}) {
        SCOPED_TRACE(testing::Message() << iz << " eta2 " << eta2 << " charge " << icharg);
        const double m = icharg == 1 ? kMp : kMa;
        const double gam = icharg == 1 ? 0.5 : 0.9; // alpha effective charge 1.8
        const double z2 = icharg == 1 ? 1.0 : 4 * gam * gam;
        double cst = -1e30, lg = -1e30;
        const double c = zgcshl(iz, icharg, eta2, cst, lg, 1.0, gam, l1, l2) / iz;
        const double b2 = eta2 / (1 + eta2);
        const double bethe = z2 * cst / b2 * (lg - b2 - c + l1 + l2);
        const double tab = -zgstpw(kinetic(eta2, m), m, icharg, iz, 1.0, 1.0, 0);
        EXPECT_NEAR(bethe, tab, 1e-9 * tab);
      }
    }
  }
  EXPECT_EQ(rt::unit_opened(11) ? slurp("fort.11") : std::string(), ""); // nothing printed
}

TEST_F(LowEnergyStoppingTest, ForeignConstantScalesTheTableAndIsReportedTenTimes) {
  const auto a = row(13, 1);
  const double eta2 = 5e-6; // 2.3 keV/u: the square-root law
  double cst = 1.5 * a[5], lg = std::log(eta2 * a[6]);
  const double c = zgcshl(13, 1, eta2, cst, lg, 26.98, 1, 0, 0) / 13;
  double cst0 = -1e30, lg0 = -1e30;
  const double c0 = zgcshl(13, 1, eta2, cst0, lg0, 26.98, 1, 0, 0) / 13;
  // Scaled stopping over the scaled constant: the same correction.
  EXPECT_NEAR(c, c0, 1e-12);
  for (int i = 0; i < 12; ++i) zgcshl(13, 1, eta2, cst, lg, 26.98, 1, 0, 0);
  rt::flush_all_units();
  const std::string out = slurp("fort.11");
  int n = 0;
  for (std::size_t p = out.find("Actcst"); p != std::string::npos; p = out.find("Actcst", p + 1))
    ++n;
  EXPECT_EQ(n, 10);
}

TEST_F(LowEnergyStoppingTest, TransferAreaCopiesRowsBothWays) {
  const auto saved = row(-3, 2);
  const auto saved_fits = fits(-3, 2);
  for (int j = 1; j <= 12; ++j) knwncm.zigltm(j) = 0.5 + j;
  knwncm.cmpztm(1) = 7e-4;
  EXPECT_EQ(zgprst(-3, 2), -3);
  const auto changed = row(-3, 2);
  EXPECT_EQ(changed[8], 9.5);
  EXPECT_EQ(changed[9], 0.0); // alpha rows have nine coefficients
  EXPECT_EQ(fits(-3, 2)[0], 7e-4);
  // Put the original row back.
  for (int j = 1; j <= 12; ++j) knwncm.zigltm(j) = saved[j - 1];
  for (int j = 1; j <= 7; ++j) knwncm.cmpztm(j) = saved_fits[j - 1];
  zgprst(-3, 2);
  EXPECT_EQ(row(-3, 2), saved);
  EXPECT_THROW(zgprms(-14, 1), rt::Stop);
  EXPECT_THROW(zgprst(93, 1), rt::Stop);
  EXPECT_THROW(zgprms(5, 3), rt::Stop);
}

} // namespace
} // namespace voran
