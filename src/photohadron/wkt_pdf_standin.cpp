// Parton densities of one side of the collision.
#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: the density dispatcher is not linked here; a call stops naming the routine
// until the parton-density dispatcher replaces it.
void wkt_pdf(int npar, double x, double scale2, double p2vir, PdArray& pd) {
  (void)x, (void)scale2, (void)p2vir;
  pd.fill(0.0);
  if (poinou.lpri > 4)
    rt::write(poinou.lo, "(1X,A,I3)", "WKT_PDF: parton densities not available, side", npar);
  wkt_fatal("WKT_PDF: parton densities not available");
}

} // namespace voran
