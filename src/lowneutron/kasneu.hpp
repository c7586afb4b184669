// Group transport of neutrons below the transport threshold.
#pragma once

namespace voran {

// Transports a neutron of kinetic energy ekin through the energy groups; pushes its products on
// qvzstk itself; ldcynt asks the caller to decay it; ierr >= 1 on stack overflow.
void kasneu(double ekin, double pla, double wate, double txx, double tyy, double tzz, double xx,
            double yy, double zz, int llo, int mmreg, bool& ldcynt, int& ierr);

} // namespace voran
