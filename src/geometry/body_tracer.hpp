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
#include <vector>

#include "geometry/geometry_area.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/parem.hpp"

namespace voran {

// The trace of a body not yet traced on the current ray (qvzagg's slow path, with loop and
// itype of parem already set).
void qvzagg_fresh(int locat, const PoolInts& ma, const PoolDoubles& fpd);
// qvzagg_fresh for an untransformed axis-parallel box whose record ma(locat + 1 .. locat + 7) the
// caller has checked, its real block at fpd(k): the commonest fresh trace of box geometries, with
// the views passed in registers and none of the general dispatch's frame.
void qvzagg_fresh_box(long locat, long k, PoolInts ma, PoolDoubles fpd);
// qvzagg_fresh for a body that a sweep of the current generation may stand for: when one does,
// its deferral is written into the body's words and answers.
void qvzagg_fresh_or_swept(int locat, const PoolInts& ma, const PoolDoubles& fpd);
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
// Swept deferrals.  A full zone scan passes runs of box zones that the index of box zones shows
// plainly away from the point; each zone's box trace is deferred as above, but for a run of zones
// whose boxes belong to no other box zone the deferrals are recorded for the whole run at once (a
// sweep: the generation kloop and the ray), not body by body.  Each such zone keeps the key of the
// sweep that stands for its box: sweeps of one generation keep the first (a box already deferred
// in a generation stays so), a sweep of a later generation replaces it.  The box's own words hold
// when their stamp is not older than the sweep's generation (traced or deferred on its own since,
// or in the sweep's generation before it); else the box is deferred in the sweep's generation on
// the sweep's ray.  A box asked for in the sweep's generation has that deferral written into its
// own words first (qvzagg_claim_swept); before the pool words are shown, or the zone tables or a
// body change, or the generations start again, every key is written out (qvzagg_sweep_commit), so
// that every result and cache word stays as body-by-body deferrals leave it.  Stamps are compared
// by age only while the generation counter has not wrapped and has not been put back: a scan in a
// generation put back (a lattice-cell check) defers body by body.
struct SweptDeferrals {
  // By body (locat >> 3): the box zone whose box it is alone, 0 when none.
  std::vector<int> zone_of_body;
  // By zone: the key of the sweep that stands for its box (0: none; entry 0 is always 0).
  std::vector<int> key = std::vector<int>(1, 0);
  // By zone: the box record of the zone when the zone takes sweeps, else 0.
  std::vector<int> locat;
  // By zone: the end of the run of zones from this one that take sweeps (or that do not).
  std::vector<int> run_end;
  int zones = 0;  // zones bound
  int groups = 0; // generations swept since the last commit (group g: kloop, first sweep)
  int sweeps = 0; // sweeps since the last commit
  int local = 0;  // sweeps in the last group
  long made = 0;  // sweeps made in all (a count for the tests)
  // The generation of the last group (none: below every generation), the generation last put
  // back, and the generations up to which no sweep is made.
  int swept_kloop = -2147483647 - 1;
  int group_key = 0; // the least key of the last group
  // zone_of_body and key as pointers with the body count, for the look-ups in line.
  const int* zone_of = nullptr;
  int* keys = key.data();
  std::size_t bodies = 0;
  int restored_kloop = -2147483647 - 1;
  int kloop_floor = -2147483647 - 1;
  static constexpr int kGroups = 4096, kSweeps = 16384, kPerGroup = 1024;
  int group_kloop[kGroups + 1];
  int group_first[kGroups + 1];
  int sweep_ray[kSweeps];
};
inline SweptDeferrals swept_deferrals;
// Binds the sweeps to the box zones of the index: box_locat[y] is the box of zone y (0: not a
// box zone), for zones 1 .. numr; the keys pending are written out first.  No sweep is made up to
// the latest stamp the boxes hold (a stamp left in the pool by an earlier geometry included).
void qvzagg_sweep_bind(const int* box_locat, int numr, int numb, const PoolInts& ma);
// Forgets every sweep without writing it out.
void qvzagg_sweep_drop();
// A new geometry is being read: no sweep of the old one stands, and no generation is barred.
void qvzagg_sweep_new_geometry();
// May the scan in the current generation sweep?
[[gnu::always_inline]] inline bool qvzagg_sweep_allowed() {
  const SweptDeferrals& sd = swept_deferrals;
  return parem.kmloop == 0 && parem.kloop > sd.kloop_floor && parem.kloop != sd.restored_kloop;
}
// Records that the box traces of zones y0 .. y1 - 1 (zones that take sweeps) are deferred in the
// current generation on the ray of index `ray` of the current epoch (qvzagg_sweep_allowed()).
void qvzagg_sweep(int y0, int y1, int ray);
// Writes every pending key out into the words of its box.
void qvzagg_sweep_commit();
// Before the generations start again from below (the counter wraps or is reset): every key is
// written out, and no sweep is made up to the generation reached (`high`).
void qvzagg_sweep_restart(int high);
// The generation counter put back to an earlier value (a lattice-cell check that found the point
// still in its cell): keys of that generation or a later one are written out, and that generation
// sweeps no more.
inline void qvzagg_sweep_kloop_back() {
  SweptDeferrals& sd = swept_deferrals;
  if (sd.swept_kloop >= parem.kloop) qvzagg_sweep_commit();
  sd.restored_kloop = parem.kloop;
}
// The body at ma(locat), whose stamp is not the current kloop: when a sweep of the current
// generation stands for it (and its own words are older), the sweep's deferral is written into its
// own words: true.
[[gnu::always_inline]] inline bool qvzagg_claim_swept(long locat, const PoolInts& ma) {
  SweptDeferrals& sd = swept_deferrals;
  const int kloop = parem.kloop;
  if (sd.swept_kloop != kloop) [[likely]]
    return false;
  const auto b = static_cast<std::size_t>(locat >> 3);
  if (b >= sd.bodies) return false;
  int& key = sd.keys[sd.zone_of[b]];
  if (key < sd.group_key) return false; // none, or of an earlier generation
  if (ma.get(locat + 1) > kloop) return false;
  // Sweeps of the last group: the larger the key, the earlier the sweep.
  const int sweep =
      sd.group_first[sd.groups] + (SweptDeferrals::kPerGroup - 1) - (key - sd.group_key);
  ma.set(locat + 1, kloop);
  ma.set(locat + 3, kDeferredTrace);
  ma.set(locat + 4, sd.sweep_ray[sweep]);
  key = 0;
  return true;
}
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
    if (swept_deferrals.swept_kloop == pm.kloop) [[unlikely]]
      qvzagg_fresh_or_swept(locat, ma, fpd);
    else if (itype == 9 && ma.get_in_range(at + 7) == 0)
      qvzagg_fresh_box(at, ma.get_in_range(at + 6), ma, fpd);
    else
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
