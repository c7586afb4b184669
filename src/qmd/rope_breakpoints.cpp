// Break points of a colour rope, sampled as a Poisson process over the space-time diamond that
// the rope's ends sweep in one yo-yo period and ranked by proper time, and the sharing of
// light-cone momenta between two hadrons on their mass shells.
#include <algorithm>
#include <cmath>

#include "qmd/qmd_ropes.hpp"
#include "qmd/qmd_run.hpp"
#include "records/qmdrun.hpp"
#include "records/ropes.hpp"
#include "runtime/io.hpp"

namespace voran {

void bplist(int ipmx, int iqmx, float emtube, float emtrue, float atrel) {
  Ptubeb& t = ptubeb;
  Ropblk& rb = ropblk;
  Bplibk& bp = bplibk;
  const Iounits& io = iounits;
  const float len = 0.25f * static_cast<float>(ipmx + iqmx) * emtrue / std::abs(t.emqcns) + 5;
  const int libmx = std::min(350, static_cast<int>(std::lround(len)));
  if (ipmx > 16) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", ipmx, "too large field strength in bplist");
    ipmx = 16;
  }
  if (iqmx > 16) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", iqmx, "too large field strength in bplist");
    iqmx = 16;
  }
  bp.libpmx = 0;
  t.dndx4m = rope_break_weight(ipmx, iqmx);
  t.atrmax = atrel;
  const float wid = 1.84f * t.dndx4m * atrel * emtube / t.tnsmax;
  const float period = emtube / t.tnsmax;
  float tt = 0;
  // Every time step advances by a positive amount: the loop ends at the period or the list end.
  while (bp.libpmx < libmx) {
    tt -= std::log(std::max(1e-10f, ranf(0))) / wid;
    if (tt > period) break;
    const float extens = tt <= 0.5f * period ? 2 * tt : 2 * (period - tt);
    const float zrand = ranf(0);
    if (zrand >= extens / period) continue;
    const float z = zrand * period - 0.5f * extens;
    bp.libpmx += 1;
    rb.equark(1, bp.libpmx) = tt + z;
    rb.equark(2, bp.libpmx) = (tt - z) * (tt + z);
  }
  const int n = bp.libpmx;
  if (n == 0) return;
  // Rank by proper time; of two equal values the later-sampled point ranks lower.
  // The proper time travels with the point through the sort (the same comparisons in the same
  // order as on the indices).
  struct Key {
    float e;
    int i;
  };
  static Key order[mxbrop + 1];
  for (int i = 1; i <= n; ++i) order[i] = Key{rb.equark(2, i), i};
  std::sort(order + 1, order + n + 1,
            [](const Key& a, const Key& b) { return a.e < b.e || (a.e == b.e && a.i > b.i); });
  for (int r = 1; r <= n; ++r) rb.lord(2, order[r].i) = r;
  int sum = 0;
  bool bad = false;
  for (int i = 1; i <= n; ++i) {
    const int r = rb.lord(2, i);
    sum += r;
    if (r < 1 || r > n) {
      bad = true;
      continue;
    }
    rb.lord(1, r) = i;
  }
  if (bad) errex("bplist:ord problem");
  if (sum != n * (n + 1) / 2) errex("bplist 82:ord problem");
  for (int r = 1; r <= n; ++r) {
    const int i = rb.lord(1, r);
    if (i < 1 || i > n) continue;
    bp.bpli(1, r) = rb.equark(1, i);
    bp.bpli(2, r) = rb.equark(1, i) != 0 ? rb.equark(2, i) / rb.equark(1, i) : 0;
  }
}

void newlcp(float ppavl, float pmavl, float em1t, float em2t, float& p1pl, float& p1mi, float& p2pl,
            float& p2mi, int jt) {
  const Iounits& io = iounits;
  const float m1sq = em1t * em1t, m2sq = em2t * em2t;
  const double pp = ppavl, pm = pmavl;
  const double a = 0.5 * (pp * pm - m2sq + m1sq) / pp;
  const double c = -static_cast<double>(m1sq) * pm / pp;
  const double root = std::sqrt(std::max(0.0, a * a + c));
  const double q1mi = jt == 1 ? a - root : a + root;
  const double q2mi = pm - q1mi;
  p1mi = static_cast<float>(q1mi);
  p1pl = q1mi != 0 ? static_cast<float>(m1sq / q1mi) : 0.0f;
  p2mi = static_cast<float>(q2mi);
  p2pl = q2mi != 0 ? static_cast<float>(m2sq / q2mi) : 0.0f;
  const float sp = p1pl + p2pl, sm = p1mi + p2mi;
  if ((std::abs(sp / ppavl - 1) > 0.001f || std::abs(sm / pmavl - 1) > 0.001f) && io.ioflag) {
    rt::write_l(io.iou, "-8- newlcp no p conservation");
    rt::write_l(io.iou, "-8- p1/2+/-=", p1pl, p1mi, p2pl, p2mi);
    rt::write_l(io.iou, "-8-", ppavl, sp, pmavl, sm);
  }
  if (p1pl < 0 || p1mi < 0 || p2pl < 0 || p2mi < 0) {
    if (io.ioflag) rt::write_l(io.iou, "-8- p1/2+/-=", p1pl, p1mi, p2pl, p2mi);
    errex("newlcp:wrong lc momenta ????");
  }
}

} // namespace voran
