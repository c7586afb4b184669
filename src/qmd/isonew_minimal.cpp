// Charge states of an outgoing pair at a given total isospin.
#include <cstdlib>

#include "oldstring/resonance_services.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"

namespace voran {

// Minimal version: the projections drawn by the squared Clebsch-Gordan coefficients of the
// total isospin jin and projection min (itag -50 on entry becomes 0); the isospin services with
// their saved state replace this file.
void isonew(int jin, int min, int j1new, int j2new, int& m1new, int& m2new, int& itag) {
  if (itag == -50) itag = 0;
  if (j1new == 0 || j2new == 0) {
    m1new = j1new == 0 ? 0 : min;
    m2new = j1new == 0 ? min : 0;
    return;
  }
  float tot = 0;
  for (int a = -j1new; a <= j1new; a += 2) tot += cgks(j1new, j2new, jin, a, min - a);
  m1new = -1000;
  m2new = min + 1000;
  if (!(tot > 0)) return;
  float q = ranf(0) * tot;
  for (int a = -j1new; a <= j1new; a += 2) {
    const float c = cgks(j1new, j2new, jin, a, min - a);
    if (c <= 0) continue;
    m1new = a;
    m2new = min - a;
    if (q <= c) break;
    q -= c;
  }
}

} // namespace voran
