#include "source/isotope_beam.hpp"

#include "nuclear/heavy_ions.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "runtime/io.hpp"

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

void stisbm(int iares, int izres, int iisres) {
  if (!beamcm.lrdbea) flabrt("STISBM", ".NOT.LRDBEA");
  Qvzstk& s = qvzstk;
  const int t = s.npqvza;
  s.lraddc(t) = true;
  s.iloqvz(t) = 100 * iares + 100000 * izres + 10000000 * iisres;
  int k = 0, jspin = 0, jpar = 0;
  double t12 = 0, excess = 0;
  ismrch(iares, izres, iisres, k, t12, excess, jspin, jpar);
  if (k >= 1) {
    s.igroup(t) = -k;
    s.tkeqvz(t) = -t12;
    s.pmoqvz(t) = 0.001 * excess;
    if (rdcycm.lardcy) s.agestk(t) += rntirr();
    return;
  }
  for (const int lu : {iounit::lunout, iounit::lunerr}) {
    rt::write(lu,
              "(/,2X,' Unknown isotope requested as beam: A ',I3,'  Z ',I3,'  m ',I3,"
              "' execution terminated',/)",
              iares, izres, iisres);
  }
  flabrt("STISBM", "UNKNOWN ISOTOPE");
}

} // namespace voran
