// Reduced-memory binnings: instead of one accumulator per cell, a list of at most narmbn
// (cell number, value) entries in the storage pool.  A contribution is added to a recent entry
// of its cell or appended; the list is compressed (entries of the same cell merged) when it
// fills up.
#include <algorithm>
#include <vector>

#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "scoring/binning.hpp"

namespace voran {

namespace {

constexpr int kLookBack = 50; // entries searched before the newest one

// Work space of the merge, kept between merges so that it is allocated once per size.
struct MergeSpace {
  std::vector<int> cell, order, leader, dups, slot;
  std::vector<double> value;
};
MergeSpace ws;

} // namespace

int merge_reduced_list(int nb, bool report_counts) {
  Usrbn& b = usrbn;
  const long kb = b.kbusbn(nb), ka = b.kausbn(nb);
  const bool single = b.lsngbn(nb);
  const int n = b.nusdbn(nb);
  auto get = [&](int i) { return single ? double(blnkcm.fget(kb + i)) : blnkcm.dget(kb + i); };
  auto put = [&](int i, double v) {
    if (single)
      blnkcm.fset(kb + i, static_cast<float>(v));
    else
      blnkcm.dset(kb + i, v);
  };
  ws.cell.resize(n);
  ws.value.resize(n);
  ws.order.resize(n);
  ws.leader.resize(n);
  ws.dups.assign(n, 0);
  ws.slot.resize(n);
  for (int i = 0; i < n; ++i) {
    ws.cell[i] = blnkcm.iget(ka + i);
    ws.value[i] = get(i);
    ws.order[i] = i;
  }
  // Entries grouped by cell, in list order within a cell: the first of each group collects the
  // others, as a pairwise merge from the front of the list would.
  std::stable_sort(ws.order.begin(), ws.order.end(),
                   [](int x, int y) { return ws.cell[x] < ws.cell[y]; });
  for (int k = 0; k < n; ++k) {
    const int i = ws.order[k];
    const bool first = k == 0 || ws.cell[ws.order[k - 1]] != ws.cell[i];
    ws.leader[i] = first ? i : ws.leader[ws.order[k - 1]];
    if (!first) ++ws.dups[ws.leader[i]];
  }
  // Entries that cannot come from positive contributions are reported with the list size at
  // the moment the merge reaches them (the duplicates of earlier cells already removed).
  int jj = 0, removed = 0;
  for (int i = 0; i < n; ++i) {
    if (ws.leader[i] != i) continue;
    ++jj;
    if (ws.cell[i] <= 0 || ws.value[i] <= 0) {
      constexpr std::string_view problem = " *** Problem with reduced memory binning";
      for (int unit : {iounit::lunout, iounit::lunerr}) {
        if (report_counts)
          rt::write(unit, "(A,I10,1P,G20.12,0P,4I10)", problem, ws.cell[i], ws.value[i], n, jj,
                    n - removed, nb);
        else
          rt::write(unit, "(A,I10,1P,G20.12)", problem, ws.cell[i], ws.value[i]);
      }
    }
    removed += ws.dups[i];
  }
  // Compaction in list order, each duplicate added to its cell's first entry in turn.
  int out = 0;
  for (int i = 0; i < n; ++i) {
    if (ws.leader[i] == i) {
      ws.slot[i] = out;
      blnkcm.iset(ka + out, ws.cell[i]);
      put(out, ws.value[i]);
      ++out;
    } else {
      const int s = ws.slot[ws.leader[i]];
      put(s, get(s) + ws.value[i]);
    }
  }
  for (int i = out; i < n; ++i) {
    blnkcm.iset(ka + i, 0);
    put(i, 0.0);
  }
  b.nusdbn(nb) = out;
  return n;
}

void ubrmsm(int nb, int iaddr, double amount) {
  if (amount == 0) return;
  Usrbn& b = usrbn;
  const long kb = b.kbusbn(nb), ka = b.kausbn(nb);
  const int cell = iaddr - b.kbusbn(nb) + 1;
  const int narm = b.narmbn(nb);
  const int nusd = b.nusdbn(nb);
  const double f = narm > 0 ? double(nusd) / narm : 1.0;

  // Successive contributions along a track hit the same or recently hit cells.
  for (int i = nusd; i >= std::max(nusd - kLookBack, 1); --i) {
    if (blnkcm.iget(ka + i - 1) != cell) continue;
    if (b.lsngbn(nb))
      blnkcm.fset(kb + i - 1, static_cast<float>(double(blnkcm.fget(kb + i - 1)) + amount));
    else
      blnkcm.dset(kb + i - 1, blnkcm.dget(kb + i - 1) + amount);
    return;
  }

  // Compress when full, or when the fill fraction passes 0.8, 0.9 or 1.0 and enough appends
  // were made since the last compression.
  int m = 1;
  if (f > 0.8) {
    const int r = narm <= 1999 ? 1000 : (narm <= 19999 ? 10000 : 100000);
    m = rt::mod(rt::nint(f * r), r / 10);
  }
  if (nusd >= narm || (m == 0 && ubrsav.icmpss(nb) <= 0)) {
    ubrsav.icmpss(nb) = narm / 50 + 30;
    const int before = merge_reduced_list(nb);
    rt::write(iounit::lunerr, "(A,I5,3I10,A)", " *** Binning ", nb, before, b.nusdbn(nb), narm,
              " successfully compressed ***");
  } else {
    --ubrsav.icmpss(nb);
  }

  const int i = ++b.nusdbn(nb);
  if (i > narm) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write(unit, "(A,I5,I9)", " *** Maximum allocated bins exceeded for binning n. ", nb,
                narm);
    flabrt("UBRMSM", "NARMBN EXCEEDED");
  }
  blnkcm.iset(ka + i - 1, cell);
  if (b.lsngbn(nb))
    blnkcm.fset(kb + i - 1, static_cast<float>(amount));
  else
    blnkcm.dset(kb + i - 1, amount);
}

void ubchck(int ixyz, int iubn) {
  const long first = usrbn.kbusbn(iubn);
  const long ncell = long(usrbn.nxbin(iubn)) * usrbn.nybin(iubn) * usrbn.nzbin(iubn);
  if (ixyz < first) flabrt("UBCHCK", " IXYZ-0");
  if (ixyz >= first + ncell) flabrt("UBCHCK", " IXYZ-1");
}

} // namespace voran
