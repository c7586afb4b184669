// Charged-lepton-nucleon kinematics and quasi-elastic cross section inside the nucleus.
#pragma once

namespace voran {

// Kinematics of lepton kproj on nucleon ktarg (interaction idint) at energy ehelp and momentum
// phelp (llabfr: laboratory frame) into likncm; lblwth: below threshold.
void liknst(int kproj, int ktarg, int idint, double ehelp, double phelp, bool llabfr, bool& lblwth);
// Integrated quasi-elastic cross section up to the momentum-transfer limit qsmax (times 10: mb).
double xslept(double qsmax);

} // namespace voran
