// Density-effect rows and the material constants of the stopping-power set-up: the published
// rows, the density match, computed parameters, gases under pressure, known compounds and
// Bragg mixtures, card values, the delta-ray threshold and the material summary.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dedx/dpdx_internal.hpp"
#include "dedx/low_energy_stopping.hpp"
#include "dedx/stopping_support.hpp"
#include "records/brprhv.hpp"
#include "records/enlssf.hpp"
#include "records/knwncm.hpp"
#include "records/stnhcm.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::Saved;
using namespace dpdx_detail;

class MaterialConstantsTest : public test::StoppingTest {
protected:
  static constexpr int kC = 35, kOgas = 36, kAt = 37;
  Saved<Stnhcm> s7{stnhcm};
  Saved<Chqvzm> s8{chqvzm};
  Saved<Knwncm> s9{knwncm};
  Saved<Brprhv> s10{brprhv};
  Saved<Enlssf> s11{enlssf};
  void SetUp() override {
    StoppingTest::SetUp();
    brprhv = Brprhv{}; // no pair or bremsstrahlung losses of muons and hadrons unless asked for
    qvzmat.nmat = 40;
    for (int m : {kH, kO, kWater, kAl}) dpdxcm.avionp(m) = dpdxcm.aviont(m) = dpdxcm.ccster(m) = 0;
    chqvzm.matnam(kWater) = "WATER";
    element(kC, 6, 12.0107, 2.0);
    chqvzm.matnam(kC) = "CARBON";
    element(kOgas, 8, 15.9994, 0.013315);
    dpdxcm.gaspfl(kOgas) = 10;
    element(kAt, 85, 209.98715, 0.2);
    dpdxcm.gaspfl(kAt) = 25;
  }
  static void reset(int m) {
    dpdxcm.avionp(m) = dpdxcm.aviont(m) = dpdxcm.ccster(m) = 0;
    dpdxcm.xoster(m) = dpdxcm.xester(m) = dpdxcm.aaster(m) = dpdxcm.amster(m) = 0;
    dpdxcm.d0ster(m) = 0;
  }
  static void constants(int m) {
    reset(m);
    choose_first_ip();
    material_constants(m);
  }
  std::string listing() {
    rt::flush_all_units();
    return slurp("fort.11");
  }
};

TEST_F(MaterialConstantsTest, PublishedDensityEffectRows) {
  struct Row {
    int r;
    const char* name;
    double i, rho, c, x0, x1, a, m, d0;
  } rows[] = {
      {-12, "", 85.7, 0.00120479, 10.5961, 1.7418, 4.2759, 0.10914, 3.3994, 0},
      {-1, "WATER", 75.0, 1.0, 3.5017, 0.2400, 2.8004, 0.09116, 3.4773, 0},
      {1, "HYDROGEN", 19.2, 8.3748e-5, 9.5835, 1.8639, 3.2718, 0.14092, 5.7273, 0},
      {2, "HYDROLIQ", 21.8, 0.06, 3.2632, 0.4759, 1.9215, 0.13483, 5.6249, 0},
      {7, "CARBON", 78.0, 2.265, 2.868, -0.0178, 2.3415, 0.26142, 2.8697, 0.12},
      {8, "GRAPCRYS", 78.0, 2.0, 2.9925, -0.0351, 2.486, 0.2024, 3.0036, 0.10},
      {9, "GRAPHITE", 78.0, 1.7, 3.155, 0.048, 2.5387, 0.20762, 2.9532, 0.14},
      {11, "OXYGEN", 95.0, 0.0013315, 10.7, 1.7541, 4.3213, 0.11778, 3.2913, 0},
      {16, "ALUMINUM", 166.0, 2.6989, 4.2395, 0.1708, 3.0127, 0.08024, 3.6345, 0.12},
      {29, "IRON", 286.0, 7.874, 4.2911, -0.0012, 3.1531, 0.1468, 2.9632, 0.12},
      {85, "LEAD", 823.0, 11.35, 6.2018, 0.3776, 3.8073, 0.09359, 3.1608, 0.14},
      {95, "URANIUM", 890.0, 18.95, 5.8694, 0.2260, 3.3721, 0.19677, 2.8171, 0.14},
      {88, "ASTATINE", 825, 0, 13.284, 0, 0, 0, 0, 0},
      {90, "FRANCIUM", 827, 0, 7.0452, 0, 0, 0, 0, 0},
      {101, "CALIFORN", 966, 0, 0, 0, 0, 0, 0, 0},
      {102, "EINSTEIN", 980, 0, 0, 0, 0, 0, 0, 0},
      {103, "FERMIUM", 994, 0, 0, 0, 0, 0, 0, 0},
      {-13, "", 0, 0, 0, 0, 0, 0, 0, 0},
      {0, "", 0, 0, 0, 0, 0, 0, 0, 0},
      {104, "", 0, 0, 0, 0, 0, 0, 0, 0},
  };
  const Stnhcm& s = stnhcm;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.r);
    EXPECT_EQ(stnhch.nmster(r.r), r.name);
    EXPECT_EQ(s.stionp(r.r), r.i);
    EXPECT_EQ(s.sterho(r.r), r.rho);
    EXPECT_EQ(s.stcbar(r.r), r.c);
    EXPECT_EQ(s.sterx0(r.r), r.x0);
    EXPECT_EQ(s.sterx1(r.r), r.x1);
    EXPECT_EQ(s.stafac(r.r), r.a);
    EXPECT_EQ(s.stersk(r.r), r.m);
    EXPECT_EQ(s.sterd0(r.r), r.d0);
  }
  const char* names[] = {"ADTISSUE", "MUSCLEST", "MUSCLESK", "BONECORT", "BONECOMP",
                         "PMMA",     "PLASCINT", "POLYSTIR", "WATER"};
  for (int r = -9; r <= -1; ++r) EXPECT_EQ(stnhch.nmster(r), names[r + 9]);
  EXPECT_EQ(stnhch.nmster(10), "NITROGEN");
  EXPECT_EQ(stnhch.nmster(18), "PHOSPHO");
  EXPECT_EQ(stnhch.nmster(3), "HELIUM");
  EXPECT_EQ(stnhch.nmster(6), "BORON");
  const int idx[] = {0, 2, 3, 4, 5, 6, 9};
  for (int z = 0; z <= 6; ++z) EXPECT_EQ(s.indste(z), idx[z]);
  for (int z = 7; z <= 100; ++z) EXPECT_EQ(s.indste(z), z + 3);
}

TEST_F(MaterialConstantsTest, ElementsMatchTheirRowByDensity) {
  constants(kC);
  EXPECT_EQ(dpdxcm.kwdpdx(kC), 8);
  EXPECT_EQ(dpdxcm.avionp(kC), 78.0);
  EXPECT_EQ(dpdxcm.aviont(kC), zgipot(6));
  material_summary(kC);
  const std::string out = listing();
  EXPECT_NE(out.find("\n *****   dp/dx : material number  35 \"CARBON  \"    *****\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n   ***** X0 =  -0.0351, X1 =   2.4860, C =  -2.9925, A =   0.2024 m =   "
                     "3.0036 D0 =   0.1000 *****\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("   ***** Average energy loss tabulated in      0 intervals *****"),
            std::string::npos);
  EXPECT_NE(out.find("   ***** Pair production energy loss not computed for this medium *****"),
            std::string::npos);
  // At 1.0 g/cm3 no row lies within 5 %: Sternheimer-Peierls parameters from I and the plasma
  // energy.
  qvzmat.rho(kC) = 1.0;
  constants(kC);
  EXPECT_EQ(dpdxcm.kwdpdx(kC), 104);
  const double zova = 6 / 12.0107, hw = 28.816 * std::sqrt(zova);
  const double cbar = 1 + 2 * std::log(78.0 / hw);
  EXPECT_NEAR(dpdxcm.ccster(kC), -cbar, 1e-12);
  EXPECT_NEAR(dpdxcm.xoster(kC), cbar < 3.681 ? 0.2 : 0.326 * cbar - 1.0, 1e-12);
  EXPECT_EQ(dpdxcm.xester(kC), 2.0);
  EXPECT_EQ(dpdxcm.d0ster(kC), 0.0);
  EXPECT_NEAR(qvzcmp.plivru(kC), 1e-9 * hw, 1e-20);
  EXPECT_NEAR(dpdxcm.d0dpdx(kC), kK * zova, 1e-18);
  EXPECT_NEAR(dpdxcm.etdpdx(kC), std::pow(1.5e-9 * 78 / 0.00051099906, 1.5), 1e-15);
  // The coefficient makes the density effect at X0 equal to delta0 (0 for the computed row).
  const double x0 = dpdxcm.xoster(kC);
  EXPECT_NEAR(4.605170185988091 * x0 + dpdxcm.ccster(kC) +
                  dpdxcm.aaster(kC) * std::pow(dpdxcm.xester(kC) - x0, dpdxcm.amster(kC)),
              0.0, 1e-12);
  EXPECT_LE(dpdxcm.amster(kC), 3.0);
}

TEST_F(MaterialConstantsTest, GasesAreCorrectedForTheirPressure) {
  constants(kOgas);
  EXPECT_EQ(dpdxcm.kwdpdx(kOgas), 11);
  EXPECT_NEAR(dpdxcm.ccster(kOgas), -10.7 + std::log(10.0), 1e-12);
  EXPECT_NEAR(dpdxcm.xoster(kOgas), 1.7541 - 0.5, 1e-12);
  EXPECT_NEAR(dpdxcm.xester(kOgas), 4.3213 - 0.5, 1e-12);
  // Card values: the user's I stays, the user's C keeps all six parameters, and the gas
  // correction still applies.
  reset(kOgas);
  dpdxcm.avionp(kOgas) = 99.0;
  dpdxcm.ccster(kOgas) = -11.0;
  dpdxcm.xoster(kOgas) = 1.5;
  dpdxcm.xester(kOgas) = 4.0;
  dpdxcm.aaster(kOgas) = 0.1;
  dpdxcm.amster(kOgas) = 3.0;
  choose_first_ip();
  material_constants(kOgas);
  EXPECT_EQ(dpdxcm.avionp(kOgas), 99.0);
  EXPECT_NEAR(dpdxcm.ccster(kOgas), -11.0 + std::log(10.0), 1e-12);
  EXPECT_NEAR(dpdxcm.xoster(kOgas), 1.0, 1e-12);
  EXPECT_EQ(dpdxcm.aaster(kOgas), 0.1);
  // Rows without density data are never matched: astatine at 25 atm gets computed parameters.
  constants(kAt);
  EXPECT_EQ(dpdxcm.kwdpdx(kAt), 104);
  EXPECT_EQ(dpdxcm.avionp(kAt), 825.0);
  // A "gas" as dense as a liquid contradicts the gas rules.
  element(kOgas, 7, 14.0067, 1.0);
  dpdxcm.gaspfl(kOgas) = 1;
  EXPECT_THROW(constants(kOgas), rt::Stop);
}

TEST_F(MaterialConstantsTest, CompoundsKnownAndMixed) {
  constants(kWater);
  EXPECT_EQ(dpdxcm.kwdpdx(kWater), -1);
  EXPECT_EQ(dpdxcm.avionp(kWater), 75.0);
  EXPECT_EQ(dpdxcm.aviont(kWater), zgipot(-1));
  EXPECT_NEAR(dpdxcm.ccster(kWater), -3.5017, 1e-12);
  // Components get the low-energy I and a negative stopping constant until they are finished.
  EXPECT_EQ(dpdxcm.aviont(kO), zgipot(8));
  EXPECT_LT(dpdxcm.d0dpdx(kO), 0.0);
  // An H-O mixture that is not water: Bragg mean with the bound-atom values 19.2 and 106 eV.
  chqvzm.matnam(kWater) = "H2O-MIX";
  constants(kWater);
  EXPECT_EQ(dpdxcm.kwdpdx(kWater), 104);
  const double wh = 0.111894 * 1 / 1.00794, wo = 0.888106 * 8 / 15.9994;
  EXPECT_NEAR(dpdxcm.avionp(kWater),
              std::exp((wh * std::log(19.2) + wo * std::log(106.0)) / (wh + wo)), 1e-9);
  EXPECT_NEAR(dpdxcm.d0dpdx(kWater), kK * (wh + wo), 1e-18);
  // A known compound whose density-effect I disagrees with its low-energy table stops.
  chqvzm.matnam(kWater) = "WATER";
  stnhcm.stionp(-1) = 80;
  EXPECT_THROW(constants(kWater), rt::Stop);
}

TEST_F(MaterialConstantsTest, DeltaRayThreshold) {
  dpdxcm.ldelta(kAl) = false;
  constants(kAl);
  EXPECT_EQ(dpdxcm.t0dpdx(kAl), 1e30);
  dpdxcm.ldelta(kAl) = true;
  dpdxcm.t0dpdx(kAl) = 1e-8;
  dpdxcm.maltmt(kAl) = kC;
  constants(kAl);
  EXPECT_EQ(dpdxcm.t0dpdx(kAl), 1e-6); // at least 1 keV
  EXPECT_EQ(dpdxcm.t0dpdx(kC), 1e-6);  // and the alternate follows
  dpdxcm.maltmt(kAl) = 0;
}

} // namespace
} // namespace voran
