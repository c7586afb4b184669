// Transverse momenta of soft partons: shapes and slopes matched to the hard spectrum at the
// cut-off.
#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: the initialisation (-1) leaves the matched slopes and shapes of record point3
// as they are and the end of run (-2) does nothing; drawing soft transverse momenta (0 or more
// partons) stops naming the routine until the soft-parton sampler of the partons-and-strings
// part replaces it.
void wkt_softpt(int isoft, double ptcut, double ptmax, const double* xv, const int* iv,
                double* ptsof) {
  (void)ptcut, (void)ptmax, (void)xv, (void)iv, (void)ptsof;
  if (isoft == -1 || isoft == -2) return;
  if (poinou.lpri > 4)
    rt::write(poinou.lo, "(1X,A,I6)", "WKT_SOFTPT: soft transverse momenta not available, mode",
              isoft);
  wkt_fatal("WKT_SOFTPT: soft transverse momenta not available");
}

} // namespace voran
