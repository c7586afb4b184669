#include "run/flinit.hpp"

#include "input/consistency.hpp"
#include "input/material_properties.hpp"

namespace voran {

// Minimal version of the initialisation chain: the region and material checks and the material
// properties; the other set-ups of the chain (thresholds, showers, scattering, estimators) come
// with their subsystems.
void flinit(bool /*lgbare*/) {
  cnschk();
  mtprin();
}

} // namespace voran
