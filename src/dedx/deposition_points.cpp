// Positions of explicit energy-deposition points along the recorded track of a step.
//
// The cumulative lengths of the track segments are built at the first sub-step; the points of
// each sub-step get sorted uniform fractions of the sub-step, so that one forward sweep over
// the segments finds them all, and the sweep goes on from where it stopped at the next
// sub-step of the same step.
#include "dedx/deposition_points.hpp"

#include <algorithm>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/alldlt.hpp"
#include "records/dimpar.hpp"
#include "records/trackr.hpp"
#include "runtime/array.hpp"

namespace voran {

namespace {

rt::FArray<double, rt::Dim{0, dimpar::mxtrck}> cumttr{}; // path length up to each segment end
double crvcrr = 1;                                       // step length over recorded path length
int nstart = 1;                                          // segment where the search goes on
double rndvec[Alldlt::mxalld];

} // namespace

void cmpips(int nalld0, double stepid, double steptt, double step) {
  const Trackr& t = trackr;
  Alldlt& a = alldlt;
  if (steptt < 1e-30) {
    nstart = 1;
    cumttr(0) = 0;
    for (int i = 1; i <= t.ntrack; ++i) cumttr(i) = cumttr(i - 1) + t.ttrack(i);
    crvcrr = t.ntrack >= 1 && cumttr(t.ntrack) > 0 ? step / cumttr(t.ntrack) : 1.0;
  }
  const int n = std::min(a.nalldl, Alldlt::mxalld) - nalld0;
  if (n < 1) return;
  flrnlp(rndvec, n);
  std::sort(rndvec, rndvec + n);
  int j = nstart;
  for (int i = 0; i < n; ++i) {
    const double s = (rndvec[i] * stepid + steptt) / crvcrr;
    while (j <= t.ntrack && !(cumttr(j) > s)) ++j;
    // A point at the very end of the step, beyond the last segment by rounding only.
    if (j > t.ntrack && t.ntrack >= 1 && s <= cumttr(t.ntrack) * (1 + 1e-10)) j = t.ntrack;
    if (j > t.ntrack) flabrt("CMPIPS", "3000-CONTINUE");
    nstart = j;
    const double rho = std::min((s - cumttr(j - 1)) / t.ttrack(j), 1.0);
    if (rho < 0 || rho > 1) flabrt("CMPIPS", "INVALID REDUC");
    const int k = nalld0 + i + 1;
    a.xalldl(k) = t.xtrack(j - 1) + rho * (t.xtrack(j) - t.xtrack(j - 1));
    a.yalldl(k) = t.ytrack(j - 1) + rho * (t.ytrack(j) - t.ytrack(j - 1));
    a.zalldl(k) = t.ztrack(j - 1) + rho * (t.ztrack(j) - t.ztrack(j - 1));
  }
}

void cmscio([[maybe_unused]] int nalld0, [[maybe_unused]] int mmat) {}

} // namespace voran
