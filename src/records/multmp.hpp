// Work record of the step-length control and single scattering of charged hadrons and muons:
// the effective screening constant of the current particle and its Fano factor.
#pragma once

namespace voran {

struct Multmp {
  double efblcc = 0;   // effective screening constant per cm for the particle's charge
  double fanouc = 1;   // Fano factor (>= 1; 1 without Fano correction)
  bool lmltmp = false; // efblcc and fanouc already hold the values for the next use
};
inline Multmp multmp;

} // namespace voran
