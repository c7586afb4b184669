// Stand-in of wkt_pomsca until the routine itself is built.
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: any call stops naming the routine.
void wkt_pomsca(int, int&, int&, int&, int&, int&, int&, int&, int&, int&, int& irej) {
  irej = 0;
  wkt_fatal("WKT_POMSCA: partons of cut pomerons not available");
}

} // namespace voran
