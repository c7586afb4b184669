#include "hadronic/em_services.hpp"

namespace voran {

// Minimal version: no photonuclear interaction of muons until the photonuclear interactions of
// muons are built (its home is the photonuclear subsystem).
void phncvr(int /*kprj*/, int /*mmat*/, double /*ekin*/, double /*pla*/, double& dedxph) {
  dedxph = 0;
}

// Minimal version: no muon-pair production by photons until the shower's photon interactions
// build it.
void sigpmu(double /*engamm*/, int /*iznum*/, int /*ianum*/, double& xsgmu) { xsgmu = 0; }

} // namespace voran
