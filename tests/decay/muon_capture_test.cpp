#include "decay/muon_capture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace voran {
namespace {

// Measured rates of the light nuclei (every hydrogen isotope 420), the fit elsewhere: 36Ar takes
// the fit while 40Ar is measured.
TEST(MuonCapture, MeasuredRatesAndTheFit) {
  struct Case {
    int z, a;
    double rate, tol;
  };
  const std::vector<Case> cases = {
      {1, 1, 420, 0},           {1, 2, 420, 0},           {3, 6, 4680, 0},
      {3, 7, 2260, 0},          {5, 10, 27800, 0},        {5, 11, 21900, 0},
      {18, 40, 1410000, 0},     {18, 36, 1.9245e6, 1e2},  {2, 4, 601.7, 0.05},
      {6, 12, 4.19098e4, 0.5},  {8, 16, 1.232137e5, 0.5}, {20, 40, 2.6633e6, 1e2},
      {82, 208, 1.3050e7, 1e3}, {3, 8, -251.9, 0.05},
  };
  for (const Case& c : cases) EXPECT_NEAR(gprmkf(c.z, c.a), c.rate, c.tol) << c.z << " " << c.a;
}

} // namespace
} // namespace voran
