// String decision for an object of a mass.
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: the contract of the two-body scattering services: kt = -1 below 1.3 GeV plus
// 0.15 GeV per strange (anti)quark of the code, otherwise fragmentation mode 2; the string-mass
// decision replaces it.
void torsts(float w, int id, int&, int&, float&, float&, int& kt) {
  int f[3] = {0, 0, 0}, ksp = 0;
  luiflv(id, f[0], f[1], f[2], ksp);
  int ns = 0;
  for (int q : f) ns += std::abs(q) == 3;
  if (w < 1.3f + 0.15f * static_cast<float>(ns)) {
    kt = -1;
    return;
  }
  kt = 2;
}

} // namespace voran
