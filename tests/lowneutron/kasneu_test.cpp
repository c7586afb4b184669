#include "lowneutron/kasneu.hpp"

#include <gtest/gtest.h>

#include "support/tempdir.hpp"

namespace voran {
namespace {

// Weights below 5e-16 are rouletted to 2.5000000000000004e-15 (so that a weight of 1e-16
// survives one time in 25); 5e-16 and above are left alone.
TEST(Kasneu, VerySmallWeightsAreRouletted) {
  int kept = 0, killed = 0;
  for (int i = 0; i < 20000; ++i) {
    double w = 1e-16;
    if (kasneu_weight_floor(w)) {
      EXPECT_EQ(w, 2.5000000000000004e-15);
      ++kept;
    } else {
      EXPECT_EQ(w, 0.0);
      ++killed;
    }
  }
  EXPECT_NEAR(kept / 20000.0, 0.04, 0.006);
  EXPECT_GT(killed, 0);
  double w = 5e-16;
  EXPECT_TRUE(kasneu_weight_floor(w));
  EXPECT_EQ(w, 5e-16);
}

class KasneuMessages : public test::TempDirTest {};

TEST_F(KasneuMessages, OnlyStepsBeyondMinusOneMicronAreReported) {
  kasneu_negative_step(-5e-5, 3, 1e-3, 1, 2, 3, 0, 0, 1);
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.15"), "");
  kasneu_negative_step(-2e-4, 3, 1e-3, 1, 2, 3, 0, 0, 1);
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  EXPECT_NE(err.find(" Negative ustep="), std::string::npos);
  EXPECT_NE(err.find(" Kasneu: negative ustep!!: ,MREG=    3     E="), std::string::npos);
  EXPECT_NE(err.find("     Position = "), std::string::npos);
  EXPECT_NE(err.find("Direction = "), std::string::npos);
}

} // namespace
} // namespace voran
