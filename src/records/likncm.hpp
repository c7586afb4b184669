// Kinematics of the current charged-lepton-nucleon channel: projectile, target, outgoing lepton
// and lightest hadronic system, the centre-of-mass momenta and the Q^2 and W^2 limits.  GeV,
// GeV/c, GeV^2.
#pragma once

namespace voran {

// x = asqlct * Q^2 measures Q^2 in units of (hbar c / 1 fm)^2; cstlik * asqlct = 4 pi alpha^2.
inline constexpr double asqlct = 25.68187572929765;
inline constexpr double cstlik = 2.6056365866295274e-05;

struct Likncm {
  double vlimss = 0;                         // not used
  double amplik = 0;                         // projectile mass
  double amtlik = 0;                         // target nucleon mass
  double amllik = 0;                         // outgoing lepton mass
  double amblik = 0;                         // lightest hadronic system of the channel
  double omcslk = 0;                         // 1 - cos(theta*) of the outgoing lepton
  double eneilk = 0;                         // projectile total energy in the target rest frame
  double plbilk = 0;                         // projectile momentum in the target rest frame
  double umlikn = 0, umlksq = 0;             // sqrt(s), s
  double pcmilk = 0, pcmolk = 0;             // c.m. momenta of the incoming and outgoing lepton
  double ecmilk = 0, ecmlik = 0;             // c.m. energies of the incoming and outgoing lepton
  double q2mxlk = 0, q2likn = 0, q2mnlk = 0; // Q^2 limits and the sampled Q^2
  double betlik = 0;                         // projectile velocity in the target rest frame
  double w2mxlk = 0, w2likn = 0, w2mnlk = 0; // W^2 limits (w2likn not used)
  int kplikn = 0, ktlikn = 0, kllikn = 0, kblikn = 0; // hadron-table codes
  int iplikn = 0;                                     // particle code of the projectile
  int idlikn = 0; // channel: 1 quasi-elastic, 2 resonance, 3 deep inelastic, 4 charm
};
inline Likncm likncm;

} // namespace voran
