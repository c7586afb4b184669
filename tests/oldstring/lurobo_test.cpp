// Rotations and boosts of a range of record lines: exact cases, the line range, the lines that
// carry no momenta, and the invariance of masses and pair products.
#include <gtest/gtest.h>

#include <cmath>

#include "oldstring_support.hpp"

namespace voran {
namespace {

using LuroboTest = test::OldstringTest;

void put_line(int i, int k1, float px, float py, float pz, float m) {
  lujets.k(i, 1) = k1;
  lujets.k(i, 2) = 17;
  lujets.plund(i, 1) = px;
  lujets.plund(i, 2) = py;
  lujets.plund(i, 3) = pz;
  lujets.plund(i, 4) = std::sqrt(px * px + py * py + pz * pz + m * m);
  lujets.plund(i, 5) = m;
}

TEST_F(LuroboTest, RotationAndBoostExactCases) {
  lujets.nlund = 2;
  put_line(1, 0, 0, 0, 2.0f, 0.0f);
  put_line(2, 0, 0, 0, 0, 1.5f);
  ludat1.mst(2) = 1;
  lurobo(ludat1.par(71) / 2, 0, 0, 0, 0);
  EXPECT_NEAR(lujets.plund(1, 1), 2.0f, 1e-6f);
  EXPECT_NEAR(lujets.plund(1, 3), 0.0f, 1e-6f);
  ludat1.mst(1) = 2;
  ludat1.mst(2) = 0;
  lurobo(0, 0, 0, 0, 0.6f);
  EXPECT_NEAR(lujets.plund(2, 3), 0.75f * 1.5f, 1e-6f);
  EXPECT_NEAR(lujets.plund(2, 4), 1.25f * 1.5f, 1e-6f);
  EXPECT_NEAR(lujets.plund(1, 1), 2.0f, 1e-6f); // outside the range
}

TEST_F(LuroboTest, TinyAnglesAndVelocitiesLeaveTheRecord) {
  lujets.nlund = 1;
  put_line(1, 0, 0.3f, 0.2f, 1.0f, 0.5f);
  const float before[4] = {lujets.plund(1, 1), lujets.plund(1, 2), lujets.plund(1, 3),
                           lujets.plund(1, 4)};
  const float a = std::sqrt(1e-21f / 2);
  lurobo(a, a, a, a, 0);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(lujets.plund(1, j), before[j - 1]);
}

TEST_F(LuroboTest, RangeAndLinesWithoutMomenta) {
  lujets.nlund = 10;
  for (int i = 1; i <= 10; ++i) put_line(i, 0, 0.1f * i, 0, 1.0f, 0.14f);
  // A colour-flow line and an extra flavour line hold line numbers, not momenta.
  lujets.k(6, 1) = 70005;
  lujets.plund(6, 1) = 7;
  lujets.plund(6, 2) = 7;
  lujets.k(8, 1) = 60007;
  lujets.k(9, 1) = 50000; // status 5 moves like the others
  const float keep6[5] = {lujets.plund(6, 1), lujets.plund(6, 2), lujets.plund(6, 3),
                          lujets.plund(6, 4), lujets.plund(6, 5)};
  const float line3 = lujets.plund(3, 3), line8 = lujets.plund(8, 3);
  ludat1.mst(1) = 4;
  lurobo(0.7f, 1.1f, 0.1f, -0.2f, 0.3f);
  EXPECT_EQ(lujets.plund(3, 3), line3);
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(lujets.plund(6, j), keep6[j - 1]);
  EXPECT_EQ(lujets.plund(8, 3), line8);
  for (int i : {4, 5, 7, 9, 10}) {
    const float e = lujets.plund(i, 4);
    const float p2 = lujets.plund(i, 1) * lujets.plund(i, 1) +
                     lujets.plund(i, 2) * lujets.plund(i, 2) +
                     lujets.plund(i, 3) * lujets.plund(i, 3);
    EXPECT_NEAR(std::sqrt(e * e - p2), 0.14f, 2e-4f) << i; // the mass is kept
    EXPECT_NE(lujets.plund(i, 3), 1.0f) << i;
  }
  // An empty range changes nothing.
  ludat1.mst(1) = 8;
  ludat1.mst(2) = 5;
  const float l9 = lujets.plund(9, 4);
  lurobo(0.5f, 0.5f, 0.3f, 0, 0);
  EXPECT_EQ(lujets.plund(9, 4), l9);
}

TEST_F(LuroboTest, BoostThereAndBackRestoresTheLine) {
  lujets.nlund = 1;
  put_line(1, 0, 1.0f, -2.0f, 3.0f, 0.938f);
  const float e0 = lujets.plund(1, 4);
  const float b[3] = {0.3f, 0.5f, -0.7f};
  lurobo(0, 0, b[0], b[1], b[2]);
  lurobo(0, 0, -b[0], -b[1], -b[2]);
  EXPECT_NEAR(lujets.plund(1, 1), 1.0f, 2e-5f);
  EXPECT_NEAR(lujets.plund(1, 2), -2.0f, 2e-5f);
  EXPECT_NEAR(lujets.plund(1, 3), 3.0f, 2e-5f);
  EXPECT_NEAR(lujets.plund(1, 4), e0, 2e-5f);
}

} // namespace
} // namespace voran
