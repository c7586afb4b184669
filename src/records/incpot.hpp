// Option switches of the cascade's nucleon potential, per kind k (1 proton, 2 neutron) and
// nucleus slot s (1 projectile nucleus, 2 target nucleus).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Incpot {
  using Ks = rt::FArray<bool, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  Ks lexpif{}, lexpkf{}, lexpln{}; // energy-dependence forms below and above the Fermi level
  rt::FArray<int, rt::Dim{1, 2}> ieptrd{}, keptrd{}; // density-dependence options
  rt::FArray<bool, rt::Dim{1, 2}> lrhfl2{};          // fold the densities per slot
  int mesfbn = 0;                                    // last shell of the nuclear potential
  // Potential option codes of bound (iflgnp) and unbound (kflgnp) nucleons per kind.
  rt::FArray<int, rt::Dim{1, 2}> iflgnp{}, kflgnp{};
  rt::FArray<bool, rt::Dim{1, 2}> lrhfl1{}, lrhfl3{}, lshmdl{}; // density flavours per slot
  int irhfl1 = 0;                                               // folding option of flavours 2-4
  rt::FArray<bool, rt::Dim{1, 2}> listrm{}; // isospin term in the Fermi energy per kind
  rt::FArray<int, rt::Dim{1, 2}> ivpsws{};  // refit of the potential shape per kind (2, 3)
  rt::FArray<int, rt::Dim{1, 2}> kvpsws{};  // fitting mode of the density-dependent form
  rt::FArray<bool, rt::Dim{1, 2}> laprad{}; // separate unbound-nucleon potential per kind
  bool lbnzm1 = false;                      // a bound proton feels the charge (Z-1)
  bool lunfrm = false;                      // unbound potentials of both kinds computed separately
  bool lnptun = false; // the point-nucleon densities (flavour 5) set the unbound potentials
  bool lunrnf = true;  // the Fermi sea is not renormalised at the edge; edge radii shift by runrnf
  bool lftail = true;  // tail shells without a Fermi sea
  // Correlation-length modes of the exciton stage and of the cascade, and their hard-core
  // modes (the hundreds, moved there once per run).
  int nflgnc = -1, iflgnc = -1, jflgnc = 0, kflgnc = 0;
  // Packed formation-time option words of the cascade and of the exciton stage, and their
  // digit groups (row 1 time mode, 2 fallback mode, 3 length mode; column 1 cascade).
  int iflgft = -695, nflgft = -695;
  rt::FArray<int, rt::Dim{1, 5}, rt::Dim{1, 2}> jflgft{};
  int ifpshf = 1000000;
  bool lfpshf = false, lrmpre = true;
  // Unfolding modes of the collision point: units digit the ordinary cascade, tens digit the
  // Glauber stage.
  int iunrhf = 4;
  bool lrhfla = false; // partner nucleons of an absorption placed around the first one
  bool liblob = false, lrhblb = false; // formation blob, its path scaled with the density
  // Collision framework, nucleon-nucleon options: the packed word of the exit potentials and of
  // the momentum rescaling, the removal-energy correction (variant, on), the energy-dependent
  // split of the potential sum, momenta rescaled along their directions, Coulomb energies kept
  // apart from the nuclear wells.
  int iinvar = 6000000, irmncn = -1;
  bool lrmncn = false, lncedp = false, linvar = true, lsacou = false;
  // Energy bookkeeping of the antinucleon, kaon, inelastic and muon-capture collisions: the
  // potential energy shared by the kinetic energies (antinucleons, kaons, inelastic products);
  // only the momenta's lengths rescaled (antinucleons, kaons, muon capture); the packed
  // exchange-potential word of the inelastic products; a captured muon's well energy left out
  // of its neutrino (the last two with the pion handlers' switches below).
  bool lanedp = false, lkaedp = false, linedp = false;
  bool linvan = false, linvka = false;
  int iinvin = 0;

  // Pion and absorption handlers of the cascade: medium-shifted Delta mass, the pair's potential
  // shared in proportion to the kinetic energies, energy kept against the well with momenta
  // rescaled, the absorbed pion's well taken off the pair's energy.
  bool lsrmss = false, lpiedp = false, linvpi = true, labvpr = false;

  // Resonance-nucleon handler: the pair's potential shared in proportion to the kinetic
  // energies, momenta rescaled along their directions.
  bool lrsedp = false, linvrs = true;

  Incpot() {
    lexpln.fill(true);
    lrhfl2.fill(true);
    // Light nuclei (Z, N <= 8) take harmonic-oscillator shell-model densities.
    lshmdl.fill(true);
    iflgnp.fill(-432);
    kflgnp.fill(-432);
    kvpsws.fill(1);
  }
  // Removal-energy correction of two-body lepton and neutrino collisions.
  bool lrmlpn = false;
};
inline Incpot incpot;

} // namespace voran
