#include "optical/stopph.hpp"

#include "numerics/flabrt.hpp"
#include "records/opphcm.hpp"
#include "records/qvzmat.hpp"

namespace voran {

// Minimal version: only the consistency check of the scintillation fractions.
void stopph() {
  for (int m = 3; m <= qvzmat.nmat; ++m) {
    double total = 0;
    for (int k = 1; k <= 3; ++k) total += opphcm.fscint(k, m);
    if (total > 1) flabrt("STOPPH", "FSCTOT>1");
  }
}

} // namespace voran
