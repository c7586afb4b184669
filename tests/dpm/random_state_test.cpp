// The generator's own lagged random-number state and its tie to the host's sequence.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/kinematics.hpp"
#include "dpm_support.hpp"
#include "records/dtrand.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

// One number of the lagged generator the state belongs to, drawn from dtrand (the generator
// itself never draws from it; the published check values of its seeding need the draw).
double lagged_draw(Dtrand& r) {
  double uni = r.u(r.i) - r.u(r.j);
  if (uni < 0.0) uni += 1.0;
  r.u(r.i) = uni;
  if (--r.i == 0) r.i = 97;
  if (--r.j == 0) r.j = 97;
  r.c -= r.cd;
  if (r.c < 0.0) r.c += r.cm;
  uni -= r.c;
  if (uni < 0.0) uni += 1.0;
  return uni;
}

TEST(DpmRandomState, SeedingGivesThePublishedSequence) {
  dt_rndmst(12, 34, 56, 78);
  EXPECT_EQ(dtrand.i, 97);
  EXPECT_EQ(dtrand.j, 33);
  for (int k = 1; k <= 97; ++k) {
    const double v = dtrand.u(k);
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
    EXPECT_EQ(v * 16777216.0, std::floor(v * 16777216.0)) << "24-bit value at " << k;
  }
  EXPECT_EQ(dtrand.c, 362436.0 / 16777216.0);
  EXPECT_EQ(dtrand.cd, 7654321.0 / 16777216.0);
  EXPECT_EQ(dtrand.cm, 16777213.0 / 16777216.0);
  // The generator's published check: after 20000 numbers from these seeds the next six, times
  // 2^24, are these integers.
  Dtrand r = dtrand;
  for (int k = 0; k < 20000; ++k) lagged_draw(r);
  const double expect[6] = {6533892.0, 14220222.0, 7275067.0, 6172232.0, 8354498.0, 10633180.0};
  for (double e : expect) EXPECT_EQ(lagged_draw(r) * 16777216.0, e);
}

TEST(DpmRandomState, ExerciseDrawsFromTheHostAndKeepsTheState) {
  test::reset_dpm_setup();
  dt_rndmst(22, 54, 76, 92);
  const Dtrand before = dtrand;
  const long long n0 = test::host_draws();
  dt_rndmte(1);
  EXPECT_EQ(test::host_draws() - n0, 20006);
  for (int k = 1; k <= 97; ++k) EXPECT_EQ(dtrand.u(k), before.u(k));
  EXPECT_EQ(dtrand.c, before.c);
  EXPECT_EQ(dtrand.cd, before.cd);
  EXPECT_EQ(dtrand.cm, before.cm);
  EXPECT_EQ(dtrand.i, before.i);
  EXPECT_EQ(dtrand.j, before.j);
}

TEST(DpmRandomState, CopiesOutAndInAreInverse) {
  dt_rndmst(1, 2, 3, 4);
  double u[97];
  double c = 0, cd = 0, cm = 0;
  int i = 0, j = 0;
  dt_rndmou(u, c, cd, cm, i, j);
  dt_rndmst(12, 34, 56, 78);
  EXPECT_NE(dtrand.u(1), u[0]);
  dt_rndmin(u, c, cd, cm, i, j);
  for (int k = 1; k <= 97; ++k) EXPECT_EQ(dtrand.u(k), u[k - 1]);
  EXPECT_EQ(dtrand.c, c);
  EXPECT_EQ(dtrand.i, i);
  EXPECT_EQ(dtrand.j, j);
}

TEST(DpmRandomState, GeneratorNumbersAreTheHostSequence) {
  fl64in(97531, 24680, 0, 0);
  double host[50];
  for (double& h : host) h = flrndm(0.0);
  fl64in(97531, 24680, 0, 0);
  for (double h : host) {
    const double r = dt_rndm(0.0);
    EXPECT_EQ(r, h);
    EXPECT_GT(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}

} // namespace
} // namespace voran
