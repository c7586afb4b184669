// Level and mass of an excited baryon.
#include "oldstring/oldstring.hpp"
#include "qmd/qmd_channels.hpp"
#include "records/bresbk.hpp"

namespace voran {

// Minimal version: the lowest admissible level at its pole mass (the tabulated mass of the
// code for the ground state); the Breit-Wigner level and mass draws of the resonance package
// replace it.
int kresb(int /*igfix*/, int idn, int minv, int /*maxv*/, int kfbar, float& embar) {
  const int lev = minv < 0 ? 0 : minv;
  embar = lev == 0 || idn < 1 || idn > 8 ? ulmass(1, kfbar) : bresbk.embarr(lev, idn);
  return lev;
}

} // namespace voran
