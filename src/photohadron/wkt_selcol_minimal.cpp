// Colour-label bookkeeping of the generator's partons.
#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
struct ColourLabels {
  int method = 0;
  int largest = 0;
  int counter = 0;
};
ColourLabels labels;
} // namespace

// Minimal version: only the set-up mode (-1) is built, which stores the method and the largest
// label number and keeps the running counter; any other mode stops naming the routine until the
// event core's colour bookkeeping replaces it.
void wkt_selcol(int ico1, int ico2, int& icoa1, int& icoa2, int& icob1, int& icob2, int imode) {
  (void)icoa1, (void)icoa2, (void)icob1, (void)icob2;
  if (imode == -1) {
    labels.method = ico1;
    labels.largest = ico2;
    return;
  }
  if (poinou.lpri > 4)
    rt::write(poinou.lo, "(1X,A,I4)", "WKT_SELCOL: colour labels not available, mode", imode);
  wkt_fatal("WKT_SELCOL: colour labels not available");
}

} // namespace voran
