// Special sampling of neutrino interactions.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Spcsmp {
  rt::FArray<double, rt::Dim{1, 2}> xspcsm{}; // reference cross sections, proton and neutron
  bool lspcsm = false;                        // special sampling in use
  bool lspcrs = false;                        // the special sampling rejected the interaction
};
inline Spcsmp spcsmp;

} // namespace voran
