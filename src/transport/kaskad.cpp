#include "transport/kaskad.hpp"

#include <algorithm>

#include "records/qvzstk.hpp"

namespace voran {

// Minimal version: the particles of the history are taken off the main stack untransported.
void kaskad(int& ierr) {
  qvzstk.nstmax = std::max(qvzstk.nstmax, qvzstk.npqvza);
  qvzstk.npqvza = 0;
  ierr = 0;
}

// Minimal version: the RAY is taken off the stack without scanning the geometry.
void kasray() {
  qvzstk.nstmax = std::max(qvzstk.nstmax, qvzstk.npqvza);
  if (qvzstk.npqvza > 0) --qvzstk.npqvza;
}

} // namespace voran
