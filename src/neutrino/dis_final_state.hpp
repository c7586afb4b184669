// Final state of a deep-inelastic or charm neutrino event: the outgoing lepton and the hadrons
// of the recoiling system (one chain after a struck valence quark, a sea pair against the
// nucleon otherwise), appended to ndnicm in the neutrino-nucleon centre-of-mass frame with z
// along the neutrino; the hadrons also in nucpar, unboosted.
#pragma once

namespace voran {

// From the kinematics in nikncm (nundis). After 100 failed hadronisations, or when the final
// state would not fit into ndnicm, the event's hadron entries are dropped and cmblnc.lresmp is
// set.
void fnunev(int ismpln);

} // namespace voran
