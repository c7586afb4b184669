// Coherent formation amplitude of two meson resonances.
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: the coherent resonance sums are not built; asking stops through the failure
// exit. The coherent resonance sums replace it.
void cohere(int, int, int, float, float, float, float, float& sumtsq) {
  sumtsq = 0;
  errex("cohere: coherent resonance sums not available");
}

} // namespace voran
