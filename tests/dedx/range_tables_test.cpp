// Range tables: the proton range in water, velocity scaling, the momentum grid and its limits,
// the linear law below the first point, tables shared through an alternate material, and the
// pool bookkeeping.
#include "dedx/range_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "dedx/stopping_support.hpp"
#include "records/blnkcm.hpp"
#include "records/thrscm.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::Saved;

class RangeTablesTest : public test::StoppingTest {
protected:
  Saved<Addrcm> s7{addrcm};
  Saved<Thrscm> s8{thrscm};
  void SetUp() override {
    StoppingTest::SetUp();
    range_tables_reset();
    addrcm.kblnkl = 1001; // an odd last word: the area moves up to a double word
  }
  void TearDown() override {
    range_tables_reset();
    StoppingTest::TearDown();
  }
};

TEST_F(RangeTablesTest, ProtonRangesInWaterAndVelocityScaling) {
  thrscm.pthrij.fill(0);
  thrscm.pthrij(1) = 0.7;
  rangin(kWater);
  EXPECT_EQ(addrcm.krgbgn % 2, 1); // starts on a double word (odd 4-byte word)
  // CSDA range of 100 MeV protons in water: 7.72 g/cm2 (ICRU 49); of 10 MeV: 0.123 g/cm2.
  const double mp = paprop.am(1);
  auto p_of = [&](double t) { return std::sqrt(t * (t + 2 * mp)); };
  EXPECT_NEAR(rangex(kWater, mp, p_of(0.1)), 7.718, 0.05);
  EXPECT_NEAR(rangex(kWater, mp, p_of(0.01)), 0.1230, 0.002);
  // A particle twice as heavy at the same velocity goes twice as far.
  EXPECT_NEAR(rangex(kWater, 2 * mp, 2 * 0.3), 2 * rangex(kWater, mp, 0.3), 1e-12);
  // Below the first point the range is proportional to the momentum, and continuous there.
  const double pmin = 0.003981071705534973;
  EXPECT_NEAR(rangex(kWater, mp, 0.5 * pmin), 0.5 * rangex(kWater, mp, pmin), 1e-15);
  EXPECT_NEAR(rangex(kWater, mp, pmin * (1 + 1e-9)), rangex(kWater, mp, pmin), 1e-9 * 1e-3);
  // There it is the range at the first point, 10 to the logarithm tabulated there, times the
  // momentum over the first one (each material's table here is the last one built, the last
  // 54 double words of the pool).
  for (int m : {kWater, kAl, kH, kO}) {
    rangin(m);
    const long first = addrcm.krglst / 2 - 53;
    for (double f : {1.0, 0.5, 1e-3}) {
      const double p = paprop.am(1) * (f * pmin) / mp;
      EXPECT_EQ(rangex(m, mp, f * pmin),
                std::pow(10.0, blnkcm.dget(first)) * p / pmin * mp * (1 / paprop.am(1)))
          << m << " " << f;
    }
  }
  // A second call for the material leaves the pool alone.
  const long last = addrcm.kblnkl;
  rangin(kWater);
  EXPECT_EQ(addrcm.kblnkl, last);
  EXPECT_EQ(addrcm.krglst, last);
}

TEST_F(RangeTablesTest, GridLimitsFollowTheThresholds) {
  const std::string head = "  *** Range: P_max:";
  // Thresholds far above: the grid ends at 10^0.25 GeV/c.
  thrscm.pthrij.fill(5.0);
  rangin(kAl);
  rt::flush_all_units();
  std::string out = slurp("fort.11");
  EXPECT_NE(out.find(head + " 1.778279  P_min 0.0039810715  ***\n"), std::string::npos) << out;
  range_tables_reset();
  // No thresholds: at least 0.3 GeV/c.
  thrscm.pthrij.fill(0);
  rangin(kAl);
  rt::flush_all_units();
  out = slurp("fort.11");
  EXPECT_NE(out.find(head + " 0.3  P_min 0.0039810715  ***\n"), std::string::npos) << out;
}

TEST_F(RangeTablesTest, AlternateMaterialsShareTheirStoppingAndDensity) {
  thrscm.pthrij.fill(0);
  const int a = 38, b = 39;
  element(a, 26, 55.845, 7.874);
  element(b, 82, 207.2, 11.35);
  dpdxcm.maltmt(a) = kAl;
  dpdxcm.maltmt(b) = kAl;
  rangin(a);
  rangin(b);
  rangin(kAl);
  for (double p : {0.002, 0.05, 0.4, 3.0}) {
    EXPECT_EQ(rangex(a, 0.938, p), rangex(b, 0.938, p));
    EXPECT_EQ(rangex(a, 0.938, p), rangex(kAl, 0.938, p));
  }
  EXPECT_THROW(rangex(kWater, 0.938, 0.1), rt::Stop); // no table built
  // Materials of tables of their own keep their own range below the first point: continuous
  // with the table above it in each.
  rangin(kWater);
  const double pmin = 0.003981071705534973;
  const double mp = paprop.am(1);
  for (int m : {kAl, kWater, a}) {
    EXPECT_NEAR(rangex(m, mp, pmin * (1 - 1e-12)), rangex(m, mp, pmin * (1 + 1e-12)),
                1e-10 * rangex(m, mp, pmin))
        << m;
  }
}

TEST_F(RangeTablesTest, PoolExhaustionStops) {
  addrcm.mblnmx = addrcm.kblnkl + 50;
  EXPECT_THROW(rangin(kWater), rt::Stop);
  rt::flush_all_units();
  EXPECT_NE(slurp("fort.11").find(" ***** Voran stopped in rangin at material n. :  30 *****"),
            std::string::npos);
}

} // namespace
} // namespace voran
