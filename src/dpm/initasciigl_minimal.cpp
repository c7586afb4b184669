// Loading of the alternative table of ready-made impact-parameter distributions.
#include "dpm/glauber.hpp"

namespace voran {

// Minimal version: the alternative table is not built yet and is never loaded (0); its reader
// of "kanlix/GLAUBTAR.DAT" replaces this file.
int initasciigl() { return 0; }

} // namespace voran
