// Stand-in of wkt_difdis until the routine itself is built.
#include "photohadron/diffraction.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: diffraction dissociation is not built yet: every call fails with irej 1, the
// driver's failure path.
void wkt_difdis(int&, int&, int, int, double, int, int& msoft, int& mhard, int& irej) {
  msoft = mhard = 0;
  irej = 1;
}

} // namespace voran
