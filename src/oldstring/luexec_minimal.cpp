// Driver of the older string package.
#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"

namespace voran {

// Minimal version: prints the banner and counts the call; the walk through the record with
// decays, fragmentation, error bookkeeping and the conservation check replaces this.
void luexec() {
  if (ludat1.mst(19) > 0) lulist(-1);
  ludat1.mst(34) += 1;
}

} // namespace voran
