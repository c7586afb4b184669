// Final state of an inelastic channel beyond the non-string channels.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no such final state exists (ic = 0, the collision is dropped); the
// flavour-changing final states replace it.
void kmass(float, float, float&, float&, float&, float&, int&, int&, int&, int&, int, int&, int&,
           int&, int&, int& ic, int, int&, int, int) {
  ic = 0;
}

} // namespace voran
