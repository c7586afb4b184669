#include "dedx/mulini.hpp"

#include "emshower/fluorescence.hpp"

namespace voran {

// Minimal version: the multiple-scattering set-up of the materials is not built yet; its first
// call loads the fluorescence and photoelectric subshell data.
void mulini() {
  static bool lfirst = true;
  if (lfirst) {
    lfirst = false;
    fluoin();
  }
}

} // namespace voran
