// Baryon-meson break of a low-mass string end.
#include "oldstring/resonance_services.hpp"

namespace voran {

// Minimal version: the end is never broken this way (imany = 1, ordinary fragmentation); the
// resonance routine of the QMD generator's baryon-resonance code replaces this.
void bresdc(int& imany, int /*iflfb*/, int /*iflfa*/, int /*ichobr*/, int /*nbfix*/, int /*kswi*/,
            int /*ida53*/, int /*ida55*/, int /*klbol*/, int /*klmol*/, float /*emstr*/,
            float /*emda*/, float /*emdb*/, int& kfbar, int& kfmes, int& kmltba, int& kmltme,
            int& iflb, int& ifla, int& ifl3, int& kdfr, float& embar, float& emmes, float& ptx,
            float& pty) {
  imany = 1;
  kfbar = kfmes = kmltba = kmltme = iflb = ifla = ifl3 = kdfr = 0;
  embar = emmes = ptx = pty = 0.0f;
}

} // namespace voran
