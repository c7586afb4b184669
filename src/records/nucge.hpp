// The current projectile of the cascade: its energy and radius (nucge2), its code and the
// binding energies used for its tables (nucge3).  GeV, fm.
#pragma once

namespace voran {

struct Nucge2 {
  double ekecon = 0; // kinetic energy outside the nucleus
  double radpro = 0; // radius of the projectile
  double wllred = 0; // reduction factor of the nuclear well
  double bimpct = 0; // impact parameter of the multiple-collision event (fm)
};
inline Nucge2 nucge2;

struct Nucge3 {
  double bndnuc = 0, bndpot = 0; // binding energies of the projectile's tables
  int kprin = 0;                 // hadron code of the projectile
  int ipwell = 0;                // nucleon kind of the potential and root functions
  // Neutron-to-proton width factor of the density set-up and its skin dependence.
  double fpnblc = 1.0, dpnblc = 0.0;
  double ubimpc = 0, vbimpc = 0, wbimpc = 0; // unit vector of the impact parameter
};
inline Nucge3 nucge3;

} // namespace voran
