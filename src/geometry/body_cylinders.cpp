// Body tracer steps of the finite bodies with an axis and two flat end faces: the right circular
// cylinder and the truncated cone (one trace), and the right elliptic cylinder.  Surfaces: 1 the
// base face through V, 2 the top face through V + H, 3 the lateral surface.
#include <algorithm>
#include <cmath>

#include "geometry/body_trace_steps.hpp"
#include "records/comeps.hpp"

namespace voran::bodytrace {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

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
void cone_miss(Trace& t) {
  t.rin = 0;
  t.rout = -t.pinf;
  t.lri = t.lro = 0;
}

// The end faces when no lateral root was solved for; `stored` tells that the single root of a
// ray parallel to a generator has already been stored.
void end_planes(const Cone& c, bool stored, Trace& t) {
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
void one_root(const Cone& c, double r1, double r2, Trace& t) {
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
double cone_nearest(const Cone& c, bool own_rules) {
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

} // namespace

// "RCC" (code 3: V, H, radius P7) and "TRC" (code 5: V, H, base radius P7, top radius P8).  The
// lateral surface is where den t^2 - 2 ambd t + um = 0; a root counts when its point lies
// between the end planes.
void trace_rcc_trc(const double* P, const Ray& r, Trace& t) {
  Cone c;
  const double* V = &P[1];
  const double* H = &P[4];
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
  c.pp = dot(p, p);
  c.vpw = dot(r.u, p);
  c.wh = dot(r.u, H);
  c.vph = dot(p, H);
  c.hh = dot(H, H);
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
  cross(H, p, hxp);
  cross(H, r.u, hxu);
  const double ambd = dot(hxp, hxu) + c.dd * c.wh * c.r0;
  double den = c.hm - std::fabs(c.wh) < 0.1 * c.hm ? dot(hxu, hxu) : (c.hm - c.wh) * (c.hm + c.wh);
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

// "REC": V, H, perpendicular semi-axis vectors A = P7..P9 and B = P10..P12.
void trace_rec(const double* P, const Ray& r, Trace& t) {
  t.ldnear = false;
  const double* V = &P[1];
  const double* H = &P[4];
  const double* A = &P[7];
  const double* B = &P[10];
  const double p[3] = {V[0] - r.s[0], V[1] - r.s[1], V[2] - r.s[2]};
  const double wh = dot(r.u, H), vph = dot(p, H), hh = dot(H, H);
  const double a2 = dot(A, A), b2 = dot(B, B);
  const double va = dot(A, p), vb = dot(B, p), wa = dot(A, r.u), wb = dot(B, r.u);
  const double a4 = a2 * a2, b4 = b2 * b2;
  const double den = wa * wa * b4 + wb * wb * a4;
  const double ambd = wa * va * b4 + wb * vb * a4;
  const double um = va * va * b4 + vb * vb * a4 - a4 * b4;
  double r1, r2;
  if (comeps.epscgm * a4 * b4 >= std::fabs(den)) { // parallel to the axis
    r1 = -t.pinf;
    r2 = t.pinf;
  } else {
    const double lambda = ambd / den;
    const double del = lambda * lambda - um / den;
    if (del <= 0) return t.miss();
    const double q = std::sqrt(del);
    r1 = lambda - q;
    r2 = lambda + q;
  }
  double cp, cm;
  int fp = 0, fm = 0;
  if (wh < 0) {
    if (vph >= 0) return t.miss();
    cp = vph / wh, fp = 1;
    cm = (hh + vph) / wh, fm = 2;
  } else if (wh > 0) {
    if (hh + vph <= 0) return t.miss();
    cp = (hh + vph) / wh, fp = 2;
    cm = vph / wh, fm = 1;
  } else {
    cp = t.pinf;
    cm = -t.pinf;
  }
  t.rin = r1, t.lri = 3;
  if (cm > r1) t.rin = cm, t.lri = fm;
  if (r2 >= cp) {
    t.rout = cp, t.lro = fp;
  } else {
    t.rout = r2, t.lro = 3;
  }
  if (t.rin >= t.rout) return t.miss();
  // Each crossing must lie on the part of its surface that bounds the body.
  auto on_body = [&](double s, int face) {
    if (face == 3) {
      const double z = wh * s - vph;
      return z >= 0 && z <= hh;
    }
    return den * s * s - 2 * ambd * s + um <= 0;
  };
  if (!on_body(t.rout, t.lro) || !on_body(t.rin, t.lri)) t.miss();
}

} // namespace voran::bodytrace
