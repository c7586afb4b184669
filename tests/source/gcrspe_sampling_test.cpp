// Cosmic-ray primaries in the nested test geometry: one accepted primary per call on the
// emission sphere, pointing inwards, with the weight that turns the biasing spectrum into the
// real one; attempts in the black hole count as primaries; the Stormer cut-off and its
// east-west asymmetry.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/tracking_support.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/csmcry.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "runtime/stop.hpp"
#include "source/gcrspe.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class CosmicPrimaries : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    ASSERT_EQ(read(test::kNested), 8);
    reset_particle_tables();
    derive_particle_properties();
    beamcm = Beamcm{};
    csmcry = Csmcry{};
    crsour = Crsour{};
    sourcm = Sourcm{};
    qvzstk.npqvza = 0;
    qvzstk.nparma = 0;
    sumcou.weipri = 0;
    sumcou.edpsco(5, 1) = 0;
    for (int r = 1; r <= 8; ++r) qvzmat.medqvz(r, 1) = 3;
    qvzmat.medqvz(1, 1) = 1;
    fl64in(4711, 1234, 0, 0);
  }
  void TearDown() override {
    reset_particle_tables();
    TrackingTest::TearDown();
  }
  test::Saved<Beamcm> s1_{beamcm};
  test::Saved<Csmcry> s2_{csmcry};
  test::Saved<Atnucm> s3_{atnucm};
  test::Saved<Crsour> s4_{crsour};
  test::Saved<Sourcm> s5_{sourcm};
  test::Saved<Chsocm> s6_{chsocm};
  test::Saved<Qvzstk> s7_{qvzstk};
  test::Saved<Sumcou> s8_{sumcou};
  test::Saved<Qvzmat> s9_{qvzmat};
};

TEST_F(CosmicPrimaries, OnePrimaryPerCallOnTheSphereAndBlackHoleAttemptsCount) {
  // Power law E^-2 from 1 to 10 GeV sampled with the same law: every weight is 1.  A sphere of
  // radius 120 leaves the world box (|x|, |y|, |z| < 100) over most of its surface.
  chsocm.sdusou = "GCR-ISOF";
  const double w[8] = {2, 120, 1, 10, 2, 100, 0, 0};
  for (int i = 1; i <= 8; ++i) sourcm.whasou(i) = w[i - 1];
  constexpr int kCalls = 300;
  for (int n = 0; n < kCalls; ++n) {
    int nomore = 5;
    gcrspe(nomore);
    ASSERT_EQ(nomore, 0);
    ASSERT_EQ(qvzstk.npqvza, 1);
    const double x = qvzstk.xqvz(1), y = qvzstk.yqvz(1), z = qvzstk.zqvz(1);
    ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), 120, 1e-9);
    ASSERT_LT(std::max({std::abs(x), std::abs(y), std::abs(z)}), 100);
    ASSERT_LT(x * qvzstk.txqvz(1) + y * qvzstk.tyqvz(1) + z * qvzstk.tzqvz(1), 0);
    ASSERT_NEAR(qvzstk.wtqvz(1), 1.0, 1e-12);
    ASSERT_GE(qvzstk.tkeqvz(1), 1.0);
    ASSERT_LE(qvzstk.tkeqvz(1), 10.0);
    ASSERT_EQ(qvzstk.iloqvz(1), 1);
    ASSERT_EQ(qvzstk.nrgqvz(1), 2);
    qvzstk.npqvza = 0;
  }
  EXPECT_EQ(crsour.ivacuu, kCalls);
  EXPECT_GT(crsour.iblckh, kCalls);
  EXPECT_EQ(sumcou.weipri, kCalls + crsour.iblckh);
  EXPECT_GT(sumcou.edpsco(5, 1), crsour.iblckh * 1.0);
  // A primary left on the stack stops the source.
  qvzstk.npqvza = 1;
  int nomore = 0;
  EXPECT_THROW(gcrspe(nomore), rt::Stop);
}

TEST_F(CosmicPrimaries, StormerCutOff) {
  csmcry.pearth = 59.6;
  csmcry.rplant = 637814000;
  struct Case {
    const char* name;
    int iz;
    double coslam, sinthe, r;
    double expect;
  } cases[] = {
      {"vertical at the equator", 1, 1, 0, 637814000, 59.6 / 4},
      {"from the west", 1, 1, -1, 637814000, 59.6 / std::pow(1 + std::sqrt(2.0), 2)},
      {"from the east", 1, 1, 1, 637814000, 59.6},
      {"negative charge from the west", -1, 1, -1, 637814000, 59.6},
      {"twice the radius", 2, 1, 0, 2 * 637814000.0, 2 * 59.6 / 16},
      {"neutron", 0, 1, 1, 637814000, 0},
      {"latitude 60", 1, 0.5, 0, 637814000, 59.6 * 0.0625 / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double pc = -1;
    EXPECT_FALSE(lcostr(c.iz, c.expect * 1.001 + 1e-9, c.coslam, 0, c.sinthe, c.r, pc));
    EXPECT_NEAR(pc, c.expect, 1e-12);
    if (c.expect > 0) {
      EXPECT_TRUE(lcostr(c.iz, c.expect * 0.999, c.coslam, 0, c.sinthe, c.r, pc));
    }
  }
}

} // namespace
} // namespace voran
