// The current projectile of the cascade and its impact and trajectory state (nucge2), its code,
// impact direction, well, age and channel cross sections (nucge3).  GeV, GeV/c, fm, mb for the
// channel cross sections, fm^2 for the totals.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nucge2 {
  double bimptr = 0; // turning radius of the trajectory inside the nucleus
  double rimptr = 0, ximptr = 0, yimptr = 0, zimptr = 0; // collision point
  double rhoimt = 0;                                     // nucleon density at the point
  double vprwll = 0;                                     // potential of the projectile there
  double bimpct = 0; // impact parameter: turning radius of the accepted trajectory, or of the
                     // multiple-collision event
  double cximpc = 0, cyimpc = 0, czimpc = 0;   // direction of the projectile
  double radpro = 0;                           // radius of the projectile
  double radmax = 0;                           // largest radius of the entry
  double sigmap = 0, sigman = 0, sigmaa = 0;   // on a proton, a neutron, density-weighted
  double sbused = 0, sbtot = 0, sbres = -1e30; // mean free paths used, total, left
  double radsig = 0;                           // radius of the sampled disc
  double opacty = 0;                           // opacity of the entry
  double ekecon = 0;                           // kinetic energy outside the nucleus
  double pnucco = 0;                           // momentum outside the nucleus
  double ekewll = 0, pprwll = 0;               // kinetic energy and momentum in the well
  double pxproj = 0, pyproj = 0, pzproj = 0;   // momentum of the projectile
  double ecmsbg = -1e30, pcmsbg = -1e30;       // c.m. energy and momentum on the struck nucleon
  double bimmem = 0;                           // impact parameter before smearing
  double wllred = 0;                           // reduction factor of the nuclear well
  double xbimpc = 0, ybimpc = 0, zbimpc = 0;   // impact point of a neutral projectile
  double vprbim = 0;                           // minus the potential of the turning shell
  rt::FArray<double, rt::Dim{1, 2}> fexnuc{};  // unfolding cross-section factors by kind
  // Second discrete excitation allowed for the residual; density and Fermi energy averaged
  // over the entry point and the first collision point.
  double eexmin = 0, rhomem = 0, ekfmem = 0;
  // Collision framework: sums of the wells of the colliding pair at the collision and of the
  // outgoing pair at their exit points.
  double potinc = 0, potout = 0;
};
inline Nucge2 nucge2;

struct Nucge3 {
  double debrlm = 0;                         // half the reduced wavelength, or 0
  double opnopa = 0;                         // opacity before Pauli rejection
  double ubimpc = 0, vbimpc = 0, wbimpc = 0; // unit vector of the impact parameter
  double bndnuc = 0, bndpot = 0;             // binding energies of the projectile's tables
  double agepri = 0;                         // age of the projectile, fm/c
  // Channel cross sections on a proton and on a neutron (mb): elastic, charge exchange,
  // inelastic, absorption, strangeness exchange, annihilation; and the decay probability per fm.
  rt::FArray<double, rt::Dim{1, 6}> sigmpr{}, sigmnu{};
  double sigmdc = 0;
  rt::FArray<double, rt::Dim{1, 2}> rhonct{}; // proton and neutron density at the collision
  int kprin = 0;                              // hadron code of the projectile
  int ipwell = 0;                             // nucleon kind of the potential and root functions
  int isfcol = 0;                             // radial shell of the collision
  int ievpre = 0;                             // events of the pre-equilibrium stage
  // Neutron-to-proton width factor of the density set-up and its skin dependence.
  double fpnblc = 1.0, dpnblc = 0.0;
  // Cascade event: Coulomb barrier (GeV), its radius (fm) and velocity factor; the random
  // shift of the energy thresholds; the projectile's binding in the well; the first and the
  // lowest discrete excitation allowed for the residual; the mass of the current particle.
  double clmbbr = 0, rdclmb = 1e30, bfclmb = 1, ethrnd = 0, bnproj = 0;
  double eexdel = 0, eexany = 0, akprin = 0;
  // Other cascade particles still in the nucleus: summed mass and kinetic energy, and the
  // kinetic energy of the nucleons among them.
  double amothr = 0, ekothr = 0, ekncln = 0;
  // Pending cascade products (the last npumfn entries of genstk); the number, baryon number
  // and charge of the other particles alive; the nucleons alive.
  int npumfn = 0, npothr = 0, ibothr = 0, icothr = 0, istncl = 0;

  // Collision framework: the four antikaon hyperon-production channels on a proton and on a
  // neutron (Sigma-, Sigma+-like, Lambda, Sigma0), mb.
  rt::FArray<double, rt::Dim{1, 4}> sigsxp{}, sigsxn{};

  double& sigmpe() { return sigmpr(1); }
  double& sigmpc() { return sigmpr(2); }
  double& sigmpi() { return sigmpr(3); }
  double& sigmpa() { return sigmpr(4); }
  double& sigmps() { return sigmpr(5); }
  double& sigmph() { return sigmpr(6); }
  double& sigmne() { return sigmnu(1); }
  double& sigmnc() { return sigmnu(2); }
  double& sigmni() { return sigmnu(3); }
  double& sigmna() { return sigmnu(4); }
  double& sigmns() { return sigmnu(5); }
  double& sigmnh() { return sigmnu(6); }
};
inline Nucge3 nucge3;

} // namespace voran
