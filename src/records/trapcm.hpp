// Particles discarded because they were trapped: a charge circling in a magnetic field that
// never reaches a boundary, an optical photon reflected for ever.  Counted over the run.
#pragma once

namespace voran {

struct Trapcm {
  long ntrapd = 0;   // particles discarded after the step limit
  double wtrapd = 0; // their weight
};
inline Trapcm trapcm;

} // namespace voran
