// Independent fragmentation of a jet system with conservation.
#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"

namespace voran {

// Minimal version: the jet system is left as it is and an unphysical set-up (error type 2) is
// counted; the independent fragmentation with flavour, momentum and energy restored replaces
// this.
void lucons(int /*ip*/) {
  ludat1.mst(24) += 1;
  ludat1.mst(25) = 2;
}

} // namespace voran
