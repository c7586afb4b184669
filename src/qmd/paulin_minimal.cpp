// The Pauli-blocking test of the QMD generator, alone in its object file so that a test can
// link its own scripted version instead.
#include "qmd/qmd_state.hpp"

namespace voran {

// Minimal version: the phase-space occupation test of the collision step is not built yet;
// every cell counts as free. The full Pauli-blocking test replaces it.
void paulin(int /*ind*/, int& ntag) { ntag = 0; }

} // namespace voran
