// Cumulants of an energy loss made of Poisson numbers of fixed quanta, shared by the electron,
// hadron and positron fluctuation samplers.
#pragma once
#include <array>
#include <span>

namespace voran {

namespace count_cumulants_detail {

// The sums of poisson_sum_cumulants for a fixed number of orders N: group after group, each
// group's powers x, x^2, .., x^N taken in turn and its terms added to the N sums, which stay in
// registers. Every sum takes the same terms in the same order as one order at a time would.
template <int N>
[[gnu::always_inline]] inline void
sums(int nshell, std::span<const double, 7> shell_nu, std::span<const double, 7> shell_x,
     int nlevel, std::span<const double, 7> level_nu, std::span<const double, 7> level_x,
     std::span<double, 6> cum) {
  double c[N] = {};
  const auto add = [&c](double nu, double x) {
    double p = 1;
    for (int o = 0; o < N; ++o) c[o] += nu * (p *= x);
  };
  for (int s = 1; s <= nshell; ++s) add(shell_nu[s], shell_x[s]);
  for (int n = 1; n <= nlevel; ++n) add(level_nu[n], level_x[n]);
  for (int o = 0; o < N; ++o) cum[o] = c[o];
}

} // namespace count_cumulants_detail

// A group of mean count nu and quantum x (in the unit of the result) adds nu x^o to the o-th
// cumulant of the sum.  For each order o = 1..nord (at most 6) cum[o-1] takes the groups of the
// inner shells (1..nshell of shell_nu, shell_x) and then those of the levels (1..nlevel of
// level_nu, level_x); the powers are carried from one order to the next.
inline void poisson_sum_cumulants(int nord, int nshell, std::span<const double, 7> shell_nu,
                                  std::span<const double, 7> shell_x, int nlevel,
                                  std::span<const double, 7> level_nu,
                                  std::span<const double, 7> level_x, std::span<double, 6> cum) {
  using count_cumulants_detail::sums;
  switch (nord) {
  case 3: return sums<3>(nshell, shell_nu, shell_x, nlevel, level_nu, level_x, cum);
  case 4: return sums<4>(nshell, shell_nu, shell_x, nlevel, level_nu, level_x, cum);
  case 5: return sums<5>(nshell, shell_nu, shell_x, nlevel, level_nu, level_x, cum);
  case 6: return sums<6>(nshell, shell_nu, shell_x, nlevel, level_nu, level_x, cum);
  default: break;
  }
  std::array<double, 7> pshell, plevel;
  pshell.fill(1);
  plevel.fill(1);
  for (int o = 1; o <= nord; ++o) {
    double c = 0;
    for (int s = 1; s <= nshell; ++s) c += shell_nu[s] * (pshell[s] *= shell_x[s]);
    for (int n = 1; n <= nlevel; ++n) c += level_nu[n] * (plevel[n] *= level_x[n]);
    cum[o - 1] = c;
  }
}

} // namespace voran
