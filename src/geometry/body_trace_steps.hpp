// Per-type steps of the body tracer (geometry/body_tracer.hpp), shared between its source files.
// Each step starts from a miss (rin = pinf, rout = -pinf, no surfaces, bnnear = 0) and leaves
// the interval, the surface indices and, where the body provides one, the nearest-surface
// distance in the Trace.  P[1..] are the body's parameter words as stored at set-up.
#pragma once
#include <algorithm>
#include <cmath>

#include "geometry/geometry_area.hpp"
#include "records/comeps.hpp"

namespace voran::bodytrace {

// The ray in the body's own frame.
struct Ray {
  double s[3]; // start point, cm
  double u[3]; // direction cosines
};

// The ray read in place: s and u point to its start point and its direction cosines (the ray of
// comlat as it stands, for the bodies traced in line without a transformation: nothing copied).
struct RayView {
  const double* s;
  const double* u;
};

// Working result of one trace.
struct Trace {
  double rin, rout; // entry and exit distances along the ray, cm
  double bnnear;    // distance from the start to the body's surface (0: not computed), cm
  double dsmall;    // crossings ahead of the start closer than this count as at the start, cm
  double pinf;      // "infinite" distance, cm
  int lri, lro;     // entry and exit surface indices (0: none)
  int itype;        // type code; a cone with equal radii is reported as a cylinder (3)
  bool ldnear;      // nearest-surface distances wanted; cleared by bodies that give none

  void miss() {
    rin = pinf;
    rout = -pinf;
    lri = lro = 0;
  }
  void whole() {
    rin = -pinf;
    rout = pinf;
    lri = lro = 0;
  }
};

// The parameter words of a body read in place from its real block at fpd(k): P[i] is fpd(k + 1 +
// i), as the copied words P[1..] of the other steps.  Used by the bodies traced in line, so that
// their words are not first copied out of the pool.
struct PoolParams {
  PoolDoubles fpd;
  long k;
  double operator[](long i) const { return fpd.get(k + 1 + i); }
};

// Planes: "BOX" (7), "WED" (8), "ARB" (1, nface planes); "RPP" (code 9) below.
void trace_box(const double* P, const Ray& r, Trace& t);
void trace_wed(const double* P, const Ray& r, Trace& t);
void trace_arb(const double* P, int nface, const Ray& r, Trace& t);
// Capped cylinders and cones: "RCC" (3) and "TRC" (5), "REC" (4).
void trace_rcc_trc(const double* P, const Ray& r, Trace& t);
void trace_rec(const double* P, const Ray& r, Trace& t);
// General quadric "QUA" (15).
void trace_qua(const double* P, const Ray& r, Trace& t);

// Slab order of "RPP": axis, face of the lower and of the upper plane.
inline constexpr int kRppAxis[3] = {2, 1, 0};
inline constexpr int kRppLo[3] = {5, 1, 3};
inline constexpr int kRppHi[3] = {6, 2, 4};

// The ray misses the box after slab k: bnnear is the smallest distance to the planes examined,
// or to all six when ldnear is set.
template <class Par, class R>
[[gnu::always_inline]] inline void rpp_miss(int k, double bn, const Par& P, const R& r, Trace& t) {
  if (t.ldnear)
    for (int m = k + 1; m < 3; ++m) {
      const int a = kRppAxis[m];
      bn = std::min({bn, std::fabs(r.s[a] - P[2 * a + 1]), std::fabs(r.s[a] - P[2 * a + 2])});
    }
  t.bnnear = bn;
  t.miss();
}

// Clips the interval of the ray to slab k of the box (the first slab sets it); bn is lowered to
// the distances to the slab's planes.  False: the ray misses the box (the Trace says so).
// Written out per slab, so that the axis and the faces are constants.
template <int k, class Par, class R>
[[gnu::always_inline]] inline bool rpp_slab(const Par& P, const R& r, Trace& t, double cs,
                                            double& bn) {
  constexpr int a = kRppAxis[k];
  constexpr int ilo = kRppLo[k], ihi = kRppHi[k];
  const double u = r.u[a];
  const double p = r.s[a] - P[2 * a + 1]; // above the low plane when positive
  const double g = r.s[a] - P[2 * a + 2]; // above the high plane when positive
  if constexpr (k == 0) {
    if (p < 0) {
      bn = -p;
      if (!(u > cs)) return rpp_miss(k, bn, P, r, t), false;
      t.rin = -p / u;
      t.rout = -g / u;
      t.lri = ilo;
      t.lro = ihi;
    } else if (g > 0) {
      bn = g;
      if (!(u < -cs)) return rpp_miss(k, bn, P, r, t), false;
      t.rin = -g / u;
      t.rout = -p / u;
      t.lri = ihi;
      t.lro = ilo;
    } else {
      bn = std::min(p, -g);
      t.rin = -t.pinf;
      t.lri = 0;
      if (u > cs) {
        t.rout = -g / u;
        t.lro = ihi;
      } else if (u < -cs) {
        t.rout = -p / u;
        t.lro = ilo;
      } else {
        t.rout = t.pinf;
        t.lro = 0;
      }
    }
    return true;
  } else {
    double e, x;
    int ie, ix;
    if (p < 0 || g > 0) {
      if (p < 0) {
        bn = std::min(bn, -p);
        if (!(u > cs)) return rpp_miss(k, bn, P, r, t), false;
        e = -p / u, ie = ilo, x = -g / u, ix = ihi;
      } else {
        bn = std::min(bn, g);
        if (!(u < -cs)) return rpp_miss(k, bn, P, r, t), false;
        e = -g / u, ie = ihi, x = -p / u, ix = ilo;
      }
      if (e > t.rin) {
        if (!(t.rout > e)) return rpp_miss(k, bn, P, r, t), false;
        t.rin = e;
        t.lri = ie;
      } else if (!(x > t.rin)) {
        return rpp_miss(k, bn, P, r, t), false;
      }
    } else {
      bn = std::min({bn, -g, p});
      if (u < -cs) {
        x = -p / u, ix = ilo;
      } else if (u > cs) {
        x = -g / u, ix = ihi;
      } else {
        return true;
      }
      if (!(x > t.rin)) return rpp_miss(k, bn, P, r, t), false;
    }
    if (t.rout > x) {
      t.rout = x;
      t.lro = ix;
    }
    return true;
  }
}

// "RPP": xmin, xmax, ymin, ymax, zmin, zmax in P1..P6.  The slabs are clipped in the order z, y,
// x; faces 1, 2 are ymin, ymax, 3, 4 xmin, xmax, 5, 6 zmin, zmax.  bnnear is always the
// smallest distance to the planes examined (to all six when ldnear is set).  Traced in line, its
// words (PoolParams) and the ray (RayView) read in place: a fresh box trace is the commonest step
// of box geometries.
template <class Par, class R>
[[gnu::always_inline]] inline void trace_rpp(const Par& P, const R& r, Trace& t) {
  const double cs = comeps.csneps;
  double bn = 0;
  if (!rpp_slab<0>(P, r, t, cs, bn) || !rpp_slab<1>(P, r, t, cs, bn) ||
      !rpp_slab<2>(P, r, t, cs, bn))
    return;
  t.bnnear = bn;
}

// Stops the run: the body whose real block starts at fpd(k) is degenerate (`what` says how).
[[noreturn, gnu::cold]] void degenerate(const PoolDoubles& fpd, long k, const char* what);

} // namespace voran::bodytrace
