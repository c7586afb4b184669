// Squared coupling of two isospin-1/2 projections to isospin 1.
#include <cstdlib>

#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: the closed form of the isospin services (1 for |im1 + im2| = 2, else 0.5);
// those services replace this file.
float cgksq1(int im1, int im2) {
  if (std::abs(im1) > 1 || std::abs(im2) > 1) return 0;
  return std::abs(im1 + im2) == 2 ? 1.0f : 0.5f;
}

} // namespace voran
