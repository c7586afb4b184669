// Stand-in of wkt_primkt until the routine itself is built.
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: primordial transverse momenta are not built yet: every call returns 0 and
// changes nothing.
void wkt_primkt(int, int, int, double, int& irej) { irej = 0; }

} // namespace voran
