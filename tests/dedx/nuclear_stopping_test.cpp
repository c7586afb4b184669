// Nuclear stopping and non-ionising energy loss: units, compounds, the Lindhard partition, the
// damage threshold and the accurate and fast integrations.
#include "dedx/nuclear_stopping.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "records/qvzmat.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::Saved;

class NuclearStoppingTest : public ::testing::Test {
protected:
  static constexpr int kSi = 40, kH = 41, kO = 42, kWater = 43, kEmpty = 44, kAu = 45;
  Saved<Qvzmat> s1{qvzmat};
  Saved<Qvzcmp> s2{qvzcmp};
  void SetUp() override {
    element(kSi, 14, 28.0855, 2.33);
    element(kH, 1, 1.00794, 8.37e-5);
    element(kO, 8, 15.9994, 1.33e-3);
    element(kAu, 79, 196.96655, 19.32);
    // Water: 0.111894 g/cm3 of hydrogen and 0.888106 g/cm3 of oxygen.
    qvzmat.icomp(kWater) = 200;
    qvzcmp.icompl(kWater) = 2;
    qvzmat.rho(kWater) = 1.0;
    qvzmat.amss(kWater) = 6.0051;
    qvzmat.dmgene(kWater) = 3e-8;
    qvzcmp.matnum(200) = kH;
    qvzcmp.matnum(201) = kO;
    qvzcmp.contnt(200) = 0.111894;
    qvzcmp.contnt(201) = 0.888106;
    qvzmat.icomp(kEmpty) = 300;
    qvzcmp.icompl(kEmpty) = 0;
    qvzmat.rho(kEmpty) = 1.0;
  }
  static void element(int m, double z, double a, double rho) {
    qvzmat.icomp(m) = 0;
    qvzmat.ztar(m) = z;
    qvzmat.amss(m) = a;
    qvzmat.rho(m) = rho;
    qvzmat.dmgene(m) = 3e-8; // 30 eV
  }
};

TEST_F(NuclearStoppingTest, UnitsAndCompounds) {
  const double s2 = denudx(4.0015, 2, kSi, 1e-4, 2);
  EXPECT_LT(s2, 0.0);
  EXPECT_NEAR(denudx(4.0015, 2, kSi, 1e-4, 1), s2 / 2.33, 1e-15);
  EXPECT_NEAR(denudx(4.0015, 2, kSi, 1e-4, 0), s2 * 28.0855 / 6.0221367e23 / 1e-24, 1e-12);
  // A compound is the sum of its elements at their partial densities.
  const double h = denudx(1.00728, 1, kH, 1e-5, 1) * 0.111894;
  const double o = denudx(1.00728, 1, kO, 1e-5, 1) * 0.888106;
  EXPECT_NEAR(denudx(1.00728, 1, kWater, 1e-5, 2), h + o, 1e-12 * std::fabs(h + o));
  // The nuclear stopping with its shares: the same total, positive (at a reduced energy
  // where both use the universal form).
  double nl, nr, dp;
  const double slow = denudx(4.0015, 2, kSi, 1e-6, 2);
  EXPECT_NEAR(dedxnu(4.0015, 2, kSi, 1e-6, true, nl, nr, dp), -slow, 1e-9 * -slow);
  EXPECT_EQ(dedxnu(4.0015, 2, kEmpty, 1e-4, true, nl, nr, dp), 0.0);
  EXPECT_EQ(nl + nr + dp, 0.0);
  // Orders of magnitude: a 10 keV proton in gold loses about a percent of its stopping to
  // nuclei, a 100 keV gold ion in gold mostly to nuclei (tens of MeV cm2/g).
  EXPECT_GT(-denudx(196.97, 79, kAu, 1e-4, 1) * 1e3, 10.0);
  EXPECT_LT(-denudx(1.00728, 1, kAu, 1e-5, 1) * 1e3, 5.0);
}

TEST_F(NuclearStoppingTest, LindhardPartition) {
  EXPECT_EQ(fnniel(20, 28.0855, 14, 28.0855, 14, 25), 0.0);
  EXPECT_NEAR(fnniel(1e-12, 28.0855, 14, 28.0855, 14, 0), 1.0, 1e-3);
  const double f = fnniel(1e4, 28.0855, 14, 28.0855, 14, 0);
  EXPECT_GT(f, 0.5);
  EXPECT_LT(f, 1.0);
  EXPECT_EQ(flniel(1e4), f);
  EXPECT_GT(flniel(1e3), f); // slower recoils keep more of their energy as damage
  // The damage energy of a silicon recoil in silicon, and in water as the weighted mean.
  EXPECT_NEAR(fmniel(28.0855, 14, kSi, 1e-5), 1e-5 * fnniel(1e4, 28.0855, 14, 28.0855, 14, 0),
              1e-18);
  const double fh = fnniel(1e4, 16, 8, 1.00794, 1, 0), fo = fnniel(1e4, 16, 8, 15.9994, 8, 0);
  EXPECT_NEAR(fmniel(16, 8, kWater, 1e-5), 1e-5 * (0.111894 * fh + 0.888106 * fo), 1e-18);
}

TEST_F(NuclearStoppingTest, NonIonisingSharesFollowTheDamageThreshold) {
  for (bool acc : {true, false}) {
    SCOPED_TRACE(acc);
    double nl, nr, dp;
    const double sn = dedxnu(28.0855, 14, kSi, 1e-4, acc, nl, nr, dp);
    EXPECT_GT(nl, 0.0);
    EXPECT_LE(nl, sn);
    EXPECT_LT(nr, nl);
    EXPECT_GT(nr, 0.0);
    EXPECT_GT(dp, 0.0);
    // A threshold above the largest recoil energy: nothing above it.
    qvzmat.dmgene(kSi) = 1.0;
    const double sn2 = dedxnu(28.0855, 14, kSi, 1e-4, acc, nl, nr, dp);
    EXPECT_EQ(sn2, sn);
    EXPECT_EQ(nr, 0.0);
    EXPECT_EQ(dp, 0.0);
    EXPECT_GT(nl, 0.0);
    EXPECT_LE(nl, sn);
    qvzmat.dmgene(kSi) = 3e-8;
  }
  // The fast integration stays close to the accurate one.
  double a1, a2, a3, b1, b2, b3;
  dedxnu(4.0015, 2, kWater, 3e-4, true, a1, a2, a3);
  dedxnu(4.0015, 2, kWater, 3e-4, false, b1, b2, b3);
  EXPECT_NEAR(b1 / a1, 1.0, 0.02);
  EXPECT_NEAR(b2 / a2, 1.0, 0.05);
}

} // namespace
} // namespace voran
