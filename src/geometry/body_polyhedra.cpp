// Body tracer steps of the bodies bounded by planes: the general box, the right-angled wedge
// and the convex polyhedron (the axis-parallel box is traced in line, body_trace_steps.hpp).
#include <algorithm>
#include <cmath>

#include "geometry/body_trace_steps.hpp"
#include "records/comeps.hpp"

namespace voran::bodytrace {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

// "BOX": corner V = P1..P3, perpendicular edges H1, H2, H3 = P4..P12.  The face pairs across H1,
// H2, H3 are (3, 4), (1, 2), (5, 6), the lower index through V.
void trace_box(const double* P, const Ray& r, Trace& t) {
  static constexpr int kPair[3] = {2, 1, 3};
  t.ldnear = false;
  t.whole();
  for (int i = 0; i < 3; ++i) {
    const double* h = &P[4 + 3 * i];
    const double d[3] = {P[1] - r.s[0], P[2] - r.s[1], P[3] - r.s[2]};
    const double a = dot(h, h);
    const double v = dot(d, h); // minus the start's coordinate along the edge, times |H|
    const double w = dot(r.u, h);
    const int ilo = 2 * kPair[i] - 1, ihi = 2 * kPair[i];
    double x, e;
    int fx, fe;
    if (w == 0) {
      if (v > 0 || v < -a) return t.miss();
      continue;
    }
    if (w < 0) {
      x = v / w, fx = ilo;
      if (x <= 0) return t.miss();
      e = (v + a) / w, fe = ihi;
    } else {
      x = (v + a) / w, fx = ihi;
      if (x <= 0) return t.miss();
      e = v / w, fe = ilo;
    }
    if (x < t.rout) {
      t.rout = x;
      t.lro = fx;
    }
    if (e > t.rin) {
      t.rin = e;
      t.lri = fe;
    }
  }
}

// "WED": the half of the box (V; H1, H2, H3) on V's side of the plane through V + H1 and V + H2
// parallel to H3.  Faces: 3 through V across H1, 1 through V across H2, 2 slanted, 5 and 6 the
// end faces at V and at V + H3.
void trace_wed(const double* P, const Ray& r, Trace& t) {
  t.ldnear = false;
  double cm = -t.pinf, cp = t.pinf;
  int fin = 0, fout = 0;
  double a[3], p[3], g[3];
  const double d[3] = {r.s[0] - P[1], r.s[1] - P[2], r.s[2] - P[3]};
  for (int i = 0; i < 3; ++i) {
    const double* h = &P[4 + 3 * i];
    a[i] = dot(h, h);
    p[i] = dot(d, h);
    g[i] = dot(r.u, h);
  }
  auto entry = [&](double s, int f) {
    if (s > cm) cm = s, fin = f;
  };
  auto exit = [&](double s, int f) {
    if (s < cp) cp = s, fout = f;
  };
  static constexpr int kFace[2] = {3, 1};
  for (int i = 0; i < 2; ++i) {
    if (g[i] == 0) {
      if (!(p[i] > 0 && p[i] < a[i])) return t.miss();
    } else if (g[i] < 0) {
      if (p[i] <= 0) return t.miss();
      exit(-p[i] / g[i], kFace[i]);
    } else if (p[i] < 0) {
      entry(-p[i] / g[i], kFace[i]);
    }
  }
  if (g[2] == 0) {
    if (!(p[2] > 0 && p[2] <= a[2])) return t.miss();
  } else if (g[2] < 0) {
    if (p[2] > a[2]) entry((a[2] - p[2]) / g[2], 6);
    if (p[2] <= 0) return t.miss();
    exit(-p[2] / g[2], 5);
  } else {
    if (p[2] < 0) entry(-p[2] / g[2], 5);
    if (a[2] - p[2] <= 0) return t.miss();
    exit((a[2] - p[2]) / g[2], 6);
  }
  const double side = p[0] * a[1] + p[1] * a[0];
  const double G = g[0] * a[1] + g[1] * a[0];
  const double T = a[0] * a[1] - side;
  if (G < 0) {
    entry(T / G, 2);
  } else if (G > 0) {
    if (T < 0) return t.miss();
    exit(T / G, 2);
  } else if (!(side > 0 && T > 0)) {
    return t.miss();
  }
  if (fin == 0 && fout == 0) return t.miss();
  if (!(cp < t.pinf && cp > 0 && cp > cm)) return t.miss();
  t.rin = cm;
  t.rout = cp;
  t.lri = fin;
  t.lro = fout;
}

// "ARB": nface planes (a, b, c, d) in P1..P(4 nface), unit normals pointing inwards; P25 the
// smallest distance between two vertices.  The surface is crossed where the ray meets a face
// plane at a point on the inner side of every other face, within dmin.
void trace_arb(const double* P, int nface, const Ray& r, Trace& t) {
  t.ldnear = false;
  const double dmin = P[25] * comeps.epscg2;
  int found = 0;
  double t1 = 0;
  int f1 = 0;
  for (int f = 1; f <= nface; ++f) {
    const double* q = &P[4 * f - 3];
    const double D = dot(q, r.s) + q[3];
    const double E = -dot(q, r.u);
    if (std::fabs(E) <= comeps.epscg2) continue; // parallel to the face
    const double s = D / E;
    const double x[3] = {r.s[0] + s * r.u[0], r.s[1] + s * r.u[1], r.s[2] + s * r.u[2]};
    bool on_face = true;
    for (int j = 1; j <= nface && on_face; ++j) {
      if (j == f) continue;
      const double* o = &P[4 * j - 3];
      const double F = dot(o, x) + o[3];
      if (F < 0 && -F >= dmin) on_face = false;
    }
    if (!on_face) continue;
    if (found == 0) {
      found = 1;
      t1 = s;
      f1 = f;
      continue;
    }
    if (s > t1) {
      t.rin = t1, t.lri = f1, t.rout = s, t.lro = f;
    } else {
      t.rin = s, t.lri = f, t.rout = t1, t.lro = f1;
    }
    return;
  }
  if (found == 1) {
    t.rin = -t.pinf;
    t.lri = 0;
    t.rout = t1;
    t.lro = f1;
  }
}

} // namespace voran::bodytrace
