// Isospin cross sections of a baryon + hyperon + kaon final state.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: every isospin cross section and the phase-space factor are 0 (no strangeness
// channel opens); the strangeness-production parametrisations replace it.
void getpar(float, float& p1, float& p2, float& p3, float& psf, float& vkkq, float& arat, int, int,
            float, float, float) {
  p1 = p2 = p3 = psf = vkkq = arat = 0;
}

} // namespace voran
