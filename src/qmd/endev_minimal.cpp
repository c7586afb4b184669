// The end of a QMD event, alone in its object file so that a test can link its own scripted
// version instead.
#include "qmd/qmd_run.hpp"

namespace voran {

// Minimal version: the final decays, spectators, prefragments and the particle entries of the
// shared event record are not built yet; the full end of event replaces this empty stage.
void endev() {}

} // namespace voran
