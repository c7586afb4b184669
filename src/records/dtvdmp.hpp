// Photon set-up of the dual-parton-model generator: the vector-dominance parameters of the
// photon's hadronic fluctuations and its photon-component switches.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtvdmp {
  double rl2 = 2.0;    // added to M^2 + Q^2 in the fluctuation denominator (GeV^2)
  double epspol = 0.0; // photon polarisation parameter
  rt::Vec<int, 2> intrge = [] {
    rt::Vec<int, 2> v{};
    v(1) = 1;
    v(2) = 3;
    return v;
  }();                     // choice of the lower and upper fluctuation-mass limits
  int idpdf = 2212;        // target of the structure function
  int modega = 4;          // photon-proton cross-section choice
  rt::Vec<int, 3> ishad{}; // shadowing switches; 3: finite coherence length
};
inline Dtvdmp dtvdmp;

} // namespace voran
