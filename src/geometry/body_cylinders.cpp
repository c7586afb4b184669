// Body tracer steps of the finite bodies with an axis and two flat end faces: the right circular
// cylinder and the truncated cone (one trace, trace_cone of body_trace_steps.hpp, so that an
// untransformed cylinder is traced in line), and the right elliptic cylinder.  Surfaces: 1 the
// base face through V, 2 the top face through V + H, 3 the lateral surface.
#include <algorithm>
#include <cmath>

#include "geometry/body_trace_steps.hpp"
#include "records/comeps.hpp"

namespace voran::bodytrace {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

// "RCC" and "TRC" through the general dispatch (trace_cone, body_trace_steps.hpp).
void trace_rcc_trc(const double* P, const Ray& r, Trace& t) { trace_cone(P, r, t); }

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
