#include "numerics/root_finders.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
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

void zero(const Finder& who, double xstrt, double xend, double& x0, double& resid, double epseps,
          int mxcall, const RealFunction& func) {
  double xa = std::min(xstrt, xend);
  double xb = std::max(xstrt, xend);
  double xprev = 0.0;
  double arg = xa; // the function receives its own copy of the abscissa
  double fa = func(arg);
  double fb = 0.0;
  if (fa != 0.0) {
    arg = xb;
    fb = func(arg);
  }
  if (fa == 0.0) {
    x0 = xprev = xa;
  } else if (fb == 0.0) {
    x0 = xprev = xb;
  } else {
    if (fa * fb > 0.0) {
      if (mxcall > 0) flabrt(who.name, "FUNCXA and FUNCXB have the same sign");
      // Look for a sign change on 19 equally spaced inner points.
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
    xprev = xa;
    const int limit = mxcall < 0 ? -mxcall : mxcall;
    int ncall = 2;
    auto replace = [&](double xt, double ft) {
      if (ft < 0.0) {
        xa = xt;
        fa = ft;
      } else {
        xb = xt;
        fb = ft;
      }
    };
    for (;;) {
      const double xt = secant(xa, fa, xb, fb);
      arg = xt;
      const double ft = func(arg);
      ++ncall;
      if (converged(xt, xprev, ft, epseps)) {
        x0 = xt;
        break;
      }
      replace(xt, ft);
      xprev = xt;
      if (ncall >= limit) {
        rt::write_l(lunout, who.too_many);
        rt::write_l(lunerr, who.too_many);
        x0 = secant(xa, fa, xb, fb);
        break;
      }
    }
  }
  // The last call of the function is always at the returned root.
  arg = x0;
  (void)func(arg);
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
} // namespace voran
