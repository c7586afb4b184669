#include "emshower/shower_transport.hpp"

#include <gtest/gtest.h>

#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "run/particles.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"

namespace voran {
namespace {

class ShowerTransport : public ::testing::Test {
protected:
  void SetUp() override {
    reset_particle_tables();
    derive_particle_properties();
    sumcou = Sumcou{};
    test::clear_scoring_calls();
  }
  void TearDown() override { reset_particle_tables(); }
  test::Saved<Sumcou> saved_sc_{sumcou};
  test::Saved<Trackr> saved_tr_{trackr};
};

TEST_F(ShowerTransport, WholeShowerIsDepositedOnTheSpot) {
  struct Case {
    int ij;
    double ekin, wee;
    int mreg, iprodc;
    int icall; // 504 below 0.2 GeV of kinetic plus released rest energy, else 502
  };
  const Case cases[] = {
      {3, 1.5, 0.5, -5, 1, 502},  // electron, region passed negated
      {4, 0.05, 2.0, 7, 1, 504},  // slow positron: its annihilation energy counts
      {7, 10.0, 1e-3, 3, 2, 502}, // photon of decay radiation
      {4, 0.0, 1.0, 2, 2, 504},   // positron at rest
      {7, 0.2, 1.0, 4, 1, 502},   // exactly at the limit
  };
  double total[3] = {0, 0, 0};
  int n = 0;
  for (const Case& c : cases) {
    trackr.iprodc = c.iprodc;
    const double m = paprop.am(c.ij);
    kaswyd(c.ij, c.ekin + m, c.ekin, 1.0, 2.0, 3.0, 0, 0, 1, c.wee, 0.0, c.mreg, 0, 2);
    const double amount = (c.ekin + paprop.amdisc(c.ij)) * c.wee;
    total[c.iprodc] += amount;
    EXPECT_NEAR(sumcou.edpsco(2, 1), total[1], 1e-15) << c.ij;
    EXPECT_NEAR(sumcou.edpsco(2, 2), total[2], 1e-15) << c.ij;
    ASSERT_EQ(test::scoring_calls().size(), size_t(++n));
    const test::ScoringCall& s = test::scoring_calls().back();
    EXPECT_EQ(s.entry, "geoden");
    EXPECT_EQ(s.ij, 211);
    EXPECT_EQ(s.mreg, c.mreg < 0 ? -c.mreg : c.mreg);
    EXPECT_EQ(s.icall, c.icall) << c.ij << " " << c.ekin;
    EXPECT_NEAR(s.amount, amount, 1e-15);
    EXPECT_NEAR(s.energy, amount, 1e-15);
    EXPECT_EQ(s.llo, 2);
    EXPECT_EQ(s.icntr, 0);
    EXPECT_EQ(s.x, 1.0);
    EXPECT_EQ(s.z, 3.0);
  }
  // A positron at rest still gives its annihilation energy.
  EXPECT_GT(paprop.amdisc(4), 0.0);
  // Nothing else of the balance moves.
  for (int row = 1; row <= 11; ++row) {
    if (row == 2) continue;
    EXPECT_EQ(sumcou.edpsco(row, 1) + sumcou.edpsco(row, 2), 0.0) << row;
  }
}

} // namespace
} // namespace voran
