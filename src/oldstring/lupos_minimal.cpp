// Hadron formation points.
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "records/lujets.hpp"

namespace voran {

// Minimal version: returns the transverse mass and a zero share and stores no formation point;
// the light-cone bookkeeping of the string's breaks replaces this.
void lupos(float /*z*/, float& zact, float& emht, int iact, int& /*jt*/, int /*mqj*/, int /*jfl3*/,
           int /*jfljt*/) {
  const float m = lujets.plund(iact, 5), px = lujets.plund(iact, 1), py = lujets.plund(iact, 2);
  emht = std::sqrt(m * m + px * px + py * py);
  zact = 0.0f;
}

} // namespace voran
