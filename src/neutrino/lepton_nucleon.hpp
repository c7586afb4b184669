// Charged leptons (e-, e+, mu+, mu-) scattering on one nucleon inside the intranuclear cascade:
// the channel kinematics (liknst), the quasi-elastic cross section of a spin-1/2 point charge on
// a unit charge with the Q^-4 pole regularised at (hbar c / 1 fm)^2 (xslept), its Q^2 sampling
// (doqelp), the inelastic channels, which refuse every event, and the channel choice with the
// final state in the nucleon rest frame (lpncsc).
#pragma once

namespace voran {

// kproj, ktarg: hadron-table codes of lepton and nucleon; idint 1..4 the channel; ehelp, phelp:
// kinetic energy and momentum of the lepton in the target rest frame (llabfr true); lblwth: the
// channel is closed.
void liknst(int kproj, int ktarg, int idint, double ehelp, double phelp, bool llabfr, bool& lblwth);
// Quasi-elastic cross section (fm^2) between the Q^2 limits of likncm; qsmax not used.
double xslept(double qsmax);
// Samples Q^2 and 1 - cos(theta*) of the quasi-elastic channel.
void doqelp(int& ismpln, bool& llprej);
// The resonance, charm and deep-inelastic channels refuse the event.
void dorslp(int& ismpln, bool& llprej);
void dochlp(int& ismpln, bool& llprej);
void dodslp(int& ismpln, bool& llprej);
// One lepton-nucleon interaction: kinetic energy eleptn, momentum pleptn and direction
// (txi, tyi, tzi) of the lepton in the nucleon rest frame; the final state in ndnicm in that
// frame; llprej: the chosen channel refused the event.
void lpncsc(int kproj, int ktarg, double eleptn, double pleptn, double txi, double tyi, double tzi,
            bool llabfr, bool lxsini, bool& llprej);

} // namespace voran
