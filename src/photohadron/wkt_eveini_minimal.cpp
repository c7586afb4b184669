// Stand-in of wkt_eveini until the routine itself is built.
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: any call stops naming the routine.
void wkt_eveini(int, const double*, const double*, int&, int&) {
  wkt_fatal("WKT_EVEINI: event initialisation not available");
}

} // namespace voran
