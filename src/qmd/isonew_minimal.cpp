// Charge states of an outgoing pair of given total isospin.
#include <cstdlib>

#include "oldstring/resonance_services.hpp"
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_run.hpp"

namespace voran {

// Minimal version: the projections of (j1new, j2new) coupled to (jin, min) are drawn by their
// squared Clebsch-Gordan coefficients, whatever itag says on entry; itag -1 when none couples.
// The isospin-coupling state shared with isocgk replaces it.
void isonew(int jin, int min, int j1new, int j2new, int& m1new, int& m2new, int& itag) {
  float sum = 0;
  for (int a = -j1new; a <= j1new; a += 2) sum += cgks(j1new, j2new, jin, a, min - a);
  if (!(sum > 0)) {
    itag = -1;
    return;
  }
  float r = ranf(0) * sum;
  for (int a = -j1new; a <= j1new; a += 2) {
    const float c = cgks(j1new, j2new, jin, a, min - a);
    if (c <= 0) continue;
    m1new = a;
    m2new = min - a;
    if (r <= c) break;
    r -= c;
  }
  if (itag == -50) itag = 0;
}

} // namespace voran
