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
// The parameters P1..Pn of the body are checked once, on construction.
struct PoolParams {
  PoolParams(const PoolDoubles& f, long kk, int n) : fpd(f), k(kk) {
    fpd.check_range(k + 2, k + 1 + n);
  }
  // The same for words the caller has checked already (with the cache words before them).
  struct InRange {};
  PoolParams(const PoolDoubles& f, long kk, InRange) : fpd(f), k(kk) {}
  PoolDoubles fpd;
  long k;
  double operator[](long i) const { return fpd.get_in_range(k + 1 + i); }
};

// Planes: "BOX" (7), "WED" (8), "ARB" (1, nface planes); "RPP" (code 9) below.
void trace_box(const double* P, const Ray& r, Trace& t);
void trace_wed(const double* P, const Ray& r, Trace& t);
void trace_arb(const double* P, int nface, const Ray& r, Trace& t);
// Capped cylinders and cones: "RCC" (3) and "TRC" (5) (trace_cone below), "REC" (4).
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

// Scalar and vector products of 3-vectors, for the cylinder and cone trace.
inline double dot3(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline void cross3(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// The right circular cylinder and the truncated cone: surfaces 1 the base face through V, 2 the
// top face through V + H, 3 the lateral surface.
// Quantities of one ray against one cylinder or cone (p = V - start).
struct Cone {
  double rb, rt, dd;       // base and top radius, their difference
  bool rcc;                // the cylinder's rules apply (equal radii)
  double pp, vpw, wh, vph; // |p|^2, u.p, u.H, p.H
  double hh, hm;           // |H|^2, |H|
  double r0;               // radius of the cone at the start's axial position

  // The point at distance s lies between the end planes.
  bool between(double s) const {
    const double z = wh * s - vph;
    return z >= 0 && z <= hh;
  }
  bool in_base(double s) const { return s * s - 2 * s * vpw + pp - rb * rb <= 0; }
  bool in_top(double s) const {
    return s * s - 2 * s * (vpw + wh) + 2 * vph + hh + pp - rt * rt <= 0;
  }
};

// A miss of the cylinder and cone trace.
[[gnu::always_inline]] inline void cone_miss(Trace& t) {
  t.rin = 0;
  t.rout = -t.pinf;
  t.lri = t.lro = 0;
}

// The end faces when no lateral root was solved for; `stored` tells that the single root of a
// ray parallel to a generator has already been stored.
[[gnu::always_inline]] inline void end_planes(const Cone& c, bool stored, Trace& t) {
  if (c.wh < 0) {
    if (c.vph >= 0) return cone_miss(t);
    const double cb = c.vph / c.wh, ct = (c.hh + c.vph) / c.wh;
    if (c.in_base(cb)) {
      t.rout = cb;
      t.lro = 1;
      if (stored) return;
    }
    if (!c.in_top(ct)) return cone_miss(t);
    t.rin = ct;
    t.lri = 2;
  } else if (c.wh > 0) {
    if (c.hh + c.vph < 0) return cone_miss(t);
    const double cb = c.vph / c.wh, ct = (c.hh + c.vph) / c.wh;
    if (c.in_top(ct)) {
      t.rout = ct;
      t.lro = 2;
      if (stored) return;
    }
    if (!c.in_base(cb)) return cone_miss(t);
    t.rin = cb;
    t.lri = 1;
  } else {
    cone_miss(t);
  }
}

// The other crossing of a ray with one valid lateral root (stored as both rin and rout), on an
// end face; r1 <= r2 are the two lateral roots.  For a cone, rvx is where the ray meets the
// plane through the apex, which lies beyond the narrower end.
[[gnu::always_inline]] inline void one_root(const Cone& c, double r1, double r2, Trace& t) {
  const bool is_r2 = t.rout - r2 >= 0;
  if (c.wh == 0) return cone_miss(t);
  const double cb = c.vph / c.wh, ct = (c.hh + c.vph) / c.wh;
  auto top_in = [&] { t.rin = ct, t.lri = 2; };
  auto base_out = [&] { t.rout = cb, t.lro = 1; };
  auto base_in = [&] { t.rin = cb, t.lri = 1; };
  auto top_out = [&] { t.rout = ct, t.lro = 2; };
  if (c.wh < 0) {
    if (c.vph >= 0) return cone_miss(t);
    if (c.rcc) {
      is_r2 ? top_in() : base_out();
    } else if (c.dd > 0) {
      if (is_r2) {
        top_in();
      } else {
        const double rvx = cb + (c.rb / c.dd) * (cb - ct);
        r2 < rvx ? base_out() : top_in();
      }
    } else {
      if (is_r2) {
        const double rvx = ct + (c.rt / c.dd) * (cb - ct);
        r1 > rvx ? top_in() : base_out();
      } else {
        base_out();
      }
    }
    return;
  }
  if (c.hh + c.vph < 0) return cone_miss(t);
  if (c.rcc) {
    is_r2 ? base_in() : top_out();
  } else if (c.dd > 0) {
    if (is_r2) {
      const double rvx = cb + (c.rb / c.dd) * (cb - ct);
      r1 > rvx ? base_in() : top_out();
    } else {
      top_out();
    }
  } else {
    if (is_r2) {
      base_in();
    } else {
      const double rvx = ct + (c.rt / c.dd) * (cb - ct);
      r2 < rvx ? top_out() : base_in();
    }
  }
}

// Lower bound of the distance from the start to the surface of the cylinder or cone.
inline double cone_nearest(const Cone& c, bool own_rules) {
  const double zb = -c.vph / c.hm;         // height above the base plane
  const double zt = (c.vph + c.hh) / c.hm; // height below the top plane
  const double rho2 = std::max(0.0, c.pp - zb * zb);
  const double rho = std::sqrt(rho2);
  const double cosa = std::sqrt(c.hh / (c.dd * c.dd + c.hh));
  double d;
  if (zb < 0) {
    if (rho2 <= c.rb * c.rb) {
      d = -zb;
    } else if (c.dd > 0 && (rho - c.rb) / zb < -c.hm / c.dd) {
      d = (rho - c.r0) * cosa; // the extended lateral surface is nearer than the rim
    } else {
      d = std::sqrt(std::max(0.0, (rho - c.rb) * (rho - c.rb) + zb * zb));
    }
  } else if (zt < 0) {
    if (rho2 <= c.rt * c.rt) {
      d = -zt;
    } else if (c.dd < 0 && (c.rt - rho) / zt > -c.hm / c.dd) {
      d = (rho - c.r0) * cosa;
    } else {
      d = std::sqrt(std::max(0.0, zt * zt + rho2 + c.rt * c.rt - 2 * rho * c.rt));
    }
  } else {
    double e = c.r0 - rho;
    if (own_rules) e *= cosa;
    d = e < 0 ? -e : std::min({e, zt, zb});
  }
  return d - 2e-14 * (c.rb + c.rt + c.hm);
}

// "RCC" (code 3: V, H, radius P7) and "TRC" (code 5: V, H, base radius P7, top radius P8).  The
// lateral surface is where den t^2 - 2 ambd t + um = 0; a root counts when its point lies
// between the end planes.
// Traced in line for an untransformed "RCC" (its words and the ray read in place, see PoolParams
// and RayView); through trace_rcc_trc otherwise.
template <class Par, class R>
[[gnu::always_inline]] inline void trace_cone(const Par& P, const R& r, Trace& t) {
  Cone c;
  const double V[3] = {P[1], P[2], P[3]};
  const double H[3] = {P[4], P[5], P[6]};
  c.rb = P[7];
  c.rt = c.rb;
  c.rcc = t.itype == 3;
  if (!c.rcc) {
    c.rt = P[8];
    if (std::fabs(c.rt - c.rb) < 5e-16 * c.rt) {
      c.rcc = true;
      t.itype = 3;
    }
  }
  const bool own_rules = !c.rcc;
  c.dd = c.rt - c.rb;
  if (c.dd == 0) c.rcc = true; // a degenerate cone of two zero radii
  const double p[3] = {V[0] - r.s[0], V[1] - r.s[1], V[2] - r.s[2]};
  c.pp = dot3(p, p);
  c.vpw = dot3(r.u, p);
  c.wh = dot3(r.u, H);
  c.vph = dot3(p, H);
  c.hh = dot3(H, H);
  c.hm = std::sqrt(c.hh);
  c.r0 = c.rb - c.dd * c.vph / c.hh;
  const double sq = std::sqrt(c.pp);
  const double h = (sq - c.r0) * (sq + c.r0);
  double um;
  if (h <= 0) {
    um = h * c.hh - c.vph * c.vph;
  } else {
    const double sh = std::sqrt(h) * c.hm;
    um = (sh + c.vph) * (sh - c.vph);
  }
  double hxp[3], hxu[3];
  cross3(H, p, hxp);
  cross3(H, r.u, hxu);
  const double ambd = dot3(hxp, hxu) + c.dd * c.wh * c.r0;
  double den = c.hm - std::fabs(c.wh) < 0.1 * c.hm ? dot3(hxu, hxu) : (c.hm - c.wh) * (c.hm + c.wh);
  const bool cone = std::fabs(c.dd) >= 1e-30;
  if (cone) {
    const double q = std::sqrt(den);
    const double f = c.dd / c.hm * c.wh;
    den = (q - f) * (q + f);
  }
  if (t.ldnear) t.bnnear = cone_nearest(c, own_rules);

  const double eps = comeps.epscgm;
  // Along the axis inside the narrower end radius: only the end faces are crossed.
  const double rmin = std::min(c.rb, c.rt);
  if (c.hm - std::fabs(c.wh) <= eps * c.hm && rmin * rmin > c.pp - c.vpw * c.vpw)
    return end_planes(c, false, t);
  if (eps * c.hh >= std::fabs(den)) {
    // Parallel to the axis (cylinder: no lateral crossing) or to a generator of the cone: the
    // equation is linear, with its single root.
    bool stored = false;
    if (cone && ambd != 0) {
      const double s = um / (2 * ambd);
      if (c.between(s)) {
        stored = true;
        if (c.dd * c.wh <= 0) {
          t.rout = s;
          t.lro = 3;
        } else {
          t.rin = s;
          t.lri = 3;
        }
      }
    }
    return end_planes(c, stored, t);
  }
  const double lambda = ambd / den;
  const double del = lambda * lambda - um / den;
  if (del < 0) {
    if (c.r0 * c.r0 > c.pp - c.vph * c.vph / c.hh) return end_planes(c, false, t);
    return cone_miss(t);
  }
  if (del == 0) return end_planes(c, false, t);
  const double q = std::sqrt(del);
  double r1, r2;
  if (lambda > 0) {
    r2 = lambda + q;
    r1 = um / (den * (lambda + q));
  } else {
    r1 = lambda - q;
    r2 = um / (den * (lambda - q));
  }
  const bool v1 = c.between(r1), v2 = c.between(r2);
  if (v1 && v2) {
    if (r1 == r2) return cone_miss(t);
    t.rin = std::min(r1, r2);
    t.rout = std::max(r1, r2);
    t.lri = t.lro = 3;
    return;
  }
  if (!v1 && !v2) return end_planes(c, false, t);
  t.rin = t.rout = v1 ? r1 : r2;
  t.lri = t.lro = 3;
  one_root(c, r1, r2, t);
}

// Stops the run: the body whose real block starts at fpd(k) is degenerate (`what` says how).
[[noreturn, gnu::cold]] void degenerate(const PoolDoubles& fpd, long k, const char* what);

} // namespace voran::bodytrace
