// One-time initialisation of the QMD generator.
#include "qmd/qmd_events.hpp"

namespace voran {

// Minimal version: the QMD generator's parameters and switches are not built yet; their
// initialisation replaces this empty entry.
void irqmd(int /*iniou*/, bool /*inflag*/, int /*inioe*/, bool /*ineflg*/, int /*insw23*/,
           int /*inpree*/) {}

} // namespace voran
