// Independent fragmentation of one jet.
#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"

namespace voran {

// Minimal version: the jet is left as it is and an unphysical set-up (error type 2) is counted;
// the independent fragmentation of a single jet replaces this.
void luonej(int /*ip*/) {
  ludat1.mst(24) += 1;
  ludat1.mst(25) = 2;
}

} // namespace voran
