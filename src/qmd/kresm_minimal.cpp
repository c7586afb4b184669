// Level and mass of an excited meson.
#include "oldstring/oldstring.hpp"
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: every draw gives the ground state (level 0) with the table mass of the code;
// the resonance levels and Breit-Wigner masses of the meson families replace it.
int kresm(int, int, int, int, int, int kfmes, float& emmes) {
  emmes = ulmass(0, kfmes);
  return 0;
}

} // namespace voran
