// Minimal version until the hadronic cross sections exist: no particle interacts, so every
// interaction length is infinite (1e30).
#include "hadronic/hadronic_xsec.hpp"

namespace voran {

void siginm(int /*it*/, int /*mmat*/, double /*ekin*/, double /*poo*/, double& sine, double& ainl) {
  sine = 0;
  ainl = 1e30;
}

void sigelm(int /*kproj*/, int /*mmat*/, double /*ekin*/, double /*poo*/, double& sel, double& zl) {
  sel = 0;
  zl = 1e30;
}

} // namespace voran
