// Stand-in of wkt_qelast until the routine itself is built.
#include "photohadron/diffraction.hpp"
#include "photohadron/photohadron.hpp"

namespace voran {

// Minimal version: elastic and quasi-elastic events are not built yet: event calls fail with irej
// 1, the driver's failure path.
void wkt_qelast(int iproc, int, int, int& irej) {
  if (iproc == 2 || iproc == 3) irej = 1;
}

} // namespace voran
