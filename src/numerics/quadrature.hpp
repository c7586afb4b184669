// Gauss-Legendre quadrature of a function of one variable passed by name: an adaptive integral
// that walks from the lower to the upper limit in pieces on which two rules agree, and a fixed
// rule applied once.  The routines come in two families with their own messages, so that an
// integrand of one family may itself integrate with the other (two levels of nesting); every
// call keeps its working state on its own stack frame.
#pragma once
#include <memory>
#include <type_traits>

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

// Usual options: the 8/16-point adaptive pair, the 16-point fixed rule, no power of x.
double dgausf(RealFunction finteg, double xa, double xb, double epseps);
double dgaufx(RealFunction finteg, double xa, double xb);
double dgauf2(RealFunction finteg, double xa, double xb);

} // namespace voran
