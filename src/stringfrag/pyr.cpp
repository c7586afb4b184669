// The package's uniform random numbers, drawn from the run's generator.  Alone in its file so
// that a test program can put a scripted sequence in its place.
#include "stringfrag/stringfrag.hpp"

namespace voran {

double pyr(int idummy) { return dt_rndm(static_cast<double>(idummy)); }

} // namespace voran
