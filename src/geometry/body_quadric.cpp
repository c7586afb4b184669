// Body tracer step of the general quadric: the points where F(x, y, z) = Axx x^2 + Ayy y^2 +
// Azz z^2 + Axy xy + Axz xz + Ayz yz + Ax x + Ay y + Az z + A0 is not positive.  Along the ray
// F = a t^2 + b t + c.  When the body covers the ray on both sides of a gap the result comes
// back complemented (rin > rout: inside up to rout and again from rin on).
#include <algorithm>
#include <cmath>

#include "geometry/body_trace_steps.hpp"

namespace voran::bodytrace {

namespace {

// Interval of the ray inside the body from its roots r1 <= r2, resolved near the start by the
// start's own state (c >= 0: on or outside) and its sense of motion (b >= 0: F not decreasing).
void quadric_interval(double c, double b, double r1, double r2, Trace& t) {
  const double ds = t.dsmall;
  auto set = [&t](int lri, int lro, double rin, double rout) {
    t.lri = lri, t.lro = lro, t.rin = rin, t.rout = rout;
  };
  if (c >= 0 && b >= 0) {
    if (r2 < ds) return set(0, 0, std::min(-2 * ds, r1), std::min(-ds, r2));
    if (r1 < ds) return set(1, 0, r2, std::min(-ds, r1));
    return set(1, 0, r1, r2);
  }
  if (c < 0 && b < 0) {
    if (r2 < -ds) return set(0, 0, r2, std::min(-2 * ds, r1));
    if (r2 < ds) return set(0, 0, -ds / 2, t.pinf);
    if (r1 < ds) return set(0, 1, std::min(-ds, r1), r2);
    return set(0, 1, r2, r1);
  }
  if (c < 0) { // b >= 0
    if (r2 < ds) return set(0, 0, t.pinf, -t.pinf);
    if (r1 < -ds) return set(0, 1, -t.pinf, r2);
    if (r1 < ds) return set(0, 0, r2, -t.pinf / 2);
    return set(0, 1, r2, r1);
  }
  // c >= 0, b < 0
  if (r2 < ds) return set(0, 0, -t.pinf, t.pinf);
  if (r1 < -ds) return set(1, 0, r2, -t.pinf / 2);
  if (r1 < ds) return set(0, 0, -t.pinf, r2);
  set(1, 0, r1, r2);
}

} // namespace

// "QUA": ten coefficients Axx, Ayy, Azz, Axy, Axz, Ayz, Ax, Ay, Az, A0 in P1..P10, normalised.
void trace_qua(const double* P, const Ray& r, Trace& t) {
  const double x = r.s[0], y = r.s[1], z = r.s[2];
  const double u = r.u[0], v = r.u[1], w = r.u[2];
  const double g0 = 2 * P[1] * x + P[4] * y + P[5] * z + P[7];
  const double g1 = 2 * P[2] * y + P[4] * x + P[6] * z + P[8];
  const double g2 = 2 * P[3] * z + P[5] * x + P[6] * y + P[9];
  const double c = P[1] * x * x + P[2] * y * y + P[3] * z * z + P[4] * x * y + P[5] * x * z +
                   P[6] * y * z + P[7] * x + P[8] * y + P[9] * z + P[10];
  const double b = g0 * u + g1 * v + g2 * w;
  const double a =
      P[1] * u * u + P[2] * v * v + P[3] * w * w + P[4] * u * v + P[5] * u * w + P[6] * v * w;
  const double disc = b * b - 4 * a * c;
  const double fa = std::fabs(a), fb = std::fabs(b), fc = std::fabs(c);

  // F keeps its sign along the whole ray: no crossing.  This covers a ray along which F does
  // not vary at first order (b = 0) while the quadratic term is negligible, and a start on the
  // surface moving tangentially to it (b = c = 0), where the quadratic term alone decides.
  const bool constant = b == 0 && (5e-16 * fc > fa || c == 0);
  if (disc < 0 || 5e-17 * fc > fa + fb || constant) {
    const bool inside = (b == 0 && c == 0) ? a <= 0 : c <= 0;
    if (inside)
      t.whole();
    else
      t.miss();
  } else {
    double r1, r2;
    if (5e-16 * (fb + fc) > fa) { // linear
      if (b < 0) {
        r1 = -c / b;
        r2 = t.pinf;
      } else {
        r1 = -t.pinf;
        r2 = -c / b;
      }
    } else {
      const double q = std::sqrt(disc);
      if (b <= 0) {
        // q - b > 0 here: b = 0 with q = 0 would need c = 0, taken above.
        if (a >= 0) {
          r1 = 2 * c / (q - b);
          r2 = (q - b) / (2 * a);
        } else {
          r1 = (q - b) / (2 * a);
          r2 = 2 * c / (q - b);
        }
      } else if (a >= 0) {
        r1 = -(b + q) / (2 * a);
        r2 = -2 * c / (b + q);
      } else {
        r1 = -2 * c / (b + q);
        r2 = -(b + q) / (2 * a);
      }
      if (r1 > r2) std::swap(r1, r2);
    }
    quadric_interval(c, b, r1, r2, t);
  }

  if (t.ldnear) {
    const double grad = std::sqrt(g0 * g0 + g1 * g1 + g2 * g2);
    const double anorm = std::sqrt(P[1] * P[1] + P[2] * P[2] + P[3] * P[3] +
                                   (P[4] * P[4] + P[5] * P[5] + P[6] * P[6]) / 2);
    const double denom = grad + std::sqrt(grad * grad + 4 * anorm * fc);
    const double d = denom > 0 ? 2 * fc / denom : 0;
    t.bnnear = 0.999999999999999 * d - t.dsmall;
  }
}

} // namespace voran::bodytrace
