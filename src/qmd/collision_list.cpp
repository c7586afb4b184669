// The collision list of the cluster being evolved: rebuilt from all member pairs at the start
// of its collision search in each step, repaired for the two changed particles after each
// executed event.
#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"

namespace voran {

namespace {

// Collision test mode: later closest approaches too when the cascade switch is off and asked.
int collision_mode() { return (!nlist2.switch_(23) && parmbl.ida(57) == 1) ? 1 : 0; }

// Appends (i1, i2) at thit with cross section sig; false after the storage-limit stop.
bool append(int i1, int i2, float thit, float sig, bool count, const char* overflow) {
  Cbk& c = cbk;
  ++c.nument;
  if (c.nument > ncolmx) {
    c.nument = ncolmx;
    errex(overflow);
    return false;
  }
  c.i1c(c.nument) = i1;
  c.i2c(c.nument) = i2;
  c.ctime(c.nument) = thit;
  c.csig(c.nument) = sig;
  if (count) {
    ++bl1.idud(1, bl1.issn(i1));
    ++bl1.idud(1, bl1.issn(i2));
  }
  return true;
}

bool first_coload = true, first_cupdat = true;

} // namespace

void coload() {
  if (first_coload) {
    first_coload = false;
    qmd_version_report("coload -- collision array rebuild             ",
                       "version   devo 2.2 -- 28-oct-95  ");
  }
  const int iorig = collision_mode();
  Bl1& b = bl1;
  Cbk& c = cbk;
  const int k = b.kclst;
  const int ntotal = parmbl.ida(11) == 1 ? b.nrbar(k) : b.nrbar(k) + b.nrmes(k);
  const int off = b.iofset;
  c.nument = 0;
  float srt = 0, sig = 0, sigel = 0, thit = 0;
  constexpr const char* kFull = "coload, collision storage exceeded";
  if (parmbl.ida(34) != 2) {
    for (int i1 = off + 1; i1 <= off + ntotal; ++i1)
      for (int i2 = i1 + 1; i2 <= off + ntotal; ++i2)
        if (hit(iorig, i1, i2, srt, sig, sigel, thit)) {
          if (!append(i1, i2, thit, sig, true, kFull)) return;
        } else if (resampling.lresamp) {
          return;
        }
    return;
  }
  // One collision per particle: the target as a continuous medium first, then the members.
  for (int i = off + 1; i <= off + ntotal; ++i) b.prop(i) = false;
  const int n1 = nlist2.n1, nt = b.nt;
  auto skipped = [&](int i) {
    const int sn = b.issn(i);
    return b.prop(i) || (sn > n1 && sn <= nt && b.nclcnt(sn) == 0);
  };
  for (int i1 = off + 1; i1 <= off + ntotal; ++i1) {
    if (skipped(i1)) continue;
    int i2 = 0, iclyes = 0;
    hit34(iorig, i1, i2, sig, thit, iclyes);
    if (resampling.lresamp) return;
    if (iclyes == 1) {
      if (!append(i1, i2, thit, sig, false, kFull)) return;
      b.prop(i1) = b.prop(i2) = true;
      continue;
    }
    for (int j = i1 + 1; j <= off + ntotal; ++j) {
      if (skipped(j)) continue;
      if (hit(iorig, i1, j, srt, sig, sigel, thit)) {
        if (!append(i1, j, thit, sig, false, kFull)) return;
        b.prop(i1) = b.prop(j) = true;
        break;
      }
      if (resampling.lresamp) return;
    }
  }
}

void cupdat(int i1, int i2) {
  if (first_cupdat) {
    first_cupdat = false;
    qmd_version_report("c u p d a t  -- collision update              ",
                       "version   devo 2.2  -- 28-oct-95 ");
  }
  Bl1& b = bl1;
  Cbk& c = cbk;
  // Compaction: drop the entries of the changed particles and the inactive ones, in order.
  int kept = 0;
  for (int k = 1; k <= c.nument; ++k) {
    const int a = c.i1c(k), z = c.i2c(k);
    if (a <= 0) continue;
    const bool changed = (i1 > 0 && (a == i1 || z == i1)) || (i2 > 0 && (a == i2 || z == i2));
    if (changed) {
      --b.idud(1, b.issn(a));
      --b.idud(1, b.issn(z));
      continue;
    }
    ++kept;
    if (kept != k) {
      c.i1c(kept) = a;
      c.i2c(kept) = z;
      c.ctime(kept) = c.ctime(k);
      c.csig(kept) = c.csig(k);
    }
  }
  c.nument = kept;
  if (b.ifndnx == 1 || parmbl.ida(34) == 2) return;
  const int iorig = collision_mode();
  const int off = b.iofset, last = off + b.ntclst;
  const bool baryons_only = parmbl.ida(11) == 1;
  float srt = 0, sig = 0, sigel = 0, thit = 0;
  constexpr const char* kFull = "cupdat, collision storage exceeded";
  auto search = [&](int ic, int other) {
    if (ic <= 0 || (baryons_only && ic > last)) return true;
    for (int i3 = off + 1; i3 <= last; ++i3) {
      if (i3 == ic || i3 == other) continue;
      if (hit(iorig, ic, i3, srt, sig, sigel, thit)) {
        if (!append(ic, i3, thit, sig, true, kFull)) return false;
      } else if (resampling.lresamp) {
        return false;
      }
    }
    return true;
  };
  if (!search(i1, 0)) return;
  search(i2, i1);
}

} // namespace voran
