// The event routine as far as the set-up needs it.
#include <cmath>
#include <string>

#include "photohadron/photohadron.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/poppdf.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: event generation is not built yet; any call stops the run naming the routine.
void wkt_event(int nev, double* /*p1*/, double* /*p2*/, double* /*fac*/, int& irej) {
  irej = 1;
  rt::write(poinou.lo, "(/,1X,A,I6)", "WKT_EVENT: event generation not available, NEV", nev);
  wkt_fatal("WKT_EVENT: event generation not available");
}

} // namespace voran
