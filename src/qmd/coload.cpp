// Build of the collision list of the cluster being evolved from all member pairs at the start of
// its collision search in each step (alone in its object file, so that tests of the time
// evolution link a scripted list).
#include "qmd/collision_list_detail.hpp"
#include "qmd/qmd_collide.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"

namespace voran {

using collision_list::append;
using collision_list::collision_mode;

void coload() {
  if (qmdfirst.coload) {
    qmdfirst.coload = false;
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
      if (!hit_scan(iorig, i1, i1 + 1, off + ntotal, 0, true, kFull)) return;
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

} // namespace voran
