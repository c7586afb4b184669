// Fragmentation of a string particle.
#include "qmd/qmd_decay.hpp"
#include "records/qmdtab.hpp"

namespace voran {

// Minimal version: the string is kept (decay time 1e35) and the fragmentation counted as
// blocked; the string fragmentation of the generator replaces it.
void jetdec(int ind, int& ntag) {
  ntag = -1;
  bl4.decay(ind) = 1.0e35f;
}

} // namespace voran
