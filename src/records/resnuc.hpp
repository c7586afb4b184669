// The residual nucleus of the last interaction (identity, masses, excitation-free total energy,
// recoil, angular momentum, hyperon content) and the target's identity and masses, with the
// counters of what the fast stage and the de-excitation emitted.  GeV, GeV/c; angular momentum
// in units of hbar.  The excitation and recoil energies travel in tvcms and tvrecl of genstk.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Resnuc {
  double amntar = 0, ammtar = 0; // nuclear and atomic mass of the target
  double amnzm1 = 0, ammzm1 = 0; // the same of the target less one proton
  double amnnm1 = 0, ammnm1 = 0; // the same of the target less one neutron
  double anow = 0, znow = 0;     // A and Z of the current residual, as reals
  double ancoll = 0, zncoll = 0; // A and Z of the target nucleons of the fast collisions
  double ammlft = 0, amnlft = 0; // atomic and nuclear mass left after the current cascade step
  double eres = 0;               // total energy: ground-state mass + excitation + kinetic
  double ekres = 0;              // kinetic energy
  double amnres = 0;             // nuclear mass
  double ammres = 0;             // atomic mass
  double ptres = 0;              // modulus of the momentum
  double pxres = 0, pyres = 0, pzres = 0;                // momentum
  double ptres2 = 0;                                     // square of ptres
  double angres = 0, anxres = 0, anyres = 0, anzres = 0; // angular momentum
  double tvestr = 0, anestr = 0; // excitation and angular momentum handed over by the cascade
  rt::FArray<double, rt::Dim{1, 4}> bhyres{}; // binding energies of the bound hyperons
  int ktarp = 0, ktarn = 0;                   // target protons and neutrons of the fast stage
  int igreyp = 0, igreyn = 0;                 // protons and neutrons emitted in the fast stage
  int ipdpm0 = 0, ipdpm1 = 0;                 // genstk limits of the high-energy stage
  int ipreeh = 0;                             // light ions of the fast stage
  int iprdeu = 0, iprtri = 0, ipr3he = 0, ipr4he = 0; // ... per ion type
  int icres = 0;                                      // atomic number
  int ibres = 0;                                      // mass number (0: no residual)
  int istres = 0;                                     // state index (-1 excited continuum)
  int ismres = 0;                                     // isomeric state
  int ihyres = 0;                                     // bound hyperons
  int ievapl = 0, ievaph = 0, ievpho = 0;             // evaporated nucleons, ions, photons
  // Evaporated neutrons, protons, deuterons, tritons, 3-He, 4-He.
  int ievneu = 0, ievpro = 0, ievdeu = 0, ievtri = 0, iev3he = 0, iev4he = 0;
  int ideexg = 0;                          // photons of the gamma de-excitation
  int ibtar = 0, ichtar = 0;               // mass number and charge of the target
  int ibleft = 0, icleft = 0;              // nucleus left after the current cascade step
  int ichbln = 0;                          // charge balance of the event (in minus out)
  int icestr = 0, ibestr = 0;              // residual handed over by the cascade (saved copy)
  int iother = 0;                          // fast-stage products other than nucleons
  rt::FArray<int, rt::Dim{1, 4}> khyres{}; // particle codes of the bound hyperons
  bool lrnfss = false;                     // the interaction ended in fission
  bool lfragm = false;                     // the residual broke up into fragments
  bool lrecpt = false; // ievpro is the elastic recoil of hydrogen, not a reaction product
  // A heavy residue of a point-wise low-energy neutron reaction that leaves it as a fragment and
  // is counted at the reaction with the event's residues (mass number 0: none).
  int ibrfrg = 0, icrfrg = 0;
  // The explicit two-body pair of a group-wise collision (nitrogen-14 (n,p), boron-10
  // (n,alpha)), counted at the reaction with the pair's own weight wpair (0: none): mass number
  // and charge of the heavy product and of the light one.
  int ibpair = 0, icpair = 0, iblpar = 0, iclpar = 0;
  double wpair = 0;
};
inline Resnuc resnuc;

} // namespace voran
