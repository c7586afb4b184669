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

} // namespace voran
