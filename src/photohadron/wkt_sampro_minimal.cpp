// Stand-in of wkt_sampro until the routine itself is built.
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: negative iproc does nothing; a choice stops naming the routine.
void wkt_sampro(int, int, int, double, double, double, double, int& iproc) {
  if (iproc < 0) return;
  wkt_fatal("WKT_SAMPRO: process-type selection not available");
}

} // namespace voran
