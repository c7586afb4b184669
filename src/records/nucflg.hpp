// Switches of the intranuclear cascade and the flags of the current cascade collision.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nucflg {
  bool lpreeq = true; // the cascade with its pre-equilibrium stage is in use
  bool lnwxan = true; // antiprotons and antineutrons use the antinucleon-nucleus tables
  // Quasi-elastic options: the elastic part is kept in first collisions (lqecmp), only
  // quasi-elastic first collisions are wanted (lqenly), the current one is quasi-elastic.
  bool lqecmp = true, lqenly = false, lqecur = false;
  // Per nucleus slot (1 projectile, 2 target): the nucleus is a single nucleon.
  rt::FArray<bool, rt::Dim{1, 2}> lpnncl{};
  // Per slot: proton and neutron densities treated separately.
  rt::FArray<bool, rt::Dim{1, 2}> lpnrho{};
  bool lnwrad = false; // density radii limited by the nucleon radii
  int irdflg = 0;      // density option
  int iexctf = 220007; // exciton-bound and cut-off options of the cascade and its exciton stage
  int iftflg = 0;      // formation-time option word
  bool lftcur = false; // formation-time tracking on
  bool lftcac = false; // the cascade runs under a time cut
  // Channel of the current collision.
  bool lelstc = false, lchexc = false, lstexc = false, linels = false, lannhl = false;
  bool labrst = false, labsrp = false, labsth = false, lprabs = false;
  bool lrsdcy = false, lrs2nn = false, ldeust = false, lncdcy = false;
  bool lnusct = false, llpsct = false;
  // The cascade is followed explicitly in the current event; formation-time tracking of a
  // new particle's step (copied into lftcur).
  bool lcascd = false, lftcmp = true;
  int ihlfxf = 0; // hole-fixing option of the exciton stage
  // Exciton stage: the sampled cap on the exciton number (constant, per A^(1/3), mean of an
  // exponential addition), the centrifugal and Coulomb options, the centrifugal barrier per
  // kind, the formation-time model, the single-particle density form and its mode, the
  // emission before formation, and the axis of the angular distribution.
  double aexcmx = 1000.0, bexcmx = 0.0, eexcmx = 0.0;
  int icbflg = 1, icnbpr = 1001, itaucm = 5, igsflg = 3, ialflg = 0, iadflg = 4;
  bool lnphtc = true;
  // Coherence correction of the formation length: mode and scale.
  int iftctf = 3;
  double fftctf = 1.0;
  // Width of the Gaussian exciton-number cut-off, its energy-dependent term and scale.
  double sgmpre = 0.4, dsgpre = 0.0, tsgpre = 1.0;
  // Decay length handed to the configuration corrections by the absorptions on a pair.
  double dftabs = 0;

  // Collision framework: scale of the formation terms in the ages of competing collisions.
  double fftflg = 1.0;
  // Resonances without a transport code decay by their life (else at once).
  bool lrsrei = false;

  // Inelastic collisions: decay option of the resonances of a resonance pair (odd: both decay
  // after the time of the momentum transfer; 2: a zero-width one does; else decay lengths),
  // and formation times reckoned from the mother resonance of a product (also for the products
  // of a resonance in a neutrino event).
  int irsrei = 0;
  bool lresft = false;

  Nucflg() { lpnrho.fill(true); }
  // The single-nucleon flags of the projectile and of the target under their second names.
  bool& lpnprj() { return lpnncl(1); }
  bool& lpntrg() { return lpnncl(2); }
};
inline Nucflg nucflg;

} // namespace voran
