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

// Minimal version: no boundary-crossing estimator is built yet, so there is nothing to write.
void usxend() {}

// Minimal version: no track-length or collision estimator is built yet, so there is nothing to
// write.
void utcend() {}

// Minimal version: no yield estimator is built yet, so there is nothing to write.
void usyend() {}

} // namespace voran
