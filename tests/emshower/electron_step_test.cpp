// Step length and boundary approach of electrons and positrons on one medium whose collision
// count per cm is chosen so that the fraction of a step holding the minimum number of elastic
// collisions is known in closed form.
#include <gtest/gtest.h>

#include <cmath>

#include "emshower/electron_step.hpp"
#include "numerics/random.hpp"
#include "records/eleinp.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/trackr.hpp"
#include "records/usplc.hpp"
#include "records/wydmat.hpp"
#include "records/wydthr.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class ElectronStep : public ::testing::Test {
protected:
  static constexpr double kM = 0.51099906, kEke = 10, kBlcce = 600;
  void SetUp() override {
    eleinp.blcce(1) = kBlcce;
    eleinp.blccre(1) = 0;
    wydthr.ecutme(1) = 1;
    wydthr.eepmin(1) = 0.6;
    wydmat.estepe(1) = 0.1;
    wydmat.rlcwyd(1) = 36;
    mulbou = Mulbou{};
  }
  // Fraction of a step `t` (no loss, scattering density rhof) holding the minimum collisions.
  static double omega_fraction(double t, double rhof) {
    const double e = kEke + kM;
    const double beta2 = 1 - kM * kM / (e * e);
    return std::min(1.0, usplc.omemnm * beta2 / (rhof * t * kBlcce));
  }
  test::Saved<Eleinp> s1_{eleinp};
  test::Saved<Wydthr> s2_{wydthr};
  test::Saved<Wydmat> s3_{wydmat};
  test::Saved<Mulbou> s4_{mulbou};
  test::Saved<Trackr> s5_{trackr};
  test::Saved<Wydtrn> s6_{wydtrn};
  test::Saved<Ltclcm> s7_{ltclcm};
};

// The maximum step follows the region's density: only divided by the scattering factor when the
// two factors agree within 0.03; scaled by srhemo/srhemi below the scattering threshold or near
// the end of the range; weighted by the share above the threshold when the step loses much.
TEST_F(ElectronStep, MaximumStepFollowsDensity) {
  struct Case {
    const char* what;
    double srhemi, srhemo, eke, dedx0, ecutme, tmxs;
  } const cases[] = {
      {"within 0.03", 1.025, 1, 10, 1, 1, 2},
      {"within 0.03, dense", 2.02, 2, 10, 1, 1, 1},
      {"below threshold", 2, 1, 10, 1, 20, 1},
      {"near range end", 2, 1, 10, 5, 1, 1},
      {"large loss, low threshold", 2, 1, 10, 0.6, 0.5 + kM, 2 * (0.95 * 0.5 + 0.05)},
      {"large loss, high threshold", 2, 1, 10, 0.6, 6 + kM, 2 * 0.75},
      {"small loss", 2, 1, 10, 0.1, 1, 2},
  };
  for (const Case& c : cases) {
    wydthr.ecutme(1) = c.ecutme;
    double dedx0 = c.dedx0;
    EXPECT_NEAR(elmxst(2, c.eke, dedx0, 1, c.srhemi, c.srhemo), c.tmxs, 1e-13) << c.what;
    EXPECT_DOUBLE_EQ(dedx0, c.dedx0 * c.srhemi) << c.what;
  }
}

// The range limit: the residual range itself when shorter than tmxext x tmxs, else at least a
// tenth of it, and never above a radiation length.
TEST_F(ElectronStep, RangeLimit) {
  struct Case {
    double etele, dedx0, tmxs, rlc, trange;
  } const cases[] = {
      {10.6, 2, 3, 36, 5},   // 5 < 2 x 3
      {10.6, 1, 2, 36, 4},   // 10 > 4: max(1, 4)
      {100.6, 1, 2, 36, 10}, // max(10, 4)
      {100.6, 1, 2, 7, 7},   // a radiation length
  };
  for (const Case& c : cases) {
    wydmat.rlcwyd(1) = c.rlc;
    EXPECT_DOUBLE_EQ(eltrng(c.etele, c.dedx0, c.tmxs, 1, 1), c.trange) << c.etele << " " << c.tmxs;
  }
  EXPECT_DOUBLE_EQ(eltrng(10.6, 1, 2, 1, 2), 3); // option 2 extends the maximum step by 1.5
}

// The approach to a boundary: far away the full step; right after a crossing the collision-count
// fraction; a recomputation never below the reduction reached; otherwise growth by 1.5. A plane
// of the last boundary within reach of the step asks for the recomputation.
TEST_F(ElectronStep, BoundaryApproach) {
  const double tmxs = 1, f = omega_fraction(tmxs, 1);
  ASSERT_GT(f, 0.0156);
  ASSERT_LT(f, 0.2);
  struct Case {
    const char* what;
    double rhalf;
    bool lrhalf, lbndry;
    double denear, xpos;
    double tmxsef, rhalf_after;
    int nsense_after;
  } const cases[] = {
      {"far by safety", 0.01, true, false, 5, 0, tmxs, 1, 3},
      {"far by reduction", 0.7, false, false, 0, 0, tmxs, 1, 3},
      {"after a crossing", 0.01, true, false, 0, 0, f * tmxs, 1.5 * f, 3},
      {"recomputed, reduction kept", 0.3, true, false, 0, 0, 0.3 * tmxs, 0.45, 5},
      {"recomputed, fraction larger", 0.02, true, false, 0, 0, f * tmxs, 1.5 * f, 5},
      {"growing", 0.3, false, false, 0, 0, 0.3 * tmxs, 0.45, 3},
      {"boundary plane near", 0.3, false, true, 0, 0.5, 0.3 * tmxs, 0.45, 5},
      {"boundary plane far", 0.3, false, true, 0, 2, 0.3 * tmxs, 0.45, 3},
  };
  // Single scattering asked for (with ecutme above the step energy it does not apply) or not:
  // the far cases of the latter take the path in line.
  for (const bool lsnsct : {true, false}) {
    for (const Case& c : cases) {
      Elbapp s;
      s.rhalf = c.rhalf;
      s.lrhalf = c.lrhalf;
      s.nsense = 2;
      s.lbndry = c.lbndry;
      s.ubndry = 1; // plane x = 0
      mulbou.lsnsct = lsnsct;
      wydthr.ecutme(1) = 2e15 * 1.5;
      const double tmxsef =
          elstmx(s, -1, 1, kEke + kM, kEke, tmxs, 0, 1, c.denear, 1, c.xpos, 0, 0);
      EXPECT_NEAR(tmxsef, c.tmxsef, 1e-14) << c.what << lsnsct;
      EXPECT_NEAR(s.rhalf, c.rhalf_after, 1e-14) << c.what << lsnsct;
      EXPECT_EQ(s.nsense, c.nsense_after) << c.what << lsnsct;
      EXPECT_FALSE(s.lrhalf) << c.what << lsnsct;
      EXPECT_FALSE(mulbou.lsnsct) << c.what << lsnsct;
    }
  }
}

// The extension of a sensing step: the table factor when the reach allows it (rtrext its
// (1 - 1/trextr)/2), else the reach, at least 1.1 x the step; the collision-count option limits
// by the maximum step and, after a repeated sampling, by ten steps.
TEST_F(ElectronStep, SensingExtension) {
  const double rtrext[6] = {0.1, 0.1666666666666667, 0.25, 0.3333333333333333,
                            0.4, 0.4444444444444444};
  for (int n = 0; n <= 5; ++n) {
    double trexac = 0, rtreac = 0;
    EXPECT_DOUBLE_EQ(elsext(0.1, 100, 1, n, 1, false, trexac, rtreac), 0.1 * kTrextr[0][n]);
    EXPECT_DOUBLE_EQ(trexac, kTrextr[0][n]);
    EXPECT_NEAR(rtreac, rtrext[n], 1e-15) << n;
  }
  double trexac = 0, rtreac = 0;
  EXPECT_DOUBLE_EQ(elsext(0.1, 0.3, 1, 5, 1, false, trexac, rtreac), 0.3);
  EXPECT_DOUBLE_EQ(trexac, 3);
  EXPECT_DOUBLE_EQ(rtreac, 1.0 / 3);
  EXPECT_DOUBLE_EQ(elsext(0.1, 0.05, 1, 5, 2, false, trexac, rtreac), 0.11);
  EXPECT_DOUBLE_EQ(elsext(0.1, 100, 0.5, 5, 11, false, trexac, rtreac), 8 * 0.5 + 0.1);
  EXPECT_DOUBLE_EQ(elsext(0.1, 100, 0.5, 5, 11, true, trexac, rtreac), 1.0);
  EXPECT_DOUBLE_EQ(elsext(0.1, 0.105, 0.5, 5, 11, true, trexac, rtreac), 0.11);
  EXPECT_NEAR(rtreac, 0.5 * (1.1 - 1) / 1.1, 1e-15);
}

// A sensing step that meets the boundary only in its extension: the nominal step is made and the
// next step is shortened, to the distance left to the boundary when that is longer than the
// collision-count fraction (sensing kept), else to that fraction (sensing dropped).
TEST_F(ElectronStep, BoundaryInExtensionShortensNextStep) {
  const double tustep = 1, ustep0 = 0.9, tmxs = 2, rhnew = omega_fraction(tustep, 1);
  ASSERT_LT(rhnew, 0.2);
  struct Case {
    double dtobdx, tmxsef;
    int nsense;
    bool lsense;
  } const cases[] = {
      {0.45, 0.5 * tustep, 5, true},
      {0.9 * rhnew * 0.5, rhnew * tustep, 3, false},
  };
  for (const Case& c : cases) {
    Elbapp s;
    mulbou.lsense = true;
    mulbou.lnorml = true;
    EXPECT_NEAR(elsbnd(s, tustep, ustep0, c.dtobdx, kEke, 0, 1, 1, tmxs), c.tmxsef, 1e-15);
    EXPECT_NEAR(s.rhalf, c.tmxsef / tmxs, 1e-15);
    EXPECT_EQ(s.nsense, c.nsense);
    EXPECT_EQ(mulbou.lsense, c.lsense);
    EXPECT_FALSE(mulbou.lnorml);
  }
  // Enough collisions in the whole step: it is not shortened.
  eleinp.blcce(1) = 0;
  Elbapp s;
  EXPECT_DOUBLE_EQ(elsbnd(s, tustep, ustep0, 0.45, kEke, 0, 1, 1, tmxs), tustep);
  EXPECT_EQ(s.nsense, 3);
}

// After a crossing the plane is remembered; steps without contact forget it mesnsc + 10 steps
// later; a sensing step that found nothing lets the reduction grow by 6 - nsense.
TEST_F(ElectronStep, CrossingMemory) {
  Elbapp s;
  elcrsd(s, 1, 2, 3, 0, 0, 1);
  EXPECT_TRUE(s.lbndry);
  EXPECT_EQ(s.ibndry, 1);
  EXPECT_DOUBLE_EQ(s.zbndry, 3);
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(s.lbndry) << i;
    elnobd(s, false, 2);
  }
  EXPECT_FALSE(s.lbndry);
  s.rhalf = 0.05;
  s.nsense = 3;
  elnobd(s, true, 2);
  EXPECT_DOUBLE_EQ(s.rhalf, 0.15);
  EXPECT_EQ(s.nsense, 4);
}

// A curved step whose extension met a boundary: what is left to the boundary plane after the
// sense point is the chord from the sense point to the boundary point against the normal,
// which points back into the region left. A chord along the plane leaves 0, a sense point on
// the far side of the plane (the path bent back) leaves 0, and so does a missing sense point.
TEST_F(ElectronStep, FieldStepDistanceToBoundaryAfterSensePoint) {
  // Track points 0..3 of an arc in the y-z plane; the boundary plane z = 2 has the normal -z.
  const double pts[4][3] = {{0, 0, 0}, {0, 0.2, 1.0}, {0, 0.6, 1.6}, {0, 1.2, 2.0}};
  for (int k = 0; k < 4; ++k) {
    trackr.xtrack(k) = pts[k][0];
    trackr.ytrack(k) = pts[k][1];
    trackr.ztrack(k) = pts[k][2];
  }
  struct Case {
    const char* what;
    int nssens, ntrack;
    double un, vn, wn, dtobdx;
  } const cases[] = {
      {"plane ahead", 1, 3, 0, 0, -1, 1.0},
      {"plane ahead, later sense point", 2, 3, 0, 0, -1, 0.4},
      {"oblique normal", 1, 3, 0, -0.6, -0.8, 0.6 * 1.0 + 0.8 * 1.0},
      {"chord along the plane", 1, 3, 1, 0, 0, 0},
      {"plane behind the sense point", 3, 1, 0, 0, -1, 0},
      {"no sense point", -1, 3, 0, 0, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(elfdtb(c.nssens, c.ntrack, c.un, c.vn, c.wn), c.dtobdx, 1e-15) << c.what;
}

// Single scatterings after a failed multiple-scattering sampling at a boundary: the collisions
// expected over the step, held within 2 and 10 times the material's count, at least one; an
// expectation beyond the integer range is held at the upper limit.
TEST_F(ElectronStep, SingleScatteringCountAfterFailedSampling) {
  struct Case {
    double sigmlr, tustep;
    int mesnsc, nsnsct;
  } const cases[] = {
      {100, 0.5, 10, 50},  // expected count within the limits
      {100, 0.01, 10, 20}, // few expected: twice the count
      {100, 5, 10, 100},   // many expected: ten times the count
      {3, 0.5, 0, 1},      // no count set: one
      {2e300, 1, 10, 100}, // beyond the integer range
      {0, 1, 4, 8},        // no cross section
  };
  for (const Case& c : cases)
    EXPECT_EQ(elnsns(c.sigmlr, c.tustep, c.mesnsc), c.nsnsct) << c.sigmlr << " " << c.tustep;
}

// A step crossed from region 2 into region 3 through the plane whose normal -z points back into
// region 2. A deflection that turns the particle back over that plane undoes the crossing: it
// stays in region 2, in the cell before the boundary, with nothing lost and no crossing left to
// score. A deflection onwards keeps the crossing; a curved step is tested only when its normal
// can be trusted, and only a straight step leaves the test's result for the charge scoring.
TEST_F(ElectronStep, DeflectionBackOverTheBoundaryKeepsTheRegion) {
  struct Case {
    const char* what;
    bool lemagn, lmgnor;
    double w;
    bool undone, lrflbx;
  } const cases[] = {
      {"straight, turned back", false, false, -0.6, true, true},
      {"straight, onwards", false, false, 0.6, false, false},
      {"curved, normal trusted, turned back", true, true, -0.6, true, false},
      {"curved, normal not trusted", true, false, -0.6, false, false},
  };
  for (const Case& c : cases) {
    mulbou.lnorml = true; // the normal found at the crossing
    mulbou.unorml = mulbou.vnorml = 0;
    mulbou.wnorml = -1;
    mulbou.lmgnor = c.lmgnor;
    mulbou.lbndrx = true;
    mulbou.nrgbef = 2;
    mulbou.nrgaft = 3;
    wydtrn.lemagn = c.lemagn;
    wydtrn.lrflbx = false;
    wydtrn.irnew = 3;
    wydtrn.idisc = -1;
    ltclcm.newlat = 7;
    ltclcm.mlatm1 = 5;
    EXPECT_EQ(elbkdf(2, 0, 0.8, c.w), c.undone) << c.what;
    EXPECT_EQ(wydtrn.irnew, c.undone ? 2 : 3) << c.what;
    EXPECT_EQ(wydtrn.idisc, c.undone ? 0 : -1) << c.what;
    EXPECT_EQ(mulbou.lbndrx, !c.undone) << c.what;
    EXPECT_EQ(mulbou.nrgaft, c.undone ? 2 : 3) << c.what;
    EXPECT_EQ(ltclcm.newlat, c.undone ? 5 : 7) << c.what;
    EXPECT_EQ(wydtrn.lrflbx, c.lrflbx) << c.what;
  }
  // No crossing: nothing to test.
  wydtrn.irnew = 2;
  wydtrn.lemagn = false;
  EXPECT_FALSE(elbkdf(2, 0, 0, -1));
  EXPECT_EQ(wydtrn.irnew, 2);
}

} // namespace
} // namespace voran
