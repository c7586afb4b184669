// The generator's histogram store. Fills of one event are collected in a scratch store; when the
// event changes each bin that received entries contributes one sample (the event's weight sum in
// that bin) to the accumulated sums, so means and errors are over events, not over single fills.
#include "dpm/histograms.hpp"

#include <cmath>
#include <cstdlib>

#include "dpm/dpm_events.hpp"
#include "records/dthis.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

struct StoreState {
  bool lstart = true; // next booking is the first of the run
  int ncevt = 1;      // event number of the last fill
  int nflush = 0;     // closes of the current event
};
StoreState store;

bool print() { return dtqvza.lpri > 4; }

void warn_skipped(int slot) {
  if (print()) rt::write(dtqvza.lout, "(21X,'histogram',I3,' skipped!')", slot);
}

} // namespace

void dt_histograms_reset() { store = StoreState{}; }

int dt_evthis_count() { return store.nflush; }

void dt_newhgr(double xlim1, double xlim2, double xlim3, const double* xlimb, int ibin,
               int& irefn) {
  Dthis1& h = dthis1;
  Dthis2& t = dthis2;
  const int lout = dtqvza.lout;
  if (store.lstart || ibin == -1) {
    h.ihisl = 0;
    store.lstart = false;
    if (ibin == -1) return;
  }
  const int slot = h.ihisl + 1;
  if (slot > dthis_maxhis) {
    if (print())
      rt::write(lout,
                "(1X,'NEWHGR:   warning!  number of histograms (',I4,') exceeds array size (',I4,"
                "')',/,21X,'histogram',I3,' skipped!')",
                slot, dthis_maxhis, slot);
    irefn = -1;
    return;
  }
  irefn = slot;
  int nb = std::abs(ibin);
  if (nb > dthis_maxpos - 1) {
    if (print())
      rt::write(lout,
                "(1X,'NEWHGR:   warning!  number of bins (',I3,') exceeds array size (',I3,')',/,"
                "21X,'and will be reset to ',I3)",
                ibin, dthis_maxpos, dthis_maxpos - 1);
    nb = dthis_maxpos - 1;
  }
  if (nb == 0) {
    if (print())
      rt::write(lout, "(1X,'NEWHGR:   warning!  inconsistent number of bins (',I3,')')", ibin);
    warn_skipped(slot);
    irefn = -1;
    return;
  }
  h.ibins(slot) = nb;
  for (int k = 1; k <= dthis_maxpos; ++k) {
    for (int c = 1; c <= 7; ++c) h.hist(c, slot, k) = 0.0;
    for (int c = 1; c <= 3; ++c) t.tmphis(c, slot, k) = 0.0;
  }
  h.dentry(1, slot) = h.dentry(2, slot) = 0.0;
  h.overf(slot) = h.underf(slot) = 0.0;
  t.tmpufl(slot) = t.tmpofl(slot) = 0.0;

  auto bad_range = [&](const char* what) {
    if (print())
      rt::write(lout, "(1X,'NEWHGR:   warning!  ',A,/,21X,'(XLIM1,XLIM2 = ',2E11.4,')')", what,
                xlim1, xlim2);
    irefn = -1;
  };
  if (xlim3 > 0.0) {
    for (int k = 1; k <= nb + 1; ++k) h.hist(1, slot, k) = xlim1 + (k - 1) * xlim3;
    h.iswi(slot) = 1;
  } else if (xlim3 == 0.0) {
    double lower = 0.0, upper = 0.0;
    if (ibin > 0) {
      if (xlim1 >= xlim2) return bad_range("inconsistent x-range");
      lower = xlim1;
      upper = xlim2;
      h.iswi(slot) = 1;
    } else {
      if (xlim1 <= 0.0 || xlim2 <= 0.0) return bad_range("inconsistent log. binning");
      if (xlim1 >= xlim2) return bad_range("inconsistent x-range");
      lower = std::log10(xlim1);
      upper = std::log10(xlim2);
      h.iswi(slot) = 3;
    }
    const double width = std::abs(upper - lower) / nb;
    for (int k = 1; k <= nb + 1; ++k) h.hist(1, slot, k) = lower + (k - 1) * width;
  } else {
    // User edges; on a logarithmic axis they must be positive to take their logarithm.
    for (int k = 1; k <= nb + 1; ++k) {
      if (ibin > 0) {
        h.hist(1, slot, k) = xlimb[k - 1];
      } else {
        if (!(xlimb[k - 1] > 0.0)) return bad_range("inconsistent log. binning");
        h.hist(1, slot, k) = std::log10(xlimb[k - 1]);
      }
    }
    h.iswi(slot) = ibin > 0 ? 2 : 4;
  }
  h.ihisl = slot;
}

void dt_filhgr(double xi, double yi, int ihis, int nevt) {
  if (nevt != store.ncevt || nevt < 0) {
    dt_evthis(0);
    store.ncevt = nevt;
  }
  Dthis1& h = dthis1;
  Dthis2& t = dthis2;
  if (ihis < 1 || ihis > h.ihisl) return;
  const int type = h.iswi(ihis);
  const int n = h.ibins(ihis);
  const bool logx = type == 3 || type == 4;
  // A non-positive value has no place on a logarithmic axis: it is an underflow.
  if (logx && !(xi > 0.0)) {
    t.tmpufl(ihis) += 1.0;
    return;
  }
  const double v = logx ? std::log10(xi) : xi;
  const double e1 = h.hist(1, ihis, 1);
  int bin = 0;
  if (!(v >= e1)) {
    t.tmpufl(ihis) += 1.0;
    return;
  }
  if (type == 1 || type == 3) {
    double width = std::abs(h.hist(1, ihis, 2) - e1);
    if (width < 1e-10) width = 1e-10;
    const double q = (v - e1) / width;
    if (q >= n) { // trunc(q) + 1 > n
      t.tmpofl(ihis) += 1.0;
      return;
    }
    bin = static_cast<int>(q) + 1;
  } else {
    if (v > h.hist(1, ihis, n + 1)) {
      t.tmpofl(ihis) += 1.0;
      return;
    }
    int low = 0, high = n + 1;
    while (high - low != 1) {
      const int mid = (low + high) / 2;
      if (v <= h.hist(1, ihis, mid))
        high = mid;
      else
        low = mid;
    }
    bin = low;
    if (bin < 1) { // on the lowest edge
      t.tmpufl(ihis) += 1.0;
      return;
    }
  }
  t.tmphis(1, ihis, bin) += 1.0;
  t.tmphis(2, ihis, bin) += xi;
  t.tmphis(3, ihis, bin) += yi;
}

void dt_evthis(int /*nevt*/) {
  ++store.nflush;
  Dthis1& h = dthis1;
  Dthis2& t = dthis2;
  for (int i = 1; i <= h.ihisl; ++i) {
    bool moved = false;
    for (int k = 1; k <= h.ibins(i); ++k) {
      const double c = t.tmphis(1, i, k);
      if (!(c > 0.0)) continue;
      const double w = t.tmphis(3, i, k);
      const double m = t.tmphis(2, i, k) / c;
      h.hist(2, i, k) += 1.0;
      h.hist(7, i, k) += c;
      h.dentry(2, i) += c;
      h.hist(3, i, k) += m * w;
      h.hist(4, i, k) += m * m * w;
      h.hist(5, i, k) += w;
      h.hist(6, i, k) += w * w;
      t.tmphis(1, i, k) = t.tmphis(2, i, k) = t.tmphis(3, i, k) = 0.0;
      moved = true;
    }
    if (moved)
      h.dentry(1, i) += 1.0;
    else if (t.tmpufl(i) > 0.0)
      h.underf(i) += 1.0;
    else if (t.tmpofl(i) > 0.0)
      h.overf(i) += 1.0;
    // Each event counts once: pending under- and overflows do not carry into the next event.
    t.tmpufl(i) = t.tmpofl(i) = 0.0;
  }
}

void dt_getbin(int ihis, int ibin, int kevt, int norm, double& xlow, double& xhi, double& xmean,
               double& ymean, double& yerr) {
  const Dthis1& h = dthis1;
  const int k = ibin;
  xlow = h.hist(1, ihis, k);
  xhi = h.hist(1, ihis, k + 1);
  if (h.iswi(ihis) == 3 || h.iswi(ihis) == 4) {
    xlow = std::pow(10.0, xlow);
    xhi = std::pow(10.0, xhi);
  }
  double cnt = kevt, d = std::abs(xhi - xlow);
  switch (norm) {
  case 0: // no further normalisation
    cnt = 1.0;
    d = 1.0;
    break;
  case 2:
    cnt = h.dentry(1, ihis);
    d = xhi - xlow;
    break;
  case 3:
    cnt = h.hist(2, ihis, k);
    d = 1.0;
    break;
  case 4: d = xhi * xhi - xlow * xlow; break;
  case 5:
    // A zero edge has no logarithm; such a bin is not divided by a width.
    d = (xlow != 0.0 && xhi != 0.0) ? std::log(std::abs(xhi)) - std::log(std::abs(xlow)) : 1.0;
    break;
  case 6: d = 1.0; break;
  case 7:
    cnt = h.hist(7, ihis, k);
    d = 1.0;
    break;
  case 8:
    cnt = h.dentry(2, ihis);
    d = xhi - xlow;
    break;
  default: break;
  }
  const double nn = cnt < 1.0 ? 1.0 : std::trunc(cnt);
  if (std::abs(d) < 1e-35) d = 1.0;
  ymean = h.hist(5, ihis, k) / d / nn;
  const double q = h.hist(6, ihis, k) / (d * d) / nn;
  yerr = std::sqrt(std::abs(q - ymean * ymean)) / std::sqrt(nn);
  double s = h.hist(5, ihis, k);
  if (std::abs(s) < 1e-35) s = 1.0;
  xmean = h.hist(3, ihis, k) / s;
  if (xmean == 0.0) xmean = xlow;
}

} // namespace voran
