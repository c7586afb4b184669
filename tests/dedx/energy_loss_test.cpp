// Multiple scattering, still absent.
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

TEST_F(EnergyLossTest, AbsentProcessesLeaveTheParticleAlone) {
  double cx = 0.6, cy = 0.0, cz = 0.8;
  double ttstep = 3.0, pstep = -1, sstep = -1;
  bool lmscat = true, llda = true, lagain = true, lstnew = true;
  // Preparing the step: the whole true step is the path, along the unchanged direction.
  mulhad(1, 1.0, kWater, 1, cx, cy, cz, 1.0, ttstep, pstep, sstep, 1.0, 0.002, lmscat, llda, lagain,
         lstnew, false);
  EXPECT_EQ(pstep, 3.0);
  EXPECT_EQ(sstep, 1.0);
  EXPECT_FALSE(lmscat || llda || lagain || lstnew);
  // Deflection and re-evaluation calls change nothing.
  for (int iarg : {2, 3, 4}) {
    lagain = true;
    mulhad(iarg, 1.0, kWater, 1, cx, cy, cz, 1.0, ttstep, pstep, sstep, 1.0, 0.002, lmscat, llda,
           lagain, lstnew, false);
    EXPECT_TRUE(lagain);
    EXPECT_EQ(cx, 0.6);
    EXPECT_EQ(cz, 0.8);
    EXPECT_EQ(pstep, 3.0);
  }
  splgnl(3.0, 2.0, 0.5, cx, cy, cz);
  EXPECT_EQ(cx, 0.6);
}

} // namespace
} // namespace voran
