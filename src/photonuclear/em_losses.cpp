#include "photonuclear/em_losses.hpp"

namespace voran {

// Minimal version: no pair-production loss until the pair production of muons and hadrons is
// built.
void heapai([[maybe_unused]] int kprj, [[maybe_unused]] int mmat, [[maybe_unused]] double ekin,
            double& dedxpa, [[maybe_unused]] double ekthre, [[maybe_unused]] double ddens,
            [[maybe_unused]] bool lpdedx) {
  dedxpa = 0.0;
}

// Minimal version: no bremsstrahlung loss (and no bremsstrahlung constants of the material)
// until the bremsstrahlung of muons and hadrons is built.
void heabre([[maybe_unused]] int kprj, [[maybe_unused]] int mmat, [[maybe_unused]] double ekin,
            double& dedxbr, [[maybe_unused]] double ekthre) {
  dedxbr = 0.0;
}

} // namespace voran
