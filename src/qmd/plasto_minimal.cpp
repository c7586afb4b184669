// Whether an outgoing hadron is rebuilt as a string from the entrance momenta.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no hadron is rebuilt (istor = 0); the string-mass decision replaces it.
void plasto(float, int, int, int, int& istor) { istor = 0; }

} // namespace voran
