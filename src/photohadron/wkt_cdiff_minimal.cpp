// Stand-in of wkt_cdiff until the routine itself is built.
#include "photohadron/diffraction.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: central diffraction is not built yet: event calls fail with irej 1, the driver's
// failure path.
void wkt_cdiff(int, int, int& msoft, int& mhard, int imode, int& irej) {
  if (imode != 1) return;
  msoft = mhard = 0;
  irej = 1;
}

} // namespace voran
