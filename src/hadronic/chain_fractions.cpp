#include "hadronic/chain_fractions.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

using iounit::lunerr;
using iounit::lunout;

namespace {

constexpr double kZero = 5e-16;

// Square root of a quantity that is non-negative when the correction has a solution; a
// rounding excess below zero counts as zero.
double root_or_stop(double x) {
  if (x >= 0.0) return std::sqrt(x);
  if (x >= -2e-15) return 0.0;
  flabrt("XCHKIN", "STOP:XCHKIN-NO-SOLUTION");
}

void positive_or_stop(double x) {
  if (!(x > 0.0)) flabrt("XCHKIN", "STOP:XCHKIN-FRACTION-NOT-POSITIVE");
}

} // namespace

void xchkin(double& xp, double& xt, double& xxp, double& xxt, double xxsq, double& xsq, int iopxkn,
            bool lxflip, bool lmnxch, bool lmcons, bool lpcons) {
  if (iopxkn == 1) {
    const double m2 = xxsq * xxsq;
    if (lxflip) {
      const double rnflip = flrndm();
      if (rnflip < 0.5) {
        positive_or_stop(xt);
        xp = m2 / xt;
        xxp = 1.0 - xp;
      } else {
        positive_or_stop(xp);
        xt = m2 / xp;
        xxt = 1.0 - xt;
      }
    } else if (lmnxch) {
      positive_or_stop(xp * xt);
      const double xmnch = xxsq / std::sqrt(xp * xt);
      xp *= xmnch;
      xt *= xmnch;
      xxp = 1.0 - xp;
      xxt = 1.0 - xt;
    } else {
      double ssum, ddiff;
      if (lmcons) {
        ssum = m2 - xsq * xsq + 1.0;
        ddiff = std::copysign(root_or_stop(ssum * ssum - 4.0 * m2), xp - xt);
      } else {
        ddiff = xp - xt;
        if (lpcons) {
          ssum = std::sqrt(4.0 * m2 + ddiff * ddiff);
        } else {
          ssum = xp + xt;
          ddiff = std::copysign(root_or_stop(ssum * ssum - 4.0 * m2), xp - xt);
        }
      }
      xp = (ssum + ddiff) / 2.0;
      xt = (ssum - ddiff) / 2.0;
      xxp = 1.0 - xp;
      xxt = 1.0 - xt;
    }
    xsq = root_or_stop(xxp * xxt);
    return;
  }
  // Both chains at fixed reduced masses: the Kallen function of (1, a, b) splits each side's
  // light-cone momentum.
  const double a = xsq * xsq, b = xxsq * xxsq;
  const double help = (a - 2.0) * a + (b - 2.0) * b - 2.0 * a * b;
  double ddiff;
  if (help >= -1.000000000000002 && help <= -1.0)
    ddiff = 0.0;
  else if (help + 1.0 < 0.0)
    flabrt("XCHKIN", "STOP:XCHKIN-NO-SOLUTION");
  else
    ddiff = std::sqrt(help + 1.0);
  const double ssum = root_or_stop(4.0 * a + help + 1.0);
  const double alpha = (ssum + ddiff) / 2.0, beta = (ssum - ddiff) / 2.0;
  if (xxp > xxt) {
    xxp = alpha;
    xxt = beta;
  } else {
    xxp = beta;
    xxt = alpha;
  }
  xt = 1.0 - xxt;
  xp = 1.0 - xxp;
}

double betrst(double gam, double eta, double xx0, double xx1, double xmn) {
  const bool lxmntr = xmn > kZero && gam < 1.0;
  double x0 = xx0, x1 = xx1;
  if (x0 > 1.0) {
    for (int u : {lunout, lunerr}) rt::write_l(u, "Betrst: x0>1, gam, eta", x1, x0, gam, eta);
    return 0.0;
  }
  if (x0 > x1) {
    for (int u : {lunout, lunerr}) rt::write_l(u, "Betrst: x1<x0, gam, eta", x1, x0, gam, eta);
    if (x0 > 0.95) {
      x0 = 0.95;
      x1 = 1.0;
    } else {
      x1 = std::min(1.5 * x0, 1.0);
    }
  }
  const double etam1 = eta - 1.0, gamm1 = gam - 1.0;
  if (etam1 < -1.0 || gamm1 < -1.0)
    for (int u : {lunout, lunerr}) rt::write_l(u, "Betrst: gam<0,eta<0", gam, eta);
  if (x0 == x1) return x0;

  // The factor with the smaller exponent is sampled as a power law, the other one applied
  // by rejection; symmetric exponents on a symmetric interval sample one half and a side.
  double y0, y1, alp, alpm1, betm1;
  bool lswapp, lxmnsm, lxmnrj;
  if (std::abs(etam1 - gamm1) < kZero && std::abs(x1 + x0 - 1.0) < kZero) {
    lswapp = flrndm() >= 0.5;
    y0 = x0;
    y1 = 0.5;
    alp = gam;
    alpm1 = gamm1;
    betm1 = etam1;
    lxmnsm = lxmnrj = lxmntr;
  } else {
    bool direct;
    if (std::abs(etam1 - gamm1) < kZero)
      direct = gamm1 < 0.0 ? x0 < 1.0 - x1 : x0 > 1.0 - x1;
    else
      direct = gamm1 < etam1;
    if (direct) {
      y0 = x0;
      y1 = x1;
      alp = gam;
      alpm1 = gamm1;
      betm1 = etam1;
      lswapp = false;
      lxmnsm = lxmntr;
      lxmnrj = false;
    } else {
      y0 = 1.0 - x1;
      y1 = 1.0 - x0;
      alp = eta;
      alpm1 = etam1;
      betm1 = gamm1;
      lswapp = true;
      lxmnsm = false;
      lxmnrj = lxmntr;
    }
  }
  const double xmn2 = xmn * xmn;
  const double y0to1 = lxmnrj ? std::sqrt((1.0 - y0) * (1.0 - y0) + xmn2) : 1.0 - y0;
  const double y1to1 = lxmnrj ? std::sqrt((1.0 - y1) * (1.0 - y1) + xmn2) : 1.0 - y1;
  const double nbem1 = std::nearbyint(betm1);
  const bool integer_power = std::abs(betm1 - nbem1) < kZero;
  const bool upper_reference = integer_power ? nbem1 >= 0.0 : betm1 > 0.0;
  // The rejection factor is scaled by its value at the end where it is largest; a zero
  // there means a density without bound on the interval, which no rejection can sample.
  if (!((upper_reference ? y0to1 : y1to1) > 0.0)) flabrt("BETRST", "STOP:BETRST-UNBOUNDED-DENSITY");

  // Envelope of y^alpm1: flat at xmn^alpm1 below ya = xmn when the softening applies there,
  // the power law above.
  const bool flat = lxmnsm && y0 < xmn;
  const double ya = flat ? std::min(xmn, y1) : y0;
  const bool alp0 = std::abs(alp) < 2e-15;
  if (!(ya > 0.0) && (alp0 || alp < 0.0)) flabrt("BETRST", "STOP:BETRST-UNBOUNDED-DENSITY");
  const double yaalp = alp0 ? 1.0 : std::pow(ya, alp);
  const double cnorm = alp0 ? 0.0 : std::pow(y1, alp) - yaalp;
  double probge = 1.0, problt = 0.0;
  if (flat) {
    const double wge = alp0 ? std::log(y1 / ya) : cnorm;
    const double wlt = alp0 ? (ya - y0) / xmn : (ya - y0) * alp * std::pow(xmn, alpm1);
    probge = wge / (wge + wlt);
    problt = wlt / (wge + wlt);
  }
  const double alpi = alp0 ? 0.0 : 1.0 / alp;

  constexpr long kMaxTrials = 10'000'000;
  double r = flrndm(), freje = 0.0, y = y0;
  long trial = 0;
  for (;; ++trial) {
    if (trial == kMaxTrials) flabrt("BETRST", "STOP:BETRST-NO-ACCEPTED-DRAW");
    const double u = (r - freje) / (1.0 - freje);
    double w = 1.0;
    if (u < probge) {
      const double up = u / probge;
      y = alp0 ? ya * std::pow(y1 / ya, up) : std::pow(cnorm * up + yaalp, alpi);
      if (lxmnsm) w = std::pow(std::sqrt(y * y + xmn2) / y, alpm1);
    } else {
      const double up = (u - probge) / problt;
      y = y0 + (ya - y0) * up;
      w = std::pow(std::sqrt(y * y + xmn2) / xmn, alpm1);
    }
    const double omxeff = lxmnrj ? std::sqrt((1.0 - y) * (1.0 - y) + xmn2) : 1.0 - y;
    const double base = upper_reference ? (1.0 - y) / y0to1 : omxeff / y1to1;
    const double f =
        integer_power ? std::pow(base, static_cast<int>(nbem1)) : std::pow(base, betm1);
    freje = f * w;
    r = flrndm();
    if (r < freje) break;
  }
  const double x = lswapp ? 1.0 - y : y;
  if (x < x0 || x > x1)
    rt::write_l(lunerr, "***BETRST,GAM,ETA,X0,X1,XMN", x, gam, eta, x0, x1, xmn);
  return x;
}

} // namespace voran
