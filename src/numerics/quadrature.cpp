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

using quadrature_detail::apply_rule;

double adaptive(const Family& fam, const RealFunction& f, double xa, double xb, double epseps,
                int iopt, int nxexp) {
  return quadrature_detail::adaptive(fam.adaptive, fam.too_small, fam.bad_option, f, xa, xb, epseps,
                                     iopt, nxexp);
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
