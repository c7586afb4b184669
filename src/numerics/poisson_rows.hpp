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
//
// Means above kSmallMeanTop are counted as rounded normal numbers with the corrections of the
// first terms of their Edgeworth series (ipoids); the normal numbers come from a ziggurat kept
// here too, so that a sampler that counts such a mean in every sub-step takes it in line.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/random.hpp"
#include "runtime/intrinsics.hpp"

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
// small_mean_count for a uniform number of the generator, 0 <= u < 1 (u kGuide is then below
// kGuide: the cell needs no clamp).
[[gnu::always_inline]] inline int small_mean_count_unit(double nu, double u) {
  const SmallMeanCdf& c = kSmallMeanCdf;
  const int j = static_cast<int>(nu * SmallMeanCdf::kPerUnit);
  const double* hi = c.below[j + 1];
  const int k0 = c.start[j][static_cast<int>(u * SmallMeanCdf::kGuide)];
  for (int k = k0; k < SmallMeanCdf::kTerms; ++k) {
    if (u < hi[k]) return k == 0 || u >= c.above[j][k - 1] ? k : -1;
  }
  return -1;
}

// Standard normal numbers by the ziggurat method with 128 blocks of equal area under the
// density exp(-x^2/2) (Marsaglia and Tsang; the form with uniform doubles of Doornik, 2005):
// most numbers cost one uniform, a table look-up and a multiplication, the rest (about 1.2 %)
// come exactly from the wedges or from the tail beyond r.  The distribution is the normal one
// exactly; only the way the uniforms are used differs from the polar or Box-Muller methods.
struct Ziggurat {
  static constexpr int kBlocks = 128;
  static constexpr double r = 3.442619855899;      // start of the tail
  static constexpr double v = 9.91256303526217e-3; // area of each block
  double x[kBlocks + 1];                           // right edges of the blocks
  double ratio[kBlocks];                           // x[i+1]/x[i]: the block's core
  Ziggurat();                                      // built once at start-up (variates.cpp)
};
extern const Ziggurat kZiggurat;

// The wedges and the tail of the ziggurat, after a first uniform w that the blocks' cores did
// not take (out of line, in variates.cpp).
double normal_ziggurat_rest(double w);
// A normal number at or above lo, drawn again after a first one below it (variates.cpp).
[[gnu::cold]] double normal_redrawn_above(double lo);

// The ziggurat's standard normal number (normal_ziggurat), in line.
[[gnu::always_inline]] inline double ziggurat_draw() {
  const Ziggurat& z = kZiggurat;
  const double w = flrndm();
  // One uniform gives the block (its 7 lowest bits of 53) and the abscissa (the other 46).
  const auto bits = static_cast<std::uint64_t>(w * 0x1p53);
  const int i = static_cast<int>(bits & (Ziggurat::kBlocks - 1));
  const double u = 2 * (static_cast<double>(bits >> 7) * 0x1p-46) - 1;
  if (std::fabs(u) < z.ratio[i]) [[likely]]
    return u * z.x[i];
  return normal_ziggurat_rest(w);
}

// max(0, rt::nint(v)): 0 below one half (and for not a number), else the truncation and its
// fraction as rt::nint rounds a positive value (halves up; the largest int from 2^31 - 1 on).
[[gnu::always_inline]] inline int nonnegative_nint(double v) {
  if (!(v >= 0.5)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  const int i = static_cast<int>(v);
  return v - i >= 0.5 ? i + 1 : i;
}

// The Poisson count of ipoids for a mean avenum above kSmallMeanTop, in line: a normal number
// (redrawn below -2.1 sigma) with the corrections of the first terms of the Edgeworth series,
// rounded, and 0 for a negative result. Every caller's mean is above kSmallMeanTop, so that the
// square root needs no test for a negative argument.
[[gnu::always_inline]] inline int poisson_normal_count(double avenum) {
  if (!(avenum > kSmallMeanTop)) __builtin_unreachable();
  const double sigma = std::sqrt(avenum);
  double g = ziggurat_draw();
  if (!(g >= -2.1 * sigma)) [[unlikely]]
    g = normal_redrawn_above(-2.1 * sigma);
  const double v = sigma * g + avenum + (g - 1.0) * (g + 1.0) / 6.0 - g / (12.0 * sigma);
  return nonnegative_nint(v);
}

} // namespace voran
