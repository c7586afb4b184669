// Cumulants of a loss made of Poisson numbers of fixed quanta: each group adds its mean count
// times the power of its quantum, shells and levels alike, up to the order asked.
#include "numerics/count_cumulants.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace voran {
namespace {

TEST(CountCumulants, EachGroupAddsItsCountTimesThePowerOfItsQuantum) {
  // Shells 1..2 (nu 2, 0.5; quanta 3, 10), levels 1..3 (nu 4, 1, 0.25; quanta 0.5, 2, 4);
  // entry 0 and the entries past the counts must not take part.
  const std::array<double, 7> shell_nu{99, 2, 0.5, 99, 99, 99, 99};
  const std::array<double, 7> shell_x{99, 3, 10, 99, 99, 99, 99};
  const std::array<double, 7> level_nu{99, 4, 1, 0.25, 99, 99, 99};
  const std::array<double, 7> level_x{99, 0.5, 2, 4, 99, 99, 99};
  struct Case {
    int nord, nshell, nlevel;
  };
  for (const Case c : {Case{3, 2, 3}, Case{6, 2, 3}, Case{4, 0, 3}, Case{5, 2, 0}, Case{1, 1, 1}}) {
    std::array<double, 6> cum{-7, -7, -7, -7, -7, -7};
    poisson_sum_cumulants(c.nord, c.nshell, shell_nu, shell_x, c.nlevel, level_nu, level_x, cum);
    for (int o = 1; o <= 6; ++o) {
      double want = 0;
      for (int s = 1; s <= c.nshell; ++s) want += shell_nu[s] * std::pow(shell_x[s], o);
      for (int n = 1; n <= c.nlevel; ++n) want += level_nu[n] * std::pow(level_x[n], o);
      if (o > c.nord) want = -7; // orders beyond the one asked are left alone
      EXPECT_NEAR(cum[o - 1], want, 1e-12 * std::abs(want)) << c.nord << " " << o;
    }
  }
  // By hand, the first three orders of the full set: 2*3 + 0.5*10 + 4*0.5 + 1*2 + 0.25*4 = 16,
  // then 18 + 50 + 1 + 4 + 4 = 77 and 54 + 500 + 0.5 + 8 + 16 = 578.5.
  std::array<double, 6> cum{};
  poisson_sum_cumulants(3, 2, shell_nu, shell_x, 3, level_nu, level_x, cum);
  EXPECT_DOUBLE_EQ(cum[0], 16);
  EXPECT_DOUBLE_EQ(cum[1], 77);
  EXPECT_DOUBLE_EQ(cum[2], 578.5);
}

TEST(CountCumulants, EachOrderAddsShellsThenLevelsInTurn) {
  // Quanta and counts whose sums round differently in another order: every order of every
  // count of orders gives, to the last bit, the shells 1..nshell and then the levels 1..nlevel
  // added one after the other from zero.
  const std::array<double, 7> shell_nu{0, 0.1, 3.3e-7, 17.0 / 3, 0.7, 1e-3, 2.9};
  const std::array<double, 7> shell_x{0, 1.1, 123.4567, 0.3, 7.7, 41.0 / 7, 2.2};
  const std::array<double, 7> level_nu{0, 1.0 / 3, 5e5, 0.2, 13.0 / 11, 0.05, 9.1};
  const std::array<double, 7> level_x{0, 0.9, 1.3, 5.0 / 3, 0.11, 3.7, 1.9};
  for (int nord = 1; nord <= 6; ++nord) {
    for (int nshell : {0, 1, 6}) {
      for (int nlevel : {1, 4, 6}) {
        std::array<double, 6> cum{};
        poisson_sum_cumulants(nord, nshell, shell_nu, shell_x, nlevel, level_nu, level_x, cum);
        for (int o = 1; o <= nord; ++o) {
          double want = 0;
          for (int s = 1; s <= nshell; ++s) {
            double p = 1;
            for (int k = 0; k < o; ++k) p *= shell_x[s];
            want += shell_nu[s] * p;
          }
          for (int n = 1; n <= nlevel; ++n) {
            double p = 1;
            for (int k = 0; k < o; ++k) p *= level_x[n];
            want += level_nu[n] * p;
          }
          EXPECT_EQ(cum[o - 1], want) << nord << " " << nshell << " " << nlevel << " " << o;
        }
      }
    }
  }
}

} // namespace
} // namespace voran
