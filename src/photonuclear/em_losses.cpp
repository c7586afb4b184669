#include "photonuclear/em_losses.hpp"

namespace voran {

// Minimal version: muons have no photonuclear interactions (cross section and loss 0) until the
// muon photonuclear interaction is built.
void phncvr([[maybe_unused]] int kprj, [[maybe_unused]] int mmat, [[maybe_unused]] double ekin,
            [[maybe_unused]] double pla, double& dedxph) {
  dedxph = 0.0;
}

} // namespace voran
