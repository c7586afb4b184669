// Potential participation of a particle.
#include "qmd/qmd_decay.hpp"

namespace voran {

// Minimal version: every particle is taken as free of the potential, the answer of the cascade
// mode; the potential-participation rules of the propagation replace it.
int potyes(int /*il*/, int& iqql) {
  iqql = 0;
  return 0;
}

} // namespace voran
