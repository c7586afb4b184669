// Minimal version: a sea quark-antiquark pair for a remnant side, u, d or s with the strange
// suppression of the string package and no dependence on the available mass; the event core
// replaces it with the full sea-flavour sampling.
#include "records/pydat1.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void wkt_seafla(int /*ipar*/, int& ifl1, int& ifl2, double /*chmass*/) {
  const double ps = pydat1.parj(2);
  const double r = dt_rndm(ps) * (2.0 + ps);
  ifl1 = r < 1.0 ? 1 : (r < 2.0 ? 2 : 3);
  ifl2 = -ifl1;
}

} // namespace voran
