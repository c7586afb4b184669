// Diffractive treatment of a single hadron-nucleon interaction.
#include "dpm/partons.hpp"

namespace voran {

// Minimal version: no interaction is diffractive (idiff 0, irej 0), so the ordinary chains are
// written; the diffraction stage of the cascade replaces it.
void dt_difevt(int /*ifp1*/, int /*ifp2*/, const double* /*pp*/, int /*mop*/, int /*ift1*/,
               int /*ift2*/, const double* /*pt*/, int /*mot*/, int& idiff, int& /*ncsy*/,
               int& irej) {
  idiff = 0;
  irej = 0;
}

} // namespace voran
