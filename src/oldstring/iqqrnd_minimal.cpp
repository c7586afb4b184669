// Spin order of a diquark end.
#include "oldstring/oldstring.hpp"

namespace voran {

// Minimal version: the code is returned as it is; the redraw of the spin order of a mixed
// diquark replaces this.
int iqqrnd(int iflqq) { return iflqq; }

} // namespace voran
