// String-package settings of the QMD generator.
#include "oldstring/oldstring.hpp"
#include "records/lujets.hpp"

namespace voran {

// Minimal version: empties the event record only; the full settings (package defaults for the
// generator, decay switches, mixing angles, saved copies) replace this.
void ldinit() { lujets.nlund = 0; }

void string() { ldinit(); }

} // namespace voran
