#include "neutrino/dis_cross_section.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "neutrino/dis_partons.hpp"
#include "neutrino/resonance.hpp"
#include "neutrino/structure_functions.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "records/nikncm.hpp"

namespace voran {

double fxbjma(int /*nunevt*/) {
  const Nikncm& k = nikncm;
  const double m = k.amtnik;
  return k.q2nikn / (k.q2nikn + k.w2mnnk - m * m);
}

double fxbjmi(int /*nunevt*/) {
  const Nikncm& k = nikncm;
  const double m = k.amtnik, ml = k.amlnik, e = k.eneink;
  const double xl = ml > 0 ? ml * ml / (2 * m * (e - ml)) : 1e-15;
  nuncom.xbjmin = xl;
  const double den = k.q2nikn + k.w2mxnk - m * m;
  if (!(den != 0)) return xl;
  const double xw = k.q2nikn / den;
  if (std::isnan(xw)) return xl;
  return std::max(xl, xw);
}

double fw2nun(double x) {
  const Nikncm& k = nikncm;
  return k.amtnik * k.amtnik + k.q2nikn * (1 - x) / x;
}

void nunyin(int /*nunevt*/, double x, int& ixychk) {
  const Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  const double m = k.amtnik, ml = k.amlnik, e = k.eneink;
  const double d = 2 * e + x * m;
  const double ep = e - ml * ml / (2 * x * m);
  ixychk = 0;
  n.yparaa = (e - ml * ml / 2 * (1 / (x * m) + 1 / e)) / d;
  if ((ml > 0 && x <= ml * ml / (2 * m * (e - ml))) || ml >= ep) {
    ixychk = 1;
    return;
  }
  n.yparab = std::sqrt(ep * ep - ml * ml) / d;
  n.yinmax = n.yparaa + n.yparab;
  n.yinmin = n.yparaa - n.yparab;
  n.yinela = k.q2nikn / (2 * m * e * x);
}

void nunsel(int nunevt, double& x) {
  const int id = nuncom.ipdfid;
  if ((id >= 1 && id <= 8) || id == 10)
    nunst1(nunevt, x);
  else if (id == 9)
    nunst2(nunevt, x);
  else
    flabrt("NUNSEL", "Not implemented yet, IPDFID > 9");
}

void nundcs(int /*nunevt*/, double x) {
  const Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  const double m = k.amtnik, ml = k.amlnik, e = k.eneink, y = n.yinela;
  const double g = ml * ml / (2 * m * e);
  n.a1nund = y * (x * y + g);
  n.a2nund = (1 + ml / (2 * e)) * (1 - ml / (2 * e)) - y * (1 + x * m / (2 * e));
  n.a3nund = y * (x * (1 - y / 2) - ml * ml / (4 * m * e));
  if (k.isnikn == 1) n.a3nund = -n.a3nund;
  const double a4 = g * (ml * ml / (2 * x * m * e) + y), a5 = -g;
  double mv2 = 0;
  if (k.icnikn == 1)
    mv2 = 6465.7681;
  else if (k.icnikn == 0)
    mv2 = 8315.068969;
  else
    flabrt("NUNDCS", "ICNIKN not 1 or 0");
  const double cb = (mv2 / (mv2 + k.q2nikn)) * (mv2 / (mv2 + k.q2nikn));
  n.d2sdxy = cb * (m * e / std::numbers::pi) *
             (n.a1nund * n.f1nund + n.a2nund * n.f2nund + n.a3nund * n.f3nund + a4 * n.f4nund +
              a5 * n.f5nund);
  if (k.iwrsds == 2) n.d2sdxy *= fw2thr(k.w2nikn, 1);
  n.d2sdxq = n.d2sdxy / (2 * m * e * x);
}

double fd2sdx(double xgfunc) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  double x = std::exp(xgfunc);
  int ixychk = 0;
  nunyin(0, x, ixychk);
  if (ixychk == 1 || n.yinela < n.yinmin || n.yinela > n.yinmax) return 0;
  k.w2nikn = fw2nun(x);
  if (k.w2nikn < n.w2mnhq || k.w2nikn > k.w2mxnk) return 0;
  const double xin = x;
  nunsel(0, x);
  const double v = fvfnun(0);
  nundcs(0, xin);
  return 1e20 * n.d2sdxq * v * xin;
}

double fd2sdq(double q2intv) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  n.intrdx = 0;
  k.q2nikn = std::exp(q2intv);
  const double xmin = fxbjmi(0), xmax = fxbjma(0);
  if (xmin > xmax) flabrt("FD2SDQ", "xmin > xmax, impossible!");
  n.xbjmin = xmin;
  n.xbjmax = xmax;
  auto f = [](double& t) { return fd2sdx(t); };
  double integral = flgau2(f, std::log(n.xbjmin), std::log(n.xbjmax), 1e-6, 2, 0);
  while (std::abs(integral) <= 1e-30 && n.intrdx <= 5) {
    ++n.intrdx;
    n.xbjmin = 0.5 * (n.xbjmin + n.xbjmax);
    integral = flgau2(f, std::log(n.xbjmin), std::log(n.xbjmax), 1e-6, 2, 0);
  }
  return integral * k.q2nikn;
}

} // namespace voran
