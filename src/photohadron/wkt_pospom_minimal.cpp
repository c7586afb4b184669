// Stand-in of wkt_pospom until the routine itself is built.
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: any call stops naming the routine.
void wkt_pospom(int, int&, int&, int, int, int, int& iswap, int& irej) {
  iswap = 0;
  irej = 0;
  wkt_fatal("WKT_POSPOM: soft pomeron partons not available");
}

} // namespace voran
