// Scripted random numbers of the string package: linked into the test program, this replaces
// the library's pyr (alone in its object file).
#include "support/scripted_pyr.hpp"

#include "stringfrag/stringfrag.hpp"

namespace voran {

double pyr(int idummy) {
  test::ScriptedPyr& s = test::scripted_pyr;
  ++s.calls;
  if (s.script) return s.script();
  return dt_rndm(static_cast<double>(idummy));
}

} // namespace voran
