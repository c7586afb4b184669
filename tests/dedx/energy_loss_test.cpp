// Energy loss over a step from the stopping-power tables (mean loss, no fluctuations), the
// particle stopping within its range, and the processes that are still absent (delta rays).
#include "dedx/energy_loss.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "dedx/dedx.hpp"
#include "dedx/range_tables.hpp"
#include "dedx/stopping_support.hpp"

namespace voran {
namespace {

class EnergyLossTest : public test::TablesTest {
protected:
  void SetUp() override {
    TablesTest::SetUp();
    tables();
  }
  // Energy loss rate (GeV/cm, positive) of code ij at momentum p in material m.
  static double loss_rate(int ij, double p, int m) {
    double a, b, c;
    return -dedx(ij, p, m, false, false, false, a, b, c) * p / std::hypot(p, paprop.am(ij));
  }
};

TEST_F(EnergyLossTest, MeanLossOverAStepAndStoppingAtTheRange) {
  for (int m : {kWater, kAl}) {
    for (double eke : {0.02, 0.2, 0.8}) {
      SCOPED_TRACE(testing::Message() << m << " " << eke);
      const double am = paprop.am(1);
      const double p0 = std::sqrt(eke * (eke + 2 * am));
      const double range = rangex(m, am, p0);
      // A step of a hundredth of the range loses the loss rate times the step.
      double pla = p0, step = 0.01 * range, deke = -1, a = -1, b = -1, c = -1;
      enion(1, 1.0, pla, eke, step, m, deke, a, b, c);
      EXPECT_EQ(step, 0.01 * range);
      EXPECT_NEAR(deke, loss_rate(1, p0, m) * step, 0.01 * deke);
      EXPECT_NEAR(std::hypot(pla, am) - am, eke - deke, 1e-12);
      EXPECT_EQ(a + b + c, 0.0);
      // Half the range away, the residual range is half the range.
      pla = p0;
      step = 0.5 * range;
      enion(1, 1.0, pla, eke, step, m, deke, a, b, c);
      EXPECT_NEAR(rangex(m, am, pla), 0.5 * range, 0.02 * range);
      // A step beyond the range stops the particle at its range.
      pla = p0;
      step = 2 * range;
      enion(1, 1.0, pla, eke, step, m, deke, a, b, c);
      EXPECT_EQ(pla, 0.0);
      EXPECT_EQ(deke, eke);
      EXPECT_NEAR(step, range, 1e-12 * range);
    }
  }
}

TEST_F(EnergyLossTest, AbsentProcessesLeaveTheParticleAlone) {
  double cx = 0.6, cy = 0.0, cz = 0.8;
  bool lrejec = false;
  deltar(1, 1.0, 1.7, cx, cy, cz, -2, 0, 0, 1.0, kWater, lrejec);
  EXPECT_TRUE(lrejec);
  EXPECT_EQ(deltas(1, 1.0, 1.7, kWater), 0.0);
}

} // namespace
} // namespace voran
