// Services of the hadron, muon and heavy-ion transport used by the transport loop: heavy-ion
// transport, biasing of secondaries and at boundaries, step-length control, field steps, the
// inelastic-event entry, crystal channelling and single Coulomb scattering.
#pragma once

#include "transport/field_tracking.hpp"
#include "transport/single_scattering.hpp"
#include "transport/step_control.hpp"

namespace voran {

// Transports every fragment of fheavy from (xevent, yevent, zevent) in mreg0 (generation lloevt,
// age ageevt, boundary-free distance dunear) until it stops, escapes or runs out of time; the
// delta rays go on the main stack; fheavy is empty on return and the caller's track records
// are as at entry. lihcll must be false.
void kashea(int mreg0, int lloevt, double ageevt, double dunear, double xevent, double yevent,
            double zevent, bool lihcll);
// Russian roulette (redctn < 1) or splitting (redctn > 1) of the npsecn products in genstk;
// npsecn returns the new number.
void rrinis(double redctn, int& npsecn);
void spinis(double redctn, int& npsecn);
// Importance biasing of a hadron or muon going from mreg to newreg (or staying in mreg); wee
// below 1e-30 means killed; splitting pushes copies on qvzstk.
void dohimb(int ij, double ekin, int mreg, int newreg, double x, double y, double z, double txx,
            double tyy, double tzz, double& wee);
// The same for a low-energy neutron of kinetic energy ekin, with the low-energy-neutron
// importances and counters and no per-particle modifying factor.
void donimb(double ekin, int mreg, int newreg, double xx, double yy, double zz, double txx,
            double tyy, double tzz, double& wee);
// Pushes ispltt copies of the particle described by trackr onto qvzstk: region irclon (stored
// negative when lrsign, i.e. the copy starts inside the region), lattice cell ltclon, kinetic
// energy ekin, boundary-free distance dhnear, position (xxx, yyy, zzz). The caller makes sure
// there is room.
void flnwst(int ispltt, int irclon, int ltclon, bool lrsign, double ekin, double dhnear, double xxx,
            double yyy, double zzz);
// Splitting of ions in the ion-splitting energy window; a negative mreg marks the call at the
// start of a step.
void doiosp(int ij, double ekin, int mreg, int newreg, double x, double y, double z, double& wee);
// Inelastic event with inelastic-interaction biasing: biaine > 0 keeps the projectile with
// weight (1 - b) we in genstk entry 1 and generates the products with b we; biaine < 0 generates
// them with |b| we, keeps the projectile with its full weight with probability 1 - |b| and is
// rewritten to |b|; 0 generates with we. The event goes to the user generator eventu or to
// eventv (a negative imat is the capturing material of a stopped negative muon); products in
// genstk after np0, fheavy, resnuc.
void eventx(int ij, double poo, double eke, double txi, double tyi, double tzi, double txipol,
            double tyipol, double tzipol, double we, int imat, double& biaine);
// Whether a charged particle entering the crystal region mreg is channelled.
bool lcrchn(int ij, double pla, double ekin, double txx, double tyy, double tzz, double x, double y,
            double z, int mreg);

} // namespace voran
