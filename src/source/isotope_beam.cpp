#include "source/isotope_beam.hpp"

#include "numerics/flabrt.hpp"
#include "records/rdcycm.hpp"
#include "run/random.hpp"

namespace voran {

double rntirr([[maybe_unused]] double tdummy) {
  const Rdcycm& r = rdcycm;
  const int n = r.nirrdt;
  if (n < 1) return 0.0;
  if (n > Rdcycm::mxirrd) flabrt("RNTIRR", "IRRADIATION INTERVALS BEYOND THE PROFILE TABLE");
  const double w = flrndm() * r.cirrdt(n);
  // The cumulative beam never decreases (intensities are not negative), so the first interval
  // that ends with more beam than w is found by bisection: cirrdt(lo - 1) <= w < cirrdt(hi).
  if (!(w < r.cirrdt(n))) return w; // a profile that delivers no beam: w is 0
  int lo = 1, hi = n;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (w < r.cirrdt(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  // cirrdt(lo - 1) <= w < cirrdt(lo), so the interval delivers beam and the divisor is positive.
  return r.tirrdt(lo - 1) + (w - r.cirrdt(lo - 1)) * (r.tirrdt(lo) - r.tirrdt(lo - 1)) /
                                (r.cirrdt(lo) - r.cirrdt(lo - 1));
}

} // namespace voran
