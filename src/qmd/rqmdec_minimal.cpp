// Decay of a particle during the time evolution.
#include "numerics/flabrt.hpp"
#include "qmd/qmd_evolve.hpp"

namespace voran {

// Minimal version: no decay time exists yet, so a decay asked for is a fault; the resonance
// decays of the generator replace it.
void rqmdec(int /*ind*/) { flabrt("rqmdec", "no decay of the QMD time evolution is built"); }

} // namespace voran
