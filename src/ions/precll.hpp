// The nuclear-interaction dispatcher of the nucleus-nucleus interface.
#pragma once

namespace voran {

// The nuclear-interaction dispatcher: ion projectiles heavier than the target,
// exchanged into inverse kinematics, neutrino and nucleon-decay requests.
void precll(int ijij, double poo, double eke, double txi, double tyi, double tzi, double we,
            int imat);

} // namespace voran
