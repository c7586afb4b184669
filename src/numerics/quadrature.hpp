// Gauss-Legendre quadrature of a function of one variable passed by name: an adaptive integral
// that walks from the lower to the upper limit in pieces on which two rules agree, and a fixed
// rule applied once.  The routines come in two families with their own messages, so that an
// integrand of one family may itself integrate with the other (two levels of nesting); every
// call keeps its working state on its own stack frame.
#pragma once
#include <cmath>
#include <memory>
#include <type_traits>

#include "numerics/flabrt.hpp"
#include "numerics/gauss_tables.hpp"
#include "numerics/ipow.hpp"

namespace voran {

// A real function of one real argument passed by name: a plain function or any callable object
// (a lambda with captures), called with a reference to a double holding the abscissa, which it
// must not keep.  The reference is non-owning: the callable must outlive the call that receives
// it.  One indirect call per evaluation, no allocation.
class RealFunction {
public:
  RealFunction(double (*f)(double&)) : fn_(f), call_(&call_plain) {}
  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, RealFunction> &&
           !std::is_function_v<std::remove_reference_t<F>> &&
           std::is_invocable_r_v<double, F&, double&>) RealFunction(F&& f)
      : obj_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](const RealFunction& self, double& x) -> double {
          return (*static_cast<std::remove_reference_t<F>*>(self.obj_))(x);
        }) {}

  double operator()(double& x) const { return call_(*this, x); }

private:
  static double call_plain(const RealFunction& self, double& x) { return self.fn_(x); }
  union {
    void* obj_;
    double (*fn_)(double&);
  };
  double (*call_)(const RealFunction&, double&);
};

// Integral of finteg(x)·x^nxexp from xa to xb (xb < xa allowed), halving pieces from the right
// until the lower and higher rule of pair iopt agree to epseps·(1 + |value|):
// iopt 1: 6/12 points, 2: 8/16 points, 3: 10/20 points.  Stops the run when a piece becomes
// too small to be resolved.
double flgaus(RealFunction finteg, double xa, double xb, double epseps, int iopt, int nxexp);
// One application of the iorder-point rule (6, 8, 10, 12, 16, 20; an odd order one above a valid
// one uses that rule); other orders stop the run.  xa = xb gives 0 without any check.
double flgafx(RealFunction finteg, double xa, double xb, int iorder, int nxexp);

// The second family: the same behaviour, its own messages.
double flgau2(RealFunction finteg, double xa, double xb, double epseps, int iopt, int nxexp);
double flgaf2(RealFunction finteg, double xa, double xb, int iorder, int nxexp);

// The adaptive walk of flgaus and flgau2 for any integrand type.  With RealFunction it is the
// body of those two routines; with a callable whose body the compiler sees (a lambda holding
// the parameters of its shape), the same sums in the same order give the same value without
// an indirect call per abscissa.
namespace quadrature_detail {

// First entry of each rule in the node and weight tables (6, 8, 10, 12, 16, 20 points).
inline constexpr int kRuleStart[6] = {0, 3, 7, 12, 18, 26};

// One application of rule `rule` (0..5) on [a, b]; b < a gives the negative integral.
template <typename F>
double apply_rule(const F& f, int rule, double a, double b, int nxexp) {
  const double c = 0.5 * (a + b);
  const double h = 0.5 * (b - a);
  const int first = kRuleStart[rule];
  const int last = first + kGaussHalfPoints[rule];
  double sum = 0.0;
  for (int i = first; i < last; ++i) {
    const double u = gauss_abscissae[i] * h;
    const double xp = c + u;
    const double xm = c - u;
    double arg = xp; // the integrand receives its own copy of the abscissa
    double fp = f(arg);
    arg = xm;
    double fm = f(arg);
    if (nxexp != 0) {
      fp *= ipow(xp, nxexp);
      fm *= ipow(xm, nxexp);
    }
    sum += gauss_weights[i] * (fp + fm);
  }
  return h * sum;
}

// The walk from xa to xb; routine and the two messages name the family in a stop.
template <typename F>
double adaptive(const char* routine, const char* too_small, const char* bad_option, const F& f,
                double xa, double xb, double epseps, int iopt, int nxexp) {
  if (xa == xb) return 0.0;
  if (iopt < 1 || iopt > 3) flabrt(routine, bad_option);
  const int rule_a = iopt - 1; // 6, 8 or 10 points
  const int rule_b = iopt + 2; // 12, 16 or 20 points
  const double divisor = 20.0 * (kGaussHalfPoints[rule_b] + 2);
  const double cst = 1.0 / ((xb - xa) * divisor);
  double total = 0.0;
  double a = xa;
  double b = xb;
  for (;;) {
    const double ga = apply_rule(f, rule_a, a, b, nxexp);
    const double gb = apply_rule(f, rule_b, a, b, nxexp);
    if (std::abs(gb - ga) <= epseps * (1.0 + std::abs(gb))) {
      total += gb;
      if (b == xb) return total;
      a = b;
      b = xb; // try the whole remainder at once
    } else {
      const double h = 0.5 * (b - a);
      b = 0.5 * (a + b);
      if (1.0 + std::abs(cst * h) == 1.0) flabrt(routine, too_small);
    }
  }
}

} // namespace quadrature_detail

// flgaus of a callable f(double&) seen by the compiler: the same value as flgaus of the same
// function, with the same stops.
template <typename F>
double flgaus_inline(const F& f, double xa, double xb, double epseps, int iopt, int nxexp) {
  return quadrature_detail::adaptive("FLGAUS", "FLGAUS: too much accuracy required",
                                     "FLGAUS: invalid rule option", f, xa, xb, epseps, iopt, nxexp);
}

// Usual options: the 8/16-point adaptive pair, the 16-point fixed rule, no power of x.
double dgausf(RealFunction finteg, double xa, double xb, double epseps);
double dgaufx(RealFunction finteg, double xa, double xb);
double dgauf2(RealFunction finteg, double xa, double xb);

} // namespace voran
