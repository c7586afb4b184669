// Stand-in of wkt_harcor until the routine itself is built.
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: any call stops naming the routine.
void wkt_harcor(int, int) { wkt_fatal("WKT_HARCOR: colour relabelling not available"); }

} // namespace voran
