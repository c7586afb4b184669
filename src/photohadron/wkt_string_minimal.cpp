// Stand-in of wkt_string until the routine itself is built.
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: string formation is not built yet: initialisation and statistics do nothing and
// an event gets no strings (irej 0).
void wkt_string(int, int& irej) { irej = 0; }

} // namespace voran
