#include "nuclear/reaction_thresholds.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/blnkcm.hpp"
#include "records/evaflg.hpp"
#include "records/isotop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kE2 = 0.0008834142166358293; // e^2 / 1.63 fm, GeV

TEST(CoulombBarrier, DostrovskyFactorsAndRadii) {
  // A proton on a single nucleon: no radius term.
  EXPECT_NEAR(cbrdst(1, 1, 8, 1, true), 8 * bpdost(1, 8) * kE2, 1e-17);
  // An alpha: the alpha factor and the radius term 1.2 / 1.63.
  const double r = 1.2 / 1.63, d = std::cbrt(56.0) + r;
  EXPECT_NEAR(cbrdst(2, 4, 26, 56, true), 2 * 26 * bpdost(2, 26) * kE2 / d, 1e-17);
  // Deuteron and triton: the proton factor plus 0.06 and 0.12; 3-He: the alpha factor less 0.06.
  const double p = cbrdst(1, 1, 26, 56, true);
  EXPECT_NEAR(cbrdst(1, 2, 26, 56, true) / p, (bpdost(1, 26) + 0.06) / bpdost(1, 26), 1e-14);
  EXPECT_NEAR(cbrdst(1, 3, 26, 56, true) / p, (bpdost(1, 26) + 0.12) / bpdost(1, 26), 1e-14);
  EXPECT_NEAR(cbrdst(2, 3, 26, 56, true) / cbrdst(2, 4, 26, 56, true),
              (bpdost(2, 26) - 0.06) / bpdost(2, 26), 1e-14);
  // A heavier fragment: its own radius and the alpha factor.
  EXPECT_NEAR(cbrdst(3, 7, 26, 56, true),
              3 * 26 * bpdost(2, 26) * kE2 / (std::cbrt(56.0) + std::cbrt(7.0)), 1e-17);
  // Without the factor the classical barrier at the same distance.
  EXPECT_NEAR(cbrdst(1, 1, 26, 56, false), 26 * kE2 / d, 1e-17);
  EXPECT_NEAR(cbrdst(1, 1, 1, 1, false), kE2, 1e-17);
  // No charge, no barrier.
  EXPECT_EQ(cbrdst(1, 1, 0, 1, true), 0.0);
  EXPECT_EQ(cbrdst(0, 1, 26, 56, true), 0.0);
}

// Nuclear mass (GeV) through the mass service, as the thresholds use it.
double mass(int a, int z) {
  int izz0 = 0;
  return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
}

// Laboratory threshold for a projectile on target (a, z) at rest leading to the exit masses.
double threshold(double min, double mt, double mout) {
  return (mout - min) * 0.5 / mt * (mout + min);
}

constexpr long kSection = 41000000;

// The nuclide grid of the build's nuclear data, read with the initial evaporation options (the
// read completes the mass-formula and pairing options), and 56-Fe given its first excited level
// at 846.8 keV in a level section of its own.
class ReactionThresholds : public ::testing::Test {
protected:
  void SetUp() override {
    evaflg = Evaflg{};
    test::load_nuclear_data();
    isotop = test::NuclearRecordsOf<Isotop>();
    addrcm.klvbgn = kSection;
    const int fe = 26 - isotop.inwaps(56) + 1;
    isotop.nexlev(56, fe) = 2;
    isotop.kdxnuc(56, fe) = kSection;
    blnkcm.fset(kSection + 2, 0.0008468f);
  }
  void TearDown() override { blnkcm.zero_words(kSection + 1, kSection + 2); }
  static double thr(int k, int a, int z) { return isotop.thrnci(k, a, z - isotop.inwaps(a) + 1); }
  static int code(int k, int a, int z) { return isotop.ithnci(k, a, z - isotop.inwaps(a) + 1); }
  static double waps(int a, int z) { return isotop.waps(a, z - isotop.inwaps(a) + 1); }
  Saved<Isotop> is_{isotop};
  Saved<Addrcm> ad_{addrcm};
  Saved<Evaflg> ef_{evaflg};
};

TEST_F(ReactionThresholds, EntriesWithoutNuclideAreClosed) {
  // 254-No has a measured mass but lies beyond Z = 100; 3-Li's mass is known from systematics
  // only, so the grid has no excess for it; slot 34 of A = 56 (Z = 52) holds no nuclide.
  ASSERT_NE(waps(254, 102), 0.0);
  ASSERT_EQ(waps(3, 3), 0.0);
  ASSERT_EQ(isotop.waps(56, 34), 0.0);
  cmpnth();
  for (int k = 0; k <= 2; ++k) {
    // The free neutron and proton.
    EXPECT_EQ(thr(k, 1, 0), -1e30);
    EXPECT_EQ(code(k, 1, 0), -1);
    EXPECT_EQ(thr(k, 1, 1), -1e30);
    EXPECT_EQ(code(k, 1, 1), -1);
    EXPECT_EQ(thr(k, 254, 102), -1e30);
    EXPECT_EQ(code(k, 254, 102), -1);
    EXPECT_EQ(thr(k, 3, 3), -1e30);
    EXPECT_EQ(code(k, 3, 3), -1);
    EXPECT_EQ(isotop.thrnci(k, 56, 34), -1e30);
    EXPECT_EQ(isotop.ithnci(k, 56, 34), -1);
  }
  // 254-Fm (fermium is the last element kept) and 12-C, whose excess is zero, have thresholds.
  ASSERT_NE(waps(254, 100), 0.0);
  EXPECT_GE(code(1, 254, 100), 0);
  EXPECT_GT(thr(1, 254, 100), 0.0);
  EXPECT_GE(code(0, 12, 6), 1);
}

TEST_F(ReactionThresholds, SeparationEnergiesAndFirstLevels) {
  cmpnth();
  const double mn = 0.93956563, mp = 0.93827231, ma = mass(4, 2);
  // 12-C, tabulated with a zero excess: photons first break it into 8-Be + alpha (7.37 MeV).
  const double m12 = mass(12, 6);
  EXPECT_EQ(code(0, 12, 6), 6);
  EXPECT_NEAR(thr(0, 12, 6), threshold(m12, m12, mass(8, 4) + ma), 1e-15);
  EXPECT_NEAR(thr(0, 12, 6), 0.00737, 0.00002);
  // 56-Fe: alpha emission is the lowest photon channel (7.61 MeV, above its lowered barrier);
  // neutrons and protons first excite the 846.8 keV level.
  const double m56 = mass(56, 26);
  EXPECT_EQ(code(0, 56, 26), 6);
  EXPECT_NEAR(thr(0, 56, 26), threshold(m56, m56, mass(52, 24) + ma), 1e-15);
  EXPECT_NEAR(thr(0, 56, 26), 0.00761, 0.00002);
  const double e1 = 0.0008468f;
  EXPECT_EQ(code(1, 56, 26), 0);
  EXPECT_NEAR(thr(1, 56, 26), e1 * (2 * (m56 + mn) + e1) / (2 * m56), 1e-15);
  EXPECT_EQ(code(2, 56, 26), 0);
  EXPECT_NEAR(thr(2, 56, 26), e1 * (2 * (m56 + mp) + e1) / (2 * m56), 1e-15);
  // 4-He: photons break it into p + t (19.8 MeV); neutrons open d + t (22 MeV in the lab).
  EXPECT_EQ(code(0, 4, 2), 2);
  EXPECT_NEAR(thr(0, 4, 2), threshold(ma, ma, mp + mass(3, 1)), 1e-15);
  EXPECT_EQ(code(1, 4, 2), 3);
  EXPECT_NEAR(thr(1, 4, 2), threshold(ma + mn, ma, mass(2, 1) + mass(3, 1)), 1e-15);
  EXPECT_NEAR(thr(1, 4, 2), 0.022, 0.0005);
}

TEST_F(ReactionThresholds, LightestNucleiOnlyLoseANucleon) {
  cmpnth();
  for (int k = 0; k <= 2; ++k) {
    EXPECT_GE(code(k, 2, 1), 1) << k;
    EXPECT_LE(code(k, 2, 1), 2) << k;
    EXPECT_GE(code(k, 3, 2), 1) << k;
    EXPECT_LE(code(k, 3, 2), 2) << k;
  }
  // The deuteron breaks up at its binding energy (2.22 MeV); 3-He loses a proton (5.49 MeV).
  EXPECT_NEAR(thr(0, 2, 1), 0.002226, 0.00001);
  const double m3 = mass(3, 2);
  EXPECT_EQ(code(0, 3, 2), 2);
  EXPECT_NEAR(thr(0, 3, 2), threshold(m3, m3, 0.93827231 + mass(2, 1)), 1e-15);
  // A neutron breaks the deuteron into three nucleons: 3/2 of the binding in the laboratory.
  EXPECT_NEAR(thr(1, 2, 1), 1.5 * 0.0022246, 0.00001);
}

TEST_F(ReactionThresholds, BarrierLimitedChannel) {
  // 8-Be is unbound against two alphas: the photon channel opens at the lowered barrier,
  // B - B/2, not at the (negative) kinematic threshold.
  cmpnth();
  EXPECT_EQ(code(0, 8, 4), 6);
  EXPECT_NEAR(thr(0, 8, 4), 0.5 * cbrdst(2, 4, 2, 4, true), 1e-16);
  // Its first level is estimated for neutrons and protons when none is stored.
  double e1 = 0, e2 = 0, econ = 0;
  eexlvl(8, 4, e1, e2, econ);
  const double m8 = mass(8, 4);
  EXPECT_LE(thr(2, 8, 4), e1 * (2 * (m8 + 0.93827231) + e1) / (2 * m8) + 1e-16);
}

} // namespace
} // namespace voran
