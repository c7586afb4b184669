// Weights and filters that the scoring entries apply per contribution: equivalence weights of
// fluence (silicon damage, high-energy hadrons, thermal neutrons), the damage function of the
// silicon-damage loader, the auxiliary particle filter and the decay-time selection.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Membership of the particle codes -30..64 in the generalised particles 200 + k (k = 1..60).
using LtrueTable = rt::FArray<bool, rt::Dim{-30, 64}, rt::Dim{1, 60}>;
extern const LtrueTable ltrue;

// High-energy-hadron equivalent weight of particle ij of kinetic energy eke (GeV).
double fheheq(int ij, double eke, int ig);
// Silicon 1 MeV neutron equivalent damage weight; ig the group of a low-energy neutron (> 0).
double fsidmw(int ij, double eke, int ig);
// Thermal-neutron equivalent weight (the 1/v law relative to 0.0253 eV).
double fthneq(int ij, double eke, int ig);
// Damage function of neutrons at the energy exp(aloge) GeV.
double fsidmn(double aloge);
// The same folded with a Maxwellian flux spectrum of kT = 0.02525 eV, at ekin (GeV).
double fsithn(double ekin);
// Whether the contribution of particle ij (or deposit code 208/211) of generation llo belongs
// to the particle, generalised particle or isotope jduser (0: no filter).
bool lauxid(int ij, int llo, int jduser, const LtrueTable& ltrue);
// Whether a contribution belongs to decay-time index idcy in the current decay mode; in the
// weighted decay mode the contribution wcontr is multiplied by that time's weight.
bool ldcyok(int idcy, double& wcontr);

} // namespace voran
