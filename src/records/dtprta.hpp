// Collision system of the dual-parton-model generator; so far the projectile's particle index.
#pragma once

namespace voran {

struct Dtprta {
  int ijproj = 0; // projectile particle index (7 a photon)
};
inline Dtprta dtprta;

} // namespace voran
