// Region-importance biasing of shower particles at a boundary (Russian roulette, splitting, the
// counters of both) and the copies of the top particle that the biasing pushes.
#include <gtest/gtest.h>

#include <cmath>

#include "emshower/shower_services.hpp"
#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/rrcoun.hpp"
#include "records/trackr.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

// Regions 1 and 2 with importances in the pool (10000 is importance 1) and counters after them.
class ShowerImportance : public ::testing::Test {
protected:
  static constexpr long kImp = 2L * 5000000; // 4-byte base of the importances
  static constexpr int kCount = 5000100;     // double base of the counters
  void SetUp() override {
    addrcm.kiebgn = kImp;
    rrcoun.icebgn = kCount;
    wydrgn.nrgwyd = 2;
    wydswt.limpre = true;
    rrcoun.limpco = true;
    rrcoun.limppr = true;
    rrcoun.limpru = false;
    rrcoun.extimp(3) = 1;
    trackr.jtrack = 3;
    trackr.ltrack = 2;
    trackr.ihspnt = 1;
    wydtrn.irold = 1;
    wydtrn.irnew = 2;
    ltclcm.newlat = 0;
    clear_counters();
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  static void clear_counters() {
    for (int k = 1; k <= 12; ++k) blnkcm.dset(kCount + k, 0.0);
  }
  static double counter(int block) { return blnkcm.dget(kCount + 2L * block + 2); }
  static void importances(int iold, int inew) {
    blnkcm.iset(kImp + 1, iold);
    blnkcm.iset(kImp + 2, inew);
  }
  // An electron of weight wt that has just stepped from region 1 into region 2.
  static void crossing(double wt) {
    Wydstk& w = wydstk;
    w.npwyd = 1;
    w.ichwyd(1) = -1;
    w.etwyd(1) = 3.0;
    w.xwyd(1) = 1;
    w.ywyd(1) = 2;
    w.zwyd(1) = 3;
    w.wwyd(1) = 1;
    w.dnear(1) = 0.5;
    w.irwyd(1) = 2;
    w.irlatt(1) = 0;
    w.wtwyd(1) = wt;
    trackr.wtrack = trackr.wscrng = wt;
  }
  test::Saved<Wydstk> s1_{wydstk};
  test::Saved<Trackr> s2_{trackr};
  test::Saved<Rrcoun> s3_{rrcoun};
  test::Saved<Wydswt> s4_{wydswt};
  test::Saved<Wydrgn> s5_{wydrgn};
  test::Saved<Addrcm> s6_{addrcm};
  test::Saved<Wydtrn> s7_{wydtrn};
  test::Saved<Ltclcm> s8_{ltclcm};
};

// Importance ratios new/old at a crossing: a rise of 7.3 splits into the cap of 5 particles of a
// fifth of the weight each; a fall to 0.1 is played as 0.2, the survivor carrying 5 times its
// weight; a ratio of 1 leaves the particle alone; a primary is not biased without limppr. The
// counters of the entered region follow every decision.
TEST_F(ShowerImportance, RouletteAndSplittingAtACrossing) {
  struct Case {
    const char* what;
    int iold, inew;
    bool primary_off; // the particle is a primary and primaries are not biased
    double survival;  // probability that the particle goes on
    int entries;      // entries on the stack when it does
    double weight;    // weight of each of them, per unit weight before
    double rr, sp;    // roulette and splitting decisions counted per call
  } const cases[] = {
      {"ratio 7.3", 10000, 73000, false, 1.0, 5, 0.2, 0, 1},
      {"ratio 0.1", 10000, 1000, false, 0.2, 1, 5.0, 1, 0},
      {"ratio 1", 10000, 10000, false, 1.0, 1, 1.0, 1, 0},
      {"primary", 10000, 73000, true, 1.0, 1, 1.0, 0, 0},
  };
  const int n = 20000;
  const double wt0 = 0.75;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    importances(c.iold, c.inew);
    trackr.ltrack = c.primary_off ? 1 : 2;
    rrcoun.limppr = !c.primary_off;
    clear_counters();
    int alive = 0;
    for (int i = 0; i < n; ++i) {
      crossing(wt0);
      doeimb();
      const Wydstk& w = wydstk;
      if (w.wtwyd(1) == 0) {
        ASSERT_EQ(w.npwyd, 1);
        ASSERT_EQ(trackr.wtrack, 0.0);
        continue;
      }
      ++alive;
      ASSERT_EQ(w.npwyd, c.entries);
      for (int k = 1; k <= w.npwyd; ++k) {
        ASSERT_DOUBLE_EQ(w.wtwyd(k), c.weight * wt0) << k;
        ASSERT_EQ(w.irwyd(k), 2) << k;
        ASSERT_EQ(w.etwyd(k), 3.0) << k;
        ASSERT_EQ(w.ichwyd(k), -1) << k;
      }
      ASSERT_DOUBLE_EQ(trackr.wscrng, c.weight * wt0);
      if (c.entries > 1) {
        ASSERT_EQ(w.dnear(1), 0.0); // the boundary is right there
      }
    }
    const double f = static_cast<double>(alive) / n;
    EXPECT_LT(std::abs(f - c.survival), 5 * std::sqrt(c.survival * (1 - c.survival) / n) + 1e-12);
    const int killed = n - alive;
    const double tol = 1e-9 * n;
    EXPECT_NEAR(counter(0), c.rr * n, tol);
    EXPECT_NEAR(counter(1), c.rr * n * wt0, tol);
    EXPECT_NEAR(counter(2), killed * wt0, tol);
    EXPECT_NEAR(counter(3), c.sp * n, tol);
    EXPECT_NEAR(counter(4), c.sp * n * wt0, tol);
    EXPECT_NEAR(counter(5), c.sp * n * wt0 / c.entries, tol);
  }
}

// Without a region change and without user importances nothing happens; without the biasing
// switched on the call is a contradiction that stops the run.
TEST_F(ShowerImportance, NoCrossingAndNoBiasing) {
  importances(10000, 73000);
  wydtrn.irnew = 1;
  crossing(1.0);
  doeimb();
  EXPECT_EQ(wydstk.npwyd, 1);
  EXPECT_EQ(wydstk.wtwyd(1), 1.0);
  wydswt.limpre = false;
  const test::Outcome o = test::run([] { doeimb(); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunout).find(test::abort_lines("DOEIMB", ".NOT.LIMPRE")),
            std::string::npos);
}

// Copies take the particle's state with the weight, region and lattice cell given and the user
// fields of the track; with lrsign the entries below the new top are marked far from boundaries.
// More copies than the stack holds stop the run.
TEST_F(ShowerImportance, Copies) {
  crossing(1.0);
  wydstk.irlatt(1) = 4;
  trackr.llouse = 17;
  trackr.spausr(3) = 2.5;
  trackr.ispusr(11) = 9;
  emnwnp(3, 0.25, 2, 6, true);
  const Wydstk& w = wydstk;
  ASSERT_EQ(w.npwyd, 4);
  const int region[] = {-2, -2, -2, 2};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(w.irwyd(k), region[k - 1]) << k;
    EXPECT_EQ(w.etwyd(k), 3.0) << k;
    EXPECT_EQ(w.zwyd(k), 3.0) << k;
    EXPECT_EQ(w.dnear(k), 0.5) << k;
  }
  EXPECT_EQ(w.wtwyd(1), 1.0);
  for (int k = 2; k <= 4; ++k) {
    EXPECT_EQ(w.wtwyd(k), 0.25) << k;
    EXPECT_EQ(w.irlatt(k), 6) << k;
    EXPECT_EQ(w.louwyd(k), 17) << k;
    EXPECT_EQ(w.espark(3, k), 2.5) << k;
    EXPECT_EQ(w.iespak(11, k), 9) << k;
  }
  emnwnp(0, 1.0, 2, 0, false);
  EXPECT_EQ(w.npwyd, 4);

  wydstk.npwyd = 99;
  const test::Outcome o = test::run([] { emnwnp(2, 0.5, 2, 0, false); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunout)
                .find(" Abort called from EMNWNP reason  STOP: EMNWNP-INSUFFICIENT-WYD-STACK"
                      " Run stopped!"),
            std::string::npos);
  EXPECT_EQ(wydstk.npwyd, 99);
}

} // namespace
} // namespace voran
