#include "ions/evxini.hpp"

#include "hadronic/evvini.hpp"
#include "records/genflg.hpp"

namespace voran {

// Minimal version: the built-in interaction models are initialised; a user event generator and
// the nucleus-nucleus generators are not built yet.
void evxini(const double* whatev, std::string_view sdumev) {
  if (genflg.levpgn) evvini(whatev, sdumev);
}

} // namespace voran
