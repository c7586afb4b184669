// The event record's writer and reset: mother and daughter links, masses from four-momenta,
// chain kinds and positions, the bound of the record and what a new attempt clears.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/event_record.hpp"
#include "dpm_support.hpp"
#include "records/dtevt.hpp"
#include "records/dtltra.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

class DpmEventRecord : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dtevno = Dtevno();
    dtevno.nevent = 2; // a later event: only the rows in use are cleared
    dtevt1.nhkk = 0;
    dt_evtini();
  }
  static void put(int ist, int id, int m1, int m2, double px = 0, double py = 0, double pz = 0,
                  double e = 0) {
    dt_evtput(ist, id, m1, m2, px, py, pz, e, 0, 0, 0);
  }
};

TEST_F(DpmEventRecord, RelativeMothersResolveAndListTheEntryAsDaughter) {
  put(11, 2212, 0, 0);
  put(12, 2112, 0, 0);
  put(1, 211, -2, -1);
  EXPECT_EQ(dtevt1.nhkk, 3);
  EXPECT_EQ(dtevt1.jmohkk(1, 3), 1);
  EXPECT_EQ(dtevt1.jmohkk(2, 3), 2);
  for (int mo : {1, 2}) {
    EXPECT_EQ(dtevt1.jdahkk(1, mo), 3);
    EXPECT_EQ(dtevt1.jdahkk(2, mo), 0);
  }
}

TEST_F(DpmEventRecord, DaughterLinksKeepTheFirstAndTheLatest) {
  put(2, 113, 0, 0);  // 1: decays into three
  put(2, 223, 0, 0);  // 2: one daughter
  put(2, 221, 0, 0);  // 3: the same mother twice
  put(1, 211, 1, 0);  // 4
  put(1, -211, 1, 0); // 5
  put(1, 111, 2, 0);  // 6
  put(1, 111, 1, 0);  // 7
  put(1, 22, 3, 3);   // 8
  EXPECT_EQ(dtevt1.jdahkk(1, 1), 4);
  EXPECT_EQ(dtevt1.jdahkk(2, 1), 7);
  EXPECT_EQ(dtevt1.jdahkk(1, 2), 6);
  EXPECT_EQ(dtevt1.jdahkk(2, 2), 0);
  EXPECT_EQ(dtevt1.jdahkk(1, 3), 8);
  EXPECT_EQ(dtevt1.jdahkk(2, 3), 8);
}

TEST_F(DpmEventRecord, MassFollowsTheFourMomentumSignedForSpaceLikePhotons) {
  struct Case {
    int id;
    double px, pz, e, mass;
  };
  const Case cases[] = {
      {22, 3.0, 4.0, 3.0, -4.0}, // E^2 - P^2 = -16
      {211, 3.0, 4.0, 3.0, 4.0}, // the same four-momentum, positive root
      {23, 0.0, 6.0, 10.0, 8.0}, // time-like Z
      {2212, 0.0, 0.0, 0.938, 0.938},
  };
  for (const Case& c : cases) {
    put(1, c.id, 0, 0, c.px, 0.0, c.pz, c.e);
    EXPECT_NEAR(dtevt1.phkk(5, dtevt1.nhkk), c.mass, 1e-12) << c.id;
  }
}

TEST_F(DpmEventRecord, ChainKindFollowsItsEndPartons) {
  struct Case {
    int id1, id2, nobam;
  };
  const Case cases[] = {{2, 2101, 4}, {2101, 2, 6}, {1, -2, 3}, {2203, -2101, 5}};
  for (const Case& c : cases) {
    put(-21, c.id1, 0, 0);
    put(-22, c.id2, 0, 0);
    put(111, 88888, -2, -1);
    const int n = dtevt1.nhkk;
    EXPECT_EQ(dtevt2.nobam(n), c.nobam) << c.id1 << " " << c.id2;
    EXPECT_EQ(dtevt2.idbam(n), 0);
    EXPECT_EQ(dtevt2.nobam(n - 1), 0); // not a chain
  }
}

TEST_F(DpmEventRecord, ParticleIndexFromThePdgCode) {
  put(1, 2212, 0, 0);
  put(1, -211, 0, 0);
  put(1000, 80000, 0, 0);
  put(-22, 2101, 0, 0);
  EXPECT_EQ(dtevt2.idbam(1), 1);
  EXPECT_EQ(dtevt2.idbam(2), 14);
  EXPECT_EQ(dtevt2.idbam(3), 0);
  EXPECT_EQ(dtevt2.idbam(4), 0);
}

TEST_F(DpmEventRecord, PositionsFromTheFirstMotherAndChainsFromBothEnds) {
  dtltra.blab = 0.5;
  dtltra.bglab = 2.0;
  put(-21, 2, 0, 0);
  put(-22, 2101, 0, 0);
  for (int k = 1; k <= 4; ++k) {
    dtevt1.vhkk(k, 1) = 1.0 * k;
    dtevt1.whkk(k, 1) = 10.0 * k;
    dtevt1.vhkk(k, 2) = 100.0 * k;
    dtevt1.whkk(k, 2) = 1000.0 * k;
  }
  put(1000, 80000, 1, 0); // a nucleus copies its first mother like any particle
  put(1, 211, 2, 1);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(dtevt1.vhkk(k, 3), dtevt1.vhkk(k, 1));
    EXPECT_EQ(dtevt1.whkk(k, 3), dtevt1.whkk(k, 1));
    EXPECT_EQ(dtevt1.vhkk(k, 4), dtevt1.vhkk(k, 2));
  }
  put(111, 88888, 1, 2);
  const int c = dtevt1.nhkk;
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(dtevt1.vhkk(k, c), dtevt1.vhkk(k, 2)); // from the second end
    EXPECT_EQ(dtevt1.whkk(k, c), dtevt1.whkk(k, 1)); // from the first end
  }
  // Each end's longitudinal position over the velocity of its frame.
  EXPECT_DOUBLE_EQ(dtevt1.vhkk(4, c), 300.0 / 0.5 - 3.0 / 2.0);
  EXPECT_DOUBLE_EQ(dtevt1.whkk(4, c), 3000.0 / 2.0 - 30.0 / 0.5);
  // Frames at rest (not yet set up) give no time rather than a division by zero.
  dtltra.blab = dtltra.bglab = 0.0;
  put(112, 70003, 1, 2);
  EXPECT_EQ(dtevt1.vhkk(4, dtevt1.nhkk), 0.0);
  EXPECT_EQ(dtevt1.whkk(4, dtevt1.nhkk), 0.0);
}

TEST_F(DpmEventRecord, TheRecordStopsAtItsBoundWithoutWritingPastIt) {
  for (const int lpri : {5, 0}) {
    dtevt1.nhkk = nmxhkk - 1;
    put(1, 211, 0, 0);
    EXPECT_EQ(dtevt1.nhkk, nmxhkk);
    bool stopped = false;
    int status = 0;
    const auto lines = test::dpm_printed(
        [&] {
          dtqvza.lpri = lpri;
          try {
            put(1, 211, 0, 0);
          } catch (const rt::Stop& s) {
            status = s.status;
            throw;
          }
        },
        &stopped);
    EXPECT_TRUE(stopped);
    EXPECT_NE(status, 0);
    EXPECT_EQ(dtevt1.nhkk, nmxhkk);
    if (lpri > 4) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], " EVTPUT: NHKK exeeds NMXHKK =  250000! program execution stopped..");
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
  dtevt1.nhkk = 0;
}

TEST_F(DpmEventRecord, AMotherBeforeTheFirstEntryStopsTheRun) {
  put(1, 211, 0, 0);
  bool stopped = false;
  test::dpm_printed([] { put(1, 211, -3, 0); }, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(dtevt1.nhkk, 1);
}

TEST_F(DpmEventRecord, ResetClearsEveryRowOnTheFirstEventAndOnlyTheUsedOnesLater) {
  auto fill = [](int i) {
    dtevt1.isthkk(i) = 7;
    dtevt1.idhkk(i) = 211;
    dtevt1.jmohkk(2, i) = 3;
    dtevt1.jdahkk(1, i) = 4;
    dtevt1.phkk(5, i) = 0.14;
    dtevt1.vhkk(4, i) = 1.0;
    dtevt1.whkk(1, i) = 2.0;
    dtevt2.idres(i) = 5;
    dtevt2.idxres(i) = 6;
    dtevt2.nobam(i) = 3;
    dtevt2.idch(i) = 8;
    dtevt2.ihist(2, i) = 9;
    dtevt2.idbam(i) = 13;
  };
  auto cleared = [](int i) {
    return dtevt1.isthkk(i) == 0 && dtevt1.idhkk(i) == 0 && dtevt1.jmohkk(2, i) == 0 &&
           dtevt1.jdahkk(1, i) == 0 && dtevt1.phkk(5, i) == 0.0 && dtevt1.vhkk(4, i) == 0.0 &&
           dtevt1.whkk(1, i) == 0.0 && dtevt2.idres(i) == 0 && dtevt2.idxres(i) == 0 &&
           dtevt2.nobam(i) == 0 && dtevt2.idch(i) == 0 && dtevt2.ihist(2, i) == 0;
  };
  for (int i : {1, 10, 11, nmxhkk}) fill(i);
  dtevt2.npoint(4) = 7;
  dtevt1.nhkk = 10;
  dtevno.nevent = 5;
  dt_evtini();
  EXPECT_EQ(dtevt1.nhkk, 0);
  EXPECT_EQ(dtevt1.nevhkk, 5);
  EXPECT_EQ(dtevt2.npoint(4), 0);
  EXPECT_TRUE(cleared(1));
  EXPECT_TRUE(cleared(10));
  EXPECT_FALSE(cleared(11));
  EXPECT_FALSE(cleared(nmxhkk));
  EXPECT_EQ(dtevt2.idbam(1), 13); // the writers set it for every entry they write
  dtevno.nevent = 1;
  dt_evtini();
  EXPECT_TRUE(cleared(11));
  EXPECT_TRUE(cleared(nmxhkk));
  EXPECT_EQ(dtevt2.idbam(nmxhkk), 13);
  dtevt2.idbam(1) = dtevt2.idbam(10) = dtevt2.idbam(11) = dtevt2.idbam(nmxhkk) = 0;
}

} // namespace
} // namespace voran
