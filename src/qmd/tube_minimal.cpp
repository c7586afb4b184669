// Colour-rope formation of string segments.
#include "qmd/qmd_decay.hpp"
#include "records/qmddec.hpp"

namespace voran {

// Minimal version: every segment stays one rope of its own hadrons (what a one-string rope
// does); the colour-rope builder replaces it.
void tube() { rop1bk.iroout = 1; }

} // namespace voran
