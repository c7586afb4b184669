// Set-up of one neutrino-nucleon channel: projectile, target, outgoing lepton, lightest
// hadronic system, threshold, centre-of-mass momenta and the Q^2 and W^2 limits (nikncm).
#pragma once

namespace voran {

// kproj, ktarg: hadron-table codes of the neutrino and of the target nucleon (1 or 8);
// icccur: non-zero charged current, 0 neutral; idint: 1 QE, 2 resonance, 3 DIS, 4 charm;
// ehelp: the laboratory neutrino energy (llabfr) or sqrt(s); lblwth: below threshold or
// forbidden, the limits are then not valid.
void niknst(int kproj, int ktarg, int icccur, int idint, double ehelp, bool llabfr, bool& lblwth);

} // namespace voran
