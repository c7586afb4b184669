#include "geometry/body_tracer.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "geometry/apply_transform.hpp"
#include "geometry/body_trace_steps.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/comlat.hpp"
#include "records/comlio.hpp"
#include "records/gomloc.hpp"
#include "records/parem.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace bodytrace {

// Cold path: the body's parameters make a quantity the trace divides by vanish (or a table
// index invalid); the run stops naming the body.
void degenerate(const PoolDoubles& fpd, long k, const char* what) {
  const PoolNames names(fpd.base());
  std::string msg = "BODY ";
  msg += names.get(k - 2).trimmed();
  msg += ' ';
  msg += what;
  flabrt("QVZAGG", msg);
}

namespace {

// Sphere: centre P1..P3, radius P4, radius squared P5 (traced in line, its words and the ray
// read in place).
template <class Par, class R>
[[gnu::always_inline]] inline void trace_sph(const Par& P, const R& r, Trace& t) {
  const double q0 = r.s[0] - P[1], q1 = r.s[1] - P[2], q2 = r.s[2] - P[3];
  const double b = r.u[0] * q0 + r.u[1] * q1 + r.u[2] * q2;
  double c = q0 * q0 + q1 * q1 + q2 * q2;
  if (t.ldnear) t.bnnear = std::fabs(std::sqrt(c) - P[4]);
  c -= P[5];
  const double disc = b * b - c;
  if (disc < 0) return;
  const double s = std::sqrt(disc);
  if (s < 2e-15 * std::fabs(b)) return; // tangent: the ray only touches the sphere
  t.rin = -b - s;
  t.rout = s - b;
  t.lri = t.lro = 1;
}

// Plane n.x + P4 = 0 with unit normal P1..P3; the body is the side n.x + P4 <= 0.
void trace_pla(const double* P, const Ray& r, Trace& t) {
  const double d = P[1] * r.s[0] + P[2] * r.s[1] + P[3] * r.s[2] + P[4];
  const double del = P[1] * r.u[0] + P[2] * r.u[1] + P[3] * r.u[2];
  if (d <= 0) { // inside or on the plane
    t.bnnear = -d;
    if (del == 0) {
      t.whole();
      return;
    }
    const double s = -d / del;
    t.lri = 0;
    if (s >= 0 && s >= t.dsmall) {
      t.rin = -t.pinf;
      t.rout = s;
      t.lro = 1;
    } else if (s >= 0) { // at the plane: the sense of motion decides
      t.lro = 0;
      if (del > 0) {
        t.rin = t.pinf;
        t.rout = -t.pinf;
      } else {
        t.rin = -t.pinf;
        t.rout = t.pinf;
      }
    } else {
      t.whole();
    }
    return;
  }
  t.bnnear = d;
  t.lri = t.lro = 0;
  if (del == 0) return;
  const double s = -d / del;
  if (s < 0) return;
  if (s >= t.dsmall) {
    t.rin = s;
    t.lri = 1;
    t.rout = t.pinf;
  } else {
    t.whole(); // just outside, moving in: counts as inside
  }
}

// Axis-aligned plane: the half-space where coordinate a = nint(P2) lies below P1.
void trace_axis_plane(const double* P, int a, const Ray& r, Trace& t) {
  const double del = P[1] - r.s[a - 1]; // positive inside
  const double u = r.u[a - 1];
  t.lri = t.lro = 0;
  if (u == 0) {
    if (del > 0) {
      t.bnnear = del;
      t.whole();
    } else {
      t.bnnear = -del;
    }
    return;
  }
  const double s = del / u;
  if (del > 0) {
    t.bnnear = del;
    if (s <= 0) {
      t.whole();
    } else if (s >= t.dsmall) {
      t.rin = -t.pinf;
      t.rout = s;
      t.lro = 1;
    } // else: within dsmall of the plane, moving out: already outside
    return;
  }
  t.bnnear = -del;
  if (s < 0) return; // moving away from the half-space
  t.lri = 1;
  if (s < t.dsmall) {
    t.rin = std::copysign(t.pinf, u);
    t.rout = -t.rin;
  } else {
    t.rin = s;
    t.rout = t.pinf;
  }
}

// Infinite elliptic cylinder with cross-section axes (i, j) and axis m (0-based): centre P1, P2,
// squared semi-axes P3, P4, larger and smaller semi-axis P5, P6.
void trace_cylinder(const double* P, int i, int j, int m, const Ray& r, Trace& t) {
  const double x = r.s[i] - P[1], y = r.s[j] - P[2];
  const double a2 = P[3], b2 = P[4];
  const double ui = r.u[i], uj = r.u[j];
  const double alpha = ui * ui / a2 + uj * uj / b2;
  const double f = x * x / a2 + y * y / b2 - 1;
  const double rho = std::sqrt(x * x + y * y);
  if (alpha * (r.s[m] * r.s[m] + 100 + a2 + b2) < comeps.epscgm) { // along the axis
    if (f < 0) {
      t.whole();
      if (t.ldnear) t.bnnear = P[6] - rho;
    } else if (t.ldnear) {
      t.bnnear = rho - P[5];
    }
    return;
  }
  const double beta = (x * ui / a2 + y * uj / b2) / alpha;
  const double del = beta * beta - f / alpha;
  if (f > 0) {
    if (t.ldnear) t.bnnear = rho - P[5];
    if (del <= 0 || beta > 0) return;
    const double s = std::sqrt(del);
    t.rout = s - beta;
    t.rin = -beta - s;
    t.lri = t.lro = 1;
    if (t.rin < t.dsmall) t.rin = -t.dsmall;
    return;
  }
  if (t.ldnear) t.bnnear = P[6] - rho;
  const double s = std::sqrt(del);
  t.lri = 0;
  if (s - beta < t.dsmall) { // on the surface, moving out
    t.lro = 0;
    return;
  }
  t.rout = s - beta;
  t.rin = -beta - s;
  t.lro = 1;
}

// Ellipsoid of revolution: foci P1..P3 and P4..P6, major axis P7.  lambda is negative for every
// body the dispatcher lets through (the foci lie closer together than the major axis).
void trace_ell(const double* P, const Ray& r, Trace& t) {
  t.ldnear = false;
  const double L = P[7];
  double d1[3], d2[3];
  for (int i = 0; i < 3; ++i) {
    d1[i] = r.s[i] - P[1 + i];
    d2[i] = r.s[i] - P[4 + i];
  }
  const double a1 = 2 * (r.u[0] * d1[0] + r.u[1] * d1[1] + r.u[2] * d1[2]);
  const double b1 = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
  const double a2 = 2 * (r.u[0] * d2[0] + r.u[1] * d2[1] + r.u[2] * d2[2]);
  const double b2 = d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2];
  const double A = (a2 - a1) / (2 * L);
  const double B = (L * L + b2 - b1) / (2 * L);
  const double lambda = A * A - 1;
  const double mu1 = (A * B - a2 / 2) / lambda;
  const double u = (B * B - b2) / lambda;
  const double c = mu1 * mu1 - u;
  if (c < 0) return;
  const double s = std::sqrt(c);
  t.rin = -mu1 - s;
  t.rout = s - mu1;
  t.lri = t.lro = 1;
}

} // namespace
} // namespace bodytrace

using bodytrace::Ray;
using bodytrace::Trace;

namespace {

// Number of parameter words each type code reads.
constexpr int kParWords[16] = {0, 26, 5, 7, 12, 8, 7, 12, 12, 6, 6, 2, 4, 6, 6, 10};

[[noreturn, gnu::cold, gnu::noinline]] void unknown_type(int itype) {
  rt::write(comlio.iout, "(' IN QVZAGG ITYPE=',I5,5X,'IR=',I5,5X,'NBO=',I5)", itype, parem.ir,
            parem.nbo);
  flabrt("QVZAGG", "UNKNOWN BODY TYPE");
}

// Checks the parameters that the trace of the type divides by or indexes with; a degenerate
// body stops the run.
[[gnu::always_inline]] inline void check_body(int itype, const double* P, int nface,
                                              const PoolDoubles& fpd, long k) {
  using bodytrace::degenerate;
  switch (itype) {
  case 1:
    if (nface < 4 || nface > 6) degenerate(fpd, k, "HAS AN INVALID NUMBER OF FACES");
    break;
  case 3:
  case 4:
  case 5:
    if (P[4] * P[4] + P[5] * P[5] + P[6] * P[6] == 0)
      degenerate(fpd, k, "HAS A ZERO HEIGHT VECTOR");
    if (itype == 4 && (P[7] * P[7] + P[8] * P[8] + P[9] * P[9] == 0 ||
                       P[10] * P[10] + P[11] * P[11] + P[12] * P[12] == 0))
      degenerate(fpd, k, "HAS A ZERO SEMI-AXIS");
    break;
  case 6: {
    const double f0 = P[4] - P[1], f1 = P[5] - P[2], f2 = P[6] - P[3];
    if (!(P[7] > 0) || !(std::sqrt(f0 * f0 + f1 * f1 + f2 * f2) < P[7]))
      degenerate(fpd, k, "IS A DEGENERATE ELLIPSOID: FOCI NOT CLOSER THAN THE MAJOR AXIS");
    break;
  }
  case 10:
  case 13:
  case 14:
    if (!(P[3] > 0) || !(P[4] > 0)) degenerate(fpd, k, "HAS A ZERO RADIUS");
    break;
  case 11:
    if (!(P[2] > 0.5 && P[2] < 3.5)) degenerate(fpd, k, "HAS AN INVALID AXIS INDEX");
    break;
  default: break;
  }
}

// The parameter words P[1..] of a body of type T whose real block starts at fpd(k).
template <int T>
[[gnu::always_inline]] inline void params(double* P, const PoolDoubles& fpd, long k) {
  for (int i = 1; i <= kParWords[T]; ++i) P[i] = fpd.get(k + 1 + i);
}
// The same, checked (every type but ARB, whose face count comes from its words).
template <int T>
[[gnu::always_inline]] inline void checked_params(double* P, const PoolDoubles& fpd, long k) {
  params<T>(P, fpd, k);
  check_body(T, P, 0, fpd, k);
}

} // namespace

void qvzagg_cached_concave(int itype, double dstps) {
  Parem& pm = parem;
  if (itype == 15) {
    std::swap(pm.rin, pm.rout);
    pm.nbo = -pm.nbo;
  } else if (pm.rin - pm.rout > dstps) {
    flabrt("QVZAGG", "CONCAVE-1!=QUA");
  }
}

namespace {

// The trace of a body of any type: its parameter words are copied and checked per type, so that
// their count is a constant.
[[gnu::always_inline]] inline void trace_any_type(int itype, long k, const PoolDoubles& fpd,
                                                  const Ray& r, Trace& t) {
  double P[31];
  switch (itype) {
  case 1: {
    params<1>(P, fpd, k);
    const int nface = static_cast<int>(std::lround(P[26]));
    if (nface >= 4 && nface <= 6)
      for (int i = 1; i <= 4 * nface; ++i) P[i] = fpd.get(k + 1 + i);
    check_body(1, P, nface, fpd, k);
    bodytrace::trace_arb(P, nface, r, t);
    break;
  }
  case 2: checked_params<2>(P, fpd, k), bodytrace::trace_sph(P, r, t); break;
  case 3: checked_params<3>(P, fpd, k), bodytrace::trace_rcc_trc(P, r, t); break;
  case 4: checked_params<4>(P, fpd, k), bodytrace::trace_rec(P, r, t); break;
  case 5: checked_params<5>(P, fpd, k), bodytrace::trace_rcc_trc(P, r, t); break;
  case 6: checked_params<6>(P, fpd, k), bodytrace::trace_ell(P, r, t); break;
  case 7: checked_params<7>(P, fpd, k), bodytrace::trace_box(P, r, t); break;
  case 8: checked_params<8>(P, fpd, k), bodytrace::trace_wed(P, r, t); break;
  case 9: checked_params<9>(P, fpd, k), bodytrace::trace_rpp(P, r, t); break;
  case 10: checked_params<10>(P, fpd, k), bodytrace::trace_cylinder(P, 0, 1, 2, r, t); break;
  case 11:
    checked_params<11>(P, fpd, k);
    bodytrace::trace_axis_plane(P, static_cast<int>(std::lround(P[2])), r, t);
    break;
  case 12: checked_params<12>(P, fpd, k), bodytrace::trace_pla(P, r, t); break;
  case 13: checked_params<13>(P, fpd, k), bodytrace::trace_cylinder(P, 1, 2, 0, r, t); break;
  case 14: checked_params<14>(P, fpd, k), bodytrace::trace_cylinder(P, 2, 0, 1, r, t); break;
  case 15: checked_params<15>(P, fpd, k), bodytrace::trace_qua(P, r, t); break;
  default: unknown_type(itype); // the type code is checked by the dispatch itself
  }
}

// Traces the body whose record starts at ma(locat) (type itype, real block at fpd(k)) along the
// ray r, given in the body's own frame, as seen from distance `dist` along it: crossings within
// the relative tracking precision of dist are placed on it.  The interval and the surfaces go
// into the body's cache words (not the stamp); the trace is returned.  T = 2 (sphere), 3 (right
// circular cylinder) or 9 (axis-parallel box): the body is known to be of that type, traced in line
// with its words read in place, so that the working result stays in registers; T = 0: any type. The
// ray is a Ray or, for a body traced in line, a RayView.  The caller has checked the words
// ma(locat + 1 .. locat + 7) of the body record.
template <int T, class R>
[[gnu::always_inline]] inline Trace
trace_into_cache(long locat, int itype, long k, const PoolInts& ma, const PoolDoubles& fpd,
                 const R& r, double dist, bool ldnear, double pinf) {
  if constexpr (T != 0) itype = T;
  // The cache words fpd(k - 1 .. k + 1) and, for a body traced in line, its parameters after
  // them, checked as one range.
  constexpr int kParams = T == 2 ? 5 : T == 3 ? 7 : T == 9 ? 6 : 0;
  fpd.check_range(k - 1, k + 1 + kParams);
  const double dstps = comeps.epscgm * dist;
  Trace t;
  t.pinf = pinf;
  t.dsmall = std::max(comeps.epso10, dstps);
  t.rin = pinf;
  t.rout = -pinf;
  t.bnnear = 0;
  t.lri = t.lro = 0;
  t.itype = itype;
  t.ldnear = ldnear;

  // A not-a-number ray would end the run at the first comparison under the traps.
  // (isunordered(a, b): a or b is not a number, in one comparison.)
  if (std::isunordered(r.s[0], r.u[0]) || std::isunordered(r.s[1], r.u[1]) ||
      std::isunordered(r.s[2], r.u[2])) [[unlikely]]
    bodytrace::degenerate(fpd, k, "TRACED ALONG A NOT-A-NUMBER RAY");

  if constexpr (T == 2) {
    bodytrace::trace_sph(bodytrace::PoolParams{fpd, k, bodytrace::PoolParams::InRange{}}, r, t);
  } else if constexpr (T == 3) {
    const bodytrace::PoolParams P{fpd, k, bodytrace::PoolParams::InRange{}};
    if (P[4] * P[4] + P[5] * P[5] + P[6] * P[6] == 0) [[unlikely]]
      bodytrace::degenerate(fpd, k, "HAS A ZERO HEIGHT VECTOR");
    bodytrace::trace_cone(P, r, t);
  } else if constexpr (T == 9) {
    bodytrace::trace_rpp(bodytrace::PoolParams{fpd, k, bodytrace::PoolParams::InRange{}}, r, t);
  } else {
    trace_any_type(itype, k, fpd, r, t);
  }

  if (std::isunordered(t.rin, t.rout)) [[unlikely]]
    bodytrace::degenerate(fpd, k, "GAVE A NOT-A-NUMBER INTERVAL");

  ma.set_in_range(locat + 3, t.lri);
  ma.set_in_range(locat + 4, t.lro);
  // Crossings within the relative tracking precision of the current position are placed on it.
  if (std::fabs(t.rin - dist) < dstps) t.rin = dist;
  if (std::fabs(t.rout - dist) < dstps) t.rout = dist;
  if (t.rin > t.rout && itype != 15) {
    t.rout = -t.pinf;
  } else if (t.rin == t.rout) {
    t.rout *= comeps.epsp1;
  }
  fpd.set_in_range(k - 1, t.bnnear);
  fpd.set_in_range(k, t.rin);
  fpd.set_in_range(k + 1, t.rout);
  return t;
}

} // namespace

namespace {

// A ray and distance from which deferred traces are to be done.
struct DeferredRay {
  double s[3], u[3];
  double dist, pinf;
  bool ldnear;
};
// The rays of the pending deferred traces, in a fixed table (nothing allocated while tracking):
// entries 0 .. deferred_ray_count - 1, the last one reused while it stays the same; when the
// table is full, every pending trace is done and the table starts again.
constexpr int kDeferredRays = 4096;
DeferredRay deferred_ray_table[kDeferredRays];
int deferred_ray_count = 0;

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

int qvzagg_defer(int locat, const PoolInts& ma_in, const double* s, const double* u, double dist,
                 bool ldnear) {
  const PoolInts ma = ma_in; // copied: the position stays in a register across the pool stores
  const double pinf = parem.pinf;
  int n = deferred_ray_count;
  bool same = n > 0;
  if (same) {
    const DeferredRay& b = deferred_ray_table[n - 1];
    same = b.ldnear == ldnear && same_bits(b.dist, dist) && same_bits(b.pinf, pinf);
    for (int i = 0; i < 3 && same; ++i) same = same_bits(b.s[i], s[i]) && same_bits(b.u[i], u[i]);
  }
  if (!same) {
    if (n >= kDeferredRays) {
      qvzagg_flush_deferred();
      n = deferred_ray_count = 0;
      ++qvzagg_deferred_epoch_count;
    }
    // Read whole before the table is written (s and u might point into it).
    const DeferredRay b{{s[0], s[1], s[2]}, {u[0], u[1], u[2]}, dist, pinf, ldnear};
    deferred_ray_table[n] = b; // n < kDeferredRays here
    deferred_ray_count = ++n;
  }
  const int ray = n - 1;
  qvzagg_defer_on(locat, ma, ray);
  return ray;
}

void qvzagg_materialize(int locat_in, const PoolInts& ma_in, const PoolDoubles& fpd_in) {
  const PoolInts ma = ma_in; // copied: the positions stay in registers across the pool stores
  const PoolDoubles fpd = fpd_in;
  const long locat = locat_in;
  ma.check_range(locat + 1, locat + 7); // the body record
  const int i = ma.get_in_range(locat + 4);
  if (i < 0 || i >= deferred_ray_count) [[unlikely]]
    flabrt("QVZAGG", "DEFERRED TRACE WITHOUT ITS RAY");
  const DeferredRay& b = deferred_ray_table[i];
  const int itype = ma.get_in_range(locat + 2);
  const long k = ma.get_in_range(locat + 6);
  // The sphere, the cylinder and the axis-parallel box are traced in line, reading the recorded
  // ray in place.
  const bodytrace::RayView view{b.s, b.u};
  switch (itype) {
  case 2: trace_into_cache<2>(locat, itype, k, ma, fpd, view, b.dist, b.ldnear, b.pinf); break;
  case 3: trace_into_cache<3>(locat, itype, k, ma, fpd, view, b.dist, b.ldnear, b.pinf); break;
  case 9: trace_into_cache<9>(locat, itype, k, ma, fpd, view, b.dist, b.ldnear, b.pinf); break;
  default: {
    Ray r;
    for (int j = 0; j < 3; ++j) {
      r.s[j] = b.s[j];
      r.u[j] = b.u[j];
    }
    trace_into_cache<0>(locat, itype, k, ma, fpd, r, b.dist, b.ldnear, b.pinf);
    break;
  }
  }
}

void qvzagg_flush_deferred() {
  if (gomloc.kma <= 0) return;
  qvzagg_sweep_commit();
  if (deferred_ray_count == 0) return;
  const PoolInts ma = ma_view();
  const PoolDoubles fpd = fpd_view();
  for (int ib = 1; ib <= gomloc.numb; ++ib) {
    const int locat = 8 * (ib - 1) + 1;
    if (locat + 7 > ma.size()) break;
    if (ma.get(locat + 3) == kDeferredTrace) qvzagg_materialize(locat, ma, fpd);
  }
}

namespace {

// Key of local sweep `local` of group g: a later group gives a larger key, and within a group an
// earlier sweep does, so that the larger of two keys is the one that stands.
int sweep_key(int g, int local) {
  return g * SweptDeferrals::kPerGroup + (SweptDeferrals::kPerGroup - 1 - local);
}
int key_group(int key) { return key / SweptDeferrals::kPerGroup; }
int key_sweep(int key) {
  const SweptDeferrals& sd = swept_deferrals;
  const int g = key_group(key);
  return sd.group_first[g] + (SweptDeferrals::kPerGroup - 1 - key % SweptDeferrals::kPerGroup);
}

// Writes the deferral that the key stands for into the words of the box at ma(locat), unless
// the box's own stamp is not older than the sweep's generation (its own words hold then).
void write_out(long locat, const PoolInts& ma, int key) {
  const SweptDeferrals& sd = swept_deferrals;
  const int kloop = sd.group_kloop[key_group(key)];
  if (ma.get(locat + 1) >= kloop) return;
  ma.set(locat + 1, kloop);
  ma.set(locat + 3, kDeferredTrace);
  ma.set(locat + 4, sd.sweep_ray[key_sweep(key)]);
}

} // namespace

void qvzagg_sweep_commit() {
  SweptDeferrals& sd = swept_deferrals;
  if (sd.sweeps == 0) return;
  const PoolInts ma = ma_view();
  for (int y = 1; y <= sd.zones; ++y) {
    int& key = sd.key[static_cast<std::size_t>(y)];
    if (key == 0) continue;
    write_out(sd.locat[static_cast<std::size_t>(y)], ma, key);
    key = 0;
  }
  qvzagg_sweep_drop();
}

void qvzagg_sweep_drop() {
  SweptDeferrals& sd = swept_deferrals;
  if (sd.sweeps > 0) std::fill(sd.key.begin(), sd.key.end(), 0);
  sd.groups = sd.sweeps = sd.local = 0;
  sd.swept_kloop = std::numeric_limits<int>::min();
}

void qvzagg_sweep_new_geometry() {
  qvzagg_sweep_drop();
  SweptDeferrals& sd = swept_deferrals;
  sd.restored_kloop = sd.kloop_floor = std::numeric_limits<int>::min();
}

void qvzagg_sweep_restart(int high) {
  qvzagg_sweep_commit();
  SweptDeferrals& sd = swept_deferrals;
  sd.kloop_floor = std::max(sd.kloop_floor, high);
}

void qvzagg_sweep_bind(const int* box_locat, int numr, int numb, const PoolInts& ma) {
  qvzagg_sweep_commit();
  SweptDeferrals& sd = swept_deferrals;
  const auto n = static_cast<std::size_t>(std::max(numr, 0));
  sd.zones = static_cast<int>(n);
  sd.key.assign(n + 1, 0);
  sd.locat.assign(n + 1, 0);
  sd.run_end.assign(n + 2, 0);
  sd.zone_of_body.assign(static_cast<std::size_t>(std::max(numb, 0)) + 1, 0);
  // A box that is the box of two zones takes no sweeps (its key would be shared).
  std::vector<int> uses(sd.zone_of_body.size(), 0);
  for (std::size_t y = 1; y <= n; ++y) {
    const auto b = static_cast<std::size_t>(box_locat[y] >> 3);
    if (box_locat[y] > 0 && b < uses.size()) {
      ++uses[b];
      sd.zone_of_body[b] = static_cast<int>(y);
    }
  }
  for (std::size_t y = 1; y <= n; ++y) {
    const auto b = static_cast<std::size_t>(box_locat[y] >> 3);
    if (box_locat[y] <= 0 || b >= uses.size()) continue;
    if (uses[b] == 1) {
      sd.locat[y] = box_locat[y];
      sd.kloop_floor = std::max(sd.kloop_floor, ma.get(box_locat[y] + 1L));
    } else {
      sd.zone_of_body[b] = 0;
    }
  }
  sd.zone_of = sd.zone_of_body.data();
  sd.keys = sd.key.data();
  sd.bodies = sd.zone_of_body.size();
  sd.run_end[n + 1] = static_cast<int>(n + 1);
  for (std::size_t y = n; y >= 1; --y)
    sd.run_end[y] = y < n && (sd.locat[y] != 0) == (sd.locat[y + 1] != 0) ? sd.run_end[y + 1]
                                                                          : static_cast<int>(y + 1);
}

void qvzagg_sweep(int y0, int y1, int ray) {
  SweptDeferrals& sd = swept_deferrals;
  const int kloop = parem.kloop;
  if (kloop != sd.swept_kloop || sd.local == SweptDeferrals::kPerGroup ||
      sd.sweeps == SweptDeferrals::kSweeps) {
    // A new group: a later generation, or the tables full (the keys are then written out first).
    if (kloop < sd.swept_kloop || sd.groups == SweptDeferrals::kGroups ||
        sd.local == SweptDeferrals::kPerGroup || sd.sweeps == SweptDeferrals::kSweeps)
      qvzagg_sweep_commit();
    ++sd.groups;
    sd.group_kloop[sd.groups] = kloop;
    sd.group_first[sd.groups] = sd.sweeps;
    sd.local = 0;
    sd.swept_kloop = kloop;
    sd.group_key = sweep_key(sd.groups, SweptDeferrals::kPerGroup - 1);
  }
  sd.sweep_ray[sd.sweeps++] = ray;
  ++sd.made;
  const int key = sweep_key(sd.groups, sd.local++);
  int* const k = sd.key.data();
  for (int y = y0; y < y1; ++y) k[y] = std::max(k[y], key);
}

namespace {

// The ray (sb, ub) of comlat in the frame of a body with transformation n (non-zero: n > 0
// undoes transformation n, n < 0 applies transformation -n).
Ray ray_in_body_frame(int n) {
  Ray r;
  for (int i = 0; i < 3; ++i) {
    r.s[i] = comlat.sb(i + 1);
    r.u[i] = comlat.ub(i + 1);
  }
  if (n > 0) {
    undotr(1, &r.s[0], &r.s[1], &r.s[2], n);
    undrto(1, &r.u[0], &r.u[1], &r.u[2], n);
  } else {
    dotrsf(1, &r.s[0], &r.s[1], &r.s[2], -n);
    dortno(1, &r.u[0], &r.u[1], &r.u[2], -n);
  }
  comeps.dxbabs =
      std::max(comeps.dxbabs, std::fabs(r.s[0]) + std::fabs(r.s[1]) + std::fabs(r.s[2]));
  return r;
}

// The ray (sb, ub) of comlat as it is, for the bodies without a transformation: a copy for the
// general dispatch, read in place (RayView) by the bodies traced in line.
[[gnu::always_inline]] inline bodytrace::RayView ray_view() {
  return {comlat.sb.data(), comlat.ub.data()};
}
[[gnu::always_inline]] inline Ray ray_as_is() {
  Ray r;
  for (int i = 0; i < 3; ++i) {
    r.s[i] = comlat.sb(i + 1);
    r.u[i] = comlat.ub(i + 1);
  }
  return r;
}

// The trace of qvzagg_fresh along the ray r in the body's frame, for a body of type T (2, 3 or
// 9, see trace_into_cache; 0: any type), its outputs set.
template <int T, class R>
[[gnu::always_inline]] inline void fresh_trace(long locat, long k, const PoolInts& ma,
                                               const PoolDoubles& fpd, const R& r) {
  Parem& pm = parem;
  const int itype = T != 0 ? T : pm.itype;
  const double dist = pm.dist;
  const Trace t = trace_into_cache<T>(locat, itype, k, ma, fpd, r, dist, cmnear.ldnear, pm.pinf);

  pm.rin = t.rin;
  pm.rout = t.rout;
  pm.lri = t.lri;
  pm.lro = t.lro;
  cmnear.bnnear = t.bnnear;
  if constexpr (T == 0) {
    // A cone with equal radii comes back as a cylinder; some bodies give no nearest-surface
    // distance.  (The sphere, the cylinder and the box change neither.)
    pm.itype = t.itype;
    cmnear.ldnear = t.ldnear;
    // Only a quadric keeps an interval with rin > rout and a finite rout (every other miss
    // has rout = -pinf): it is the complement of a concave quadric, handed back reversed.
    if (t.rin > t.rout && t.rout > -pm.pinfmn) {
      if (itype == 15) {
        std::swap(pm.rin, pm.rout);
        pm.nbo = -pm.nbo;
      } else if (t.rin - t.rout > comeps.epscgm * dist) {
        flabrt("QVZAGG", "CONCAVE-2!=QUA");
      }
    }
  }
}

// The fresh trace of a body with a transformation (n of its record non-zero), of any type.
[[gnu::noinline]] void fresh_trace_transformed(long locat, long k, int n, const PoolInts& ma,
                                               const PoolDoubles& fpd) {
  fresh_trace<0>(locat, k, ma, fpd, ray_in_body_frame(n));
}

// The fresh trace of an untransformed right circular cylinder, in its own function so that the
// register use of its long trace does not burden the sphere's and the box's.
[[gnu::noinline]] void fresh_trace_cylinder(long locat, long k, const PoolInts& ma,
                                            const PoolDoubles& fpd) {
  fresh_trace<3>(locat, k, ma, fpd, ray_view());
}

} // namespace

void qvzagg_fresh_box(long locat, long k, const PoolInts ma, const PoolDoubles fpd) {
  // As qvzagg_fresh: the stamp first, then the trace.
  ma.set_in_range(locat + 1, parem.kloop);
  fresh_trace<9>(locat, k, ma, fpd, ray_view());
}

void qvzagg_fresh_or_swept(int locat, const PoolInts& ma, const PoolDoubles& fpd) {
  if (qvzagg_claim_swept(locat, ma)) {
    qvzagg(locat, ma, fpd);
  } else {
    qvzagg_fresh(locat, ma, fpd);
  }
}

void qvzagg_fresh(int locat_in, const PoolInts& ma_in, const PoolDoubles& fpd_in) {
  // The views are copied, so that their positions stay in registers across the stores into the
  // pool.
  const PoolInts ma = ma_in;
  const PoolDoubles fpd = fpd_in;
  const long locat = locat_in; // as long: the constant offsets fold into the addressing
  ma.check_range(locat + 1, locat + 7);
  const long k = ma.get_in_range(locat + 6);
  ma.set_in_range(locat + 1, parem.kloop);
  const int n = ma.get_in_range(locat + 7);
  if (n != 0) [[unlikely]] {
    fresh_trace_transformed(locat, k, n, ma, fpd);
    return;
  }
  // The sphere, the cylinder and the axis-parallel box, the bodies of most geometries, are
  // traced in line with their words and the ray read in place; the other types through the
  // general dispatch.
  // (Tested in this order: the sphere's and the box's short traces first.)
  const int itype = parem.itype;
  if (itype == 2) {
    fresh_trace<2>(locat, k, ma, fpd, ray_view());
  } else if (itype == 9) {
    fresh_trace<9>(locat, k, ma, fpd, ray_view());
  } else if (itype == 3) {
    fresh_trace_cylinder(locat, k, ma, fpd);
  } else {
    fresh_trace<0>(locat, k, ma, fpd, ray_as_is());
  }
}

} // namespace voran
