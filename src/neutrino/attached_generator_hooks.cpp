#include "neutrino/attached_generator_hooks.hpp"

namespace voran {

// No outside generator is attached: the hooks do nothing, so no event is ever reported.
void fnuxin(int& /*leptcr*/, int& /*iccurr*/, double& /*atrgt*/, double& /*ztrgt*/) {}
void fnuxfl() {}
void qorfll(int& /*nevp*/) {}
void fnuxgp(double* /*pnux*/, double* /*xnux*/) {}
void fnuxev(double& /*denu*/, int& /*jztrgt*/, int& /*intflg*/, bool& /*lnuxev*/) {}

} // namespace voran
