// Capture-gamma cascades of cadmium-113 and the stable xenon isotopes.
#include "lowneutron/capture_cascades.hpp"

#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the level schemes are not built yet; a cascade request stops the run.
void cd113a(double, double, double, double, double, double, int*) {
  flabrt("CD113A", "CAPTURE CASCADE NOT AVAILABLE");
}

// Minimal version: the level schemes are not built yet; a cascade request stops the run.
void xengam(double, double, double, double, double, double, int*, int) {
  flabrt("XENGAM", "CAPTURE CASCADE NOT AVAILABLE");
}

} // namespace voran
