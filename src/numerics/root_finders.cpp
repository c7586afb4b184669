#include "numerics/root_finders.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/cexpon.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

using iounit::lunerr;
using iounit::lunout;
namespace {

// Routine name and messages of one root finder.
struct Finder {
  const char* name;
  const char* too_many; // listing line, after the leading blank of a free-format line
};
constexpr Finder kDzerof{"DZEROF", "DZEROF: too many function calls"};
constexpr Finder kDzero2{"DZERO2", "DZERO2: too many function calls"};
constexpr Finder kDzerop{"DZEROP", "DZEROP: too many function calls"};
constexpr Finder kDzeroi{"DZEROI", "DZEROI: too many function calls"};

// The secant point of the bracket, computed from the end with the smaller |f|.  Equal values
// can only be two zeros; then the upper end is returned.
double secant(double xa, double fa, double xb, double fb) {
  if (fb == fa) return xb;
  if (std::abs(fb) > std::abs(fa)) return xa - (xb - xa) * fa / (fb - fa);
  return xb - (xa - xb) * fb / (fa - fb);
}

bool converged(double xt, double xprev, double ft, double epseps) {
  if (epseps > 0.0) return std::abs(xt - xprev) < epseps * (1.0 + std::abs(xt));
  return std::abs(ft) < -epseps;
}

// The bracketing common to all three finders: xa < xb with func(xa) < 0 < func(xb) on return,
// or true when an end is itself the root (then in x0).  Ends of equal sign stop the run for
// mxcall > 0; otherwise the first of 19 equally spaced inner points where the sign changes
// becomes the upper end (these calls are not counted).
bool bracket(const Finder& who, double xstrt, double xend, double& xa, double& fa, double& xb,
             double& fb, double& x0, int mxcall, const RealFunction& func) {
  xa = std::min(xstrt, xend);
  xb = std::max(xstrt, xend);
  double arg = xa; // the function receives its own copy of the abscissa
  fa = func(arg);
  if (fa == 0.0) {
    x0 = xa;
    return true;
  }
  arg = xb;
  fb = func(arg);
  if (fb == 0.0) {
    x0 = xb;
    return true;
  }
  if (fa * fb > 0.0) {
    if (mxcall > 0) flabrt(who.name, "FUNCXA and FUNCXB have the same sign");
    const double dx = (xb - xa) / 20.0;
    bool found = false;
    for (int i = 1; i <= 19 && !found; ++i) {
      const double x = xa + i * dx;
      arg = x;
      const double f = func(arg);
      if (fa * f <= 0.0) {
        xb = x;
        fb = f;
        found = true;
      }
    }
    if (!found) flabrt(who.name, "No zero found on Xstart-Xend");
  }
  if (fa > fb) {
    std::swap(xa, xb);
    std::swap(fa, fb);
  }
  return false;
}

void too_many_calls(const Finder& who) {
  rt::write_l(lunout, who.too_many);
  rt::write_l(lunerr, who.too_many);
}

void zero(const Finder& who, double xstrt, double xend, double& x0, double& resid, double epseps,
          int mxcall, const RealFunction& func) {
  double xa, fa, xb, fb;
  double xprev = 0.0;
  if (bracket(who, xstrt, xend, xa, fa, xb, fb, x0, mxcall, func)) {
    xprev = x0;
  } else {
    xprev = xa;
    const int limit = mxcall < 0 ? -mxcall : mxcall;
    int ncall = 2;
    for (;;) {
      const double xt = secant(xa, fa, xb, fb);
      double arg = xt;
      const double ft = func(arg);
      ++ncall;
      if (converged(xt, xprev, ft, epseps)) {
        x0 = xt;
        break;
      }
      if (ft < 0.0) {
        xa = xt;
        fa = ft;
      } else {
        xb = xt;
        fb = ft;
      }
      xprev = xt;
      if (ncall >= limit) {
        too_many_calls(who);
        x0 = secant(xa, fa, xb, fb);
        break;
      }
    }
  }
  // The last call of the function is always at the returned root.
  double arg = x0;
  (void)func(arg);
  resid = std::abs(x0 - xprev);
}

// Whether a secant point xt (value ft) of the bracket [xa, xb] ends a search whose previous
// point was xprev: for epseps > 0 an exact zero, or a step shorter than the relative tolerance
// with the side of the bracket that still holds the root as short; for epseps <= 0 a value
// below -epseps.
bool step_converged(double xt, double ft, double xprev, double xa, double xb, double epseps) {
  if (!(epseps > 0.0)) return std::abs(ft) < -epseps;
  const double tol = epseps * (1.0 + std::abs(xt));
  const double left = ft < 0.0 ? xb - xt : xt - xa; // bracket after this point
  return ft == 0.0 || (std::abs(xt - xprev) < tol && std::abs(left) < tol);
}

// After an end of the bracket was replaced, the end kept (now: +1 upper, -1 lower) enters the
// next secant with half its value when it was also kept by the step before.
void halve_kept(int now, int& kept, double& ga, double& gb) {
  if (now == kept) {
    if (now > 0) {
      gb *= 0.5;
    } else {
      ga *= 0.5;
    }
  }
  kept = now;
}

// Bisection alternating with false position.  Plain false position stalls against an end where
// the function is nearly flat (the other end far steeper), and two consecutive stalled points
// then differ by less than any tolerance although the root is far away.  Two guards make the
// iteration sound: the end kept by two false-position steps running enters the secant with half
// its value (which drags the secant point across the root), and a short step counts as
// convergence only when the bracket it leaves is short too.
void hybrid(const Finder& who, double xstrt, double xend, double& x0, double& resid, double epseps,
            int mxcall, const RealFunction& func) {
  double xa, fa, xb, fb;
  double xprev = 0.0;
  if (bracket(who, xstrt, xend, xa, fa, xb, fb, x0, mxcall, func)) {
    xprev = x0;
  } else {
    xprev = xa;
    const int limit = mxcall < 0 ? -mxcall : mxcall;
    int ncall = 2;
    double ga = fa, gb = fb; // end values entering the secant (halved while an end stalls)
    int kept = 0;            // end kept by the last replacement: -1 lower, +1 upper, 0 none
    // Replaces the end whose value has the sign of ft; returns the end kept.
    auto replace = [&](double xt, double ft) {
      if (ft < 0.0) {
        xa = xt;
        fa = ga = ft;
        return +1;
      }
      xb = xt;
      fb = gb = ft;
      return -1;
    };
    double fprev = fa; // value at xprev
    for (bool bisect = true;;) {
      if (bisect) {
        const double xt = 0.5 * (xa + xb);
        double arg = xt;
        const double ft = func(arg);
        ++ncall;
        kept = replace(xt, ft);
        xprev = xt;
        fprev = ft;
      }
      // False-position step from the last point.
      const double xt = secant(xa, ga, xb, gb);
      double arg = xt;
      const double ft = func(arg);
      ++ncall;
      if (step_converged(xt, ft, xprev, xa, xb, epseps)) {
        x0 = xt;
        break;
      }
      // Progress of the step relative to the bracket it started from.
      const double deltaf = std::abs(fprev - ft) / (fb - fa);
      const double deltax = std::abs(xt - xprev) / (xb - xa);
      const int now = replace(xt, ft);
      halve_kept(now, kept, ga, gb);
      xprev = xt;
      fprev = ft;
      if (ncall >= limit) {
        too_many_calls(who);
        x0 = secant(xa, fa, xb, fb);
        break;
      }
      bisect = !(deltax < 20.0 * deltaf);
    }
  }
  double arg = x0;
  (void)func(arg);
  resid = std::abs(x0 - xprev);
}

// False position with the Illinois modification.  Plain false position keeps one end for the
// whole search when the function is convex or concave on the bracket, and then converges only
// linearly (hundreds of calls on a density tail).  Here the value of an end kept by two steps
// running is halved before it enters the next secant, which moves the secant point across the
// root; the order of convergence is then about 1.44.  A step counts as converged only when it is
// shorter than the tolerance and the side of the bracket that still holds the root is too, so
// the returned root is within the tolerance of the bracketed sign change.  The function is
// called once more at the returned root only when its last call was elsewhere.
void illinois(const Finder& who, double xstrt, double xend, double& x0, double& resid,
              double epseps, int mxcall, const RealFunction& func) {
  double xa, fa, xb, fb;
  double xprev = 0.0;
  double last = 0.0; // abscissa of the last call of the function
  if (bracket(who, xstrt, xend, xa, fa, xb, fb, x0, mxcall, func)) {
    xprev = x0;
    last = x0;
  } else {
    xprev = xa;
    const int limit = mxcall < 0 ? -mxcall : mxcall;
    int ncall = 2;
    double ga = fa, gb = fb; // end values entering the secant (halved while an end is kept)
    int kept = 0;            // end kept by the last step: -1 lower, +1 upper, 0 none
    for (;;) {
      const double xt = secant(xa, ga, xb, gb);
      double arg = xt;
      const double ft = func(arg);
      last = xt;
      ++ncall;
      if (step_converged(xt, ft, xprev, xa, xb, epseps)) {
        x0 = xt;
        break;
      }
      int now;
      if (ft < 0.0) {
        xa = xt;
        fa = ga = ft;
        now = +1;
      } else {
        xb = xt;
        fb = gb = ft;
        now = -1;
      }
      halve_kept(now, kept, ga, gb);
      xprev = xt;
      if (ncall >= limit) {
        too_many_calls(who);
        x0 = secant(xa, fa, xb, fb);
        break;
      }
    }
  }
  if (!(last == x0)) {
    double arg = x0;
    (void)func(arg);
  }
  resid = std::abs(x0 - xprev);
}

} // namespace

void dzerof(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
            RealFunction func) {
  zero(kDzerof, xstrt, xend, x0, resid, epseps, mxcall, func);
}
void dzero2(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
            RealFunction func) {
  zero(kDzero2, xstrt, xend, x0, resid, epseps, mxcall, func);
}
void dzerop(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
            RealFunction func) {
  hybrid(kDzerop, xstrt, xend, x0, resid, epseps, mxcall, func);
}

void dzeroi(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
            RealFunction func) {
  illinois(kDzeroi, xstrt, xend, x0, resid, epseps, mxcall, func);
}

double fexpon(double& xx) {
  return std::exp(cexpon.x3 * xx) - cexpon.ff * std::exp(cexpon.x2 * xx) - cexpon.omff;
}
double fexpo0(double& xx) {
  return std::exp(cexpon.x3 * xx) - cexpon.ff * std::exp(cexpon.x2 * xx) - cexpon.omff;
}

namespace {

// Largest exponent fexpon is evaluated at (times the larger abscissa), so that its exponentials
// and their product with ff stay finite.
constexpr double kExpArgMax = 600.0;

double sign_of(double v) { return std::copysign(1.0, v); }
double fexpon_at(double x) { return fexpon(x); }

} // namespace

double fzero(double xx2, double xx3, double f1, double f2, double f3) {
  constexpr const char* kNoRoot = "FZERO: IMPOSSIBLE TO FIND A ROOT";
  const double xmax = std::max(std::abs(xx2), std::abs(xx3));
  // Equal first two values or coincident abscissae: no exponential passes through the points.
  if (f2 == f1 || xmax == 0.0) {
    rt::write_l(lunout, kNoRoot);
    rt::write_l(lunerr, kNoRoot);
    return 0.0;
  }
  cexpon.x2 = xx2;
  cexpon.x3 = xx3;
  cexpon.ff = (f3 - f1) / (f2 - f1);
  cexpon.omff = 1.0 - cexpon.ff;
  const double reach = kExpArgMax / xmax;

  // Signs just beside the trivial zero at 0.
  double x0p = 1e-8;
  double x0m = -1e-8;
  while (std::abs(fexpon_at(x0p)) < 1e-8 && x0p < reach) x0p *= 5.0;
  while (std::abs(fexpon_at(x0m)) < 1e-8 && -x0m < reach) x0m *= 5.0;
  if (x0p >= reach || -x0m >= reach) {
    rt::write_l(lunout, kNoRoot);
    rt::write_l(lunerr, kNoRoot);
    return 0.0;
  }
  const double sign0p = sign_of(fexpon_at(x0p));
  const double sign0m = sign_of(fexpon_at(x0m));

  // Where the derivative of fexpon vanishes; without such a point fexpon is monotonic and 0 is
  // its only zero (the search below then ends at the first widening).
  const double ratio = cexpon.ff * xx2 / xx3;
  const double amin = (ratio > 0.0 && xx3 != xx2) ? std::abs(std::log(ratio) / (xx3 - xx2)) : 0.0;
  double fact = 10.0;
  for (;;) {
    const double xa = -std::min(fact, reach);
    const double xb = std::min(fact, reach);
    double lo = 0.0, hi = 0.0;
    bool found = false;
    if (sign_of(fexpon_at(xa)) != sign0m) {
      lo = xa;
      hi = x0m;
      found = true;
    } else if (sign_of(fexpon_at(xb)) != sign0p) {
      lo = x0p;
      hi = xb;
      found = true;
    }
    if (found) {
      double root = 0.0, resid = 0.0;
      dzerop(lo, hi, root, resid, 1e-10, 20000, fexpon);
      return root;
    }
    if (fact < reach && fact < 5.0 * amin) {
      fact += 10.0;
    } else if (fact < reach && fact < 25.0 * amin) {
      fact += 30.0;
    } else {
      const double va = fexpon_at(xa), vm = fexpon_at(x0m), vp = fexpon_at(x0p), vb = fexpon_at(xb);
      rt::write_l(lunout, kNoRoot, va, vm, vp, vb);
      rt::write_l(lunerr, kNoRoot, va, vm, vp, vb);
      return 0.0;
    }
    x0p = xb;
    x0m = xa;
  }
}

} // namespace voran
