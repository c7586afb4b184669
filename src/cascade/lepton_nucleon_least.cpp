#include "cascade/lepton_nucleon_least.hpp"

namespace voran {

// Minimal version: charged-lepton collisions inside the nucleus are not built; every lepton is
// below threshold.
void liknst(int /*kproj*/, int /*ktarg*/, int /*idint*/, double /*ehelp*/, double /*phelp*/,
            bool /*llabfr*/, bool& lblwth) {
  lblwth = true;
}

// Minimal version: no quasi-elastic charged-lepton cross section.
double xslept(double /*qsmax*/) { return 0; }

} // namespace voran
