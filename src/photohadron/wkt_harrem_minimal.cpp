// Stand-in of wkt_harrem until the routine itself is built.
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: any call stops naming the routine.
void wkt_harrem(int, int, int, int, int, int, int&, int&, int&, int& irej) {
  irej = 0;
  wkt_fatal("WKT_HARREM: hard-scattering remnants not available");
}

} // namespace voran
