// Stand-in of wkt_samprb until the routine itself is built.
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: negative ip does nothing; a choice stops naming the routine.
void wkt_samprb(double, int ip, int& isam, int& jsam, int& ksam) {
  isam = jsam = ksam = 0;
  if (ip < 0) return;
  wkt_fatal("WKT_SAMPRB: cut-number sampling not available");
}

} // namespace voran
