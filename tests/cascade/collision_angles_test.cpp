// Scattering cosines of the antinucleon and antikaon two-body collisions in the nucleus.
#include "cascade/collision_angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "hadronic/hadron_nucleon.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmkbsg.hpp"
#include "records/cmpisg.hpp"
#include "records/paprop.hpp"
#include "records/rm64cm.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class CollisionAngles : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    shxini(1);
    pisgrd();
    sgkbar_reset();
  }
  void TearDown() override {
    sgkbar_reset();
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }
  template <typename F>
  static int stop_status(F f) {
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return status;
  }
  test::Saved<Cmpisg> pi_{cmpisg};
  test::Saved<Cmkbsg> kb_{cmkbsg};
  test::Saved<Rm64cm> rn_{rm64cm};
};

// Elastic and charge-exchange cosines are uniform in [-1, 1] at any momentum, each from one
// random number (20 bins: the 99.9 % point of chi-square with 19 degrees of freedom is 43.8).
TEST_F(CollisionAngles, AntinucleonCosinesAreUniform) {
  struct Case {
    int ip, it;
    double pla;
  } cases[] = {{2, 1, 0.1}, {2, 8, 0.8}, {9, 1, 0.3}, {9, 8, 2.0}, {2, -1, 0.2}, {9, -8, 1.0}};
  for (const Case& c : cases) {
    const double m = paprop.am(c.ip);
    const double ek = std::sqrt(c.pla * c.pla + m * m) - m;
    std::vector<double> n(20, 0.0), w(20, 1.0);
    const int total = 40000;
    for (int k = 0; k < total; ++k) {
      const Rm64cm st = rm64cm;
      const double x = csannc(c.ip, c.it, c.pla, ek);
      // One uniform number u gives 2u - 1.
      const Rm64cm after = rm64cm;
      rm64cm = st;
      ASSERT_EQ(x, 2 * flrndm() - 1);
      rm64cm = after;
      ASSERT_GE(x, -1.0);
      ASSERT_LE(x, 1.0);
      n[std::min(19, static_cast<int>((x + 1) * 10))] += 1;
    }
    EXPECT_LT(test::chi2(n, w), 43.8) << c.ip << " on " << c.it;
  }
  double cf[5] = {9, 9, 9, 9, 9};
  sgandf(2, 1, 1.0, 0.5, cf, true);
  EXPECT_EQ(cf[0], 0.5);
  for (int l = 1; l <= 4; ++l) EXPECT_EQ(cf[l], 0.0);
}

// Only p-bar p and n-bar n exchange charge; the other pairs stop the run.
TEST_F(CollisionAngles, AntinucleonChargeExchangeNeedsNeutralPair) {
  EXPECT_EQ(stop_status([] { csannc(2, -1, 0.5, 0.1); }), 0);
  EXPECT_EQ(stop_status([] { csannc(9, -8, 0.5, 0.1); }), 0);
  EXPECT_NE(stop_status([] { csannc(2, -8, 0.5, 0.1); }), 0);
  EXPECT_NE(stop_status([] { csannc(9, -1, 0.5, 0.1); }), 0);
}

// At 1.8 GeV/c and above the antikaon series of 1.79999 GeV/c is sampled (same random numbers,
// same cosine); just below it the momentum is used as given.
TEST_F(CollisionAngles, AntikaonSeriesCappedAt1p8) {
  const double m = paprop.am(16);
  auto ek = [m](double p) { return std::sqrt(p * p + m * m) - m; };
  for (int ipo : {2, 3, 4}) {
    for (int k = 0; k < 50; ++k) {
      const Rm64cm st = rm64cm;
      const double capped = cskbnh(16, 1, 1.79999, ek(1.79999), false, ipo);
      rm64cm = st;
      const double at = cskbnh(16, 1, 1.8, ek(1.8), false, ipo);
      rm64cm = st;
      const double above = cskbnh(16, 1, 2.5, ek(2.5), false, ipo);
      EXPECT_EQ(capped, at);
      EXPECT_EQ(capped, above);
      EXPECT_GE(capped, -1.0);
      EXPECT_LE(capped, 1.0);
    }
  }
  // Below the cap the series of the momentum itself is sampled.
  double cf[11];
  const Rm64cm st = rm64cm;
  sgkbdf(16, 8, 1.7, ek(1.7), cf, true, 2);
  const double want = cslgnd(cf[0] > 0 ? 10 : 0, std::span<double>(cf, 11));
  rm64cm = st;
  EXPECT_EQ(cskbnh(16, 8, 1.7, ek(1.7), true, 2), want);
}

} // namespace
} // namespace voran
