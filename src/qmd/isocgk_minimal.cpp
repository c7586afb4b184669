// Isospin weights of a pair and the draw of the outgoing isospin projections.
#include <algorithm>
#include <cstdlib>

#include "oldstring/resonance_services.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/qmdxs.hpp"

namespace voran {

// Minimal version: the weights are the squared Clebsch-Gordan coefficients of the allowed
// total isospins, normalised; the draw picks a total isospin by these weights and then the
// projections by their couplings. The isospin services of the resonance package replace it.
void isocgk(int m1, int j1, int m2, int j2, int j1new, int j2new, int& m1new, int& m2new,
            int& itag) {
  const int mt = m1 + m2;
  const int jlo = std::max({std::abs(j1 - j2), std::abs(j1new - j2new), std::abs(mt)});
  const int jhi = std::min(j1 + j2, j1new + j2new);
  rt::Vec<float, 4> w{};
  int n = 0;
  float sum = 0;
  for (int j = jlo; j <= jhi && n < 4; j += 2) {
    w(++n) = cgks(j1, j2, j, m1, m2);
    sum += w(n);
  }
  if (itag == -100) {
    pjbk.pjin = rt::Vec<float, 4>{};
    if (sum > 0)
      for (int k = 1; k <= n; ++k) pjbk.pjin(k) = w(k) / sum;
    return;
  }
  if (!(sum > 0)) {
    itag = -1;
    return;
  }
  float r = ranf(0) * sum;
  int k = 1;
  while (k < n && r > w(k)) r -= w(k++);
  const int j = jlo + 2 * (k - 1);
  // Projections of the outgoing pair with the same total projection.
  float tot = 0;
  for (int a = -j1new; a <= j1new; a += 2) tot += cgks(j1new, j2new, j, a, mt - a);
  if (!(tot > 0)) {
    itag = -1;
    return;
  }
  float q = ranf(0) * tot;
  for (int a = -j1new; a <= j1new; a += 2) {
    const float c = cgks(j1new, j2new, j, a, mt - a);
    if (c <= 0) continue;
    m1new = a;
    m2new = mt - a;
    if (q <= c) break;
    q -= c;
  }
  itag = 0;
}

} // namespace voran
