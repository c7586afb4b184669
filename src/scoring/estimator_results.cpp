#include "scoring/estimator_results.hpp"

#include "scoring/result_files.hpp"

namespace voran {

void newplo() {
  usbend();
  usxend();
  utcend();
  usyend();
  rsnend();
  detend();
}

void settle_result_units() {
  forget_settled_result_units();
  usbend_units();
  usxend_units();
  utcend_units();
  usyend_units();
  rsnend_units();
  settled_result_units();
}

} // namespace voran
