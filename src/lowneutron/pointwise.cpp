// Collisions of low-energy neutrons on media with point-wise data.
#include "lowneutron/pointwise.hpp"

namespace voran {

// Minimal version: no point-wise event exists, so the collision goes on with the group data.
void evepwn(int&, double&, double&, double&, double&, double&, double&, int, int, int, int*,
            double&, double&, double&, double&, double&, double&, double&, double&, double&, bool&,
            bool&, bool&, bool&, bool& lcnint) {
  lcnint = false;
}

} // namespace voran
