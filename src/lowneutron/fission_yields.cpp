// Fission-product yield data of the low-energy neutrons.
#include "lowneutron/fission_yields.hpp"

namespace voran {

// Minimal version: no yields are loaded and no pool words are reserved until fission products
// are sampled.
void xnloan() {}

// Minimal version: no fission fragments are produced until the yield tables are read.
void lnfrnc(int /*ig*/, double /*ekneu*/, int /*imat*/, int /*iz*/, int /*ia*/, bool& lrsncs) {
  lrsncs = false;
}

} // namespace voran
