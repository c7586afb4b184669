// Frames of the dual-parton-model generator's nucleon-nucleon kinematics: the boosts between
// the projectile rest frame, the target rest frame (laboratory) and the c.m. frame, and the
// collision energies per nucleon.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtltra {
  rt::Vec<double, 2> gacms{}; // gamma of the c.m. frame seen from projectile (1), target (2)
  rt::Vec<double, 2> bgcms{}; // gamma*beta of the c.m. frame, same two frames
  double galab = 0;           // gamma of the projectile rest frame in the target rest frame
  double bglab = 0;           // its gamma*beta
  double blab = 0;            // its beta
  double umo = 0;             // nucleon-nucleon c.m. energy (GeV)
  double ppcm = 0;            // c.m. momentum (GeV/c)
  double eproj = 0;           // projectile energy per nucleon in the target rest frame (GeV)
  double pproj = 0;           // projectile momentum per nucleon in the target rest frame
};
inline Dtltra dtltra;

// Photon and lepton kinematics; four-vectors are (px, py, pz, E).
struct Dtgpro {
  double virt = 0;             // photon virtuality (GeV^2)
  rt::Vec<double, 4> pgamm{};  // photon in the c.m. frame
  rt::Vec<double, 4> plept0{}; // incoming lepton
  rt::Vec<double, 4> plept1{}; // outgoing lepton
  rt::Vec<double, 4> pnucl{};  // nucleon in the c.m. frame
  int idirec = 0;
};
inline Dtgpro dtgpro;

// Collider beams: four-momenta of beam 1 (projectile side) and beam 2 in the collider frame.
struct Dtbeam {
  rt::Vec<double, 4> p1{};
  rt::Vec<double, 4> p2{};
};
inline Dtbeam dtbeam;

} // namespace voran
