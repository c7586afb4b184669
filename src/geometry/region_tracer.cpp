#include "geometry/region_tracer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/body_tracer.hpp"
#include "geometry/boundary_normals.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/lattices.hpp"
#include "geometry/names.hpp"
#include "geometry/point_location.hpp"
#include "geometry/voxel_tracking.hpp"
#include "geometry/zone_index.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/comlat.hpp"
#include "records/comlio.hpp"
#include "records/geodeb.hpp"
#include "records/gltloc.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/mulbou.hpp"
#include "records/norlat.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {

namespace {

// Tolerance factor of a body of record words type and transformation: that of its type, larger
// for a body defined in a transformed frame (its surfaces are known less precisely).
[[gnu::always_inline]] inline double epsbdy_of(int type, int transformation) {
  const double e = kEpstms[std::clamp(type, 1, 15)];
  return transformation != 0 ? std::max(2 * e + 30, 50.0) : e;
}

// Tolerance factor of the body whose record starts at ma(locat).
[[gnu::always_inline]] inline double epsbdy(const PoolInts& ma, int locat) {
  const long at = locat;
  return epsbdy_of(ma.get(at + 2), ma.get(at + 7));
}

// epsbdy of a body traced in this call, whose record words ma(locat + 1 .. locat + 7) the trace
// has checked.
[[gnu::always_inline]] inline double epsbdy_traced(const PoolInts& ma, long locat) {
  return epsbdy_of(ma.get_in_range(locat + 2), ma.get_in_range(locat + 7));
}

// Position in ma of the irpad word of the last body entry of zone z (0 when z has none).
int last_entry_list(const PoolInts& locreg, const PoolInts& numbod, int z) {
  const int n = numbod.get(z);
  return n > 0 ? locreg.get(z) + 4 * n - 1 : 0;
}

// Thickest sliver between a lattice cell's boundary and the image of its prototype that is taken
// for rounding, in units of the cell tolerance dsmltt: 1000, the factor by which the tracer
// widens its tolerance at most before it declares a particle lost.  Cell bodies typed with
// rounded coefficients (nine decimals on a turned cell of 10 cm) leave slivers up to a few
// hundred dsmltt thick; a narrower bound lets the particle enter the prototype's surroundings
// there (often the black hole) and vanish.
constexpr double kSliverBound = 1000;

// Nearest-exit candidate c against the running minimum `best` (relative tolerance epscgm):
// farther candidates are ignored, a candidate just short of the minimum is moved onto it (in
// the body's cache word too), so that ties go to the later body at the larger distance.
// Returns true when c is taken.
inline bool take_candidate(double c, double& best, const PoolDoubles& fpd, long slot) {
  const double eps = comeps.epscgm * best;
  if (c - best > eps) return false;
  if (best - c > 0 && best - c < eps) {
    fpd.set(slot, best);
    c = best;
  }
  best = c;
  return true;
}

// The cache words of rin and rout of a traced body entry, found only when a candidate is moved
// (rare): its body record starts at ma(locat), and the body tracer handed the interval back
// reversed (a complemented concave quadric) when the sign of nbo of parem differs from that of
// the entry's nbo.  Asked only before the next trace, while nbo of parem is still that of this
// body's trace.
struct CacheSlots {
  const PoolInts& ma;
  long locat;
  int nbo;
  bool flipped() const { return (parem.nbo < 0) != (nbo < 0); }
  long rin() const { return ma.get(locat + 6) + (flipped() ? 1 : 0); }
  long rout() const { return ma.get(locat + 6) + (flipped() ? 0 : 1); }
};

// take_candidate with the cache word looked up only when the candidate is moved onto `best`.
[[gnu::always_inline]] inline bool take_candidate_at(double c, double& best, const PoolDoubles& fpd,
                                                     const CacheSlots& slots, bool entry) {
  const double eps = comeps.epscgm * best;
  if (c - best > eps) return false;
  if (best - c > 0 && best - c < eps) [[unlikely]] {
    fpd.set(entry ? slots.rin() : slots.rout(), best);
    c = best;
  }
  best = c;
  return true;
}

// The tables of the zones of each region and of the lattice cells' regions, seldom asked (a
// region's zones other than the one the particle is in, lattice cells).
struct RegionViews {
  PoolInts ir1, ir2, irlt;
};

class Tracer {
public:
  // given: the region tables the call was given; nullptr: those of the current geometry, built
  // when asked (not at every call).
  Tracer(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg, const PoolInts& numbod,
         const PoolInts& iror, const RegionViews* given)
      : ma_(ma), fpd_(fpd), locreg_(locreg), numbod_(numbod), iror_(iror), given_(given) {}

  // ray_numbers: the caller has made sure that the ray (xb, wb), dist and dist0 are numbers.
  [[gnu::always_inline]] inline double run(bool ray_numbers);

  // The state of the searches beyond a boundary, before the first of them.
  void start_searches() {
    dsmori_ = 1e30;
    lnewlt_ = cl_.irltgg != 0;
    lchklt_ = lchkbd_ = false;
    dsmltt_ = sltmin_ = snbmin_ = snbbck_ = 0;
    ircell_ = ilnwsv_ = irnxsv_ = 0;
    slt_locat_ = slt_surf_ = cell_locat_ = cell_surf_ = 0;
    cell_dist_ = 0;
    inext_ = gomloc.ltma;
    can_learn_ = true;
    learned_at_ = 0;
    defer_ok_ = qvzagg_deferral && !vxlgcm.lvxlgm;
  }

private:
  // Body entry e (position of its nbo word) traced at the current search position; returns the
  // signed reference as the body tracer leaves it and where the cache words of rin and rout lie.
  // Positions are held as long, so that the constant offsets fold into the addressing.  A trace
  // made within a neighbour search supersedes the search's last deferral (clear_deferral); the
  // zone scans of the particle's own region leave it, which every search clears at its start.
  [[gnu::always_inline]] int trace_entry(long e, CacheSlots& slots, bool clear_deferral = true) {
    ma_.check_range(e, e + 1);
    return trace_checked_entry(e, slots, clear_deferral);
  }
  // trace_entry for an entry whose two words the caller has checked (the zone loops check them
  // once for the test of nbo and the trace).
  [[gnu::always_inline]] int trace_checked_entry(long e, CacheSlots& slots,
                                                 bool clear_deferral = true) {
    if (clear_deferral) deferred_e_ = 0;
    const int nbo = ma_.get_in_range(e);
    const long locat = ma_.get_in_range(e + 1);
    pm_.nbo = nbo;
    qvzagg(static_cast<int>(locat), ma_, fpd_);
    slots.locat = locat;
    slots.nbo = nbo;
    return pm_.nbo;
  }

  [[gnu::always_inline]] bool scan_zone(int z);
  [[gnu::cold]] void fold_eps(long loc, int count);
  [[gnu::cold]] double epscur();
  [[gnu::always_inline]] int find_exit(int first);
  [[gnu::noinline]] int find_exit_region();
  [[gnu::noinline]] int find_exit_other(int first) { return find_exit(first); }
  bool retry_ladder();
  [[gnu::always_inline]] bool exit_found(int z);
  void new_link(int cell, double d, const char* why);
  void move_forward(double delta);
  int cell_check(int exit_list);
  bool hosting_zone_holds(int hz);
  void note_cell_surface(int y);
  bool rounding_sliver(double len, int locat, int surface, double at) const;
  void guard(int which, double c, int nbo);
  [[gnu::always_inline]] bool skip(int y) const;
  [[gnu::always_inline]] bool test_zone(int y, bool checking);
  [[gnu::always_inline]] bool outside_box(long e);
  [[gnu::always_inline]] void defer_box(long locat, int stamp, bool deferred, long e);
  [[gnu::always_inline]] void prepare_box_test();
  [[gnu::always_inline]] const double* box_margins();
  [[gnu::noinline]] int walk_long_list(bool checking);
  [[gnu::always_inline]] bool index_rejects(const ZoneBoxIndex& index, const std::uint32_t* mark,
                                            std::uint32_t current, int y);
  bool engage_list_index();
  int full_scan(int y, int numr, bool checking);
  int neighbour_start(int start);
  [[gnu::always_inline]] int neighbour_start_here(int start);
  int neighbour_next();
  [[gnu::always_inline]] int neighbour_next_here();
  [[gnu::always_inline]] int neighbour_search();
  void learn(int y);
  void enter_cell(int y, int r, int c);
  [[gnu::noinline]] int cell_rounding();
  void finish();
  void lost(int code);
  [[gnu::cold]] void no_zone_beyond();
  [[gnu::cold, noreturn]] void list_out_of_range();
  [[gnu::cold]] void lattice_rounding(int which, int nbo);
  [[gnu::cold]] bool list_rounding();

  // The views are copied (two words each), so that their positions stay in registers across
  // the stores into the pool instead of being reloaded through a reference at every access.
  const PoolInts ma_;
  const PoolDoubles fpd_;
  const PoolInts locreg_;
  const PoolInts numbod_;
  const PoolInts iror_;
  const RegionViews* const given_;
  PoolInts ir1() const { return given_ != nullptr ? given_->ir1 : ir1_view(); }
  PoolInts ir2() const { return given_ != nullptr ? given_->ir2 : ir2_view(); }
  PoolInts irlt() const { return given_ != nullptr ? given_->irlt : ltcell_view(); }
  // The records the tracer works on, bound at compile time (no pointer to load at each access).
  static constexpr Parem& pm_ = parem;
  static constexpr Comlat& cl_ = comlat;
  static constexpr G1State& st_ = g1state;
  static constexpr double& dsmall_ = mulbou.dsmall;

  // Set by run(), or by the step that first produces them, before anything reads them: not
  // initialised at each construction (one tracer is built per call).
  double s_;
  double dsmsup_;
  double dsmori_; // set by start_searches()
  double epscur_, epscrr_;
  // The zones scanned with success whose bodies are not yet in epscur_ (eps_pending_ is set by
  // run()); a call crossing lattice cells scans several.
  static constexpr int kEpsPending = 8;
  int eps_zones_[kEpsPending];
  int eps_pending_;
  int ictry_;
  double sp_;

  double dsmhlp_, dsmasa_, dsmini_; // set by run()
  double dsmusd_;                   // set by scan_zone when it finds an exit
  double smin_;                     // set by scan_zone
  double dsnrst_;                   // set by run()
  int isave_;                       // body entry of the exit found (position of its nbo word)
  long ex_locat_;                   // its body record (set with isave_)
  int ex_nasc_, ex_lsurf_;          // crossing of that exit (set with isave_)
  int ir_;                          // region of the particle (set by run())

  // Lattice cells.  The state of the searches beyond a boundary (the lattice-cell checks and the
  // neighbour searches) is set by start_searches() when the call first finds an exit before the
  // step end: most calls end inside the zone and need none of it.
  bool lnewlt_;
  bool ldsmlt_; // set by cell_check
  bool lchklt_, lchkbd_;
  double dsmltt_, sltmin_, snbmin_, snbbck_;
  int ircell_, ilnwsv_, irnxsv_;
  int jr1cll_, jr2cll_; // zones of the cell being checked (set by exit_found before any search)
  // The cell's boundary where the ray leaves the cell (body record and surface of the hosting
  // zone's exit sltmin) and where it entered it (at distance cell_dist_); 0: not known.
  int slt_locat_, slt_surf_;
  int cell_locat_, cell_surf_;
  double cell_dist_;

  // Neighbour search (inex_ .. voxel_pending_ are set by neighbour_start).
  int inext_;
  int inex_, inexsv_;
  int full_;         // next zone of the full scan (0: still in the learned list)
  bool resume_list_; // a zone was taken from the list: resume at the next node
  bool can_learn_;
  bool voxel_pending_; // the voxel tracker has not yet been asked in this search
  int learned_at_;     // word of ma written by this call's learning (0: none)

  // Deferred traces (body_tracer.hpp): allowed at all (not with voxels, whose boxes move), and
  // the body entry last rejected without a trace since the last trace, with the stamp its body
  // had before, so that the tracer's outputs can be set as that trace would have left them.
  bool defer_ok_;
  int deferred_e_;    // cleared at the start of each search
  int deferred_loop_; // set with deferred_e_
  // outside_box's point and body-independent margins of the current neighbour search, set by
  // prepare_box_test (box_ready_ is cleared at the start of each search).
  bool box_ready_;
  double box_dsmall_;
  double box_p_[3], box_m_[3];
  // The margins box_m_ are made from the point's inputs (box_dist_, box_s_, box_dsmall_) when a
  // box test first needs them (box_margins_): a search whose point lies inside every box range
  // it tests, the common crossing, needs none.
  bool box_margins_;
  double box_dist_;
  double box_s_[3];
  int box_ray_; // its entry in the table of deferred rays (-1: none yet)
  bool box_ldnear_;
  int box_epoch_;
};

void Tracer::new_link(int cell, double d, const char* why) {
  if (cl_.nrltgg >= Comlat::mxchn) flabrt("QVZAG1", why);
  ++cl_.nrltgg;
  cl_.jrltgg(cl_.nrltgg) = cell;
  cl_.sltchn(cl_.nrltgg) = d;
}

void Tracer::move_forward(double delta) {
  s_ += delta;
  pm_.dist += delta;
  cl_.sltchn(cl_.nrltgg) += delta;
}

// Does a lie in (lo, hi]?  With lo < hi: a would be taken on one side of the boundary with the
// tolerance lo and on the other with hi (false when a is not a number).  Branch-free.
[[gnu::always_inline]] inline bool in_band(double a, double lo, double hi) {
  return static_cast<bool>(static_cast<int>(a > lo) & static_cast<int>(a <= hi));
}

// Zone scan at the current search position: does zone z hold the point, and where is its
// nearest exit ahead?
inline bool Tracer::scan_zone(int z) {
  smin_ = pm_.pinf;
  isave_ = 0;
  // The nearest-boundary distance is kept in a local and stored at each way out (the body
  // tracer neither reads nor writes it), not loaded again after every body.
  double dsn = dsnrst_;
  const auto leave = [&](bool found) __attribute__((always_inline)) {
    cmnear.dsnear = dsn;
    return found;
  };
  const long loc = locreg_.get(z);
  const int n = numbod_.get(z);
  // The tolerance factors of the bodies met (epscur) are wanted only when no zone of the region
  // yields an exit: a failed scan folds them in at once, a successful one leaves its zone to be
  // folded in when next needed (their maximum does not depend on the order).
  const auto fail = [&](int j) __attribute__((always_inline)) {
    fold_eps(loc, j + 1);
    return leave(false);
  };
  for (int j = 0; j < n; ++j) {
    const long e = loc + 1 + 4L * j;
    ma_.check_range(e, e + 1);
    if (ma_.get_in_range(e) == 0) continue;
    CacheSlots slots{ma_, 0, 0};
    const int nbo = trace_checked_entry(e, slots, false);
    const double d = dsmall_;
    const double dd = pm_.dist;
    if (nbo < 0) {
      // A chord thinner than the tolerance is no body at all.
      if (pm_.rout - pm_.rin < d && pm_.rout > 0) {
        pm_.rin = pm_.pinf;
        pm_.rout = -pm_.pinf;
      }
      const double ain = pm_.rin - dd, aout = pm_.rout - dd;
      if (aout > d && ain <= d) return fail(j);
      if (cmnear.bnnear < dsn) dsn = cmnear.bnnear;
      if (dsmini_ < d && (in_band(aout, dsmini_, d) || in_band(ain, dsmini_, d))) dsmini_ = d;
      if (aout > d && take_candidate_at(pm_.rin, smin_, fpd_, slots, true)) {
        isave_ = static_cast<int>(e);
        ex_locat_ = slots.locat;
        ex_nasc_ = -nbo;
        ex_lsurf_ = pm_.lri;
      }
    } else {
      const double ain = pm_.rin - dd, aout = pm_.rout - dd;
      if (ain > d || aout <= d) return fail(j);
      if (cmnear.bnnear < dsn) dsn = cmnear.bnnear;
      if (dsmini_ < d && (in_band(aout, dsmini_, d) || in_band(ain, dsmini_, d))) dsmini_ = d;
      if (take_candidate_at(pm_.rout, smin_, fpd_, slots, false)) {
        isave_ = static_cast<int>(e);
        ex_locat_ = slots.locat;
        ex_nasc_ = nbo;
        ex_lsurf_ = -pm_.lro;
      }
    }
  }
  if (isave_ == 0) return fail(n - 1);
  leave(true);
  if (eps_pending_ == kEpsPending) [[unlikely]]
    epscur();
  eps_zones_[eps_pending_++] = z;
  dsmusd_ = std::min(dsmall_, dsmini_);
  epscrr_ = std::max(epscrr_, epsbdy_traced(ma_, ex_locat_));
  return true;
}

// Folds the tolerance factors of the first `count` body entries of the zone whose entries start
// at ma(loc + 1) into epscur.
void Tracer::fold_eps(long loc, int count) {
  for (int j = 0; j < count; ++j) {
    const long e = loc + 1 + 4L * j;
    if (ma_.get(e) != 0) epscur_ = std::max(epscur_, epsbdy(ma_, ma_.get(e + 1)));
  }
}

// epscur with the bodies of every zone scanned so far in the call.
double Tracer::epscur() {
  for (int i = 0; i < eps_pending_; ++i) {
    const int z = eps_zones_[i];
    fold_eps(locreg_.get(z), numbod_.get(z));
  }
  eps_pending_ = 0;
  return epscur_;
}

// Zone with an exit among the zones of the particle's region, zone `first` tried alone first
// (0: none); lowers and then raises the tolerance when none yields one.  0: the particle is lost.
inline int Tracer::find_exit(int first) {
  if (first > 0) {
    if (scan_zone(first)) return first;
    epscrr_ = epscur();
  }
  return find_exit_region();
}

// find_exit over all zones of the particle's region (the zone tried first yielded no exit).
int Tracer::find_exit_region() {
  for (;;) {
    for (int z = ir1().get(ir_); z <= ir2().get(ir_); ++z) {
      if (scan_zone(z)) return z;
      epscrr_ = epscur();
    }
    if (!retry_ladder()) return 0;
  }
}

bool Tracer::retry_ladder() {
  if (ictry_ == 0) {
    if (dsmall_ > st_.dsmold) {
      dsmall_ = st_.dsmold;
      ictry_ = 1;
      return true;
    }
    if (dsmall_ > dsmhlp_ / 2) {
      dsmall_ = std::max(dsmhlp_ / 2, dsmall_ / 10);
      ictry_ = 1;
      return true;
    }
    ictry_ = 2;
  } else if (ictry_ == 1) {
    if (dsmall_ > dsmhlp_ / 2) {
      dsmall_ = std::max(dsmhlp_ / 2, dsmall_ / 10);
      ictry_ = 2;
      return true;
    }
    ictry_ = 2;
  }
  if (ictry_ == 2) {
    ictry_ = 3;
    epscrr_ = std::max(epscrr_, 10.0);
    const double dist0 = orgi.dist0;
    const double dsmstd = comeps.dsmstd;
    const double a = epscrr_ * std::max(dist0 * comeps.epsx10, dsmasa_);
    const double b = std::max(dist0 / 10000, dsmasa_);
    dsmall_ = std::max(
        std::max(std::min(std::min(std::min(a, b), 1000 * dsmasa_), 1000 * st_.xdsmxb * dsmstd),
                 100 * dsmhlp_),
        10 * st_.xdsmxb * st_.xdsmlt * dsmstd);
    return true;
  }
  return false;
}

// Exit found in zone z at smin: either the step ends first (returns true, the call is over) or
// the crossing point and the tolerance beyond it are set.
inline bool Tracer::exit_found(int z) {
  dsnrst_ = cmnear.dsnear;
  s_ = smin_ - pm_.dist + sp_;
  pm_.dist = smin_;
  if (vxlgcm.lvxlgm) vxlgcm.dstvxl = smin_;
  jr1cll_ = jr2cll_ = 0;
  if (cl_.irltgg != cl_.jrltgg(cl_.nrltgg)) new_link(cl_.irltgg, s_, "NRLTGG > 2000");
  cl_.sltchn(cl_.nrltgg) = s_;
  pm_.nasc = ex_nasc_;
  pm_.lsurf = ex_lsurf_;

  const double dist0 = orgi.dist0;
  if (dist0 <= smin_) {
    const double dsmchk = std::max(0.15 * dsmasa_, 2e-15 * dist0);
    if (smin_ >= dist0 + dsmchk) {
      // The step ends inside the zone.
      pm_.irp = z;
      s_ = s_ - smin_ + dist0;
      cl_.sltchn(cl_.nrltgg) = s_;
      pm_.irnext = ir_;
      st_.dsmold = (smin_ - dist0) / 2;
      orgi.markg = 1;
      pm_.dist = dist0;
      cl_.irltnw = cl_.irltgg;
      cmnear.dsnear = std::max(cmnear.dsnear - 3 * dsmall_, 0.0);
      return true;
    }
    // The boundary lies just beyond the step end: cross it there.
    const double pulled = std::max(0.99999999999999 * dist0, smin_ - dsmchk);
    const double back = pm_.dist - pulled;
    pm_.dist = pulled;
    s_ -= back;
    cl_.sltchn(cl_.nrltgg) -= back;
  }
  const double dist = pm_.dist;
  dsmall_ =
      std::max(std::min(std::min(std::max(std::max(std::max(st_.xdsmlt * st_.xdsmxb * comeps.dsmstd,
                                                            dist * comeps.epscgm),
                                                   dsmusd_),
                                          2e-15 * epscrr_ * std::max(comeps.dxbabs, dist)),
                                 comeps.dsmamx),
                        dsmsup_),
               dsmhlp_);
  for (int i = 1; i <= 3; ++i) {
    norlat.xn(i) = cl_.sb(i);
    norlat.wn(i) = cl_.ub(i);
  }
  norlat.distn = dist;
  norlat.irltno = cl_.irltgg;
  norlat.irrnor = z;
  return false;
}

// The search stands in a lattice cell and found an exit of the prototype zone: is the exit
// point still inside the cell (the hosting region, real frame)?  Returns where the neighbour
// search starts.
int Tracer::cell_check(int exit_list) {
  for (int i = 1; i <= 3; ++i) {
    cl_.sb(i) = pm_.xb(i);
    cl_.ub(i) = pm_.wb(i);
  }
  // A stamp of its own for the real-frame traces, undone when the point is still in the cell.
  const int jump = std::max(gltloc.kljump, 1);
  gltloc.kljump = jump;
  const int kloop0 = pm_.kloop;
  const int kmloop0 = pm_.kmloop;
  kloop_advance();
  ircell_ = irlt().get(cl_.irltgg - gltloc.kltcl0 + 1);
  jr1cll_ = ir1().get(ircell_);
  jr2cll_ = ir2().get(ircell_);
  dsmltt_ = std::max({dsmall_, dsmusd_, 0.1 * dsmasa_});
  ldsmlt_ = false;
  int holder = 0;
  for (int hz = jr1cll_; hz <= jr2cll_; ++hz) {
    if (hosting_zone_holds(hz)) {
      holder = hz;
      break;
    }
  }
  if (holder == 0) {
    // The particle leaves the cell here: go on in the real frame.
    if (ldsmlt_) {
      dsmall_ = dsmltt_;
      dsmhlp_ = std::max(dsmhlp_, dsmltt_);
    }
    cl_.irltgg = 0;
    lnewlt_ = false;
    lchklt_ = false;
    return last_entry_list(locreg_, numbod_, jr2cll_);
  }
  // Still inside the cell: the prototype results cached before the check are valid again, and
  // the next advance skips the stamp the check used.
  pm_.kloop = kloop0;
  pm_.kmloop = kmloop0;
  gltloc.kljump = jump + 1;
  qvzagg_sweep_kloop_back();
  for (int i = 1; i <= 3; ++i) {
    cl_.sb(i) = norlat.xn(i);
    cl_.ub(i) = norlat.wn(i);
  }
  lchklt_ = cl_.irltgg == cl_.irlttc;
  if (lchklt_) {
    ilnwsv_ = cl_.irltnw;
    irnxsv_ = pm_.irnext;
  }
  lnewlt_ = true;
  return exit_list;
}

// Hosting zone hz at the exit point, with the cell tolerance dsmltt; in the starting cell also
// its nearest exit (sltmin) and the two guards against rounding slivers.
bool Tracer::hosting_zone_holds(int hz) {
  sltmin_ = pm_.pinf;
  slt_locat_ = 0;
  const long loc = locreg_.get(hz);
  const int n = numbod_.get(hz);
  const bool starting = cl_.irltgg == cl_.irlttc;
  for (int j = 0; j < n; ++j) {
    const long e = loc + 1 + 4L * j;
    ma_.check_range(e, e + 1);
    if (ma_.get_in_range(e) == 0) continue;
    CacheSlots slots{ma_, 0, 0};
    const int nbo = trace_checked_entry(e, slots);
    const double ex = pm_.dist;
    const double t = dsmltt_;
    const double ain = pm_.rin - ex, aout = pm_.rout - ex;
    if (nbo < 0) {
      if (aout > t && ain <= t) {
        if (aout <= dsmall_ || ain > dsmall_) ldsmlt_ = true;
        return false;
      }
      if (starting && aout > 4 * t) {
        if (ain <= 4 * t) {
          guard(1, pm_.rin, nbo);
          return false;
        }
        if (take_candidate_at(pm_.rin, sltmin_, fpd_, slots, true)) {
          slt_locat_ = ma_.get(e + 1);
          slt_surf_ = pm_.lri;
        }
      }
    } else {
      if (ain > t || aout <= t) return false;
      if (starting) {
        if (aout <= 4 * t) {
          guard(2, pm_.rout, nbo);
          return false;
        }
        if (take_candidate_at(pm_.rout, sltmin_, fpd_, slots, false)) {
          slt_locat_ = ma_.get(e + 1);
          slt_surf_ = pm_.lro;
        }
      }
    }
  }
  return true;
}

// A body of the hosting zone begins (1) or ends (2) just ahead of the exit point: step over the
// sliver and widen the tolerances.
void Tracer::guard(int which, double c, int nbo) {
  sltmin_ = c;
  double sdiff = c - smin_;
  if (which == 2 && pm_.nasc > 0 && sdiff <= 0 && 4 * dsmltt_ > smin_ - pm_.dist)
    sdiff = pm_.rout - pm_.dist;
  move_forward(sdiff);
  st_.nltrnd.add();
  if (geodeb.ljomes && list_rounding()) lattice_rounding(which, nbo);
  dsmori_ = std::min(dsmori_, dsmall_);
  dsmall_ += 1.2 * sdiff;
  dsmltt_ += 1.2 * sdiff;
  ldsmlt_ = dsmall_ > dsmltt_;
}

// The surface of hosting zone y (traced on the real ray) through which the ray enters the cell at
// dist: the body whose entry ('+' body) or exit ('-' body) lies nearest to dist, within the
// widest tolerance.
void Tracer::note_cell_surface(int y) {
  cell_locat_ = 0;
  cell_dist_ = pm_.dist;
  double best = kSliverBound * dsmall_;
  const long loc = locreg_.get(y);
  const int n = numbod_.get(y);
  for (int j = 0; j < n; ++j) {
    const long e = loc + 1 + 4L * j;
    ma_.check_range(e, e + 1);
    if (ma_.get_in_range(e) == 0) continue;
    CacheSlots slots{ma_, 0, 0};
    const int nbo = trace_checked_entry(e, slots);
    const double off = std::fabs((nbo > 0 ? pm_.rin : pm_.rout) - pm_.dist);
    const int surface = nbo > 0 ? pm_.lri : pm_.lro;
    if (off <= best && surface >= 1) {
      best = off;
      cell_locat_ = ma_.get(e + 1);
      cell_surf_ = surface;
    }
  }
}

// Is the sliver that the ray passes over a length len, next to the cell's boundary (surface
// `surface` of the body at ma(locat), crossed at distance `at` along the real ray), thin enough
// to be rounding?  It is judged by its thickness across the boundary, len times the cosine
// between the ray and the boundary's normal, so that a ray at grazing incidence, which runs
// long in a thin sliver, is not lost in it.  Only for rays that run long: most slivers are
// shorter than the bound along the ray itself.
bool Tracer::rounding_sliver(double len, int locat, int surface, double at) const {
  const double bound = kSliverBound * dsmltt_;
  if (len < bound) return true;
  if (locat <= 0 || surface < 1) return false;
  double x[3], n[3];
  for (int i = 1; i <= 3; ++i) x[i - 1] = pm_.xb(i) + at * pm_.wb(i);
  if (!body_surface_normal(ma_, fpd_, locat, surface, x, n)) return false;
  const double c = std::fabs(n[0] * pm_.wb(1) + n[1] * pm_.wb(2) + n[2] * pm_.wb(3));
  return len * c < bound;
}

// Is this lattice rounding recovery reported on unit 15?  The first kRoundingListed are; the one
// after them says once that the rest are only counted.
bool Tracer::list_rounding() {
  if (st_.nltlst < kRoundingListed) {
    ++st_.nltlst;
    return true;
  }
  if (st_.nltlst == kRoundingListed) {
    ++st_.nltlst;
    rt::write(iounit::lunerr, "(A,I3,A,/,A)", " *** More than ", kRoundingListed,
              " lattice rounding recoveries: the rest are not listed, only counted",
              " *** (their total is in the run summary and at the end of this file) ***");
  }
  return false;
}

void Tracer::lattice_rounding(int which, int nbo) {
  rt::write(iounit::lunerr, "(A,4I8,/,2X,1P,3E22.14)",
            which == 1 ? " !!! Possible lattice rounding issue-1 "
                       : " !!! Possible lattice rounding issue-2 ",
            ir_, cl_.irltgg, ircell_, nbo, smin_, sltmin_, dsmltt_);
}

inline bool Tracer::skip(int y) const {
  if (jr1cll_ > 0 && y >= jr1cll_ && y <= jr2cll_) return true;
  if (y == norlat.irrnor && cl_.irltgg == norlat.irltno) return true;
  return lnewlt_ && iltcll(iror_.get(y)) > 0;
}

// Zone y at the boundary point; in checking mode a zone that holds the point also gives its
// nearest exit (snbmin) and widens the tolerances to the body met.
inline bool Tracer::test_zone(int y, bool checking) {
  double snb = pm_.pinf;
  double eps = 0;
  const long loc = locreg_.get(y);
  const int n = numbod_.get(y);
  for (int j = 0; j < n; ++j) {
    const long e = loc + 1 + 4L * j;
    ma_.check_range(e, e + 1);
    const int nbo0 = ma_.get_in_range(e);
    if (nbo0 == 0) continue;
    if (nbo0 > 0 && defer_ok_ && outside_box(e)) return false;
    CacheSlots slots{ma_, 0, 0};
    const int nbo = trace_checked_entry(e, slots);
    const double d = dsmall_;
    const double ain = pm_.rin - pm_.dist, aout = pm_.rout - pm_.dist;
    if (nbo < 0) {
      if (aout > d && ain <= d) return false;
      if (checking && aout > d && take_candidate_at(pm_.rin, snb, fpd_, slots, true))
        eps = epsbdy(ma_, ma_.get(e + 1));
    } else {
      if (ain > d || aout <= d) return false;
      if (checking && take_candidate_at(pm_.rout, snb, fpd_, slots, false))
        eps = epsbdy(ma_, ma_.get(e + 1));
    }
  }
  if (checking) {
    snbmin_ = snb;
    if (eps > 0) {
      epscrr_ = std::max(epscrr_, eps);
      const double before = dsmall_;
      dsmall_ = std::max(dsmall_, 2e-15 * epscrr_ * std::max(comeps.dxbabs, pm_.dist));
      dsmltt_ = std::max({dsmltt_, dsmall_, dsmusd_, dsmasa_});
      if (dsmall_ != before) box_ready_ = false; // the box margins hold the tolerance
    }
  }
  return true;
}

// Body entry e ('+' body) of a zone under test: is the point at dist along the ray plainly
// outside the body, so that the zone cannot hold it whatever the trace gives?  Decided for
// untransformed RPPs from their planes, with a margin well above the tracking tolerances, the
// rounding of the trace and the direction cosines it takes as parallel.  The body's trace, when
// not yet done on this ray, is deferred.
inline bool Tracer::outside_box(long e) {
  const long locat = ma_.get(e + 1);
  ma_.check_range(locat + 1, locat + 7);
  if (ma_.get_in_range(locat + 2) != 9 || ma_.get_in_range(locat + 7) != 0) return false;
  const int stamp = ma_.get_in_range(locat + 1);
  const bool traced = stamp == pm_.kloop; // on this ray, or deferred on it
  const bool deferred = traced && ma_.get_in_range(locat + 3) == kDeferredTrace;
  if (traced && !deferred) return false; // the cache answers at once
  // Within a search the tolerance is widened only by the zone test that ends it (test_zone then
  // clears box_ready_ as well): the prepared margins hold for every box test of the search.
  if (!box_ready_) prepare_box_test();
  const long k = ma_.get_in_range(locat + 6);
  fpd_.check_range(k + 2, k + 7); // the box's six planes
  // The first axis on which the point lies beyond the margin decides.
  const auto beyond = [&](int a) __attribute__((always_inline)) {
    const double p = box_p_[a];
    const double lo = fpd_.get_in_range(k + 2 + 2 * a), hi = fpd_.get_in_range(k + 3 + 2 * a);
    if (p < lo) return p < lo - (box_margins()[a] + 1e-9 * (std::fabs(lo) + std::fabs(hi)));
    if (p > hi) return p > hi + (box_margins()[a] + 1e-9 * (std::fabs(lo) + std::fabs(hi)));
    return false;
  };
  if (!beyond(0) && !beyond(1) && !beyond(2)) return false;
  defer_box(locat, stamp, deferred, e);
  return true;
}

// The trace of the box body at ma(locat) of entry e, whose stamp was `stamp` (already deferred on
// this ray when `deferred`), deferred as the box test rejected its zone.
inline void Tracer::defer_box(long locat, int stamp, bool deferred, long e) {
  deferred_loop_ = stamp;
  // A box that a sweep of this generation deferred stays deferred on the sweep's ray.
  if (!deferred && qvzagg_claim_swept(locat, ma_)) deferred = true;
  if (!deferred) {
    // The ray of this search once recorded serves every later deferral of the search.
    if (box_ray_ >= 0 && cmnear.ldnear == box_ldnear_ && qvzagg_deferred_epoch() == box_epoch_) {
      qvzagg_defer_on(static_cast<int>(locat), ma_, box_ray_);
    } else {
      box_ray_ = qvzagg_defer(static_cast<int>(locat), ma_, cl_.sb.data(), cl_.ub.data(), pm_.dist,
                              cmnear.ldnear);
      box_ldnear_ = cmnear.ldnear;
      box_epoch_ = qvzagg_deferred_epoch();
    }
  }
  deferred_e_ = static_cast<int>(e);
}

// Long learned lists.  A region that borders many box zones (the air around a stack or a grid of
// boxes) learns, for the body through which it meets them, a list of all of them; a track that
// starts in the region walks that list, passing most zones by the box test of their first body.
// A walk that has passed kLongList zones goes on with the index of boxed zones: a boxed zone that
// the index does not name at the point is known to be rejected by its box test, and gets the same
// deferral of its trace without the test.  The short walks, the common case, pay only the count.
constexpr int kLongList = 5;

// The zones named by the index at the point of the current indexed walk (marked with the walk's
// mark).
struct ListTables {
  std::vector<std::uint32_t> mark;
  std::uint32_t current = 0;
};
ListTables list_tables;

// Sets the index up for an indexed walk: true when it serves (not in a lattice-cell check, the
// index up to date and answering for the search's margins), the zones it names marked.
bool Tracer::engage_list_index() {
  if (!defer_ok_ || lchklt_ || lchkbd_) return false;
  ZoneBoxIndex& index = zone_box_index();
  const int numr = gomloc.numr;
  if (!index.refresh(ma_, fpd_, locreg_, numbod_, numr)) return false;
  if (!box_ready_) prepare_box_test();
  const double* const margin = box_margins();
  if (std::max({margin[0], margin[1], margin[2]}) > index.margin_bound()) return false;
  ListTables& t = list_tables;
  if (t.mark.size() < static_cast<std::size_t>(numr) + 1) t.mark.assign(numr + 1, 0);
  if (++t.current == 0) {
    std::fill(t.mark.begin(), t.mark.end(), 0);
    t.current = 1;
  }
  for (const int y : index.candidates(box_p_)) t.mark[static_cast<std::size_t>(y)] = t.current;
  return true;
}

// The point at dist along the ray and, per axis, the part of the margin of outside_box that does
// not depend on the body; the same for every zone of one neighbour search (a search moves
// neither the ray nor the point; a tolerance widened by test_zone clears box_ready_).
inline void Tracer::prepare_box_test() {
  const double dist = pm_.dist;
  for (int a = 0; a < 3; ++a) {
    const double s = cl_.sb(a + 1);
    box_s_[a] = s;
    box_p_[a] = s + dist * cl_.ub(a + 1);
  }
  box_dist_ = dist;
  box_dsmall_ = dsmall_;
  box_ready_ = true;
  box_margins_ = false;
  box_ray_ = -1;
}

// The margins of the prepared point, made on first use from the inputs prepare_box_test kept.
inline const double* Tracer::box_margins() {
  if (!box_margins_) {
    const double adist = std::fabs(box_dist_);
    const double m1 =
        4 * (box_dsmall_ + std::max(comeps.epso10, comeps.epscgm * adist) + adist * comeps.csneps) +
        1e-9 * (1 + adist);
    for (int a = 0; a < 3; ++a) box_m_[a] = m1 + 1e-9 * std::fabs(box_s_[a]);
    box_margins_ = true;
  }
  return box_m_;
}

// Neighbour search from the learned list that starts at word `start` of ma (0: no list).
// The search after an exit of the tracer's own region is expanded in place (no call, no
// saving of registers at each crossing); the rarer searches call the out-of-line copy.
int Tracer::neighbour_start(int start) { return neighbour_start_here(start); }

inline int Tracer::neighbour_start_here(int start) {
  inexsv_ = start;
  inext_ = start;
  inex_ = 0;
  full_ = start > 0 ? 0 : 1;
  resume_list_ = false;
  voxel_pending_ = vxlgcm.lvxlgm;
  return neighbour_next_here();
}

// The next zone of the neighbour search; the tracer's outputs are left as the last trace of
// the search would have left them also when that trace was deferred.
int Tracer::neighbour_next() { return neighbour_next_here(); }

inline int Tracer::neighbour_next_here() {
  deferred_e_ = 0;
  box_ready_ = false;
  const int y = neighbour_search();
  if (deferred_e_ != 0) {
    const int e = deferred_e_;
    CacheSlots slots{ma_, 0, 0};
    trace_entry(e, slots);
    pm_.loop = deferred_loop_;
  }
  return y;
}

// The rest of a long walk of the learned list, from the node at inext_: the first zone not skipped
// that holds the point (0: the list ends, or meets an empty slot, with no such zone).
int Tracer::walk_long_list(bool checking) {
  const bool indexed = engage_list_index();
  const ZoneBoxIndex& index = zone_box_index();
  const std::uint32_t* const mark = list_tables.mark.data();
  const std::uint32_t current = list_tables.current;
  for (;;) {
    if (inext_ >= gomloc.ltma) list_out_of_range();
    const int y = ma_.get(inext_);
    orgi.markg = 0;
    if (y == 0) return 0; // an empty slot: full scan, learning into it
    if (!skip(y) && !(indexed && index_rejects(index, mark, current, y)) &&
        test_zone(y, checking)) {
      resume_list_ = true;
      return y;
    }
    inex_ = inext_ + 1;
    const int link = ma_.get(inext_ + 1);
    if (link <= 0) {
      inext_ = gomloc.ldata;
      return 0;
    }
    inext_ = link;
  }
}

// Zone y of an indexed walk (mark: the zones the index names at the point carry `current`): true
// when it is a boxed zone that the index does not name at the point, whose box test is then known
// to reject it: its trace is deferred as that test defers it. A box already traced on this ray is
// left to the zone test (the cache answers).
inline bool Tracer::index_rejects(const ZoneBoxIndex& index, const std::uint32_t* mark,
                                  std::uint32_t current, int y) {
  const long locat = index.box_locat(y);
  if (locat == 0 || mark[y] == current) return false;
  const int stamp = ma_.get(locat + 1);
  const bool traced = stamp == pm_.kloop;
  const bool deferred = traced && ma_.get(locat + 3) == kDeferredTrace;
  if (traced && !deferred) return false;
#if VORAN_CHECKS
  // The index is up to date with the zone and body tables: the box test rejects the zone.
  if (!outside_box(index.first_entry(y))) flabrt("QVZAG1", "ZONE INDEX NOT UP TO DATE");
#else
  defer_box(locat, stamp, deferred, index.first_entry(y));
#endif
  return true;
}

inline int Tracer::neighbour_search() {
  const bool checking = lchklt_ || lchkbd_;
  if (voxel_pending_) {
    // The voxel tracker loads the voxels at the boundary point and names the zone of the voxel
    // beyond; that zone is tried first and never learned.
    voxel_pending_ = false;
    int v = 0, nb = 0;
    setvxl(cl_.sb.data(), cl_.ub.data(), ir_, std::abs(pm_.nasc), v, nb);
    if (v >= 1 && v <= gomloc.irtru && (nb == 1 || nb == 2)) {
      const int y = ir1().get(v) + nb - 1;
      orgi.markg = 0;
      if (!skip(y) && test_zone(y, checking)) return y;
    }
  }
  if (full_ == 0) {
    int passed = 0; // zones passed in this walk
    for (;;) {
      if (resume_list_) {
        resume_list_ = false;
      } else {
        if (inext_ >= gomloc.ltma) list_out_of_range();
        const int y = ma_.get(inext_);
        orgi.markg = 0;
        if (y == 0) break; // an empty slot: full scan, learning into it
        if (!skip(y) && test_zone(y, checking)) {
          resume_list_ = true;
          return y;
        }
      }
      inex_ = inext_ + 1;
      const int link = ma_.get(inext_ + 1);
      if (link > 0) {
        inext_ = link;
        if (++passed < kLongList) [[likely]]
          continue;
        const int y = walk_long_list(checking);
        if (y > 0) return y;
        break;
      }
      inext_ = gomloc.ldata;
      break;
    }
    full_ = 1;
  }
  orgi.markg = 0;
  const int numr = gomloc.numr;
  const int y = full_scan(full_, numr, checking);
  if (y > 0) {
    full_ = y + 1;
    learn(y);
    return y;
  }
  full_ = std::max(full_, numr + 1);
  return 0;
}

// The boxed zones y .. upto - 1 that the zone index shows plainly outside their box, passed as
// the full scan's box test passes them: the trace of each box body is deferred on the ray `ray`
// (already recorded), a body already deferred on this ray (stamp kloop) is left as it is.  Stops
// at a zone that is not boxed or whose body was traced on this ray; returns that zone (upto when
// all were passed), with the last zone passed and the stamp its body had before.  `agrees` is
// called on each zone passed (the bounds-checked build compares the index with the box test).
template <class Agrees>
[[gnu::noinline]] int pass_rejected(const int* box_locat, int y, int upto, const PoolInts ma,
                                    int kloop, int ray, int& last_y, int& last_loop,
                                    const Agrees& agrees) {
  // The body records are reached through the memory of ma itself (word i of ma at w + 4 * i), so
  // that each record costs one address and its three words are stored at constant offsets: this
  // loop passes most of the zones of a lattice's full scans.  The bounds-checked build still
  // checks every record against the extent of ma.
  unsigned char* w = static_cast<unsigned char*>(blnkcm.words(ma.first(), ma.size())) - 4;
  // Held in one register, so that every word is addressed from it and the record's position.
  asm("" : "+r"(w));
  const int* at = box_locat + y;
  const int* const end = box_locat + upto;
  int ll = last_loop;
  for (; at < end; ++at) {
    const long locat = *at;
    if (locat == 0) break;
#if VORAN_CHECKS
    (void)ma.get(locat + 1);
    (void)ma.get(locat + 4);
#endif
    unsigned char* const b = w + 4 * locat; // word i of the record at b + 4 * i
    std::int32_t stamp;
    std::memcpy(&stamp, b + 4, 4);
    if (stamp != kloop) [[likely]] {
      agrees(static_cast<int>(at - box_locat), locat);
      const std::int32_t mark = kDeferredTrace;
      std::memcpy(b + 4, &kloop, 4);
      std::memcpy(b + 12, &mark, 4);
      std::memcpy(b + 16, &ray, 4);
    } else {
      std::int32_t kind;
      std::memcpy(&kind, b + 12, 4);
      if (kind != kDeferredTrace) break;
      agrees(static_cast<int>(at - box_locat), locat);
    }
    ll = stamp;
  }
  const int y_end = static_cast<int>(at - box_locat);
  if (y_end > y) {
    last_y = y_end - 1;
    last_loop = ll;
  }
  return y_end;
}

// The first zone from y0 to numr that is not skipped and holds the point (0: none).  Most zones
// are rejected by the box test of their first body: those are passed in a tight loop that keeps
// the scan's invariants in locals (every deferral stores into the pool, after which members and
// records would be loaded again); the loop makes the same tests, deferrals and box preparation,
// in the same order, as skip, test_zone and outside_box.  Any other zone gets test_zone.  Once
// the box test is prepared, the index of boxed zones (zone_index.hpp) names the zones whose box
// may hold the point; the boxed zones before the next of them are known to be rejected by their
// box test and are passed with their deferral alone.
int Tracer::full_scan(int y0, int numr, bool checking) {
  if (!defer_ok_) {
    for (int y = y0; y <= numr; ++y)
      if (!skip(y) && test_zone(y, checking)) return y;
    return 0;
  }
  const PoolInts ma = ma_;
  const PoolDoubles fpd = fpd_;
  const PoolInts locreg = locreg_;
  const PoolInts numbod = numbod_;
  const PoolInts iror = iror_;
  const int jr1 = jr1cll_, jr2 = jr2cll_;
  const int irrnor = cl_.irltgg == norlat.irltno ? norlat.irrnor : -1;
  const bool lnewlt = lnewlt_;
  const int kloop = pm_.kloop;
  const double dsmall = dsmall_;
  // The box state of the search, taken from the members when first needed; the deferral ray
  // again after each test_zone (which may defer, or clear ldnear by a trace).  The point and
  // margins stay: once prepared, the box test is not prepared again within the search.
  bool ready = false, ray_known = false, ldnear = false;
  double p[3] = {0, 0, 0}, m[3] = {0, 0, 0};
  int ray = -1;
  int last_e = 0, last_loop = 0;
  // The boxed-zone index, asked once the point and margins are known: the zones that may hold
  // the point (cand .. cend, ascending) and the box body of every zone (0: not a boxed zone).
  ZoneBoxIndex& index = zone_box_index();
  bool indexed = false, index_asked = false;
  const int* cand = nullptr;
  const int* cend = nullptr;
  const int* box_locat = nullptr;
  const int* first_entry = nullptr;
  // The deferral of the trace of the body at ma(locat) whose stamp was `stamp` (already deferred
  // on this ray when it equals kloop), as the body of entry e.
  const auto defer = [&](long locat, int stamp, long e) __attribute__((always_inline)) {
    last_loop = stamp;
    // A box that a sweep of this generation deferred stays deferred on the sweep's ray.
    if (stamp != kloop && !qvzagg_claim_swept(locat, ma)) {
      if (!ray_known) {
        ldnear = cmnear.ldnear;
        ray = box_ray_ >= 0 && ldnear == box_ldnear_ && qvzagg_deferred_epoch() == box_epoch_
                  ? box_ray_
                  : -1;
        ray_known = true;
      }
      if (ray >= 0) {
        // As qvzagg_defer_on, with the positions as long and the stamp from the local kloop.
        ma.set(locat + 1, kloop);
        ma.set(locat + 3, kDeferredTrace);
        ma.set(locat + 4, ray);
      } else {
        ray = qvzagg_defer(static_cast<int>(locat), ma, cl_.sb.data(), cl_.ub.data(), pm_.dist,
                           ldnear);
        box_ray_ = ray;
        box_ldnear_ = ldnear;
        box_epoch_ = qvzagg_deferred_epoch();
      }
    }
    last_e = static_cast<int>(e);
  };
  // The first axis on which the point lies beyond the margin of the box at fpd(k) decides (as in
  // outside_box).
  const auto beyond = [&](long k, int a) __attribute__((always_inline)) {
    const double lo = fpd.get(k + 2 + 2 * a), hi = fpd.get(k + 3 + 2 * a);
    if (p[a] < lo) return p[a] < lo - (m[a] + 1e-9 * (std::fabs(lo) + std::fabs(hi)));
    if (p[a] > hi) return p[a] > hi + (m[a] + 1e-9 * (std::fabs(lo) + std::fabs(hi)));
    return false;
  };
  // True when zone y's first body is an untransformed RPP that puts the point plainly outside
  // (its trace deferred); false when the zone needs the complete test.
  const auto box_rejects = [&](int y) __attribute__((always_inline)) {
    if (numbod.get(y) <= 0) return false;
    // Positions held as long, so that the constant offsets fold into the addressing.
    const long e = locreg.get(y) + 1L;
    if (ma.get(e) <= 0) return false;
    const long locat = ma.get(e + 1);
    if (((ma.get(locat + 2) ^ 9) | ma.get(locat + 7)) != 0) return false; // RPP, no transform
    const int stamp = ma.get(locat + 1);
    const bool deferred = stamp == kloop;
    if (deferred && ma.get(locat + 3) != kDeferredTrace) return false; // traced: the cache answers
    if (!ready) {
      if (!box_ready_ || dsmall != box_dsmall_) prepare_box_test();
      const double* const margin = box_margins();
      for (int a = 0; a < 3; ++a) {
        p[a] = box_p_[a];
        m[a] = margin[a];
      }
      ready = true;
      ray_known = false;
    }
    const long k = ma.get(locat + 6);
    if (!beyond(k, 0) && !beyond(k, 1) && !beyond(k, 2)) return false;
    defer(locat, stamp, e);
    return true;
  };
  // After the first box test: the index, when it answers for the scan's margins.
  const auto ask_index = [&]() {
    index_asked = true;
    if (!index.refresh(ma, fpd, locreg, numbod, numr)) return;
    if (std::max({m[0], m[1], m[2]}) > index.margin_bound()) return;
    const auto c = index.candidates(p);
    cand = c.data();
    cend = c.data() + c.size();
    box_locat = index.locats();
    first_entry = index.entries();
    indexed = true;
  };
  // A boxed zone passed on the index's word: the bounds-checked build makes sure that the box
  // test rejects it (the index is up to date with the zone and body tables).
  const auto agrees = [&](int y, long locat) __attribute__((always_inline)) {
#if VORAN_CHECKS
    const long e = first_entry[y];
    bool ok = numbod.get(y) > 0 && e == locreg.get(y) + 1L && ma.get(e) > 0 &&
              ma.get(e + 1) == locat && ma.get(locat + 2) == 9 && ma.get(locat + 7) == 0;
    if (ok) {
      const long k = ma.get(locat + 6);
      ok = beyond(k, 0) || beyond(k, 1) || beyond(k, 2);
    }
    if (!ok) flabrt("QVZAG1", "ZONE INDEX NOT UP TO DATE");
#else
    (void)y;
    (void)locat;
#endif
  };
  // Zones skipped: those of the lattice cell being checked (jr1 to jr2), the zone whose exit was
  // crossed in the same cell, and, entering a cell, the zones of lattice cells.  The scan runs in
  // stretches up to the next zone that may be skipped, with no skip test inside a stretch.
  const bool cell = jr1 > 0 && jr2 >= jr1;
  const auto skipped = [&](int y) __attribute__((always_inline)) {
    return (cell && y >= jr1 && y <= jr2) || y == irrnor || (lnewlt && iltcll(iror.get(y)) > 0);
  };
  for (int y = y0; y <= numr;) {
    if (skipped(y)) {
      ++y;
      continue;
    }
    int stop = numr + 1;
    if (lnewlt) {
      stop = y + 1;
    } else {
      if (cell && jr1 > y) stop = std::min(stop, jr1);
      if (irrnor > y) stop = std::min(stop, irrnor);
    }
    while (y < stop) {
      if (indexed && box_locat[y] != 0) {
        // The boxed zones before the next candidate: their box test rejects them.
        while (cand != cend && *cand < y) ++cand;
        const int upto = cand != cend ? std::min(stop, *cand) : stop;
        while (y < upto) {
          const long locat = box_locat[y];
          if (locat == 0) break; // not a boxed zone: the complete test
          const int stamp = ma.get(locat + 1);
          if (stamp == kloop && ma.get(locat + 3) != kDeferredTrace) break; // traced
          agrees(y, locat);
          defer(locat, stamp, first_entry[y]);
          ++y;
          if (ray_known && ray >= 0 && y < upto && box_locat[y] != 0) {
            // The ray of the deferrals is known (and still valid after the last test_zone):
            // the rest of the stretch in one sweep (zones whose boxes are theirs alone) or in a
            // tight loop.
            const SweptDeferrals& sd = swept_deferrals;
            if (y <= sd.zones && sd.locat[static_cast<std::size_t>(y)] != 0 &&
                qvzagg_sweep_allowed()) {
              const int end = std::min(upto, sd.run_end[static_cast<std::size_t>(y)]);
#if VORAN_CHECKS
              for (int z = y; z < end; ++z) agrees(z, box_locat[z]);
#endif
              qvzagg_sweep(y, end, ray);
              last_e = first_entry[end - 1];
              last_loop = kloop;
              y = end;
            } else {
              const int end =
                  y <= sd.zones ? std::min(upto, sd.run_end[static_cast<std::size_t>(y)]) : upto;
              int last_y = 0;
              y = pass_rejected(box_locat, y, end, ma, kloop, ray, last_y, last_loop, agrees);
              if (last_y > 0) last_e = first_entry[last_y];
            }
          }
        }
        if (y >= stop) break;
      }
      if (box_rejects(y)) {
        if (!index_asked) ask_index();
        ++y;
        continue;
      }
      if (last_e != 0) {
        deferred_e_ = last_e;
        deferred_loop_ = last_loop;
        last_e = 0;
      }
      if (test_zone(y, checking)) return y;
      if (ready && !index_asked) ask_index();
      ray_known = false;
      ++y;
    }
  }
  if (last_e != 0) {
    deferred_e_ = last_e;
    deferred_loop_ = last_loop;
  }
  return 0;
}

// Records zone y as lying beyond the exit surface, so that the next crossing finds it at once.
void Tracer::learn(int y) {
  if (!can_learn_ || inext_ <= 0) return;
  if (inext_ == gomloc.ldata) {
    if (inext_ < gomloc.ltma - 2) {
      ma_.set(inex_, inext_);
      ma_.set(inext_, y);
      ma_.set(inext_ + 1, 0);
      learned_at_ = inext_;
      gomloc.ldata += 2;
      inex_ = inext_ + 1;
      inext_ = gomloc.ldata;
    } else if (!st_.ist) {
      st_.ist = true;
      rt::write(iounit::lunerr, "(40X,A)", "****************************************");
      rt::write(iounit::lunerr, "(47X,A)", "GEOMETRY SEARCH ARRAY FULL");
      rt::write(iounit::lunerr, "(40X,A)", "****************************************");
    }
    return;
  }
  ma_.set(inext_, y);
  learned_at_ = inext_;
  inex_ = inext_ + 1;
  if (ma_.get(inex_) == 0)
    inext_ = gomloc.ldata;
  else
    can_learn_ = false; // the slot was a forgotten node inside a list
}

void Tracer::list_out_of_range() {
  const int lu = iounit::lunerr;
  rt::write(lu, "(A)", " ISAVE, INEX, INEXT, IRP, LTMA, LDATA");
  rt::write(lu, "(6I12)", isave_, inex_, inext_, pm_.irp, gomloc.ltma, gomloc.ldata);
  if (inex_ >= 2 && inex_ <= gomloc.ltma) {
    rt::write(lu, "(A)", " MA(INEX), MA(INEX-1)");
    rt::write(lu, "(2I12)", ma_.get(inex_), ma_.get(inex_ - 1));
  }
  const auto zone_lists = [&](int z) {
    rt::write(lu, "(A)", " IRR, N, NUM");
    rt::write(lu, "(3I12)", z, locreg_.get(z), numbod_.get(z));
    for (int j = 0; j < numbod_.get(z); ++j) {
      const int e = locreg_.get(z) + 1 + 4 * j;
      rt::write(lu, "(A)", " I, NBO, LOCAT, IRPAD, INEXT");
      rt::write(lu, "(5I12)", j + 1, ma_.get(e), ma_.get(e + 1), ma_.get(e + 2), ma_.get(e + 3));
      for (int p = ma_.get(e + 3), guard = 0; p > 0 && p < gomloc.ltma && guard < gomloc.ltma;
           p = ma_.get(p + 1), ++guard) {
        rt::write(lu, "(A)", " IRPAD, INEXT");
        rt::write(lu, "(2I12)", ma_.get(p), ma_.get(p + 1));
      }
    }
  };
  if (pm_.irp >= 1 && pm_.irp <= gomloc.numr) zone_lists(pm_.irp);
  for (int z = 1; z <= gomloc.numr; ++z) zone_lists(z);
  flabrt("QVZAG1", "INEXT-OUT-OF-RANGE");
}

// The region r beyond the boundary hosts lattice cell c: enter it and search its prototype.
void Tracer::enter_cell(int y, int r, int c) {
  cl_.irltnw = cl_.irltgg = c;
  lnewlt_ = true;
  if (!lchklt_ && !lchkbd_) {
    pm_.irp = y;
    getsmn(dsmall_, ma_, fpd_, locreg_, numbod_, snbmin_, snbbck_, kEpstms, epscrr_, false, false,
           comlio.iout);
  }
  lchklt_ = false;
  lchkbd_ = true;
  note_cell_surface(y);
  lattic(pm_.xb.data(), pm_.wb.data(), pm_.dist, cl_.sb.data(), cl_.ub.data(), pm_.ir, cl_.irltgg,
         irlt(), -1);
  sp_ = s_;
  new_link(c, sp_, "2ND: NRLTGG > 2000");
  kloop_advance();
  ircell_ = r;
  jr1cll_ = ir1().get(r);
  jr2cll_ = ir2().get(r);
  sltmin_ = snbmin_;
  if (st_.xdsmlt <= 1.000000000000001) {
    st_.xdsmlt = 3 * (3 / epscrr_ + 1);
    dsmall_ = std::max(dsmall_, st_.xdsmlt * st_.xdsmxb * comeps.dsmstd);
  }
  dsmall_ = std::max(dsmall_, 2e-15 * epscrr_ * std::max(comeps.dxbabs, pm_.dist));
  dsmltt_ = std::max({dsmltt_, dsmall_, dsmusd_, dsmasa_});
}

void Tracer::finish() {
  cmnear.dsnear = 0;
  cl_.irltnw = cl_.irltgg;
  if (dsmori_ < 5e29) dsmall_ = dsmori_;
}

void Tracer::lost(int code) {
  pm_.irnext = code;
  cl_.irltnw = -1;
  cmnear.dsnear = 0;
}

namespace {
// What a step that found no zone beyond the boundary of region `ir` means: the point where it
// leaves the region, xb + dist * wb, lies in no region (a gap between the region expressions),
// and the geometry scan finds such points.  `count` is the number of such steps so far.
std::array<std::string, 3> gap_explanation(int ir, int cell, const double* xb, const double* wb,
                                           double dist, long count) {
  rt::FixedString<8> name;
  int ierr = 0;
  geor2n(ir, name, ierr);
  // The distance is finite when an exit was found; the start point stands in otherwise (an
  // infinite distance times a zero cosine would trap).
  const double d = std::isfinite(dist) ? dist : 0.0;
  char point[120];
  std::snprintf(point, sizeof point, "(%.6g, %.6g, %.6g)", xb[0] + d * wb[0], xb[1] + d * wb[1],
                xb[2] + d * wb[2]);
  const std::string region =
      "region " + std::to_string(ir) +
      (ierr == 0 && name != "" ? " (" + std::string(name.trimmed()) + ")" : std::string());
  const std::string frame =
      cell >= 1 ? " (in the frame of the prototype of lattice cell " + std::to_string(cell) + ")"
                : std::string();
  return {" *** A particle leaving " + region + " at the point " + point + frame +
              " found no region beyond its boundary: that point lies in no region, a gap that "
              "the region expressions leave (steps into no region so far: " +
              std::to_string(count) + ") ***",
          " *** Every point of the geometry must lie in exactly one region: find the gaps with "
          "the geometry scan (the GEOEND card with SDUM DEBUG and a box around the point, then "
          "its continuation card with the grid steps), which names each point in no region, and "
          "give the volume a region ***",
          " *** The listing gives each such step: IR= the region left, XB= the start of the "
          "step, WB= its direction, DIST= its length up to the boundary ***"};
}
} // namespace

void Tracer::no_zone_beyond() {
  ++st_.nermsg;
  const double n = pm_.kloop + 2e9 * pm_.kmloop;
  const double checkl = n <= 10000 ? 100 : std::min(0.01 * n, 300000.0);
  if (st_.nermsg > checkl) {
    const auto why = gap_explanation(ir_, cl_.irltgg, &pm_.xb(1), &pm_.wb(1), pm_.dist,
                                     static_cast<long>(st_.nermsg));
    flabrt("QVZAG1", "TOO MANY ERRORS IN GEOMETRY", why);
  }
  const int lu = comlio.iout;
  rt::write(lu, "(' IR=',I4,' XB=',3E16.8,' WB=',3E16.8,' DIST=',E16.8)", ir_, pm_.xb(1), pm_.xb(2),
            pm_.xb(3), pm_.wb(1), pm_.wb(2), pm_.wb(3), pm_.dist);
  rt::write(lu, "(' IRLTGG=',I10,' SB=',3E16.8,' UB=',3E16.8)", cl_.irltgg, cl_.sb(1), cl_.sb(2),
            cl_.sb(3), cl_.ub(1), cl_.ub(2), cl_.ub(3));
  if (st_.nermsg <= 50) {
    rt::write(lu, "('MA ',47X,' ARRAY')");
    dump_ma_words(lu, ma_);
    rt::write(lu, "('FPD',47X,' ARRAY')");
    dump_fpd_words(lu, fpd_);
  }
  rt::write(lu, "(/,A)", " Exit being called from QVZAG1, next region not found.");
  const auto why = gap_explanation(ir_, cl_.irltgg, &pm_.xb(1), &pm_.wb(1), pm_.dist,
                                   static_cast<long>(st_.nermsg));
  rt::write(lu, "(A)", why[0]);
  if (st_.nermsg == 1) rt::write(lu, "(A)", why[1]);
}

// After the zone y beyond the boundary was found in a lattice cell (lchklt: the exit lies in the
// starting cell, lchkbd: a cell was entered): when a rounding sliver is stepped over, the zone the
// new search gives (0: none); -1 otherwise.
int Tracer::cell_rounding() {
  if (lchklt_) {
    const double snbdif = snbmin_ - sltmin_;
    const double sltdif = sltmin_ - smin_;
    lchklt_ = false;
    if (snbdif > 100 * dsmltt_ && rounding_sliver(sltdif, slt_locat_, slt_surf_, sltmin_)) {
      // The cell ends just beyond the exit while the zone found runs on well past it.
      move_forward(sltdif);
      st_.nltrnd.add();
      if (geodeb.ljomes && list_rounding())
        rt::write(iounit::lunerr, "(A,2I8,1P,2E23.15,/,2X,2E23.15)",
                  " !!! Possible major lattice rounding issue ", ir_, cl_.irltgg, smin_, sltmin_,
                  snbmin_, dsmltt_);
      dsmori_ = std::min(dsmori_, dsmall_);
      cl_.irltnw = ilnwsv_;
      pm_.irnext = irnxsv_;
      dsmall_ += 1.2 * sltdif;
      dsmltt_ += 1.2 * sltdif;
      if (cl_.irltgg >= 1) {
        return neighbour_start(cell_check(ma_.get(isave_) != 0 ? isave_ + 2 : 0));
      } else {
        lnewlt_ = false;
        return neighbour_next();
      }
    }
  } else if (lchkbd_) {
    const double sltdif = sltmin_ - snbmin_;
    const double snbdif = snbmin_ - pm_.dist;
    if (sltdif > 100 * dsmltt_ && rounding_sliver(snbdif, cell_locat_, cell_surf_, cell_dist_)) {
      // The prototype zone entered ends almost at once while the hosting zone runs on.
      move_forward(snbdif);
      st_.nltrnd.add();
      if (geodeb.ljomes && list_rounding())
        rt::write(iounit::lunerr, "(A,/,A,/,2I8,/,(2X,1P,2E23.15))",
                  " !!! Possible new lattice rounding issue ",
                  " IRNEXT, IRLTGG, SNBMIN, SLTMIN, SNBDIF, DSMLTT", pm_.irnext, cl_.irltgg,
                  snbmin_, sltmin_, snbdif, dsmltt_);
      dsmori_ = std::min(dsmori_, dsmall_);
      dsmall_ += 1.2 * snbdif;
      dsmltt_ += 1.2 * snbdif;
      if (learned_at_ > 0) {
        ma_.set(learned_at_, 0);
        learned_at_ = 0;
      }
      return neighbour_start(inexsv_);
    }
    lchkbd_ = false;
  }
  return -1;
}

double Tracer::run(bool ray_numbers) {
  const Comeps& ce = comeps;
  ir_ = pm_.ir;
  const bool new_step = pm_.nasc < 1;
  const double dist0 = orgi.dist0;

  // 1. Call set-up.
  epscur_ = epscrr_ = 1;
  eps_pending_ = 0;
  ictry_ = 0;
  sp_ = 0;
  cl_.nrltgg = 0;
  cl_.sltchn(0) = 0;
  cl_.jrltgg(0) = cl_.irlttc;
  cl_.irltgg = cl_.irlttc;
  s_ = 0;

  // A ray or step that is not a number cannot be compared with any boundary: lost.
  // (isunordered(a, b): a or b is not a number, in one comparison.)
  // All tests are made and or-ed without a branch each (none has a side effect).
  int bad = static_cast<int>(ir_ < 1) | static_cast<int>(ir_ > gomloc.irtru);
  if (!ray_numbers) {
    bad |= static_cast<int>(std::isunordered(dist0, pm_.dist));
    for (int i = 1; i <= 3; ++i) bad |= static_cast<int>(std::isunordered(pm_.xb(i), pm_.wb(i)));
  }
  if (bad != 0) [[unlikely]] {
    lost(-3);
    return s_;
  }
  dsmsup_ = std::max(0.01 * (dist0 - pm_.dist), 1e-9 * ce.dsmamx);

  int first = 0;
  bool sb_is_xb = false; // sb of comlat copied from xb in this call
  if (new_step) {
    // 2. Tolerances for a new step.
    kloop_advance();
    dsnrst_ = pm_.pinf;
    pm_.dist = 0;
    cmnear.ldnear = true;
    if (cl_.irlttc != 0) {
      lattic(pm_.xb.data(), pm_.wb.data(), pm_.dist, cl_.sb.data(), cl_.ub.data(), pm_.ir,
             cl_.irlttc, irlt(), 0);
      st_.xdsmlt = 3;
    } else {
      for (int i = 1; i <= 3; ++i) {
        cl_.sb(i) = pm_.xb(i);
        cl_.ub(i) = pm_.wb(i);
      }
      sb_is_xb = true;
      st_.xdsmlt = 1;
    }
    if (vxlgcm.lvxlgm && ir_ >= vxlgcm.nr0vxl) {
      // Load the voxel the step starts in (and its nearest neighbour).
      vxlgcm.dstvxl = 0;
      int nrnw = 0, nbdnw = 0;
      setvxl(cl_.sb.data(), cl_.ub.data(), ir_, 0, nrnw, nbdnw);
    }
  } else {
    // 3. Continuation along the same ray from the boundary at dist.
    dsnrst_ = 0;
    cmnear.ldnear = false;
    if (vxlgcm.lvxlgm) vxlgcm.dstvxl = pm_.dist;
    if (cl_.irlttc != st_.irlsav) {
      if (cl_.irlttc != 0) {
        lattic(pm_.xb.data(), pm_.wb.data(), pm_.dist, cl_.sb.data(), cl_.ub.data(), pm_.ir,
               cl_.irlttc, irlt(), 1);
      } else {
        for (int i = 1; i <= 3; ++i) {
          cl_.sb(i) = pm_.xb(i);
          cl_.ub(i) = pm_.wb(i);
        }
      }
      kloop_advance();
    }
  }
  // The sum starts from the first axis's terms (0 + a = a for these non-negative terms); with sb
  // a copy of xb, each axis's pair is the same term twice.
  double dxbabs;
  if (sb_is_xb) {
    const double a1 = std::fabs(pm_.xb(1)), a2 = std::fabs(pm_.xb(2)), a3 = std::fabs(pm_.xb(3));
    dxbabs = a1 + a1;
    dxbabs += a2 + a2;
    dxbabs += a3 + a3;
  } else {
    dxbabs = std::fabs(pm_.xb(1)) + std::fabs(cl_.sb(1));
    for (int i = 2; i <= 3; ++i) dxbabs += std::fabs(pm_.xb(i)) + std::fabs(cl_.sb(i));
  }
  comeps.dxbabs = dxbabs;
  dsmhlp_ = 4e-15 * dxbabs;
  if (new_step) {
    st_.xdsmxb = ce.dsmamx == 1e-4 ? std::max(std::sqrt(dxbabs / 2000), 1.0) : 1.0;
    dsmsup_ = std::max(dsmsup_, dsmhlp_);
    dsmall_ = std::max(std::min(std::max(dsmall_, st_.xdsmlt * st_.xdsmxb * ce.dsmstd), dsmsup_),
                       dsmhlp_);
    dsmasa_ = dsmall_;
    st_.dsmold = std::max(std::min(st_.dsmold, dsmasa_), dsmhlp_ / 3);
    dsmini_ = std::min(ce.dsmstd, dsmasa_);
    const int irp = pm_.irp;
    if (irp >= 1 && irp <= gomloc.numr && iror_.get(irp) == ir_) first = irp;
  } else {
    dsmall_ = std::max(dsmall_, dsmhlp_);
    dsmsup_ = std::max(dsmsup_, dsmhlp_);
    st_.dsmold = std::max(st_.dsmold, dsmhlp_ / 3);
    dsmasa_ = dsmall_;
    dsmini_ = std::min(ce.dsmstd, dsmall_);
    first = std::clamp(pm_.irp, 1, std::max(gomloc.numr, 1));
  }

  int z = find_exit(first);
  bool searching = false; // start_searches() done
  for (;;) {
    if (z == 0) {
      lost(-3);
      break;
    }
    // 7. Exit found in zone z.
    if (exit_found(z)) break;
    if (!searching) {
      // Once per call: irltgg is still the cell the call started in.
      start_searches();
      searching = true;
    }
    int start = ma_.get(isave_) != 0 ? isave_ + 2 : 0;
    if (cl_.irltgg >= 1) start = cell_check(start);

    // 8, 9. The zone beyond the boundary.
    int y = neighbour_start_here(start);
    z = 0;
    bool done = false;
    while (!done) {
      if (y == 0) {
        if (geodeb.ljomes) no_zone_beyond();
        lost(-33);
        done = true;
        break;
      }
      const int r = iror_.get(y);
      if (r == ir_) {
        // Two zones of the same region: no region boundary, the scan goes on in zone y.
        const int ilthlp = iltcll(r);
        if (ilthlp > 0) {
          rt::write(comlio.iout, "(A,5I10)", " *** QVZAG1:Ir,Irnext,Irltld,Irltgg,Ilthlp", ir_, r,
                    cl_.irlttc, cl_.irltgg, ilthlp);
          flabrt("QVZAG1", "ILTHLP>0&&NEW ZONE IN START. REGION");
        }
        sp_ = s_;
        new_link(cl_.irltgg, sp_, "3RD: NRLTGG > 2000");
        pm_.irp = y;
        z = find_exit_other(y);
        break;
      }
      // A geometry without lattice cells has no region that hosts one.
      const int c = gltloc.nltcll > 0 ? iltcll(r) : 0;
      if (c > 0) {
        enter_cell(y, r, c);
        y = neighbour_start(last_entry_list(locreg_, numbod_, y));
        continue;
      }
      pm_.irnext = r;
      pm_.irp = y;
      // Lattice cells: a sliver left by rounding between the cell and its prototype is stepped over
      // and the search for the zone beyond starts again.
      if (lchklt_ || lchkbd_) {
        const int ynew = cell_rounding();
        if (ynew >= 0) {
          y = ynew;
          continue;
        }
      }
      finish();
      done = true;
    }
    if (done) break;
  }
  st_.irlsav = cl_.irltgg;
  return s_;
}

} // namespace

void qvzag1(double& s, const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, const PoolInts& iror, const PoolInts& ir1, const PoolInts& ir2,
            const PoolInts& irlt) {
  const RegionViews given{ir1, ir2, irlt};
  Tracer t(ma, fpd, locreg, numbod, iror, &given);
  s = t.run(false);
}

namespace {

// The views of the current geometry with their element counts, built again only when the words
// of gomloc they come from change (the counts, cut at the pool's end, cost more than the
// comparison at each call).
// The words are compared as the two runs of gomloc they lie in (kma .. kior and ltma .. numr),
// copied as bytes and compared eight bytes at a time, the differences or-ed into one test.
struct TracerViews {
  static constexpr std::size_t kStarts = offsetof(Gomloc, kriz) - offsetof(Gomloc, kma);
  static constexpr std::size_t kLengths = offsetof(Gomloc, irtru) - offsetof(Gomloc, ltma);
  static_assert(kStarts == 5 * sizeof(int) && kLengths == 3 * sizeof(int));
  unsigned char starts[kStarts] = {};   // kma, kfpd, klcr, knbd, kior
  unsigned char lengths[kLengths] = {}; // ltma, lfpd, numr
  PoolInts ma, locreg, numbod, iror;
  PoolDoubles fpd;
  static const unsigned char* starts_of(const Gomloc& g) {
    return reinterpret_cast<const unsigned char*>(&g) + offsetof(Gomloc, kma);
  }
  static const unsigned char* lengths_of(const Gomloc& g) {
    return reinterpret_cast<const unsigned char*>(&g) + offsetof(Gomloc, ltma);
  }
  template <class T>
  static T word(const unsigned char* b) {
    T v;
    std::memcpy(&v, b, sizeof v);
    return v;
  }
  bool current(const Gomloc& g) const {
    const unsigned char* const s = starts_of(g);
    const unsigned char* const l = lengths_of(g);
    using W = std::uint64_t;
    using H = std::uint32_t;
    const W d =
        (word<W>(starts) ^ word<W>(s)) | (word<W>(starts + 8) ^ word<W>(s + 8)) |
        (word<W>(lengths) ^ word<W>(l)) |
        ((word<H>(starts + 16) ^ word<H>(s + 16)) | (word<H>(lengths + 8) ^ word<H>(l + 8)));
    return d == 0;
  }
};
TracerViews tracer_views;

[[gnu::noinline]] void build_tracer_views() {
  const Gomloc& g = gomloc;
  TracerViews& v = tracer_views;
  std::memcpy(v.starts, TracerViews::starts_of(g), TracerViews::kStarts);
  std::memcpy(v.lengths, TracerViews::lengths_of(g), TracerViews::kLengths);
  v.ma = ma_view();
  v.fpd = fpd_view();
  v.locreg = locreg_view();
  v.numbod = numbod_view();
  v.iror = iror_view();
}

} // namespace

void qvzag1(double& s, bool ray_numbers) {
  if (!tracer_views.current(gomloc)) [[unlikely]]
    build_tracer_views();
  const TracerViews& v = tracer_views;
  Tracer t(v.ma, v.fpd, v.locreg, v.numbod, v.iror, nullptr);
  s = t.run(ray_numbers);
}

void g1pos(double& xu, double& yu, double& zu, double& distu) {
  const Parem& pm = parem;
  distu = pm.dist;
  xu = pm.xb(1) + pm.dist * pm.wb(1);
  yu = pm.xb(2) + pm.dist * pm.wb(2);
  zu = pm.xb(3) + pm.dist * pm.wb(3);
}

void g1rst() {
  g1state.dsmold = comeps.dsmamx;
  mulbou.dsmall = 5e-16;
}

void getsmn(double dsmall, const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, double& snbmin, double& snbbck, const double* epstms,
            double& epscrr, bool /*lsnbck*/, bool /*lstdbg*/, int /*ioud*/) {
  Parem& pm = parem;
  snbmin = pm.pinf;
  snbbck = -pm.pinf;
  const int z = pm.irp;
  const int loc = locreg.get(z);
  const int n = numbod.get(z);
  double eps = 0;
  for (int j = 0; j < n; ++j) {
    const long e = loc + 1 + 4L * j;
    const int nbo0 = ma.get(e);
    if (nbo0 == 0) continue;
    const int locat = ma.get(e + 1);
    pm.nbo = nbo0;
    qvzagg(locat, ma, fpd);
    const int k = ma.get(locat + 6);
    const bool flipped = (pm.nbo < 0) != (nbo0 < 0);
    const double ain = pm.rin - pm.dist, aout = pm.rout - pm.dist;
    const double d = dsmall;
    const int type = std::clamp(ma.get(locat + 2), 1, 15);
    const double eb = ma.get(locat + 7) != 0 ? std::max(2 * epstms[type] + 30, 50.0) : epstms[type];
    if (pm.nbo < 0) {
      if (aout <= d) continue;
      if (ain <= d) flabrt("GETSMN", "IRP APPARENTLY NOT VALID");
      if (take_candidate(pm.rin, snbmin, fpd, flipped ? k + 1 : k)) eps = eb;
    } else {
      if (ain > d || aout <= d) flabrt("GETSMN", "IRP APPARENTLY NOT VALID");
      if (take_candidate(pm.rout, snbmin, fpd, flipped ? k : k + 1)) eps = eb;
    }
  }
  if (eps > 0) epscrr = std::max(epscrr, eps);
}

} // namespace voran
