// Multiplet and mass of a baryon made at a string break.
#include "oldstring/resonance_services.hpp"

namespace voran {

// Minimal version: every baryon is taken as its ground state (multiplet 0) with the mass of
// getms4; the multiplet choice with the resonance weights of the QMD generator replaces this.
int mlt810(int& kfbar, float& embar) {
  embar = getms4(0, kfbar, 0, -1.0f);
  return 0;
}

} // namespace voran
