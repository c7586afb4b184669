#include "ions/evxini.hpp"

#include "hadronic/evvini.hpp"
#include "numerics/flabrt.hpp"
#include "records/genflg.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {

// A user event generator, or the built-in interaction models; without either the run cannot
// produce interactions.
void evxini(const double* whatev, std::string_view sdumev) {
  if (genflg.laltgn)
    evuini(whatev, sdumev);
  else if (genflg.levpgn)
    evvini(whatev, sdumev);
  else
    flabrt("EVXINI", "UNKNOWN GENERATOR");
}

} // namespace voran
