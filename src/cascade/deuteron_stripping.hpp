// Break-up of a deuteron travelling through the nucleus into its proton and neutron.
#pragma once

#include "cascade/collision_helpers.hpp"

namespace voran {

// Collision handler of the stripping (flag ldeust): the proton and the neutron, at a random
// separation around the interaction point with a relative momentum of the deuteron's
// distribution, join the particle list on their in-medium energies; no nucleon is struck.
void deustr(VORAN_HANDLER_ARGS);

// One internal momentum (GeV/c) of a loosely bound pair of binding energy ebndng (GeV) and mass
// parameter amcmps (GeV): sqrt(ebndng amcmps) x, x distributed as x^2/(1 + x^2)^2.
double pincmp(double ebndng, double amcmps);

} // namespace voran
