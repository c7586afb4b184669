// Level and mass of an excited meson.
#include "oldstring/oldstring.hpp"
#include "qmd/qmd_channels.hpp"
#include "records/bresbk.hpp"

namespace voran {

// Minimal version: the lowest admissible level at its pole mass (the tabulated mass of the
// code for the ground state), without flavour mixing; the Breit-Wigner level and mass draws of
// the resonance package replace it.
int kresm(int /*jqqb*/, int /*igfix*/, int& idn, int minv, int /*maxv*/, int& kfmes, float& emmes) {
  const int lev = minv < 0 ? 0 : minv;
  const bool table = lev > 0 && idn >= 1 && idn <= 8 && bresbk.emmesr(lev, idn) > 0;
  emmes = table ? bresbk.emmesr(lev, idn) : ulmass(1, kfmes);
  return table ? lev : 0;
}

} // namespace voran
