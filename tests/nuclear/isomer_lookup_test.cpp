#include <gtest/gtest.h>

#include <string>

#include "input/checks_support.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/isotop.hpp"
#include "support/nuclear_data.hpp"

namespace voran {
namespace {

class IsomerLookup : public ::testing::Test {
protected:
  void SetUp() override { test::load_nuclear_data(); }
};

TEST_F(IsomerLookup, EveryPlaceToNuclideAndBack) {
  const Isotop& t = isotop;
  const int last = t.inwism(isotopdim::namsmx);
  ASSERT_GT(last, 100); // the isomers of the nuclear data
  for (int k = 1; k <= last; ++k) {
    int ia = -7, iz = -7, is = -7, kk = k, js = 0, jp = 0;
    double t12 = 0, exm = 0;
    ismrch(ia, iz, is, kk, t12, exm, js, jp);
    ASSERT_EQ(kk, k);
    ASSERT_GE(is, 1);
    ASSERT_TRUE(t.inwism(ia - 1) < k && k <= t.inwism(ia)) << k;
    ASSERT_EQ(iz, t.izwism(k));
    ASSERT_EQ(t12, t.t12ism(k));
    ASSERT_EQ(exm, t.wapism(k));
    ASSERT_EQ(js, t.jspism(k));
    ASSERT_EQ(jp, t.jptism(k));
    // The first isomer of a mass number is isomer 1 whatever its charge.
    if (k == t.inwism(ia - 1) + 1) ASSERT_EQ(is, 1);
    // And back: the nuclide in its isomeric state gives the same place and values.
    int back = 0, js2 = 0, jp2 = 0, a2 = ia, z2 = iz, s2 = is;
    double t2 = 0, e2 = 0;
    ismrch(a2, z2, s2, back, t2, e2, js2, jp2);
    ASSERT_EQ(back, k);
    ASSERT_EQ(a2, ia);
    ASSERT_EQ(z2, iz);
    ASSERT_EQ(s2, is);
    ASSERT_EQ(t2, t12);
    ASSERT_EQ(e2, exm);
  }
  // 60m-Co is isomer 1 of (60, 27): the round trip from the nuclide.
  int ia = 60, iz = 27, is = 1, k = 0, js = 0, jp = 0;
  double t12 = 0, exm = 0;
  ismrch(ia, iz, is, k, t12, exm, js, jp);
  ASSERT_GT(k, 0);
  int a2 = 0, z2 = 0, s2 = 0;
  ismrch(a2, z2, s2, k, t12, exm, js, jp);
  EXPECT_EQ(a2, 60);
  EXPECT_EQ(z2, 27);
  EXPECT_EQ(s2, 1);
  // A place beyond the list stops the run.
  int kb = last + 1;
  const test::Outcome o = test::run([&] { ismrch(a2, z2, s2, kb, t12, exm, js, jp); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.message.find(" STOP:ISMRCH-IA-NOT-FOUND"), std::string::npos);
  EXPECT_NE(o.status, 0);
}

TEST_F(IsomerLookup, MissingIsomerAndUntabulatedGroundState) {
  int ia = 60, iz = 27, is = 9, k = 0, js = 0, jp = 5;
  double t12 = 0, exm = 0;
  ismrch(ia, iz, is, k, t12, exm, js, jp);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(t12, -1e30);
  EXPECT_EQ(exm, 1e30);
  EXPECT_EQ(js, -100000);
  EXPECT_EQ(jp, 0);
  // A ground state far off the measured masses: the formula's mass, unknown spin.
  ia = 250, iz = 60, is = 0, k = 0;
  ismrch(ia, iz, is, k, t12, exm, js, jp);
  EXPECT_LT(k, 1);
  EXPECT_EQ(t12, 0.0);
  EXPECT_EQ(js, -1);
  EXPECT_EQ(jp, 0);
  EXPECT_GT(exm, 0.0);
}

// Ground states with and without a measured mass: each finds its place on the grid and the
// half-life, spin and parity there, and keeps the mass excess of the mass look-up (an estimated
// mass is left to the mass routine).  A place the tables give no half-life stays unfound.
TEST_F(IsomerLookup, GroundStatesOfTheTablesWhateverTheirMass) {
  const Isotop& t = isotop;
  const struct {
    int a, z;
    bool measured;
    double t12; // s, from the table
    int twoj, parity;
  } cases[] = {
      {178, 73, false, 2.36 * 3600, 14, -1}, // mass an estimate
      {60, 27, true, 5.2712 * 365.2422 * 86400, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.z));
    int izz0 = 0;
    const double mass = exmsaz(c.a, c.z, false, izz0);
    EXPECT_EQ(izz0 >= 1, c.measured);
    int ia = c.a, iz = c.z, is = 0, k = 0, js = 0, jp = 0;
    double t12 = 0, exm = 0;
    ismrch(ia, iz, is, k, t12, exm, js, jp);
    EXPECT_EQ(k, c.z - t.inwaps(c.a) + 1);
    EXPECT_NEAR(t12, c.t12, 1e-4 * c.t12);
    EXPECT_EQ(exm, mass);
    EXPECT_EQ(js, c.twoj);
    EXPECT_EQ(jp, c.parity);
  }
  // 150-Hf lies on the grid of A = 150 with a mass from the mass routine but no half-life.
  int ia = 150, iz = 72, is = 0, k = 0, js = 0, jp = 0;
  double t12 = 0, exm = 0;
  ASSERT_GE(iz - t.inwaps(150) + 1, 1);
  ismrch(ia, iz, is, k, t12, exm, js, jp);
  EXPECT_LT(k, 1);
  EXPECT_EQ(t12, 0.0);
}

} // namespace
} // namespace voran
