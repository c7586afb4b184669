// Diffraction parameters of hadron-nucleon elastic scattering.
#pragma once

namespace voran {

// Minimal version: only the curvature of the elastic diffraction peak, which the hadron-nucleon
// event generator will set; 0 means no curvature.
struct Difsct {
  double crvesc = 0.0;
};
inline Difsct difsct;

} // namespace voran
