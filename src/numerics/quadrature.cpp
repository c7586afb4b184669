#include "numerics/quadrature.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/gauss_tables.hpp"

namespace voran {
namespace {

// Routine names and abort reasons of one family.
struct Family {
  const char* adaptive;
  const char* too_small;
  const char* bad_option;
  const char* fixed;
  const char* bad_order;
};
constexpr Family kFirst{"FLGAUS", "FLGAUS: too much accuracy required",
                        "FLGAUS: invalid rule option", "FLGAFX",
                        "FLGAFX: invalid quadrature order"};
constexpr Family kSecond{"FLGAU2", "FLGAU2: too much accuracy required",
                         "FLGAU2: invalid rule option", "FLGAF2",
                         "FLGAF2: invalid quadrature order"};

// First entry of each rule in the node and weight tables (6, 8, 10, 12, 16, 20 points).
constexpr int kRuleStart[6] = {0, 3, 7, 12, 18, 26};

// x^n for an integer n, by repeated squaring.
double ipow(double x, int n) {
  unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  double r = 1.0;
  while (m) {
    if (m & 1u) r *= x;
    x *= x;
    m >>= 1;
  }
  return n < 0 ? 1.0 / r : r;
}

// One application of rule `rule` (0..5) on [a, b]; b < a gives the negative integral.
double apply_rule(const RealFunction& f, int rule, double a, double b, int nxexp) {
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

double adaptive(const Family& fam, const RealFunction& f, double xa, double xb, double epseps,
                int iopt, int nxexp) {
  if (xa == xb) return 0.0;
  if (iopt < 1 || iopt > 3) flabrt(fam.adaptive, fam.bad_option);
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
      if (1.0 + std::abs(cst * h) == 1.0) flabrt(fam.adaptive, fam.too_small);
    }
  }
}

double fixed(const Family& fam, const RealFunction& f, double xa, double xb, int iorder,
             int nxexp) {
  if (xa == xb) return 0.0;
  // Half the order selects the rule; 0 marks an order without a rule.
  static constexpr int kMap[10] = {0, 0, 1, 2, 3, 4, 0, 5, 0, 6};
  const int half = iorder / 2;
  const int rule = (half >= 1 && half <= 10) ? kMap[half - 1] : 0;
  if (rule == 0) flabrt(fam.fixed, fam.bad_order);
  return apply_rule(f, rule - 1, xa, xb, nxexp);
}

} // namespace

double flgaus(RealFunction finteg, double xa, double xb, double epseps, int iopt, int nxexp) {
  return adaptive(kFirst, finteg, xa, xb, epseps, iopt, nxexp);
}
double flgafx(RealFunction finteg, double xa, double xb, int iorder, int nxexp) {
  return fixed(kFirst, finteg, xa, xb, iorder, nxexp);
}
double flgau2(RealFunction finteg, double xa, double xb, double epseps, int iopt, int nxexp) {
  return adaptive(kSecond, finteg, xa, xb, epseps, iopt, nxexp);
}
double flgaf2(RealFunction finteg, double xa, double xb, int iorder, int nxexp) {
  return fixed(kSecond, finteg, xa, xb, iorder, nxexp);
}
double dgausf(RealFunction finteg, double xa, double xb, double epseps) {
  return flgaus(finteg, xa, xb, epseps, 2, 0);
}
double dgaufx(RealFunction finteg, double xa, double xb) { return flgafx(finteg, xa, xb, 16, 0); }
double dgauf2(RealFunction finteg, double xa, double xb) { return flgaf2(finteg, xa, xb, 16, 0); }

} // namespace voran
