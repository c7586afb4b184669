// Two-sample Kolmogorov-Smirnov distance: the largest gap between the empirical distribution
// functions of two samples (both sorted in place).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace voran::test {

inline double ks_distance(std::vector<double>& a, std::vector<double>& b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  double d = 0;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const double x = std::min(a[i], b[j]);
    while (i < a.size() && a[i] <= x) ++i;
    while (j < b.size() && b[j] <= x) ++j;
    d = std::max(d,
                 std::fabs(static_cast<double>(i) / a.size() - static_cast<double>(j) / b.size()));
  }
  return d;
}

} // namespace voran::test
