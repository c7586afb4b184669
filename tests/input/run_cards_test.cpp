#include "input/run_cards.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "input/checks_support.hpp"
#include "input/consistency.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/flgsco.hpp"
#include "records/paprop.hpp"
#include "records/scexfl.hpp"
#include "records/stepsz.hpp"
#include "records/thrscm.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;

class RunCards : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    scrsav = Scrsav{};
  }
  void TearDown() override {
    blnkcm.zero_words(kArea, kArea + 2 * kAreaWords);
    TempDirTest::TearDown();
  }
  // Step areas of 10 regions each (two 4-byte words per region) in a corner of the pool.
  void step_areas() {
    // The areas start empty, whatever an earlier test stored in these pool words.
    blnkcm.zero_words(kArea, kArea + 2 * kAreaWords);
    addrcm.ksmbgn = kArea;
    addrcm.ksmlst = kArea + 19;
    addrcm.ksxbgn = kArea + 20;
    addrcm.ksxlst = kArea + 39;
    stepsz.ismbgn = static_cast<int>((addrcm.ksmbgn - 1) / 2);
    stepsz.isxbgn = static_cast<int>((addrcm.ksxbgn - 1) / 2);
  }
  static double smin(int r) { return blnkcm.dget(stepsz.ismbgn + r); }
  static double smax(int r) { return blnkcm.dget(stepsz.isxbgn + r); }

  static constexpr long kArea = 300001; // odd: double words start there
  static constexpr long kAreaWords = 200;
  test::Saved<Paprop> s1_{paprop};
  test::Saved<Flgsco> s2_{flgsco};
  test::Saved<Scexfl> s3_{scexfl};
  test::Saved<Cmtime> s4_{cmtime};
  test::Saved<Thrscm> s5_{thrscm};
  test::Saved<Addrcm> s6_{addrcm};
  test::Saved<Stepsz> s7_{stepsz};
  test::Saved<Scrsav> s8_{scrsav};
};

std::vector<int> slots() {
  std::vector<int> v;
  for (int i = 1; i <= 12; ++i) v.push_back(paprop.iscore(i));
  return v;
}

TEST_F(RunCards, ScoreFillsTwelveSlots) {
  for (int i = 1; i <= 12; ++i) paprop.iscore(i) = i <= 4 ? 200 + i : 0;
  const double first[6] = {201, 0, 7, 0, 0, 0};
  scrcrd(first, "");
  EXPECT_EQ(slots(), (std::vector<int>{201, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const double second[6] = {8, 0, 0, 0, 0, 0};
  scrcrd(second, "");
  EXPECT_EQ(paprop.iscore(3), 8);
  // Codes that cannot be scored are dropped and their slot reused; the flags follow the codes.
  const double third[6] = {300, 219, -7, 242, 222, 231};
  scrcrd(third, "");
  EXPECT_EQ(slots(), (std::vector<int>{201, 7, 8, 219, 242, 222, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(paprop.lsclwf);
  EXPECT_TRUE(paprop.lscnbl);
  EXPECT_TRUE(flgsco.lntchr);
  // Beyond twelve slots the rest is ignored.
  const double more[6] = {1, 2, 3, 4, 5, 6};
  scrcrd(more, "");
  EXPECT_EQ(paprop.iscore(12), 6);
  scrcrd(more, "");
  EXPECT_EQ(paprop.iscore(12), 6);
  EXPECT_EQ(scrsav.niscor, 12);
}

TEST_F(RunCards, StepsizePerRegion) {
  EXPECT_TRUE(run([] {
                const double w[6] = {0.5, 0.2, 3, 0, 0, 0};
                stzcrd(w, "");
              }).stopped);
  EXPECT_EQ(drain(11), abort_lines("STZCRD", "STEP STORAGE NOT INITIALIZED"));
  step_areas();
  struct Case {
    double w1, w2;
    double smin, smax;
  };
  const Case cases[] = {{0.5, 0.2, 0.2, 0.2}, {-0.5, 0.2, -0.2, 0.2}, {0.05, 0.2, 0.05, 0.2},
                        {1e-11, 1.0, 0, 1.0}, {0.5, 1e-12, 0, 1e-10}, {0.5, 1e-31, 0, 1e-31},
                        {0.5, -2, 2, 0}}; // |min(|w1|, w2)| with the sign of w1
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w1 << " " << c.w2);
    blnkcm.dset(stepsz.ismbgn + 4, 99);
    const double w[6] = {c.w1, c.w2, 3, 0, 0, 0};
    stzcrd(w, "");
    EXPECT_EQ(smin(3), c.smin);
    EXPECT_EQ(smax(3), c.smax);
    EXPECT_EQ(smin(4), 99); // region 3 only
  }
  // A range, and regions past the areas skipped without a message.
  const double w[6] = {0.3, 0.4, 6, 14, 2, 0};
  stzcrd(w, "");
  for (int r : {6, 8, 10}) EXPECT_EQ(smax(r), 0.4) << r;
  EXPECT_EQ(smax(7), 0);
  EXPECT_EQ(blnkcm.dget(stepsz.isxbgn + 12), 0);
  EXPECT_EQ(drain(11), "");
}

TEST_F(RunCards, TimeCutRanges) {
  struct Case {
    std::vector<double> what;
    std::vector<int> hit;
  };
  std::vector<int> all;
  for (int k = 1; k <= 64; ++k) all.push_back(k);
  const std::vector<Case> cases = {
      {{100, 10, 0, 0, 0, 0}, all},
      {{100, 10, 0, 8, 0, 0}, {8}},
      {{100, 10, 0, 10, 2, -2}, {10, 8, 6, 4, 2}},
      {{100, 10, 0, -9, -4, 0}, {-6, -5, -4}},
      {{100, 10, 0, 9, 3, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.what));
    cmtime.tctffp.fill(1e30);
    cmtime.tdelap.fill(0);
    double w[6];
    for (int i = 0; i < 6; ++i) w[i] = c.what[i];
    tctcrd(w, "");
    for (int k = -6; k <= 64; ++k) {
      const bool hit = std::find(c.hit.begin(), c.hit.end(), k) != c.hit.end();
      EXPECT_EQ(cmtime.tctffp(k), hit ? 100 * 1e-9 : 1e30) << k;
      EXPECT_EQ(cmtime.tdelap(k), hit ? 10 * 1e-9 : 0) << k;
    }
  }
  // No cut-off: the cut is removed, the option kept non-negative.
  const double none[6] = {0, 10, 2.6, 8, 0, 0};
  tctcrd(none, "");
  EXPECT_EQ(cmtime.tctffp(8), 1e30);
  EXPECT_EQ(cmtime.tdelap(8), 0);
  EXPECT_EQ(cmtime.mtstrp(8), 3);
  const double neg[6] = {1, 0, -4, 8, 0, 0};
  tctcrd(neg, "");
  EXPECT_EQ(cmtime.mtstrp(8), 0);
  // Particles past the tables stop the run before anything is written.
  cmtime.tctffp.fill(1e30);
  for (const auto& [p1, p2, s, bad] :
       std::vector<std::tuple<double, double, double, int>>{{60, 70, 1, 70}, {10, -10, -1, -10}}) {
    const double w[6] = {5, 0, 0, p1, p2, s};
    const auto out = run([&] { tctcrd(w, ""); });
    EXPECT_TRUE(out.stopped && out.status != 0);
    EXPECT_EQ(drain(11), "\n *** TIME-CUT card: particle " + std::to_string(bad) +
                             " lies outside the particle codes -6..64 ***\n" +
                             abort_lines("TCTCRD", "PARTICLE CODE OUTSIDE -6..64"));
    EXPECT_EQ(cmtime.tctffp(60), 1e30);
    EXPECT_EQ(cmtime.tctffp(10), 1e30);
  }
}

TEST_F(RunCards, Thresholds) {
  const std::string improper = "\n\n !!!! Improper use of what(1) of the THRESHOLd card !!!!\n"
                               " !!!! Use PART-THR instead !!!!\n\n";
  thrscm.glbthr = 0.3;
  const double a[6] = {0, 0, 0.01, -0.02, 7, 0.05};
  thrcrd(a, "");
  EXPECT_EQ(thrscm.glbthr, 0.3);
  EXPECT_EQ(thrscm.ethrel, 0.01);
  EXPECT_EQ(thrscm.ethrin, 0);
  EXPECT_EQ(thrscm.ethstr, 0.05);
  EXPECT_EQ(drain(11), "");
  const double b[6] = {0.002, 0, 0, 0, 0, 0};
  thrcrd(b, "");
  EXPECT_EQ(thrscm.glbthr, 0.002);
  EXPECT_EQ(thrscm.ethstr, 0);
  EXPECT_EQ(drain(11), improper);
  EXPECT_EQ(drain(15), improper);
  const double c[6] = {-1, 0, 0.5, 0.5, 0, 0.1};
  thrcrd(c, "OLDEST  ");
  EXPECT_EQ(thrscm.glbthr, 0.05);
  EXPECT_EQ(thrscm.ethrel, 0); // the 0.5 of this card is not taken
  EXPECT_EQ(thrscm.ethrin, 0);
  EXPECT_EQ(thrscm.ethstr, 0.1);
  EXPECT_EQ(drain(11), improper + " **** OPTION NO LONGER SUPPORTED!!!! ****\n");
}

TEST_F(RunCards, UserWeighting) {
  struct Case {
    double w3, w5, w6;
    bool flu, fld, flo;
    int rnc, den, ded, deo;
  };
  const Case cases[] = {
      {1, 1, 1, true, false, false, 1, 1, 0, 0},  {2, 0, 2, true, true, false, 1, 1, 1, 0},
      {3, -1, 3, false, false, true, 0, 0, 0, 1}, {4, 0, 4, false, true, true, 0, 0, 1, 1},
      {0, 0, 0, false, true, true, 0, 0, 1, 1},   {-1, 0, -1, false, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w3 << " " << c.w5 << " " << c.w6);
    const double w[6] = {9, 9, c.w3, 9, c.w5, c.w6};
    uwgcrd(w, "");
    EXPECT_EQ(flgsco.lufflu, c.flu);
    EXPECT_EQ(flgsco.luffld, c.fld);
    EXPECT_EQ(flgsco.lufflo, c.flo);
    EXPECT_EQ(scexfl.lufrnc != 0, c.rnc != 0);
    EXPECT_EQ(scexfl.lufden != 0, c.den != 0);
    EXPECT_EQ(scexfl.lufded != 0, c.ded != 0);
    EXPECT_EQ(scexfl.lufdeo != 0, c.deo != 0);
  }
}

TEST_F(RunCards, DensityScalingPairsOfARegion) {
  addrcm.krfbgn = kArea;
  strhsc(3, 0.9, 1.1);
  strhsc(4, 1.2, 1.3);
  double io = 0, ot = 0;
  gtrhsc(3, io, ot);
  EXPECT_EQ(io, 0.9);
  EXPECT_EQ(ot, 1.1);
  gtrhsc(4, io, ot);
  EXPECT_EQ(io, 1.2);
  EXPECT_EQ(ot, 1.3);
  // Region r owns the double words krfbgn/2 + 2r - 1 and krfbgn/2 + 2r.
  EXPECT_EQ(blnkcm.dget(kArea / 2 + 5), 0.9);
  EXPECT_EQ(blnkcm.dget(kArea / 2 + 8), 1.3);
}

} // namespace
} // namespace voran
