// Point-like density of a quark in a photon.
#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: the point-like photon density is not linked here; a call stops naming the
// routine until the parton-density code replaces it.
void wkt_qpmpdf(int iq, double x, double scale2, double ptref, double pvirt, double& fxp) {
  (void)x, (void)scale2, (void)ptref, (void)pvirt;
  fxp = 0.0;
  if (poinou.lpri > 4)
    rt::write(poinou.lo, "(1X,A,I3)", "WKT_QPMPDF: point-like density not available, flavour", iq);
  wkt_fatal("WKT_QPMPDF: point-like density not available");
}

} // namespace voran
