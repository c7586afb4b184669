// Flat three-body phase space of a resonance decay: a point of the Dalitz plot drawn uniformly
// (s12 uniform, s23 uniform within its limits, kept with the probability of the length of the
// s23 interval against the longest one, found by a golden-section search), then a uniform
// orientation in space.  Momenta go into rows N+1..N+3 in the rest frame of the resonance.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "records/pydat1.hpp"
#include "records/pyjets.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Working values, kept between calls.
struct Tbdy {
  double s12min = 0, s12max = 0, yjaco1 = 0;
  double s23df1 = 0, s23df2 = 0, s23ave = 0, s23del = 0, s23min = 0, s23max = 0, yjaco2 = 0;
  double golden = 0;
  int iknt = 0;
  double d1 = 0, d2 = 0, d3 = 0, p1 = 0, p2 = 0, p3 = 0;
  double cthe1 = 0, ang1 = 0, cthe3 = 0, ang3 = 0;
};
Tbdy tb;

// The s23 limits at a given s12 (the Kallen factors carried scaled by 1e-6).
void s23_limits(double s12, double m1, double m2, double m3, double mm) {
  const double a = s12 - m2 * m2 - m1 * m1, b = s12 - m3 * m3 - mm * mm;
  tb.s23df1 = 1e-6 * (a * a - 4 * m1 * m1 * m2 * m2);
  tb.s23df2 = 1e-6 * (b * b - 4 * m3 * m3 * mm * mm);
  tb.s23ave = m2 * m2 + m3 * m3 - (s12 + m2 * m2 - m1 * m1) * (s12 + m3 * m3 - mm * mm) / (2 * s12);
  tb.s23del = std::sqrt(std::max(0.0, tb.s23df1 * tb.s23df2)) / (2e-6 * s12);
  tb.s23min = tb.s23ave - tb.s23del;
  tb.s23max = tb.s23ave + tb.s23del;
  tb.yjaco2 = tb.s23max - tb.s23min;
}

// sin of an angle from its cosine; rounding beyond |cos| = 1 counts as 0.
double sine(double c) { return std::sqrt(std::max(0.0, 1 - c * c)); }

} // namespace

void pytbdy(const double xm[5]) {
  auto& p = pyjets.p;
  const int n = pyjets.n;
  const double m1 = xm[0], m2 = xm[1], m3 = xm[2], mm = xm[4];
  constexpr double r = 0.61803399, c = 0.38196601, tol = 0.001;
  // The search shrinks the bracket by 0.618 a step: 200 steps are far beyond convergence.
  constexpr int kMaxGoldenSteps = 200;

  tb.s12min = (m1 + m2) * (m1 + m2);
  tb.s12max = (mm - m3) * (mm - m3);
  tb.yjaco1 = tb.s12max - tb.s12min;
  auto f = [&](double s12) {
    s23_limits(s12, m1, m2, m3, mm);
    return -2 * tb.s23del;
  };

  // Envelope: the longest s23 interval.
  const double ax = tb.s12min, bx = tb.s12min + 0.5 * tb.yjaco1, cx = tb.s12max;
  double x0 = ax, x3 = cx, x1 = 0, x2 = 0;
  if (std::abs(cx - bx) > std::abs(bx - ax)) {
    x1 = bx;
    x2 = bx + c * (cx - bx);
  } else {
    x2 = bx;
    x1 = bx - c * (bx - ax);
  }
  double f1 = f(x1), f2 = f(x2);
  for (int step = 0;
       step < kMaxGoldenSteps && std::abs(x3 - x0) > tol * (std::abs(x1) + std::abs(x2)); ++step) {
    if (f2 < f1) {
      x0 = x1;
      x1 = x2;
      x2 = r * x1 + c * x3;
      f1 = f2;
      f2 = f(x2);
    } else {
      x3 = x2;
      x2 = x1;
      x1 = r * x2 + c * x0;
      f2 = f1;
      f1 = f(x1);
    }
  }
  tb.golden = f1 < f2 ? -f1 : -f2;

  // Dalitz point.
  tb.iknt = 0;
  double s12 = 0, s23 = 0;
  for (;;) {
    s12 = tb.s12min + pyr(0) * tb.yjaco1;
    ++tb.iknt;
    s23_limits(s12, m1, m2, m3, mm);
    s23 = tb.s23min + pyr(0) * tb.yjaco2;
    if (tb.iknt > 100) {
      rt::write_l(pydat1.mstu(11), std::string_view("IKNT > 100 IN PYTBDY"));
      break;
    }
    if (pyr(0) * tb.golden <= tb.yjaco2) break;
  }

  // Energies and momenta in the rest frame.
  tb.d3 = (mm * mm + m3 * m3 - s12) / (2 * mm);
  tb.d1 = (mm * mm + m1 * m1 - s23) / (2 * mm);
  tb.d2 = mm - tb.d1 - tb.d3;
  tb.p1 = std::sqrt(std::max(0.0, tb.d1 * tb.d1 - m1 * m1));
  tb.p2 = std::sqrt(std::max(0.0, tb.d2 * tb.d2 - m2 * m2));
  tb.p3 = std::sqrt(std::max(0.0, tb.d3 * tb.d3 - m3 * m3));

  // Product 1 in a uniform direction.
  tb.cthe1 = 2 * pyr(0) - 1;
  tb.ang1 = 2 * pydat1.paru(1) * pyr(0);
  const double st1 = sine(tb.cthe1), cp1 = std::cos(tb.ang1), sp1 = std::sin(tb.ang1);
  p(n + 1, 1) = tb.p1 * st1 * cp1;
  p(n + 1, 2) = tb.p1 * st1 * sp1;
  p(n + 1, 3) = tb.p1 * tb.cthe1;
  p(n + 1, 4) = tb.d1;

  // Product 3 at its angle to product 1, at a uniform azimuth around it.  With a product at
  // rest the angle is free; it is taken as 0.
  tb.ang3 = 2 * pydat1.paru(1) * pyr(0);
  const double den = 2 * tb.p1 * tb.p3;
  tb.cthe3 = den > 0 ? (tb.p2 * tb.p2 - tb.p1 * tb.p1 - tb.p3 * tb.p3) / den : 1.0;
  const double st3 = sine(tb.cthe3), cp3 = std::cos(tb.ang3), sp3 = std::sin(tb.ang3);
  const double s = tb.p3 * st3, cc = tb.p3 * tb.cthe3;
  p(n + 3, 1) = s * sp3 * sp1 - s * cp3 * tb.cthe1 * cp1 + cc * st1 * cp1;
  p(n + 3, 2) = -s * cp3 * tb.cthe1 * sp1 - s * sp3 * cp1 + cc * st1 * sp1;
  p(n + 3, 3) = s * cp3 * st1 + cc * tb.cthe1;
  p(n + 3, 4) = tb.d3;

  // Product 2 balances the momentum.
  for (int j = 1; j <= 3; ++j) p(n + 2, j) = -p(n + 1, j) - p(n + 3, j);
  p(n + 2, 4) = tb.d2;
}

} // namespace voran
