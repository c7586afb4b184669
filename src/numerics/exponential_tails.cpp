#include "numerics/exponential_tails.hpp"

#include <cmath>

#include "numerics/interpolation.hpp"
#include "numerics/root_finders.hpp"
#include "records/expexp.hpp"

namespace voran {
namespace {

// y(x) = a·e^(alpha·(x - x1)) + b through three entries, x1 the first abscissa; when no exponent
// exists (alpha = 0) the broken line through the entries instead.
struct ExpFit {
  double alpha = 0.0, a = 0.0, b = 0.0;
  bool linear = true;
  double x[3] = {}, y[3] = {};
};
// The fit through the last three entries and the one through entries np - 3 .. np - 1.
ExpFit last_fit;
ExpFit second_fit;

ExpFit fit(const double* xi, const double* tab, int i) {
  ExpFit e;
  for (int j = 0; j < 3; ++j) {
    e.x[j] = xi[i - 1 + j];
    e.y[j] = tab[i - 1 + j];
  }
  const double h2 = e.x[1] - e.x[0];
  e.alpha = fzero(h2, e.x[2] - e.x[0], e.y[0], e.y[1], e.y[2]);
  const double denom = std::exp(e.alpha * h2) - 1.0;
  if (denom != 0.0) {
    e.linear = false;
    e.a = (e.y[1] - e.y[0]) / denom;
    e.b = e.y[0] - e.a;
  }
  return e;
}

double eval(const ExpFit& e, double xx) {
  if (!e.linear) return e.a * std::exp(e.alpha * (xx - e.x[0])) + e.b;
  const int j = xx <= e.x[1] ? 0 : 1;
  return e.y[j] + (e.y[j + 1] - e.y[j]) * (xx - e.x[j]) / (e.x[j + 1] - e.x[j]);
}

// Exponential through entries np - 2 .. np (last set) or np - 3 .. np - 1, from its cache.
double last_exp(const double* xi, const double* tab, int np, double xx) {
  if (!expexp.lexnp) {
    last_fit = fit(xi, tab, np - 2);
    expexp.lexnp = true;
  }
  return eval(last_fit, xx);
}
double second_exp(const double* xi, const double* tab, int np, double xx) {
  if (!expexp.lxnpm1) {
    second_fit = fit(xi, tab, np - 3);
    expexp.lxnpm1 = true;
  }
  return eval(second_fit, xx);
}

// Parabola through entries a, a + 1 and c at xx, abscissae relative to origin (rounding only).
double parabola(const double* xi, const double* tab, int a, int c, double xx, double origin) {
  double aa, bb, cc;
  parabo(aa, bb, cc, xi[a - 1] - origin, xi[a] - origin, xi[c - 1] - origin, tab[a - 1], tab[a],
         tab[c - 1]);
  const double u = xx - origin;
  return (aa * u + bb) * u + cc;
}

// Cubic y0 + c·t + a·t³ through the end entry (x0, y0) and its neighbour (x0 + h, y1) with
// zero curvature at the end and the slope of the end parabola (entries e1, e1 + 1, e1 + 2) at
// the neighbour; t = xx - x0.
double end_cubic(const double* xi, const double* tab, int end, int next, int e1, double xx) {
  const double origin = xi[end - 1];
  double aa, bb, cc;
  parabo(aa, bb, cc, xi[e1 - 1] - origin, xi[e1] - origin, xi[e1 + 1] - origin, tab[e1 - 1],
         tab[e1], tab[e1 + 1]);
  const double h = xi[next - 1] - origin;
  const double s = 2.0 * aa * h + bb;
  const double a = (h * s + tab[end - 1] - tab[next - 1]) / (2.0 * h * h * h);
  const double c = s - 3.0 * a * h * h;
  const double t = xx - origin;
  return tab[end - 1] + c * t + a * t * t * t;
}

} // namespace

void finter(double xx, double& tintp, const double* xi, const double* tab, int np, int& np0) {
  if (xx <= xi[0]) {
    tintp = tab[0];
    return;
  }
  if (xx > xi[np - 1]) {
    tintp = tab[np - 1];
    return;
  }
  int k = 1;
  while (xx > xi[k]) ++k; // xi(k) < xx <= xi(k + 1)
  const double d = (xx - xi[k - 1]) / (xi[k] - xi[k - 1]);
  if (np0 <= 0) np0 = -1;
  if (np0 > 2) np0 = 2;

  if (k == 1) {
    tintp = end_cubic(xi, tab, 1, 2, 1, xx);
  } else if (k == 2) {
    const double left = parabola(xi, tab, 1, 3, xx, xi[0]);
    double right;
    if (np0 < np - 3) {
      right = parabola(xi, tab, 2, 4, xx, xi[0]);
    } else if (np == 4) {
      right = last_exp(xi, tab, np, xx);
    } else {
      right = second_exp(xi, tab, np, xx);
    }
    tintp = left * (1.0 - d) + right * d;
  } else if (k == np - 1) {
    tintp = np0 == -1 ? end_cubic(xi, tab, np, np - 1, np - 2, xx) : last_exp(xi, tab, np, xx);
  } else if (k == np - 2) {
    const double left =
        np0 < 2 ? parabola(xi, tab, k - 1, k + 1, xx, xi[k - 1]) : second_exp(xi, tab, np, xx);
    const double right =
        np0 == -1 ? parabola(xi, tab, k, np, xx, xi[np - 1]) : last_exp(xi, tab, np, xx);
    tintp = left * (1.0 - d) + right * d;
  } else {
    const double left = parabola(xi, tab, k - 1, k + 1, xx, xi[k - 1]);
    const double right =
        np0 < np - k - 1 ? parabola(xi, tab, k, k + 2, xx, xi[k - 1]) : second_exp(xi, tab, np, xx);
    tintp = left * (1.0 - d) + right * d;
  }
}

} // namespace voran
