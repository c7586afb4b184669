// Cross sections of a pion or a photon on one proton or neutron inside the nucleus: the free
// pion-production part, the absorption on two and three nucleons, and the in-medium channels
// with the Delta(1232) widened by the medium.  mb; momenta GeV/c, energies GeV, densities fm^-3.
#pragma once

namespace voran {

// Free inelastic cross section of pion ip on nucleon it at momentum pla (algpla = ln pla, read
// only from the logarithmic part of the grid).
double piinsg(int ip, int it, double pla, double algpla);

// Two-nucleon (sabhe2) and three-nucleon (sabhe3) absorption cross sections of pion ip in a
// proton (1) and a neutron (2) environment; result their density-weighted mean.
double piabhe(int ip, double pprsig, double ekesig, double rhopro, double rhoneu, double* sabhe2,
              double* sabhe3);

// In-medium cross section of pion ip on nucleon it: channels piprsg[0..5] (elastic, charge
// exchange, inelastic, absorption, 0, 0) and the absorption shares of cmpisg sgabsr (cumulative
// fractions in the plain mode, partial cross sections in the bound mode lfermi); result the
// total.
double pinusg(int ip, int it, double pprsig, double ekesig, double ekecon, double rhopro,
              double rhoneu, double rhoref, double* piprsg, double ekfsig, double ekfave,
              bool lfermi);

// The same for a photon jp, shared out through the Delta.
double phnusg(int jp, int it, double pprsig, double ekesig, double ekecon, double rhopro,
              double rhoneu, double rhoref, double* piprsg, double ekfsig, double ekfave,
              bool lfermi);

} // namespace voran
