// Switches of electromagnetic dissociation in ion collisions.
#pragma once

namespace voran {

struct Cmelds {
  bool leldss = false; // electromagnetic dissociation on
  bool lpelds = false; // of the projectile
  bool ltelds = false; // of the target
};
inline Cmelds cmelds;

} // namespace voran
