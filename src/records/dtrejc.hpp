// Rejection counters of the dual-parton-model generator's chain stage (dtrejc), its popcorn
// switch (dtflg2) and the boost of the nucleon-nucleon pair of a photon/hadron sub-collision
// (dtltsu).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtrejc {
  int irpt = 0;             // failed transverse-momentum steps of chain systems
  int irhha = 0;            // failed chain constructions
  rt::Vec<int, 2> irres{};  // (1) failed resonance corrections, (2) low-mass rejections
  rt::Vec<int, 2> irchki{}; // kinematic corrections not possible (1) or failed (2)
  int lomres = 0;           // meson chains accepted below the pseudoscalar mass
  int lobres = 0;           // baryon chains accepted below the octet mass
  int irfrag = 0;           // failed fragmentations
  int irevt = 0;            // rejected events of the chain stage
  // Multiple scattering of chain ends: (1) chain ends tried, (2) left unscattered (low momentum,
  // too large an angle, energy test failed 200 times), (3) path missing the nuclear sphere.
  rt::Vec<int, 3> ircron{};
  // Final nucleon configuration: (1) accepted uncorrected, (2) rejected for its excitation, (3)
  // hadron-nucleus events whose only final particle is of the projectile's type.
  rt::Vec<int, 3> irexci{};
  rt::Vec<int, 2> irdiff{}; // rejected diffractive events (1) and their kinematics (2)
  int irinc = 0;            // rejected intranuclear cascades
};
inline Dtrejc dtrejc;

struct Dtflg2 {
  int ipopo = 1; // 1: no chain of this generator and no non-double-pomeron sub-event yet
};
inline Dtflg2 dtflg2;

// gamma*beta components and gamma of the nucleon-nucleon pair in the event record's frame.
struct Dtltsu {
  double bgx = 0, bgy = 0, bgz = 0, gam = 1;
};
inline Dtltsu dtltsu;

} // namespace voran
