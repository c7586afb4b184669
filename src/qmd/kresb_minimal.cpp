// Level and mass of an excited baryon.
#include "oldstring/oldstring.hpp"
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: every draw gives the ground state (level 0) with the table mass of the code;
// the resonance levels and Breit-Wigner masses of the baryon families replace it.
int kresb(int, int, int, int, int kfbar, float& embar) {
  embar = ulmass(0, kfbar);
  return 0;
}

} // namespace voran
