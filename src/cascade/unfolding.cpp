// Collision-point unfolding.  The distance from the collision point is drawn bin by bin from
// the kernel's distance density, each bin weighted by the largest shell density it can reach;
// the new point is then accepted with the ratio of its shell's density to that bound.  A
// collision point inside the nucleus but off the innermost shell samples the outward hemisphere
// separately, with the density of its own shell as the bound.
#include "cascade/unfolding.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/flabrt.hpp"
#include "numerics/kept_value.hpp"
#include "numerics/random.hpp"
#include "numerics/special_functions.hpp"
#include "numerics/variates.hpp"

namespace voran {

namespace {

constexpr long kMaxTrials = 10'000'000; // rejections of one point before the run stops

// Tables of one kernel, in units of the kernel length.
struct Kernel {
  bool gauss = false;
  double width = 1;  // bin width
  double trunc = 10; // largest distance drawn
  double tail0 = 7;  // start of the tail bin
  double expexp[15] = {};
  double pro[9] = {};
  double rej[9] = {};
  double prora0 = 0;
  double cdftl0 = 0; // cumulative distribution at the start of the tail bin
  bool built = false;

  // Distance density of the kernel (normalised to 1 over [0, inf)).
  double f(double x) const {
    return gauss ? std::sqrt(2 / std::numbers::pi) * x * x * std::exp(-x * x / 2)
                 : 0.5 * x * x * std::exp(-x);
  }
  // Its cumulative distribution.
  double cdf(double x) const {
    if (gauss)
      return erffun(x / std::numbers::sqrt2) -
             std::sqrt(2 / std::numbers::pi) * x * std::exp(-x * x / 2);
    return 1 - (1 + x + x * x / 2) * std::exp(-x);
  }
  void build() {
    if (built) return;
    built = true;
    for (int i = 0; i <= 14; ++i) {
      if (gauss) {
        const double q = i / 4.0;
        expexp[i] = std::sqrt(std::numbers::pi / 2) * q * q * std::exp(-q * q / 2);
      } else {
        expexp[i] = f(i / 2.0);
      }
    }
    double sum = 0;
    pro[0] = 0;
    for (int b = 1; b <= 7; ++b) {
      pro[b] = cdf(b * width) - sum;
      sum += pro[b];
    }
    pro[8] = 1 - sum;
    for (int b = 1; b <= 7; ++b) {
      if (gauss)
        rej[b] = b <= 4 ? expexp[2 * b] : expexp[2 * b - 2];
      else
        rej[b] = b <= 2 ? expexp[2 * b] : expexp[2 * b - 2];
    }
    rej[8] = expexp[14];
    prora0 = cdf(trunc);
    cdftl0 = cdf(tail0);
  }
  // Acceptance of distance x inside bin b.
  double accept(double x, int b) const {
    return (gauss ? std::sqrt(2 / std::numbers::pi) * x * x * std::exp(-x * x / 2) : f(x)) / rej[b];
  }
};

Kernel kexp{false, 1.0, 10.0, 7.0};
Kernel kgau{true, 0.5, 5.0, 3.5};
int iunmod = 0;

// Shell of radius r by the rule of equal outer widths.
int shell_of(double r, int masfbn, const double* radsft, double dradsf) {
  if (r <= radsft[1]) return 1;
  const int k = masfbn - static_cast<int>((radsft[masfbn] - r) / dradsf);
  return std::clamp(k, 1, masfbn);
}

void sample(Kernel& kn, int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol,
            double& xnew, double& ynew, double& znew, double& rnew, double el, int masfbn,
            const double* radsft, double dradsf, const double* rhosft) {
  if (masfbn < 2) flabrt("UNFLDG", "ONE SHELL");
  kn.build();
  const double rdmx = radsft[masfbn];
  const double rdmx2 = rdmx * rdmx;
  // Bound of the density of the shells a distance bin reaches: the shell of the least radius
  // of the bin's sphere (the second shell when it is denser than the innermost one).
  const double rhoin = rhosft[2] > rhosft[1] ? rhosft[2] : rhosft[1];
  auto bound = [&](double ruse) {
    return ruse <= radsft[1] ? rhoin : rhosft[shell_of(ruse, masfbn, radsft, dradsf)];
  };
  const bool lporad = radsft[1] < rcol && rcol < rdmx;
  double rhoout = 0, prorad = 0;
  if (lporad) {
    rhoout = isfcol < masfbn ? std::max(rhosft[isfcol], rhosft[isfcol + 1]) : rhosft[isfcol];
    prorad = rhoout * kn.prora0;
  }
  double rhomax[9] = {}, proint[9] = {};
  for (int b = 1; b <= 7; ++b) {
    const double lo = (b - 1) * kn.width * el, hi = b * kn.width * el;
    // Least distance from rcol to the bin's range (lo < hi: the nearer edge is the one passed).
    const double ruse = rcol >= hi ? rcol - hi : (rcol < lo ? lo - rcol : 0.0);
    if (ruse >= rdmx) {
      proint[b] = proint[b - 1];
    } else {
      rhomax[b] = bound(ruse);
      proint[b] = proint[b - 1] + rhomax[b] * kn.pro[b];
    }
  }
  // Tail bin, up to the largest distance at which the nucleus can still be reached.
  double x00;
  if (kn.gauss) {
    x00 = 2 * (rcol + rdmx) / el;
    if (!(x00 <= kn.trunc)) x00 = kn.trunc;
    if (rcol > rdmx) x00 = std::max(x00, 2 * (rcol + el / 2 - rdmx) / el);
  } else {
    x00 = (rcol + rdmx) / el;
    if (!(x00 <= kn.trunc)) x00 = kn.trunc;
    if (rcol > rdmx) x00 = std::max(x00, (rcol + el - rdmx) / el);
  }
  const double t0 = kn.tail0 * el;
  if (x00 > kn.tail0 && rdmx > std::abs(rcol - t0)) {
    const double rtail = rcol > t0 ? 0.0 : std::abs(rcol - t0);
    rhomax[8] = bound(rtail);
    // The tail is drawn only up to x00: it carries the kernel's probability up to there.
    // (The cumulative distribution at the truncation and at the tail start are the kernel's.)
    const double xt = std::min(x00, kn.trunc);
    const double ptail = std::max(0.0, (xt == kn.trunc ? kn.prora0 : kn.cdf(xt)) - kn.cdftl0);
    proint[8] = proint[7] + rhomax[8] * ptail;
  } else {
    proint[8] = proint[7];
  }
  const double total = proint[8] + prorad;
  if (!(total > 0)) flabrt("UNFLDG", "ZERO TOTAL WEIGHT");

  auto bin_x = [&](int b, double r) {
    if (b <= 7) return kn.width * ((b - 1) + r);
    return kn.tail0 + (x00 - kn.tail0) * r;
  };
  double rndpro = flrndm() * total;
  double cost = 0, d = 0;
  long trials = 0;
  for (;;) {
    if (++trials > kMaxTrials) flabrt("UNFLDG", "TOO MANY REJECTIONS");
    if (rndpro < prorad) {
      const double rndrej = rndpro / prorad;
      double x;
      do {
        if (++trials > kMaxTrials) flabrt("UNFLDG", "TOO MANY REJECTIONS");
        if (kn.gauss) {
          x = std::numbers::sqrt2 * flrnge(1);
        } else {
          double u[3];
          flrnlp(u, 3);
          x = -std::log((1 - u[0]) * (1 - u[1]) * (1 - u[2]));
        }
      } while (x > kn.trunc);
      cost = flrndm();
      d = el * x;
      const double rn2 = d * d + rcol * rcol + 2 * d * rcol * cost;
      if (rn2 > rdmx2) {
        rndpro = total * rndrej;
        continue;
      }
      rnew = std::sqrt(rn2);
      isfnew = shell_of(rnew, masfbn, radsft, dradsf);
      const double freje = rhosft[isfnew] / rhoout;
      const double v = flrndm();
      if (v < freje) break;
      rndpro = total * (v - freje) / (1 - freje);
      continue;
    }
    const double rndext = rndpro - prorad;
    int b = 8;
    for (int k = 1; k <= 7; ++k)
      if (proint[k] > rndext) {
        b = k;
        break;
      }
    double r = (rndext - proint[b - 1]) / (proint[b] - proint[b - 1]);
    double x = bin_x(b, r);
    double freje = kn.accept(x, b);
    double v = flrndm();
    while (v >= freje) {
      if (++trials > kMaxTrials) flabrt("UNFLDG", "TOO MANY REJECTIONS");
      r = (v - freje) / (1 - freje);
      x = bin_x(b, r);
      freje = kn.accept(x, b);
      v = flrndm();
    }
    d = el * x;
    if (lporad) {
      cost = -flrndm();
    } else {
      cost = 2 * flrndm() - 1;
      if (rcol > rdmx && cost > 0) cost = -cost;
    }
    const double rn2 = d * d + rcol * rcol + 2 * d * rcol * cost;
    if (rn2 > rdmx2) {
      rndpro = flrndm() * total;
      continue;
    }
    rnew = std::sqrt(rn2);
    isfnew = shell_of(rnew, masfbn, radsft, dradsf);
    freje = rhosft[isfnew] / rhomax[b];
    v = flrndm();
    if (v < freje) break;
    rndpro = total * (v - freje) / (1 - freje);
  }

  // Direction of the displacement: polar angle about the radial direction of the collision
  // point, azimuth by rejection in the unit disc.
  double a, bb, s;
  int guard = 0;
  do {
    if (++guard > 1000) flabrt("UNFLDG", "NO AZIMUTH AFTER 1000 TRIALS");
    a = 2 * flrndm() - 1;
    bb = 2 * flrndm() - 1;
    s = a * a + bb * bb;
  } while (s > 1 || s == 0);
  const double cph = (a * a - bb * bb) / s, sph = 2 * a * bb / s;
  const double sint = std::sqrt((1 - cost) * (1 + cost));
  const double up = sint * cph, vp = sint * sph;
  double cx, cy, cz;
  if (rcol < 5e-16) {
    cx = up, cy = vp, cz = cost;
  } else {
    const double c0 = zcol / rcol;
    const double s02 = (1 - c0) * (1 + c0);
    if (s02 < 2.5e-31) {
      cx = up, cy = vp, cz = c0 * cost;
    } else {
      const double s0 = std::sqrt(s02);
      const double a0 = (xcol / rcol) / s0, b0 = (ycol / rcol) / s0;
      cx = up * a0 * c0 - vp * b0 + (xcol / rcol) * cost;
      cy = vp * a0 + up * b0 * c0 + (ycol / rcol) * cost;
      cz = c0 * cost - s0 * up;
    }
  }
  xnew = xcol + d * cx;
  ynew = ycol + d * cy;
  znew = zcol + d * cz;
}

} // namespace

void unfldp(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol,
            double& xnew, double& ynew, double& znew, double& rnew, double almeff, int masfbn,
            const double* radsft, double dradsf, const double* rhosft) {
  sample(kexp, isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, almeff, masfbn,
         radsft, dradsf, rhosft);
}

void unflng(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol,
            double& xnew, double& ynew, double& znew, double& rnew, double sigeff, int masfbn,
            const double* radsft, double dradsf, const double* rhosft) {
  sample(kgau, isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, sigeff, masfbn,
         radsft, dradsf, rhosft);
}

void unfldg(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol,
            double& xnew, double& ynew, double& znew, double& rnew, double almeff, int masfbn,
            const double* radsft, double dradsf, const double* rhosft, double /*exclrd*/,
            double almbro, int kunmod) {
  if (kunmod <= 3) {
    iunmod = kunmod;
  } else if (kunmod == 4) {
    // The de Broglie length stays the same over the trial points of one selection: its
    // kernel weight is kept with it (the kept value is the one computed).
    static KeptValue weight;
    const double p = weight(almbro, [](double a) {
      const double q = a / 0.4;
      return std::exp(-0.5 * q * q);
    });
    iunmod = flrndm() < p ? 1 : 2;
  } else {
    flabrt("UNFLDG", "UNKNOWN IUNMOD OPTION");
  }
  if (iunmod <= 1)
    unfldp(isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, almeff, masfbn, radsft,
           dradsf, rhosft);
  else
    unflng(isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, almeff, masfbn, radsft,
           dradsf, rhosft);
}

int unfldg_mode() { return iunmod; }

double unfldp_prora0() {
  kexp.build();
  return kexp.prora0;
}

} // namespace voran
