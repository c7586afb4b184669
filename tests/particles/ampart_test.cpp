#include "particles/ampart.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/decayc.hpp"
#include "records/part.hpp"
#include "records/rm64cm.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Fresh build-time tables; the next ampart call sets up the windows.
class Ampart : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    ampart_reset();
  }
  void TearDown() override {
    reset_particle_tables();
    ampart_reset();
    TempDirTest::TearDown();
  }
  static long drawn() { return static_cast<long>(rm64cm.ntot2) * 1000000000L + rm64cm.ntot; }
  // Lowest mass of a window limited by the decay threshold zmin.
  static double threshold_limited_low(int kp, double zmin) {
    const double m = part.am(kp);
    return std::sqrt(0.05 * m * m + 0.95 * zmin * zmin);
  }
};

TEST_F(Ampart, StableParticleGivesNominalMassWithoutRandomNumber) {
  ampart(1, 1); // set-up call of the start-up
  flrndm();     // the generator's first draw initialises it
  const long before = drawn();
  EXPECT_EQ(ampart(1, 1), part.am(1));
  EXPECT_EQ(ampart(8, 6), part.am(8));
  EXPECT_EQ(ampart(116, 3), part.am(116)); // weakly decaying: no width
  EXPECT_EQ(drawn(), before);
  const double m = ampart(33, 6); // a resonance draws exactly one number
  EXPECT_EQ(drawn(), before + 1);
  EXPECT_GT(m, 0.0);
}

TEST_F(Ampart, WindowStopsShortOfTheDecayThreshold) {
  ampart(1, 1);
  // Delta(1232)++ decays only to p pi+; its window is limited by that threshold.
  const double zmin = part.am(1) + part.am(13);
  const double low = bwmass(53, 6, 0.0);
  EXPECT_NEAR(low, threshold_limited_low(53, zmin), 1e-13);
  EXPECT_GT(low, zmin);
  // Random numbers anywhere in [0, 1) stay inside the window and above the threshold.
  for (int i = 0; i < 1000; ++i) {
    const double m = ampart(53, 6);
    ASSERT_GE(m, low);
    ASSERT_GT(m, zmin);
    ASSERT_LT(m, bwmass(53, 6, 1.0));
  }
}

TEST_F(Ampart, OptionLimitsTheBreitWignerVariable) {
  ampart(1, 1);
  // The rho0 threshold (two pions) lies more than three widths below: the option decides.
  const double m0 = part.am(33), g0 = part.ga(33);
  for (int iopt = 1; iopt <= 6; ++iopt) {
    SCOPED_TRACE("option " + std::to_string(iopt));
    const double z = 0.5 * iopt;
    EXPECT_NEAR(bwmass(33, iopt, 0.0), std::sqrt(m0 * m0 - m0 * g0 * z), 1e-13);
    EXPECT_NEAR(bwmass(33, iopt, 1.0), std::sqrt(m0 * m0 + m0 * g0 * z), 1e-13);
    EXPECT_NEAR(bwmass(33, iopt, 0.5), m0, 1e-13);
  }
  // A threshold-limited window: the upper side is at most 1.5 times the lower angle.
  const double a = part.atnmna(53);
  ASSERT_LT(a, std::atan(3.0));
  const double m53 = part.am(53), g53 = part.ga(53);
  const double b = std::min(std::atan(3.0), 1.5 * a);
  EXPECT_NEAR(bwmass(53, 6, 1.0), std::sqrt(m53 * m53 + m53 * g53 * std::tan(b)), 1e-13);
  // No option opens a window wider than arctan(3) on either side.
  for (int j = -6; j <= 450; ++j) {
    if (part.ga(j) <= 5e-16) continue;
    const double mj = part.am(j), gj = part.ga(j);
    const double zlo = (mj * mj - std::pow(bwmass(j, 6, 0.0), 2)) / (mj * gj);
    const double zhi = (std::pow(bwmass(j, 6, 1.0), 2) - mj * mj) / (mj * gj);
    // (the tolerance covers the cancellation in m^2 - M^2 for the narrowest states)
    EXPECT_LE(zlo, 3.0 + 1e-6) << j;
    EXPECT_LE(zhi, 3.0 + 1e-6) << j;
    EXPECT_LE(std::atan(zhi), 1.5 * std::atan(zlo) + 1e-6) << j;
    EXPECT_GE(zlo, 0.0) << j;
    EXPECT_LE(bwmass(j, 6, 0.0), mj) << j;
  }
}

TEST_F(Ampart, LightChannelsBelowFivePercentDoNotSetTheThreshold) {
  // Delta+ : p pi0, n pi+ and the lighter p gamma with a weight below 0.05.  After set-up
  // zmnabs holds 95 % of the distance to the threshold in units of the width.
  const double m = part.am(54), g = part.ga(54);
  auto window = [&](double zmin) { return 0.95 * (m * m - zmin * zmin) / (m * g); };
  ASSERT_LT(decayc.wt(part.k2(54)), 0.05);
  ampart(1, 1);
  EXPECT_NEAR(part.zmnabs(54), window(part.am(1) + part.am(23)), 1e-12);
  EXPECT_NEAR(bwmass(54, 6, 0.0), threshold_limited_low(54, part.am(1) + part.am(23)), 1e-13);
  // Raising p gamma above the cut lowers the threshold to the proton mass.
  reset_particle_tables();
  ampart_reset();
  decayc.wt(part.k1(54)) -= 0.1;
  decayc.wt(part.k2(54)) += 0.1;
  ampart(1, 1);
  EXPECT_NEAR(part.zmnabs(54), window(part.am(1)), 1e-12);
}

TEST_F(Ampart, ThresholdsPropagateThroughResonanceDaughters) {
  // N(1440)+ of the resonance model decays also to p and the two-pion state 79, whose own
  // threshold is only known after the first pass: the lightest channel is p pi0, not p + 0.
  ASSERT_GE(decayc.wt(part.k2(61)), 0.05);
  ASSERT_EQ(decayc.nzk(part.k2(61), 2), 79);
  ampart(1, 1);
  const double m = part.am(61), g = part.ga(61);
  const double zmin = part.am(1) + part.am(23);
  EXPECT_NEAR(part.zmnabs(61), 0.95 * (m * m - zmin * zmin) / (m * g), 1e-12);
}

TEST_F(Ampart, ResonanceWithAllChannelsClosedHasNoWindow) {
  // An effective two-pion state made lighter than two pions.
  part.am(78) = 0.2;
  flrndm();
  const long before_setup = drawn();
  ampart(1, 1);
  EXPECT_EQ(drawn(), before_setup);
  EXPECT_EQ(part.atnmna(78), 0.0);
  const long before = drawn();
  EXPECT_EQ(ampart(78, 6), 0.2);
  EXPECT_EQ(drawn(), before + 1);
}

// Trapezoidal average of the N(1440) two-body table over its window.
double n1440_average() {
  double s = 0.0;
  for (int iz = -10; iz <= 10; ++iz) s += (std::abs(iz) == 10 ? 0.5 : 1.0) * part.rnrn14(iz);
  return s / 20.0;
}

TEST_F(Ampart, N1440TwoBodyTable) {
  ampart(1, 1);
  const double atn3 = std::atan(3.0);
  EXPECT_EQ(part.atmn14, -std::min(part.atnmna(kpn14p), atn3));
  EXPECT_EQ(part.atxn14, std::min(1.5 * std::min(part.atnmna(kpn14p), atn3), atn3));
  ASSERT_LT(part.atmn14, 0.0);
  ASSERT_GT(part.atxn14, 0.0);
  // The N pi share (0.22 + 0.44) is the average two-body probability over the window.
  EXPECT_NEAR(n1440_average(), 0.66, 1e-14);
  // Below the N pi0 pi0 threshold only two-body decays are possible; above it the share
  // falls with the mass.
  const double an143b = 2.0 * part.am(23) + 0.93956563;
  const double m0 = part.am(kpn14p), g0 = part.ga(kpn14p);
  int below = 0;
  for (int iz = -10; iz <= 10; ++iz) {
    const double phi = part.atmn14 + (part.atxn14 - part.atmn14) * (iz + 10) / 20.0;
    const double m = std::sqrt(m0 * m0 + m0 * g0 * std::tan(phi));
    if (m <= an143b) {
      ++below;
      EXPECT_EQ(part.rnrn14(iz), 1.0) << iz;
    }
    EXPECT_GE(part.rnrn14(iz), 0.0) << iz;
    EXPECT_LE(part.rnrn14(iz), 1.0) << iz;
    if (iz > -10) { EXPECT_LE(part.rnrn14(iz), part.rnrn14(iz - 1)) << iz; }
  }
  EXPECT_GT(below, 0);
  EXPECT_LT(part.rnrn14(10), 0.66);
}

TEST_F(Ampart, CumulativeWeightsGiveTheSameTables) {
  ampart(1, 1);
  const Part plain = part;
  // Turn every range into running sums, each shared range once.
  reset_particle_tables();
  ampart_reset();
  for (int j = -6; j <= 450; ++j) {
    const int c1 = part.k1(j), c2 = part.k2(j);
    if (c1 == 0 || c2 == 0 || (j == 26 || j == 29)) continue;
    double s = 0.0;
    for (int c = c1; c <= c2; ++c) decayc.wt(c) = (s += decayc.wt(c));
    decayc.wt(c2) = 1.0;
  }
  ampart(1, 1);
  for (int j = -6; j <= 450; ++j) {
    EXPECT_NEAR(part.zmnabs(j), plain.zmnabs(j), 1e-12) << j;
    EXPECT_NEAR(part.atnmna(j), plain.atnmna(j), 1e-12) << j;
  }
  for (int iz = -10; iz <= 10; ++iz) EXPECT_NEAR(part.rnrn14(iz), plain.rnrn14(iz), 1e-12);
}

TEST_F(Ampart, SetUpRunsOnceUntilReset) {
  ampart(1, 1);
  const double a = part.atnmna(53);
  part.ga(53) = 0.2; // a later change of the table does not redo the set-up
  ampart(1, 1);
  EXPECT_EQ(part.atnmna(53), a);
  ampart_reset();
  ampart(1, 1);
  EXPECT_NE(part.atnmna(53), a);
}

TEST_F(Ampart, InconsistentN1440BranchingsAbort) {
  // Two-body weights above 1 make the other channels' share negative.
  decayc.wt(part.k1(kpn14p)) = 0.8;
  decayc.wt(part.k1(kpn14p) + 1) = 0.8;
  EXPECT_THROW(ampart(1, 1), rt::Stop);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find("AMPART reason BRN142>1"), std::string::npos);

  // With the three-body threshold above the whole window the share cannot be recovered.
  reset_particle_tables();
  ampart_reset();
  decayc.wt(part.k1(kpn14p)) = 0.6;
  decayc.wt(part.k1(kpn14p) + 1) = 0.6;
  part.am(23) = 1.0; // pushes the N pi0 pi0 threshold to 2.94 GeV
  EXPECT_THROW(ampart(1, 1), rt::Stop);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find("AMPART reason BRN142<BRNCPI"), std::string::npos);
}

} // namespace
} // namespace voran
