// Fission-product yield data of the low-energy neutrons.
#include "lowneutron/fission_yields.hpp"

namespace voran {

// Minimal version: no yields are loaded and no pool words are reserved until fission products
// are sampled.
void xnloan() {}

} // namespace voran
