// Pearson's chi-square of binned counts against expected weights, the weights scaled to the
// total of the counts.
#pragma once
#include <cstddef>
#include <vector>

namespace voran::test {

inline double chi2(const std::vector<double>& counts, const std::vector<double>& weights) {
  double total = 0, n = 0, c2 = 0;
  for (double e : weights) total += e;
  for (double c : counts) n += c;
  for (std::size_t b = 0; b < counts.size(); ++b) {
    const double m = weights[b] / total * n;
    c2 += (counts[b] - m) * (counts[b] - m) / m;
  }
  return c2;
}

} // namespace voran::test
