// Width and line shape of the Delta(1232) in pion-nucleon scattering inside the nucleus: the
// energy-dependent width at the pion's pair-frame momentum, the Breit-Wigner resonant cross
// section of one channel and the one on a nucleon of mean mass (the free width fgamde is in
// delta_width.hpp).  Momenta in GeV/c, energies in GeV, cross sections in mb; the lab frame is
// the nucleon's rest frame.
#pragma once

namespace voran {

// Delta width at the pair-frame momentum of pion ip (lab momentum pla, kinetic energy ekin) on
// the nucleon that forms the Delta with it; vrsfrm: the normalised resonance form.
double fgampi(int ip, double pla, double ekin, double& vrsfrm);
// Resonant cross section (mb) of pion ip on nucleon it, times the branching product brinou.
double fpirbw(int ip, int it, double pla, double ekin, double brinou);
// Resonant cross section (mb) of pion ip on a nucleon of the mean proton-neutron mass.
double fpires(int ip, double pla, double ekewll);

} // namespace voran
