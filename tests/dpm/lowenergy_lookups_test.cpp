// Reaction-table lookups of the low-energy model: energy points, the interpolated inelastic
// cross section, c.m. energies and single-state thresholds of a reaction, resonance masses.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/dpm_setup.hpp"
#include "dpm/lowenergy.hpp"
#include "dpm_support.hpp"
#include "records/dtpart.hpp"
#include "records/hn_tables.hpp"

namespace voran {
namespace {

class LowEnergyLookups : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dt_dhadde_reset();
    dt_dhadde();
    dt_dchant();
    dt_dchanh();
  }
};

TEST_F(LowEnergyLookups, EnergyPoint) {
  struct Case {
    double pl;
    int ire, point;
  };
  const Case cases[] = {
      {0.5, 1, 3},    // exactly on a grid momentum
      {0.55, 1, 4},   // between two: the upper one
      {0.0, 1, 2},    // the first point is never returned
      {9.0, 1, 21},   // above the table: the last point
      {1.06, 9, 162}, // p p, its second point
      {9.0, 16, 296}, // last reaction, last point
  };
  for (const Case& c : cases) EXPECT_EQ(idt_iefund(c.pl, c.ire), c.point) << c.pl << " " << c.ire;
  // by c.m. energy (minus sign)
  dt_dcalum(13, 1);
  EXPECT_EQ(idt_iefund(-hnreac.umo(5), 1), 5);
  EXPECT_EQ(idt_iefund(-(hnreac.umo(5) + 1e-9), 1), 6);
}

TEST_F(LowEnergyLookups, CentreOfMassEnergiesAndSingleStateThresholds) {
  dt_dcalum(8, 8); // n n, reaction 11
  const Hnredv& v = hnredv;
  const double mn = hnablt.amh(8);
  EXPECT_NEAR(hnreac.umo(v.ieii(11) + 1), 2.0 * mn, 1e-12); // at rest: the two masses
  // the (N N pi) state 95 opens at its lightest decay, n n pi0
  const int k95 = v.ikii(11) + 2;
  ASSERT_EQ(hnreac.nrk(1, k95), 95);
  EXPECT_NEAR(v.thresh(k95), 2.0 * mn + hnablt.amh(23), 1e-12);
  // along the channel list the single-state thresholds never decrease
  double last = 0.0;
  for (int k = v.ikii(11) + 1; k <= v.ikii(12); ++k) {
    if (hnreac.nrk(2, k) > 0) continue;
    EXPECT_GE(v.thresh(k), last) << k;
    last = v.thresh(k);
  }
}

TEST_F(LowEnergyLookups, ResonanceWithoutChannelsOpensAtFiveGeV) {
  hnablt.k1h(81) = 1;
  hnablt.k2h(81) = 0; // (pi N)++ without a decay channel
  dt_dcalum(13, 1);
  const Hnredv& v = hnredv;
  for (int k = 3; k <= v.ikii(2); ++k)
    if (hnreac.nrk(2, k) == 0) { EXPECT_GE(v.thresh(k), 5.0) << k; }
}

TEST_F(LowEnergyLookups, InelasticCrossSection) {
  dt_dcalum(13, 1);
  int ie = 0;
  double amt = 0, amn = 0, ecm = 0, si = 0;
  // on a grid momentum the tabulated value
  dt_dsigin(1, 0.6, 13, ie, amt, amn, ecm, si, 1);
  EXPECT_EQ(ie, 4);
  EXPECT_NEAR(si, hnreac.siin(4), 1e-9);
  EXPECT_NEAR(ecm, hnreac.umo(4), 1e-12);
  // between grid momenta a value between its neighbours
  dt_dsigin(1, 2.9, 13, ie, amt, amn, ecm, si, 1);
  EXPECT_EQ(ie, 19);
  const double lo = std::min(hnreac.siin(18), hnreac.siin(19));
  const double hi = std::max(hnreac.siin(18), hnreac.siin(19));
  EXPECT_GE(si, lo);
  EXPECT_LE(si, hi + 1e-9);
  // pi0 p uses the table of pi+ n, whose lowest channel lies above the pi0 p mass
  dt_dcalum(23, 1);
  dt_dsigin(2, 0.01, 23, ie, amt, amn, ecm, si, 1);
  EXPECT_LT(ecm, hnredv.thresh(hnredv.ikii(2) + 1));
  EXPECT_EQ(si, 1e-14);
  // a negative interpolated value gives 1e-12
  hnreac.siin(19) = 0.0;
  hnreac.siin(18) = 50.0;
  dt_dsigin(1, 2.9, 13, ie, amt, amn, ecm, si, 1);
  EXPECT_GT(si, 1e-12);
  hnreac.siin(18) = -50.0;
  hnreac.siin(19) = 0.0;
  dt_dsigin(1, 2.95, 13, ie, amt, amn, ecm, si, 1);
  EXPECT_EQ(si, 1e-12);
}

TEST_F(LowEnergyLookups, ResonanceMassesWithinTheTruncatedWidth) {
  const long long before = test::host_draws();
  EXPECT_DOUBLE_EQ(dt_damg(13), hnablt.amh(13));
  EXPECT_DOUBLE_EQ(dt_damg(0), 0.0);
  EXPECT_EQ(test::host_draws(), before); // stable hadrons draw nothing
  const int it = 53;                     // Delta++(1232)
  const double m0 = hnablt.amh(it), half = 2.8224 * hnablt.gah(it) / 2.352;
  constexpr int n = 20000;
  // The mass is a normal number truncated at 2.8224 standard deviations, tabulated as 2F - 1
  // at x = (i - 7.5) 0.4342: |x| below the nodes 0.6513 and 1.0855 carries 0.48 and 0.72.
  double sum = 0;
  int in9 = 0, in10 = 0;
  for (int i = 0; i < n; ++i) {
    const double m = dt_damg(it);
    ASSERT_GE(m, m0 - half - 1e-12);
    ASSERT_LE(m, m0 + half + 1e-12);
    const double x = (m - m0) / (hnablt.gah(it) / 2.352);
    sum += x;
    if (std::abs(x) < 1.5 * 0.43421538461538456) ++in9;
    if (std::abs(x) < 2.5 * 0.43421538461538456) ++in10;
  }
  EXPECT_EQ(test::host_draws() - before, n);
  EXPECT_NEAR(sum / n, 0.0, 4.0 / std::sqrt(double(n)));
  const double tol = 4.0 * std::sqrt(0.25 / n);
  EXPECT_NEAR(in9 / double(n), 0.48, tol);
  EXPECT_NEAR(in10 / double(n), 0.72, tol);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// Substitutes keep the charge sign and baryon number class of the particle they stand for.
TEST(LowEnergySubstitutes, HadronClasses) {
  struct Case {
    int id, sub;
  };
  const Case cases[] = {{0, -1},  {-3, -1},  {1, 1},   {31, 23}, {17, 8},   {2, 2},
                        {12, 24}, {19, 25},  {7, -1},  {26, -1}, {53, 1},   {56, 8},
                        {88, 14}, {116, -1}, {208, 1}, {209, 8}, {210, -1}, {115, 9}};
  for (const Case& c : cases) EXPECT_EQ(idt_mchad(c.id), c.sub) << c.id;
  int mapped = 0;
  for (int i = 1; i <= 210; ++i) mapped += idt_mchad(i) > 0;
  EXPECT_EQ(mapped, 21 + 8 + 27 + 16 + 3 + 4 + 4 + 4 + 8 + 5 + 5);
  // baryons stand as nucleons, antibaryons as antinucleons, mesons as mesons of their charge
  for (int i = 1; i <= 210; ++i) {
    const int s = idt_mchad(i);
    if (s <= 0) continue;
    const int b = dtpart.iibar(i);
    EXPECT_EQ(dtpart.iibar(s), b > 0 ? 1 : (b < 0 ? -1 : 0)) << i;
    if (b == 0) { EXPECT_EQ(dtpart.iich(s), dtpart.iich(i)) << i; }
  }
}

} // namespace
} // namespace voran
