// Stand-in of wkt_check until the routine itself is built.
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: any call stops naming the routine.
void wkt_check(int, int& idev) {
  idev = 0;
  wkt_fatal("WKT_CHECK: consistency check not available");
}

} // namespace voran
