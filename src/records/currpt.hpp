// The nucleus slot the intranuclear cascade is working on: 1 the projectile nucleus, 2 the
// target nucleus, with its A and Z.
#pragma once

namespace voran {

struct Currpt {
  double abcur = 0, zzcur = 0; // A and Z as reals
  int iptcur = 0;              // slot (1 projectile, 2 target)
  int ibcur = -1, ichcur = -1; // A and Z as integers (-1: no nucleus set)
};
inline Currpt currpt;

} // namespace voran
