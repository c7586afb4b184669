// Kept cumulative Poisson probabilities of small means and the counts they settle, in line for
// samplers that draw many Poisson numbers of small means (the loss fluctuations); the
// inversions of variates.hpp start from the same rows, so a count settled here is theirs.
//
// The rows hold P(X <= k), k < kTerms, of the means j/32, j = 0..kRows-1 (up to 8 + 1/32),
// less and plus a relative margin of 1e-13.  P(X <= k) falls as the mean grows, so a mean
// between two rows has every P(X <= k) between theirs: a uniform below P(X <= k) of the larger
// mean and (for k > 0) at or above P(X <= k - 1) of the smaller one, each by the margin, has the
// count k for every mean between the two, whichever inversion counts it.  Such a count costs
// comparisons only, without an exponential or a division; the uniforms that the two rows count
// differently (about one in a hundred) go to the inversions themselves.
//
// The search of a uniform u between rows j and j + 1 starts at start[j][u kGuide]: the first
// count whose bound in row j + 1 lies above the lower end of u's cell, below which no count
// can be u's (the same count, found with one or two comparisons instead of one per count).
#pragma once
#include <algorithm>

namespace voran {

struct SmallMeanCdf {
  static constexpr int kPerUnit = 32, kRows = 8 * kPerUnit + 2, kTerms = 32, kGuide = 32;
  double below[kRows][kTerms];
  double above[kRows][kTerms];
  unsigned char start[kRows - 1][kGuide];
  SmallMeanCdf(); // built once at start-up (variates.cpp)
};
extern const SmallMeanCdf kSmallMeanCdf;
// Means up to this are counted from the rows first.
inline constexpr double kSmallMeanTop = 8.0;

// The count of the uniform u for the mean 0 <= nu <= kSmallMeanTop from the rows around it, or
// -1 when the rows do not settle it.
inline int small_mean_count(double nu, double u) {
  const SmallMeanCdf& c = kSmallMeanCdf;
  const int j = static_cast<int>(nu * SmallMeanCdf::kPerUnit);
  const double* hi = c.below[j + 1];
  // A uniform outside [0, 1) starts at the nearest end of the guide.
  const int cell =
      std::clamp(static_cast<int>(u * SmallMeanCdf::kGuide), 0, SmallMeanCdf::kGuide - 1);
  const int k0 = c.start[j][cell];
  for (int k = k0; k < SmallMeanCdf::kTerms; ++k) {
    if (u < hi[k]) return k == 0 || u >= c.above[j][k - 1] ? k : -1;
  }
  return -1;
}

} // namespace voran
