// Collision system of the dual-parton-model generator: mass numbers and charges of target and
// projectile, and the particle indices (into dtpart) and baryon numbers of both sides.
#pragma once

namespace voran {

struct Dtprta {
  int it = 0, itz = 0;        // target mass number and charge
  int ip = 0, ipz = 0;        // projectile mass number and charge
  int ijproj = 0, ibproj = 0; // projectile particle index (7 a photon), baryon number
  int ijtarg = 0, ibtarg = 0; // target particle index, baryon number
};
inline Dtprta dtprta;

} // namespace voran
