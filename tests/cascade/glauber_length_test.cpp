#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/cascade_fixture.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/entry_services.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/random.hpp"

namespace voran {
namespace {

class GlauberLength : public test::CascadeFixture {};

TEST_F(GlauberLength, ThresholdAndScale) {
  double b[6] = {7, 7, 7, 7, 7, 7};
  chnglb.fcglau = 0.5;
  EXPECT_EQ(gllngt(1, 0.99, b[0], b[1], b[2], b[3], b[4], b[5]), 0.0);
  for (double x : b) EXPECT_EQ(x, 7.0); // nothing computed below 1 GeV/c
  EXPECT_NEAR(gllngt(1, 1.0, b[0], b[1], b[2], b[3], b[4], b[5]), 0.0, 1e-15);
  // Half way up the smooth threshold the length is half the coherence length hbar c p B.
  auto full = [](int ip, double p) {
    double bs, c, rp, rn;
    bslcrv(ip, 1, p, bs, c, rp);
    bslcrv(ip, 8, p, bs, c, rn);
    auto slope = [](double t, double i, double r) {
      return (1 + r * r) * t * t / (t - i) /
             (16 * 3.141592653589793 * 0.197327053 * 0.197327053 * 10);
    };
    return 0.5 * 0.197327053 * p *
           (slope(shptot(ip, p), shpine(ip, p), rp) + slope(shntot(ip, p), shnine(ip, p), rn)) / 2;
  };
  EXPECT_NEAR(gllngt(1, 1.75, b[0], b[1], b[2], b[3], b[4], b[5]), 0.5 * full(1, 1.75),
              1e-12 * full(1, 1.75));
  const double l25 = gllngt(1, 2.5, b[0], b[1], b[2], b[3], b[4], b[5]);
  EXPECT_NEAR(l25, full(1, 2.5), 1e-12 * l25);
  EXPECT_GT(l25, 1.0); // a few fm at a few GeV/c
  // A photon takes the neutral pion's amplitudes, a hyperon the nucleon's.
  const double lp = gllngt(23, 5.0, b[0], b[1], b[2], b[3], b[4], b[5]);
  EXPECT_EQ(gllngt(7, 5.0, b[0], b[1], b[2], b[3], b[4], b[5]), lp);
  EXPECT_EQ(gllngt(17, 5.0, b[0], b[1], b[2], b[3], b[4], b[5]),
            gllngt(1, 5.0, b[0], b[1], b[2], b[3], b[4], b[5]));
  // Leptons get none.
  EXPECT_EQ(gllngt(10, 5.0, b[0], b[1], b[2], b[3], b[4], b[5]), 0.0);
}

TEST_F(GlauberLength, RandomStretchAveragesOnePlusSqrtTwoOverPi) {
  double b[6];
  chnglb.fcglau = 0.5;
  const double l0 = gllngt(1, 5.0, b[0], b[1], b[2], b[3], b[4], b[5]);
  chnglb.fcglau = -0.5;
  double sum = 0, sum2 = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    const double l = gllngt(1, 5.0, b[0], b[1], b[2], b[3], b[4], b[5]) / l0;
    ASSERT_GE(l, 1.0);
    sum += l, sum2 += l * l;
  }
  const double mean = sum / n, se = std::sqrt((sum2 / n - mean * mean) / n);
  EXPECT_NEAR(mean, 1 + std::sqrt(2 / 3.141592653589793), 5 * se);
}

TEST_F(GlauberLength, AdjustmentToTheEntryPoint) {
  tabulate(208, 82, 1);
  currpt.iptcur = 2;
  const double r = pool_double(ncsfta.isfrat(2) + ncsfta.mrsfbn(2));
  auto& x = nucsfx;
  struct Case {
    double x, z, w, add;
  };
  // Inside: nothing; outside towards the centre: the distance to the sphere; a line that misses
  // it: the distance to its closest approach.
  for (const Case c :
       {Case{0, 0.5 * r, -1, 0.0}, Case{0, r + 3, -1, 3.0}, Case{r + 1, 10, -1, 10.0}}) {
    x.xcursf = c.x, x.ycursf = 0, x.zcursf = c.z;
    x.rcursf = std::hypot(c.x, c.z);
    x.ucursf = x.vcursf = 0, x.wcursf = c.w;
    double l = 2.0;
    glaadj(l);
    EXPECT_NEAR(l, 2.0 + c.add, 1e-9) << c.x << " " << c.z;
  }
  x.wcursf = 1;
  std::string err;
  const int status = stop_status(
      [] {
        double l = 0;
        glaadj(l);
      },
      err);
  EXPECT_NE(status, 0);
  EXPECT_NE(err.find("OUTGOING"), std::string::npos) << err;
}

} // namespace
} // namespace voran
