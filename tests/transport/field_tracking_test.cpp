// Tracking in magnetic fields: helix sub-steps limited by the turning angle and the chord
// accuracy, a full turn that closes on itself, the step with boundary search, and the
// renormalisation of direction triplets.
#include "transport/field_tracking.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/tracking_support.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmwydl.hpp"
#include "records/emgtrn.hpp"
#include "records/global.hpp"
#include "records/qvzmat.hpp"
#include "records/stepsz.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kCurv = 0.00299792458; // 1/cm per (GeV/c) per tesla

class FieldTrackingTest : public test::TrackingTest {
protected:
  test::Saved<Cmwydl> s1{cmwydl};
  test::Saved<Emgtrn> s2{emgtrn};
  test::Saved<Global> s3{global};
  test::Saved<Stepsz> s4{stepsz};
  test::Saved<Cmmdnr> s5{cmmdnr};
  test::Saved<Qvzmat> s6{qvzmat};

  void SetUp() override {
    TrackingTest::SetUp();
    cmwydl = Cmwydl{};
    cmwydl.bifuni = 1.0;
    cmwydl.wmgfld = 1.0;
    for (int r = 1; r <= 8; ++r) cmwydl.lmgfon(r, 1) = true;
    emgtrn = Emgtrn{};
    stepsz.ismbgn = 0;
    trackr.jtrack = 1;
    trackr.iprodc = 1;
    trackr.ntrack = 0;
    trackr.cxtrpl = -2;
    mulbou.lsense = false;
  }
};

TEST_F(FieldTrackingTest, ChordAccuracyLimitsTheSubSteps) {
  // A particle on a 10 cm circle perpendicular to the field, distances not trusted: sub-steps
  // turn by 2 acos(1 - 0.05/10) = 0.20008 rad, 2.0008 cm.
  global.kfldnr = -1;
  const double p = 10 * kCurv;
  double x = 0, y = 0, z = 0, tx = 1, ty = 0, tz = 0, step = 10;
  mageas(x, y, z, tx, ty, tz, step, 2, p, 0.0, 1.0);
  EXPECT_EQ(step, 10.0);
  ASSERT_EQ(trackr.ntrack, 5);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(trackr.ttrack(k), 20 * std::acos(1 - 0.005), 1e-12);
  EXPECT_NEAR(std::acos(1 - 0.005) * 20, 2.0008, 5e-5);
  // Positive charge, field along +z: the circle's centre is at (0, -10, 0).
  EXPECT_NEAR(std::hypot(x, y + 10), 10.0, 1e-10);
  EXPECT_NEAR(std::atan2(x, y + 10), 1.0, 1e-12);
  EXPECT_NEAR(tx * tx + ty * ty + tz * tz, 1.0, 1e-14);
  EXPECT_EQ(trackr.cxtrck, tx);
  EXPECT_TRUE(mulbou.lmagea);
}

TEST_F(FieldTrackingTest, FullTurnClosesAndWholeRadiiAreAvoided) {
  // A 1 GeV/c proton in 1 T: radius 333.56 cm; one turn brings it back.
  global.kfldnr = 1;
  const double r = 1.0 / kCurv;
  EXPECT_NEAR(r, 333.56, 0.005);
  double x = 5, y = 6, z = 7, tx = 0, ty = 1, tz = 0, step = 2 * M_PI * r;
  mageas(x, y, z, tx, ty, tz, step, 2, 1.0, 0.0, 1.0);
  EXPECT_NEAR(x, 5, 1e-9 * r);
  EXPECT_NEAR(y, 6, 1e-9 * r);
  EXPECT_EQ(z, 7);
  EXPECT_NEAR(ty, 1.0, 1e-12);
  // Each sub-step would turn by exactly one radian (one radius): it is shortened by
  // (|jtrack| + 11) x 3/8191 radii, 0.0043951 for a proton.
  EXPECT_NEAR(trackr.ttrack(1), r * (1 - 12 * 3.0 / 8191), 1e-9);
  EXPECT_NEAR(12 * 3.0 / 8191, 0.0043951, 1e-7);
  // Along the field the particle goes straight.
  trackr.ntrack = 0;
  x = y = z = 0;
  tx = ty = 0;
  tz = -1;
  step = 50;
  mageas(x, y, z, tx, ty, tz, step, 2, 1.0, 0.0, 1.0);
  EXPECT_NEAR(z, -50, 1e-12);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(tz, -1.0);
}

TEST_F(FieldTrackingTest, CarriedDirectionTurnsWithTheParticle) {
  global.kfldnr = 1;
  emgtrn.lmcsmg = true;
  emgtrn.umcsmg = 0.6;
  emgtrn.vmcsmg = 0.0;
  emgtrn.wmcsmg = 0.8;
  double x = 0, y = 0, z = 0, tx = 1, ty = 0, tz = 0, step = 0.5 * M_PI * 100;
  mageas(x, y, z, tx, ty, tz, step, 2, 100 * kCurv, 0.0, 1.0);
  // A quarter turn: direction from +x to -y; the carried vector turns the same way.
  EXPECT_NEAR(ty, -1.0, 1e-12);
  EXPECT_NEAR(emgtrn.vmcsmg, -0.6, 1e-12);
  EXPECT_NEAR(emgtrn.wmcsmg, 0.8, 1e-12);
  // Nothing moves for a step of zero, but the per-step state is reset.
  trackr.ihspnt = 5;
  step = 0;
  mageas(x, y, z, tx, ty, tz, step, 2, 1.0, 0.0, 1.0);
  EXPECT_EQ(trackr.ihspnt, -1);
}

TEST_F(FieldTrackingTest, BoundarySearchStopsOnTheCrossing) {
  ASSERT_GT(read(test::kNested), 0);
  for (int r = 1; r <= 8; ++r) qvzmat.medqvz(r, 1) = r == 1 ? 1 : 3;
  global.kfldnr = 0;
  // From the air towards the shell (sphere of radius 10), nearly straight (radius 33 m).
  double x = -20, y = 0, z = 0, tx = 1, ty = 0, tz = 0, step = 15;
  int idisc = 0, newreg = 0;
  ltclcm.mlattc = 0;
  mulbou.nulttc = 0;
  mulbou.tslttc(0) = 0;
  magnew(x, y, z, tx, ty, tz, step, 2, idisc, newreg, 10.0, 0.0, 1.0, 21);
  EXPECT_EQ(newreg, 3);
  EXPECT_EQ(idisc, 0);
  EXPECT_LE(step, 0.999999999999999 * 15);
  // The crossing is placed to the boundary accuracy delfld (0.05 cm).
  EXPECT_NEAR(step, 10.0, 0.05);
  EXPECT_NEAR(std::hypot(x, y, z), 10.0, 0.05);
  EXPECT_EQ(cmmdnr.ddnear, 0.0);
  // A step that stays in the region is done in full.
  x = -20, y = 0, z = 0, tx = 1, ty = 0, tz = 0, step = 5;
  trackr.ntrack = 0;
  magnew(x, y, z, tx, ty, tz, step, 2, idisc, newreg, 10.0, 0.0, 1.0, 21);
  EXPECT_EQ(newreg, 2);
  EXPECT_EQ(step, 5.0);
  EXPECT_GE(cmmdnr.ddnear, 5.0);
  x = 95, y = 0, z = 0, tx = 1, ty = 0, tz = 0, step = 20;
  trackr.ntrack = 0;
  magnew(x, y, z, tx, ty, tz, step, 2, idisc, newreg, 10.0, 0.0, 1.0, 21);
  // Into the black hole: the geometry answers -1 for the region beyond.
  EXPECT_TRUE(newreg == 1 || newreg == -1) << newreg;
  EXPECT_EQ(idisc, -1);
  EXPECT_NEAR(x, 100.0, 0.05);
  // Starting in the black hole: discarded without moving.
  step = 1;
  magnew(x, y, z, tx, ty, tz, step, 1, idisc, newreg, 10.0, 0.0, 1.0, 21);
  EXPECT_EQ(idisc, 1);
  // About to leave through the boundary just crossed: a fifth of a tenth, flagged artefact.
  mulbou.llda = mulbou.lnorml = true;
  mulbou.unorml = 1;
  mulbou.vnorml = mulbou.wnorml = 0;
  mulbou.lartef = false;
  step = 1;
  const double x0 = x;
  magnew(x, y, z, tx, ty, tz, step, 2, idisc, newreg, 10.0, 0.0, 1.0, 21);
  EXPECT_TRUE(mulbou.lartef);
  EXPECT_DOUBLE_EQ(step, 0.02);
  EXPECT_EQ(x, x0);
}

TEST(ChordReduction, WithinAFifthAndFourFifths) {
  EXPECT_DOUBLE_EQ(chord_reduction(0.1, 1.0), 0.2);  // cut to 10 %
  EXPECT_DOUBLE_EQ(chord_reduction(0.95, 1.0), 0.8); // cut to 95 %
  EXPECT_DOUBLE_EQ(chord_reduction(0.5, 1.0), 0.45);
  EXPECT_DOUBLE_EQ(chord_reduction(0.5, 0.0), 0.8); // no chord: the largest reduction factor
}

TEST(Mgcsnr, RenormalisesOnlyWhatIsOff) {
  double u = 0.6, v = 0.0, w = 0.8;
  mgcsnr(u, v, w, " MAGEAS,", "TXYZ");
  EXPECT_EQ(u, 0.6);
  EXPECT_EQ(w, 0.8);
  u = 0.6 * (1 + 1e-9);
  w = 0.8 * (1 + 1e-9);
  mgcsnr(u, v, w, " MAGEAS,", "TXYZ");
  EXPECT_NEAR(u * u + w * w, 1.0, 1e-16);
}

} // namespace
} // namespace voran
