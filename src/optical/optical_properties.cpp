#include "optical/optical_properties.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "optical/optical_constants.hpp"
#include "records/opphcm.hpp"
#include "records/qvzmat.hpp"
#include "user/optical_hooks.hpp"

namespace voran {

namespace {

using optc::kClight;
using optc::kGevomg;
using optc::kTwoPiC;

constexpr double kUserMarker = -99; // a central value below this hands the property to the user

// Relative variable of material m and its window ends.
struct Relative {
  double x, xmin, xmax;
};
Relative relative(double wvlngt, double omgpho, int m) {
  const Opphcm& o = opphcm;
  if (o.lwvopp(m)) {
    const double c = o.wvcnop(m);
    return {(wvlngt - c) / c, (o.wvmnop(m) - c) / c, (o.wvmxop(m) - c) / c};
  }
  const double c = o.omcnop(m);
  return {(omgpho - c) / c, (o.ommnop(m) - c) / c, (o.ommxop(m) - c) / c};
}

// Taylor value of property i of material m at x.
double taylor(int i, int m, double x) {
  const auto& p = opphcm.opphpr;
  return p(i, m) + x * (p(i + 3, m) + x * (p(i + 6, m) / 2 + x * p(i + 9, m) / 6));
}

} // namespace

void cmoppr(const double& omgpho, const double& wvlngt, const int& mmat, double& sigmab,
            double& sigmdf, double& rfindx, double& vgroup) {
  const Opphcm& o = opphcm;
  sigmdf = 0;
  if (mmat == 2) {
    sigmab = 0;
    rfindx = 1;
    vgroup = kClight;
  } else if (mmat != 1 && o.lopprp(mmat) && wvlngt >= o.wvmnop(mmat) && wvlngt <= o.wvmxop(mmat)) {
    rfindx = foptpr(1, wvlngt, omgpho, mmat);
    sigmab = foptpr(2, wvlngt, omgpho, mmat);
    sigmdf = foptpr(3, wvlngt, omgpho, mmat);
    vgroup = foptvg(wvlngt, omgpho, mmat);
  } else {
    // The black hole, a material without optical data or a wavelength outside its window.
    sigmab = 0.5 / wvlngt;
    rfindx = 1;
    vgroup = kClight;
  }
}

double foptpr(int iprpty, double wvlngt, double omgpho, int mmat) {
  const Opphcm& o = opphcm;
  const int i = iprpty;
  if (mmat <= 2) {
    if (i == 1) return 1;
    if (i == 2) return mmat == 1 ? 0.5 / wvlngt : 0.0;
    return 0;
  }
  if (!o.lopprp(mmat)) {
    if (i == 1) return 1;
    if (i == 2) return 0.5 / wvlngt;
    return 0;
  }
  if (i < 1 || i > 3) return 0;
  if (!o.lopmtl(mmat)) {
    if (o.opphpr(i, mmat) < kUserMarker) {
      if (i == 1) return rfrndx(wvlngt, omgpho, mmat);
      if (i == 2) return abscff(wvlngt, omgpho, mmat);
      return dffcff(wvlngt, omgpho, mmat);
    }
    const Relative r = relative(wvlngt, omgpho, mmat);
    if (r.x < r.xmin || r.x > r.xmax) return i == 1 ? 1.0 : i == 2 ? 0.5 / wvlngt : 0.0;
    const double v = taylor(i, mmat, r.x);
    if (i != 3) return v;
    // Rayleigh diffusion grows as the fourth power of the frequency.
    const double f = omgpho / o.omcnop(mmat);
    return v * (f * f) * (f * f);
  }
  // Metal.
  if (i == 1) return optc::kMetalIndex;
  if (i == 2) return 0.5 / wvlngt;
  if (o.opphpr(3, mmat) < kUserMarker) return rflctv(wvlngt, omgpho, mmat);
  const Relative r = relative(wvlngt, omgpho, mmat);
  if (r.x < r.xmin || r.x > r.xmax) return 0;
  return taylor(3, mmat, r.x);
}

double foptvg(double wvlngt, double omgpho, int mmat) {
  const Opphcm& o = opphcm;
  if (mmat <= 2 || !o.lopprp(mmat) || o.lopmtl(mmat)) return kClight;
  const auto& p = o.opphpr;
  double n = 0, f = 0;
  if (p(1, mmat) < kUserMarker) {
    n = rfrndx(wvlngt, omgpho, mmat);
    const double om1 = 1.001 * omgpho;
    const double wv1 = kTwoPiC / om1;
    f = (rfrndx(wv1, om1, mmat) - n) / 0.001;
  } else {
    const Relative r = relative(wvlngt, omgpho, mmat);
    if (r.x < r.xmin || r.x > r.xmax) return kClight;
    n = taylor(1, mmat, r.x);
    const double dndx = p(4, mmat) + r.x * (p(7, mmat) + r.x * p(10, mmat) / 2);
    // omega dn/domega = -lambda dn/dlambda.
    f = o.lwvopp(mmat) ? -(1 + r.x) * dndx : (1 + r.x) * dndx;
  }
  // An index or a group index that is not positive has no group velocity: the photon is taken
  // to move at c rather than to divide by zero.
  if (!(n > 0) || !(n + f > 0)) return kClight;
  return kClight / n / (1 + f / n);
}

double foptsn(double wvlngt, double omgpho) {
  const Opphcm& o = opphcm;
  if (wvlngt > o.wvmxsn || wvlngt < o.wvmnsn) return 0;
  if (o.opsnpr(1) < kUserMarker) return queffc(wvlngt, omgpho);
  double x, xmin, xmax;
  if (o.lwvops) {
    x = (wvlngt - o.wvcnsn) / o.wvcnsn;
    xmin = (o.wvmnsn - o.wvcnsn) / o.wvcnsn;
    xmax = (o.wvmxsn - o.wvcnsn) / o.wvcnsn;
  } else {
    x = (omgpho - o.omcnsn) / o.omcnsn;
    xmin = (o.ommnsn - o.omcnsn) / o.omcnsn;
    xmax = (o.ommxsn - o.omcnsn) / o.omcnsn;
  }
  if (x < xmin || x > xmax) return 0;
  const auto& s = o.opsnpr;
  return s(1) + x * (s(2) + x * (s(3) / 2 + x * s(4) / 6));
}

double rfndmx(int mmat) {
  Opphcm& o = opphcm;
  const int m = mmat;
  double ommin, ommax;
  if (o.lcrnkv(m)) {
    ommin = o.emncer(m) * kGevomg;
    ommax = o.emxcer(m) * kGevomg;
  } else if (o.lopprp(m)) {
    ommin = o.ommnop(m);
    ommax = o.ommxop(m);
  } else {
    ommin = 1.519266889370714e27;
    ommax = 1519266889370.7139;
  }
  const auto& p = o.opphpr;
  if (p(1, m) < kUserMarker) {
    double nmax = 0;
    for (int i = 0; i <= 1000; ++i) {
      const double om = ommin + i * (ommax - ommin) / 1000;
      nmax = std::max(nmax, rfrndx(kTwoPiC / om, om, m));
    }
    if (nmax < 1) o.lcrnkv(m) = false;
    return (nmax - 1) * 1.02 + 1;
  }
  // Widen the window of validity to the Cherenkov range.
  double x1, x2;
  if (o.lwvopp(m)) {
    o.wvmnop(m) = std::min(o.wvmnop(m), kTwoPiC / ommax);
    o.wvmxop(m) = std::max(o.wvmxop(m), kTwoPiC / ommin);
    x1 = (o.wvmnop(m) - o.wvcnop(m)) / o.wvcnop(m);
    x2 = (o.wvmxop(m) - o.wvcnop(m)) / o.wvcnop(m);
  } else {
    o.ommnop(m) = std::min(o.ommnop(m), ommin);
    o.ommxop(m) = std::max(o.ommxop(m), ommax);
    x1 = (o.ommnop(m) - o.omcnop(m)) / o.omcnop(m);
    x2 = (o.ommxop(m) - o.omcnop(m)) / o.omcnop(m);
  }
  if (std::fabs(p(4, m)) + std::fabs(p(7, m)) + std::fabs(p(10, m)) < 1e-30) {
    if (p(1, m) <= optc::kOnepls) o.lcrnkv(m) = false;
    return p(1, m);
  }
  double h = std::max(taylor(1, m, x1), taylor(1, m, x2));
  if (std::fabs(p(10, m)) < 5e-16) {
    if (std::fabs(p(7, m)) < 5e-16) return h;
    const double xs = -p(4, m) / p(7, m);
    if (x1 < xs && xs < x2 && p(7, m) <= 0) return taylor(1, m, xs);
    return h;
  }
  // Extrema of a cubic index: the roots of dn/dx = c + b x + a x^2.
  const double a = p(10, m) / 2, b = p(7, m), c = p(4, m);
  const double d = b * b - 4 * a * c;
  if (d < 0) return h;
  const double sq = std::sqrt(d);
  double xa = (-b - sq) / (2 * a), xb = (-b + sq) / (2 * a);
  if (xa > xb) std::swap(xa, xb);
  if (xa > x2 || xb < x1) return h;
  if (xa > x1) h = std::max(h, taylor(1, m, xa));
  if (xb < x2) return std::max(h, taylor(1, m, xb));
  return h;
}

void stopph() {
  Opphcm& o = opphcm;
  for (int m = 3; m <= qvzmat.nmat; ++m) {
    double total = 0;
    for (int j = 1; j <= 3; ++j) {
      if (o.escint(j, m) <= 1e-30) o.fscint(j, m) = 0;
      total += o.fscint(j, m);
    }
    if (total >= 1) flabrt("STOPPH", "FSCTOT>1");
    o.lopphp(m) = o.lcrnkv(m) || o.lscntl(m) || o.ltrrad(m);
  }
}

} // namespace voran
