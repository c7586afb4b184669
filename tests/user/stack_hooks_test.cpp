// Inheritance of the user variables by new stack entries and the numbering of tracks.
#include "user/stack_hooks.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "records/evtflg.hpp"
#include "records/qvzstk.hpp"
#include "records/trackr.hpp"
#include "records/wydstk.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class StackHooks : public ::testing::Test {
protected:
  void SetUp() override {
    evtflg = Evtflg{};
    trackr.llouse = 42;
    for (int i = 1; i <= 11; ++i) {
      trackr.ispusr(i) = 100 + i;
      trackr.spausr(i) = 0.5 * i;
    }
  }
  // Puts entries of the given charges on the electromagnetic stack as the new products of one
  // interaction of the kind that `flag` marks, and returns their track numbers after stupre.
  std::vector<int> numbers_after(bool Evtflg::*flag, const std::vector<int>& charges,
                                 int ntrcks = 10) {
    evtflg = Evtflg{};
    evtflg.ntrcks = ntrcks;
    if (flag) evtflg.*flag = true;
    wydstk.npstrt = 3;
    wydstk.npwyd = 2 + static_cast<int>(charges.size());
    for (std::size_t i = 0; i < charges.size(); ++i) {
      wydstk.ichwyd(3 + static_cast<int>(i)) = charges[i];
      const int k = 3 + static_cast<int>(i);
      wydstk.iespak(11, k) = -7;
      wydstk.iespak(10, k) = -7;
      wydstk.espark(11, k) = -7;
      wydstk.louwyd(k) = -7;
    }
    stupre();
    std::vector<int> out;
    for (int k = wydstk.npstrt; k <= wydstk.npwyd; ++k) out.push_back(wydstk.iespak(11, k));
    return out;
  }
  test::Saved<Qvzstk> q_{qvzstk};
  test::Saved<Trackr> t_{trackr};
  test::Saved<Wydstk> w_{wydstk};
  test::Saved<Evtflg> e_{evtflg};
};

TEST_F(StackHooks, MainStackEntryInheritsAndNewTracksAreNumbered) {
  qvzstk.npqvza = 5;
  const int ij = 1, mreg = 2;
  const double x = 0;
  struct Case {
    int npsecn, npprmr, ntrcks_before, number, ntrcks_after;
  };
  // A continuing product keeps the parent's number; a new one takes the next, and the counter
  // wraps from 2,000,000,000 to -1,999,999,999.
  for (const Case& c : {Case{1, 1, 10, 111, 10}, Case{2, 1, 10, 11, 11},
                        Case{3, 0, 2000000000, -1999999999, -1999999999}, Case{1, 0, -5, -4, -4}}) {
    evtflg.ntrcks = c.ntrcks_before;
    stuprf(ij, mreg, x, x, x, c.npsecn, c.npprmr);
    EXPECT_EQ(qvzstk.ispark(11, 5), c.number) << c.npsecn << "/" << c.npprmr;
    EXPECT_EQ(evtflg.ntrcks, c.ntrcks_after);
    EXPECT_EQ(qvzstk.louse(5), 42);
    EXPECT_EQ(qvzstk.ispark(1, 5), 101);
    EXPECT_EQ(qvzstk.sparek(11, 5), 5.5);
  }
}

TEST_F(StackHooks, ElectromagneticProductsNumberedByInteractionKind) {
  struct Case {
    const char* what;
    bool Evtflg::*flag;
    std::vector<int> charges;
    std::vector<int> numbers;
    int ntrcks_after;
  };
  const Case cases[] = {
      {"pair", &Evtflg::lpairp, {-1, 1}, {11, 12}, 12},
      {"photoelectric", &Evtflg::lphoel, {-1}, {11}, 11},
      {"annihilation at rest", &Evtflg::lannrs, {0, 0}, {11, 12}, 12},
      {"Compton, photon on top", &Evtflg::lcmptn, {-1, 0}, {11, 111}, 11},
      {"bremsstrahlung", &Evtflg::lbrmsp, {-1, 0}, {111, 11}, 11},
      {"Bhabha", &Evtflg::ldltry, {1, -1}, {111, 11}, 11},
      {"Moller", &Evtflg::ldltry, {-1, -1}, {111, 11}, 11},
      {"Moller, single entry", &Evtflg::ldltry, {-1}, {11}, 11},
      {"other", nullptr, {-1, 0}, {111, 111}, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numbers_after(c.flag, c.charges), c.numbers) << c.what;
    EXPECT_EQ(evtflg.ntrcks, c.ntrcks_after) << c.what;
    // Every new entry inherits the parent's user variables, whether it starts a track or not.
    for (int k = wydstk.npstrt; k <= wydstk.npwyd; ++k) {
      EXPECT_EQ(wydstk.louwyd(k), 42) << c.what << " entry " << k;
      EXPECT_EQ(wydstk.iespak(10, k), 110) << c.what << " entry " << k;
      EXPECT_EQ(wydstk.espark(4, k), 2.0) << c.what << " entry " << k;
      EXPECT_EQ(wydstk.espark(11, k), 5.5) << c.what << " entry " << k;
    }
  }
}

TEST_F(StackHooks, ElectromagneticCounterWrapsAndEmptyInteractionChangesNothing) {
  EXPECT_EQ(numbers_after(&Evtflg::lpairp, {-1, 1}, 2000000000),
            (std::vector<int>{-1999999999, -1999999998}));
  EXPECT_EQ(evtflg.ntrcks, -1999999998);
  evtflg.ntrcks = 10;
  evtflg.lpairp = true;
  wydstk.npstrt = 4;
  wydstk.npwyd = 3;
  wydstk.louwyd(3) = -1;
  stupre();
  EXPECT_EQ(evtflg.ntrcks, 10);
  EXPECT_EQ(wydstk.louwyd(3), -1);
}

} // namespace
} // namespace voran
