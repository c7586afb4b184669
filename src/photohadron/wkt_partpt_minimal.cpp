// Stand-in of wkt_partpt until the routine itself is built.
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: transverse momenta of partons are not built yet: every call returns 0 and
// changes nothing.
void wkt_partpt(int, int, int, double, int& irej) { irej = 0; }

} // namespace voran
