#include "lowneutron/kasneu.hpp"

#include <gtest/gtest.h>

#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"

namespace voran {
namespace {

class Kasneu : public ::testing::Test {
protected:
  void SetUp() override {
    sumcou = Sumcou{};
    test::clear_scoring_calls();
  }
  test::Saved<Sumcou> saved_sc_{sumcou};
  test::Saved<Trackr> saved_tr_{trackr};
};

TEST_F(Kasneu, NeutronIsAbsorbedWhereItIs) {
  struct Case {
    double ekin, wate;
    int mreg, iprodc;
  };
  const Case cases[] = {{0.015, 1.0, 3, 1}, {2e-9, 0.3, 8, 1}, {1e-5, 4.0, 2, 2}};
  double total[3] = {0, 0, 0};
  int n = 0;
  for (const Case& c : cases) {
    trackr.iprodc = c.iprodc;
    bool ldcynt = true;
    int ierr = 5;
    kasneu(c.ekin, 0.005, c.wate, 0, 0, 1, 4.0, 5.0, 6.0, 1, c.mreg, ldcynt, ierr);
    EXPECT_FALSE(ldcynt);
    EXPECT_EQ(ierr, 0);
    total[c.iprodc] += c.ekin * c.wate;
    EXPECT_NEAR(sumcou.edpsco(4, 1), total[1], 1e-18);
    EXPECT_NEAR(sumcou.edpsco(4, 2), total[2], 1e-18);
    ASSERT_EQ(test::scoring_calls().size(), size_t(++n));
    const test::ScoringCall& s = test::scoring_calls().back();
    EXPECT_EQ(s.entry, "geoden");
    EXPECT_EQ(s.ij, 208);
    EXPECT_EQ(s.icall, 613);
    EXPECT_EQ(s.mreg, c.mreg);
    EXPECT_NEAR(s.amount, c.ekin * c.wate, 1e-20);
    EXPECT_NEAR(s.energy, c.ekin * c.wate, 1e-20);
    EXPECT_EQ(s.llo, 1);
    EXPECT_EQ(s.y, 5.0);
  }
  for (int row = 1; row <= 11; ++row) {
    if (row == 4) continue;
    EXPECT_EQ(sumcou.edpsco(row, 1) + sumcou.edpsco(row, 2), 0.0) << row;
  }
}

} // namespace
} // namespace voran
