// Stand-in of wkt_harcol until the routine itself is built.
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: modes -1, -2 do nothing; any other call stops naming the routine.
void wkt_harcol(int mspr, double, int, int&, int&, int, int&, int&, int, int&, int&, int, int&,
                int&) {
  if (mspr == -1 || mspr == -2) return;
  wkt_fatal("WKT_HARCOL: hard colour flow not available");
}

} // namespace voran
