// String-system fragmentation.
#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"

namespace voran {

// Minimal version: the system is left unfragmented and counted as an error of type 2; the
// string-system fragmentation with formation points replaces this.
void lusysj(int /*ip*/) {
  ludat1.mst(24) += 1;
  ludat1.mst(25) = 2;
}

} // namespace voran
