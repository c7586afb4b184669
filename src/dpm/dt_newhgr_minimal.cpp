// Booking of histograms.
#include "dpm/dpm_events.hpp"

namespace voran {

// Minimal version: the generator's histograms are not built yet, so none can be booked (-1);
// the booking routine replaces this one.
void dt_newhgr(double /*xlim1*/, double /*xlim2*/, double /*xlim3*/, const double* /*xlimb*/,
               int /*ibin*/, int& irefn) {
  irefn = -1;
}

} // namespace voran
