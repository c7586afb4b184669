// The generated built-in data of the level estimates and of the droplet mass formula, checked
// through the routines that read them against their sources: the RIPL-3 level schemes and the
// measured NUBASE2020 mass excesses.
#include <gtest/gtest.h>

#include <cmath>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/isotop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class GeneratedLevelMassData : public ::testing::Test {
protected:
  void SetUp() override {
    test::load_nuclear_data();
    evaflg.jmssfr = 6;
  }
  test::Saved<Evaflg> ef_{evaflg};
};

TEST_F(GeneratedLevelMassData, BuiltInLevelsGivenAndDerived) {
  struct Row {
    int a, z;
    double e1, e2, ec;
  };
  // Rows the program gives (kept exactly), and derived rows: RIPL-3 (2020) levels 2 and 3,
  // eexcon = eex2nd, 0 for odd-odd.
  const Row rows[] = {
      {12, 6, 0.0044391, 0.007654, 0.007654},           // given
      {208, 82, 0.0026146, 0.0031977, 0.0026146},       // given
      {228, 90, 0.000057759, 0.000186823, 0.000328003}, // given
      {58, 28, 0.00145421, 0.00245921, 0.00245921},     // RIPL-3: 1.45421, 2.45921 MeV
      {58, 27, 0.00002495, 0.00005315, 0.0},            // RIPL-3: 0.02495, 0.05315 MeV, odd-odd
      {28, 14, 0.00177903, 0.00461786, 0.00461786},     // RIPL-3: 1.77903, 4.61786 MeV
      {74, 32, 0.00059585, 0.001204205, 0.001204205},   // RIPL-3: 0.59585, 1.204205 MeV
  };
  for (const Row& r : rows) {
    double e1 = 0, e2 = 0, ec = 0;
    eexlvl(r.a, r.z, e1, e2, ec);
    EXPECT_EQ(e1, r.e1) << r.a << " " << r.z;
    EXPECT_EQ(e2, r.e2) << r.a << " " << r.z;
    EXPECT_EQ(ec, r.ec) << r.a << " " << r.z;
  }
  // A derived row carries the one-hole configuration of its nucleus: 28-Si.
  double e1 = 0, e2 = 0, ef = 0, ec = 0, w1 = 0, w2 = 0, w3 = 0;
  eexlvh(28, 14, e1, e2, ef, ec, w1, w2, w3, 1, 2);
  EXPECT_EQ(ef, 0.0046178);
  EXPECT_EQ(e1, 0.00177903);
  EXPECT_EQ(e2, 0.0062765);
  EXPECT_EQ(ec, 0.0062765);
  // Nuclei of the list with fewer than three known levels keep the systematics: 228-U.
  eexlvl(228, 92, e1, e2, ec);
  EXPECT_EQ(e1, 0.012 / std::sqrt(228.0));
}

TEST_F(GeneratedLevelMassData, DropletShellTermsFollowTheMeasuredMasses) {
  // Over the measured ground states with Z, N >= 8 the fitted shell terms bring the droplet
  // formula within about 0.8 MeV rms of the measured excesses (2.5 MeV without them).
  double s2 = 0, s2flat = 0;
  int n = 0;
  const Isotop& t = isotop;
  const Cmshpr saved = cmshpr;
  for (int a = 16; a <= 300; ++a) {
    for (int k = 1; k <= isotopdim::nzgvax; ++k) {
      const int z = t.inwaps(a) + k - 1;
      if (z < 8 || a - z < 8 || std::abs(t.waps(a, k)) < 1e-30) continue;
      const double d = enrgms(a, z) - t.waps(a, k);
      s2 += d * d;
      ++n;
    }
  }
  ASSERT_GT(n, 2000);
  for (int z = 1; z <= 130; ++z) cmshpr.szmysw(z) = 0;
  for (int nn = 1; nn <= 200; ++nn) cmshpr.snmysw(nn) = 0;
  for (int a = 16; a <= 300; ++a) {
    for (int k = 1; k <= isotopdim::nzgvax; ++k) {
      const int z = t.inwaps(a) + k - 1;
      if (z < 8 || a - z < 8 || std::abs(t.waps(a, k)) < 1e-30) continue;
      const double d = enrgms(a, z) - t.waps(a, k);
      s2flat += d * d;
    }
  }
  cmshpr = saved;
  EXPECT_LT(std::sqrt(s2 / n), 1.0);
  EXPECT_GT(std::sqrt(s2flat / n), 2.0);
  // Closed shells are more bound: negative terms at Z = 50, 82 and N = 82, 126; numbers without
  // a fitted nucleus stay 0.
  for (int z : {50, 82}) EXPECT_LT(cmshpr.szmysw(z), -1.0) << z;
  for (int nn : {82, 126}) EXPECT_LT(cmshpr.snmysw(nn), -1.0) << nn;
  EXPECT_EQ(cmshpr.szmysw(3), 0.0);
  EXPECT_EQ(cmshpr.szmysw(130), 0.0);
  EXPECT_EQ(cmshpr.snmysw(200), 0.0);
}

} // namespace
} // namespace voran
