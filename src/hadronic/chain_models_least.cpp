// Least versions of the chain-model generators until the chain models are built.
#include "hadronic/chain_models.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/cmblnc.hpp"
#include "records/hadpar.hpp"
#include "records/part.hpp"
#include "run/random.hpp"

namespace voran {

// Minimal version: no single diffraction.
double difpro(int /*kproj*/, int /*ktarg*/, double /*pproj*/, double /*eproj*/, double /*umo*/) {
  return 0.0;
}

// Minimal version: the diffraction model is not built (difpro gives 0, so it is not reached).
void difevv(int& nhad, int /*kproj*/, int /*ktarg*/, double /*pproj*/, double /*eproj*/,
            double /*umo*/, bool /*llabfr*/) {
  nhad = 0;
  flabrt("DIFEVV", "DIFFRACTION MODEL NOT AVAILABLE");
}

} // namespace voran
