#include "cascade/glauber_shift_least.hpp"

#include <string>

#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the Glauber configuration cannot lose a struck nucleon yet; a collision
// that would need it stops the run, naming the nucleon.
void shftcl(int icl, int /*iprj*/, bool /*lenrgy*/) {
  flabrt("SHFTCL", "SHFTCL NOT AVAILABLE: STRUCK NUCLEON " + std::to_string(icl));
}

} // namespace voran
