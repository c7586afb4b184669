// Minimal version until the photonuclear cross sections exist: photons have no photonuclear
// interactions.
#include "photonuclear/pphcho.hpp"

namespace voran {

void pphcho(double /*ekin*/, int /*mmat*/, double& pphnsg, bool /*lpphch*/) { pphnsg = 0; }

} // namespace voran
