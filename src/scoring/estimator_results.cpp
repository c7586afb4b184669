#include "scoring/estimator_results.hpp"

namespace voran {

void newplo() {
  usbend();
  usxend();
  utcend();
  usyend();
  rsnend();
  detend();
}

// Minimal version: no residual-nuclei estimator is built yet, so there is nothing to write.
void rsnend() {}

// Minimal version: no event-by-event detector is built yet, so there is nothing to write.
void detend() {}

} // namespace voran
