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

} // namespace
} // namespace voran
