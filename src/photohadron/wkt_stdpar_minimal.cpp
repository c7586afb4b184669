// Stand-in of wkt_stdpar until the routine itself is built.
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: modes -1, -2 do nothing; any other call stops naming the routine.
void wkt_stdpar(int ijm1, int, int, int&, int&, int&, int, int& irej) {
  irej = 0;
  if (ijm1 == -1 || ijm1 == -2) return;
  wkt_fatal("WKT_STDPAR: standard parton configuration not available");
}

} // namespace voran
