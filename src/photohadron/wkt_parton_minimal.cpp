// Stand-in of wkt_parton until the routine itself is built.
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: modes -1, -2 do nothing; any other call stops naming the routine.
void wkt_parton(int iproc, int, int, const double*, const double*, int& irej) {
  irej = 0;
  if (iproc == -1 || iproc == -2) return;
  wkt_fatal("WKT_PARTON: parton-level driver not available");
}

} // namespace voran
