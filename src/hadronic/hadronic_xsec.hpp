// Inelastic and elastic hadron-nucleus cross sections per material.
#pragma once

#include <cstdint>

#include "records/sgtbcm.hpp"

namespace voran {

// Inelastic cross section sine (mb) and interaction length ainl (g/cm2, 1e30 when there is no
// inelastic interaction) of particle code it with kinetic energy ekin (GeV) and momentum poo
// (GeV/c) in material mmat.
void siginm(int it, int mmat, double ekin, double poo, double& sine, double& ainl);

// The same for elastic scattering: cross section sel (mb) and interaction length zl (g/cm2).
void sigelm(int kproj, int mmat, double ekin, double poo, double& sel, double& zl);
// siginm and sigelm keep the isotope list of each material they were asked about, with the table
// values it was built from; a list is given again only while those values are unchanged.  This
// forgets every kept list (the next question builds it anew).
void hadronic_targets_forget();
// Hadron-nucleus inelastic cross section si (mb) and length zl (g/cm2) of particle it on the
// nucleus (zzh, aah), each hadron family through its own routine.
void nizlnw(int it, double zzh, double aah, double eke, double po, double& si, double& zl);

// Total macroscopic cross section (1/(g/cm2)) used to sample the next event; with large0 and a
// charged particle the value bounds the total over the coming energy loss; lenold when the
// energy is the same as in the previous call.
// The delta-ray cross section of the last positioned energy is kept (a new energy, or a lookup
// without one, clears it).
inline bool sgttot_delta_kept = false;
// sgttot for the particles with a table (or in a neutral-kaon mode).
double sgttot_lookup(int ij, double pla, double eke, double elke, int mmat, double sfrhio,
                     double sfrhot, bool large0, bool lenold);
// Neutrinos without a table: no interaction with matter to look up (the neutral-kaon modes read
// other codes' tables and take the general path).  Every straight step of a neutrino through a
// material region asks, so this answer comes first, in line.
[[gnu::always_inline]] inline double sgttot(int ij, double pla, double eke, double elke, int mmat,
                                            double sfrhio, double sfrhot, bool large0,
                                            bool lenold) {
  const Sgtbcm& t = sgtbcm;
  // Codes 5, 6, 27, 28, 43, 44 (the neutrinos and antineutrinos), as bits of one word.
  constexpr std::uint64_t kNeutrinos =
      1ull << 5 | 1ull << 6 | 1ull << 27 | 1ull << 28 | 1ull << 43 | 1ull << 44;
  if (static_cast<unsigned>(ij) < 64 && (kNeutrinos >> ij & 1u) != 0 && !t.lkaon0 && !t.lkaosl &&
      t.ijsigt(ij) == 0) {
    sgttot_delta_kept = false;
    return 0;
  }
  return sgttot_lookup(ij, pla, eke, elke, mmat, sfrhio, sfrhot, large0, lenold);
}
// Forgets the cross sections computed from the nuclear cross sections that the lookups keep
// for a repeated question: called when the tables are made, and by whoever changes the
// material, isotope or particle records in between.
void sgttot_forget();
// The delta-ray cross section deltas(ij, eke, pla, mmat), taken from the last total when that
// computed it at the same energy and momentum of the same particle (the event point asks the
// total and then the parts at one energy).
double sgttot_deltas(int ij, double eke, double pla, int mmat);
// Its inelastic, elastic, bremsstrahlung and pair-production parts (1/(g/cm2)).
double sgtinl(int ij, double eke, double elke, int mmat, bool lenold);
// Kinetic energy per nucleon (GeV) above which a deuteron, triton or helium-3 always finds an
// interaction model. The master equation takes projectiles of more than three nucleons only,
// so for these ions the lowest model is the QMD generator from the lower edge of its smeared
// boundary with the master equation (a user QMD model above the upper edge of its own
// boundary when it lies below), or the dual-parton model above its smeared band when its
// threshold was lowered beneath both. Below it (and above the complete-fusion limit) their
// inelastic cross section is 0: an interaction there would leave the ion as it came.
double light_ion_model_floor();
// The QMD boundary (GeV, whole ion) that both nucleus-nucleus dispatchers use for a projectile
// of a nucleons, given the one drawn in the smeared band of its boundary with the master
// equation: for a deuteron, triton or helium-3, which the master equation does not take, it is
// the lower edge of that band, where their cross section (light_ion_model_floor) starts.
double light_ion_qmd_boundary(double ethrqm, double a);
double sgtels(int ij, double eke, double elke, int mmat, bool lenold);
double sgtbre(int ij, double eke, double elke, int mmat, bool lenold);
double sgtpai(int ij, double eke, double elke, int mmat, bool lenold);
// The grid of the inelastic and elastic tables of an ion without a table of the run (one per
// species and material, made on first need): ion_table_nodes points uniform in ln(energy per
// nucleon), ion_table_per_efold per e-fold from 1 MeV per nucleon (to 10.4 GeV); the values are
// interpolated from the second point to the third last.  ion_table_energy(i) is the energy per
// nucleon (GeV) of point i.
inline constexpr double ion_table_log_low = -6.907755278982137; // ln(0.001)
inline constexpr int ion_table_per_efold = 32, ion_table_nodes = 297;
double ion_table_energy(int i);
// ln A of mass number a >= 2 as the library logarithm gives it, made the first time each A is
// asked and kept (every lookup of an ion positions its energy per nucleon with it).
double log_mass_number(int a);

} // namespace voran
