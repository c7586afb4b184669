// Normalisation of the per-run event statistics of the dual-parton-model generator.
#pragma once

namespace voran {

struct Dtnorm {
  int icevt = 0;  // events entered since the last initialisation
  int ievhkk = 0; // event number of the record at the last dispatch
};
inline Dtnorm dtnorm;

} // namespace voran
