// Particle decays of the older string package.
#include "oldstring/oldstring.hpp"

namespace voran {

// Minimal version: leaves the particle undecayed; the decay through the channel table replaces
// this.
void ludecy(int /*ip*/) {}

} // namespace voran
