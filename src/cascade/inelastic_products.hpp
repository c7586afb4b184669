// What the inelastic collision on one nucleon and the collision on several nucleons at once
// share for their products: the rest frame of a struck nucleon with the projectile's direction
// in it, the radial shell of the production point, the start of the products of a resonance
// pair, the local densities of a shell, the energy of each kind of product in its potential,
// and the formation-time bookkeeping of a new list entry.
#pragma once

namespace voran {

// Rest frame of a struck nucleon (eta = p/m, gamma gam) and the unit direction cp of the
// projectile's momentum in it.
struct NucleonFrame {
  double eta[3] = {0, 0, 0}, gam = 1, cp[3] = {0, 0, 1};
  // Frame of a nucleon of mass m, energy en and momentum (pnx, pny, pnz); (e, px, py, pz) is
  // the projectile's four-momentum, whose direction in that frame is cp ((0, 0, 1) when it
  // has none).
  void set(double m, double en, double pnx, double pny, double pnz, double e, double px, double py,
           double pz);
  // Momentum in the frame of a particle of energy e and momentum (px, py, pz), across cp.
  double across(double e, double px, double py, double pz) const;
};

// Code of the next neutral kaon of definite strangeness of an event (kshlng: those drawn so
// far): 24 or 25 with equal odds, one uniform number rndksl per pair, the second of a pair
// the other kind of the first.
int definite_neutral_kaon(int& kshlng, double& rndksl);

// Radial shell of a product point at radius r in the current nucleus: in a single-nucleon
// target the lower of the projectile's and the struck nucleon's shells, isfhlp; otherwise the
// shell holding r among 1..mcsfbn, searched from isfhlp inwards or outwards.  0: none.
int product_shell(double r);

// Start of list entry kp, a product of a resonance pair (first: of the first resonance, at the
// projectile's point; else at the point of struck nucleon 1 of nucleus slot slot) of mass m and
// momentum pmod: its shell (the result), position and densities; the resonance's free path del
// (> 0) gives decfre, the projection of the path on the product's direction, else its decay
// time tau gives taucms (decfre, taucms -1 when not given).
int place_pair_product(int kp, bool first, int slot, double del, double tau, double m, double pmod,
                       double& decfre, double& taucms);

// Local densities of shell s (nothing beyond the mv potential shells): protons and neutrons of
// the potentials (rhp, rhn), of the nucleus (rhop, rhon), the two shape terms (rlp, rls).
struct ShellDensities {
  double rhp = 0, rhn = 0, rhop = 0, rhon = 0, rlp = 0, rls = 0;
};
ShellDensities shell_densities(int s, int mv);

// Least free kinetic energies of the products of one collision: antinucleons (above emnabc, at
// most efanmx), pions, mesons, hyperons and antihyperons; efabex the margin that a light
// residual adds to the kaons, antikaons and hyperons.
struct ProductLimits {
  double emnabc = 0, efanmx = 0, efpimn = 0, efmsmn = 0, efhymn = 0, efahmn = 0, efabex = 0;
};

// A lepton or charmed product, list entry kp of mass m and total energy e, in the Coulomb
// potential vcolcl (its Coulomb share vcousc counted in couout under lsaloc): energy and
// potential written; true when it is refused (no free kinetic energy, or below 1 MeV in a
// real nucleus).
bool light_product(int kp, double e, double m, double vcolcl, bool lsaloc, double vcousc,
                   double& couout);

// A nucleon product of kind inchlp (1 proton, 2 neutron), list entry kp of mass m, energy ep
// after its share of the potential energy and Coulomb share c, binding bn, in shell s: false
// (nothing written) when its absolute energy is below the Fermi level; else its energy in the
// nucleon potential, potout and couout updated.
bool nucleon_product(int kp, int inchlp, double ep, double m, double c, double bn, int s,
                     double vcolcl, double& potout, double& couout);

// A hadron product other than a nucleon (type jptype, code code), list entry kp of mass m and
// energy e after its share of the potential energy and Coulomb share c, in its potential at
// densities d: energy written, potout and couout (by vcousc under lsaloc) updated; true when
// it is refused (below its least free energy, or bound).
bool hadron_product(int kp, int code, int jptype, double m, double e, double c,
                    const ShellDensities& d, double vcolcl, const ProductLimits& lim, bool lsaloc,
                    double vcousc, double& potout, double& couout);

// Momentum of list entry kp (of mass m, modulus pmod > 0) scaled to its energy.
void momentum_to_energy(int kp, double m, double pmod);

// Formation bookkeeping of new list entry kp (kprnuc its code, negative when it shares the
// formation of the entry before; amkp the forming mass, pkptau and ptrtau its momentum and
// transverse momentum, tauhlp its decay time, decfre its free path, rhonow the local density,
// kind the struck nucleon's kind, harcor the hard-core correlation length): formation time,
// correlation shares and the collision that made it.
void product_formation(int kp, int kprnuc, double amkp, double rhonow, double pkptau, double ptrtau,
                       double tauhlp, double decfre, int kind, double harcor);

} // namespace voran
