// Body tracer: the interval of distances over which the current ray is inside one body of the
// combinatorial geometry, the surfaces it enters and leaves through, and how far its start lies
// from the body's surface.
//
// The ray is (sb, ub) of comlat, the distance where the caller stands along it is dist of parem.
// Results: rin, rout, lri, lro, loop, itype of parem (and nbo, negated when a concave quadric is
// handed back in complemented form), bnnear of cmnear; ldnear of cmnear is cleared by the bodies
// that give no nearest-surface distance.  A start inside the body gives rin <= 0; an unbounded
// exit gives rout = pinf; a miss ends with rin > rout and rout = -pinf (a concave quadric aside).
// Each body keeps the result of its last trace, stamped with kloop, so that a body shared by
// several zones is traced once per ray.
#pragma once
#include "geometry/geometry_area.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/parem.hpp"

namespace voran {

// The trace of a body not yet traced on the current ray (qvzagg's slow path, with loop and
// itype of parem already set).
void qvzagg_fresh(int locat, const PoolInts& ma, const PoolDoubles& fpd);
// A cached interval given back reversed: the complemented concave quadric, or a stop.
[[gnu::cold]] void qvzagg_cached_concave(int itype, double dstps);

// Deferred traces.  A zone search may know, from a body's extent alone, that the point under
// test lies outside the body: its trace is then not needed to reject the zone.  The body is
// stamped as traced on the current ray, its entry-surface word marked kDeferredTrace and its
// exit-surface word pointing to the ray and the distance it would have been traced from; the
// trace is done when the body's cached result is first asked for (or the pool is shown), from
// that same ray and distance, so that the cache ends up exactly as a trace at the time of the
// deferral would have left it.
inline constexpr int kDeferredTrace = -2000000001;
// Zone searches may defer traces; off, every zone test traces its bodies (the reference the
// deferral is checked against).
inline bool qvzagg_deferral = true;
// Records the deferral of the body at ma(locat): traced from distance dist along the ray
// (s, u) in its frame, with nearest-surface distances wanted or not (ldnear).
// Returns the index of the ray in the table of deferred rays.
int qvzagg_defer(int locat, const PoolInts& ma, const double* s, const double* u, double dist,
                 bool ldnear);
// Changes whenever the table of deferred rays starts again (its indices are then void).
inline int qvzagg_deferred_epoch_count = 0;
inline int qvzagg_deferred_epoch() { return qvzagg_deferred_epoch_count; }
// Records the deferral of the body at ma(locat) on the ray of index `ray` that qvzagg_defer
// gave in the current epoch.
inline void qvzagg_defer_on(int locat, const PoolInts& ma, int ray) {
  ma.set(locat + 1, parem.kloop);
  ma.set(locat + 3, kDeferredTrace);
  ma.set(locat + 4, ray);
}
// Does the deferred trace of the body at ma(locat) into its cache words.
void qvzagg_materialize(int locat, const PoolInts& ma, const PoolDoubles& fpd);
// Does every deferred trace still pending (before the pool words are shown or moved).
void qvzagg_flush_deferred();

// Traces the body whose eight-word record starts at ma(locat); fpd holds the real blocks.  The
// result cached for the current ray is handed back in line (forced, so that the bounds checks
// of the checked build do not push it out of line); a fresh trace is called.
[[gnu::always_inline]] inline void qvzagg(int locat, const PoolInts& ma, const PoolDoubles& fpd) {
  Parem& pm = parem;
  // Positions held as long, so that the constant offsets fold into the addressing.
  // The record's words 1 to 7 and the cache words k - 1 .. k + 1 are checked once each.
  const long at = locat;
  ma.check_range(at + 1, at + 7);
  const int loop = ma.get_in_range(at + 1);
  const int itype = ma.get_in_range(at + 2);
  pm.loop = loop;
  pm.itype = itype;
  if (loop != pm.kloop) {
    qvzagg_fresh(locat, ma, fpd);
    return;
  }
  if (ma.get_in_range(at + 3) == kDeferredTrace) [[unlikely]]
    qvzagg_materialize(locat, ma, fpd);
  const long k = ma.get_in_range(at + 6);
  pm.lri = ma.get_in_range(at + 3);
  pm.lro = ma.get_in_range(at + 4);
  fpd.check_range(k - 1, k + 1);
  cmnear.bnnear = fpd.get_in_range(k - 1);
  pm.rin = fpd.get_in_range(k);
  pm.rout = fpd.get_in_range(k + 1);
  // ARB, REC, ELL, BOX and WED give no nearest-surface distance.  A body holds a result for the
  // current ray only after a trace, which its type code passed (1 to 15): no range test here.
  constexpr unsigned kNoNear = 1u << 1 | 1u << 4 | 1u << 6 | 1u << 7 | 1u << 8;
  if (kNoNear >> (static_cast<unsigned>(itype) & 31u) & 1u) cmnear.ldnear = false;
  if (pm.rin > pm.rout && pm.rout > -pm.pinfmn) [[unlikely]]
    qvzagg_cached_concave(itype, comeps.epscgm * pm.dist);
}

} // namespace voran
