// Switches and per-event state of the interaction models: evaporation, de-excitation, heavy
// fragments, charm decays, the grey-nucleon correlation and the flags of the current event.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Parevt {
  double dpower = 0; // grey-nucleon correlation exponent (<= 0: law nint(-dpower))
  // Spread factor of the grey-nucleon and cascade energies; 1 leaves them unspread.
  double fsprd0 = 1;
  double rn1gsc = -1, rn2gsc = -1; // uniform numbers kept for the valence collision
  double rnswtc = 0;               // uniform number of the event
  bool lpower = false;             // the power correlation is on
  bool linctv = true;              // knock-on stage of grey nucleons on
  bool levprt = false;             // excited residual nuclei evaporate
  bool ldeexg = false;             // de-excitation gammas
  bool lheavy = true;              // heavy fragments are produced and transported
  bool lsngch = false;             // single-chain events allowed
  bool ltosku = false, lpelmo = false, ltesmu = false; // which model made the current event
  bool latmss = false; // atomic rather than nuclear masses for target and residual
  bool lchdcy = true;  // charmed hadrons and tau leptons among the products are decayed
  bool lchdcr = false; // a product broke strangeness conservation or has no transport code
  bool lmlccr = false; // the event has sea collisions
  bool lrvkin = false; // projectile and target were exchanged in the first interaction
  bool lvp2xx = false, lv2xnw = false, lnwv2x = false; // photon-to-hadron conversion switches
  bool levfin = false; // the first interaction of the event has been seen
  bool lphdrc = false; // the photonuclear event chose a direct (not resolved) photon interaction
  bool lismrs = false; // isomer production
  bool levbme = false; // the current event comes from the Boltzmann master-equation generator
  bool lpreex = true;  // slow projectiles are followed explicitly through the cascade
  // Holes recorded with explicit energies stay fixed; particle fixing; densities and Fermi
  // energies of the exciton stage from the cascade's hole history.
  bool lhlfix = false, lprfix = false, lgdhpr = true;
  bool lschdf = true; // a diffractive system may hadronise as one chain
  // Single diffraction allowed for each transport code.
  rt::FArray<bool, rt::Dim{1, 64}> ldiffr = [] {
    rt::FArray<bool, rt::Dim{1, 64}> l{};
    for (int k = 1; k <= 64; ++k)
      l(k) = k == 1 || k == 2 || (k >= 8 && k <= 26) || (k >= 31 && k <= 39);
    return l;
  }();
};
inline Parevt parevt;

} // namespace voran
