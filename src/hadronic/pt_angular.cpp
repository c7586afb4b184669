// Cumulative probability of the break-point angular variable eps = 1 - cos(theta) of a chain
// hadron, interpolated in the rescaling tables of bptecm, and the law of its far tail.
#include <algorithm>
#include <cmath>

#include "hadronic/chain_steps.hpp"
#include "records/bptecm.hpp"

namespace voran {

double fd0int(double epscrr, double epshl0, double epshl1, double fnhlp0, double fnhlp1) {
  // Equal anchors, or anchors that leave the law undefined, give the upper anchor's value.
  if (epshl0 == epshl1 || !(fnhlp0 > 0.0) || !(fnhlp1 > 0.0)) return fnhlp1;
  const double d = epshl0 - epshl1;
  const double c = std::log(fnhlp0 / fnhlp1) / (d * d);
  const double e = epscrr - epshl1;
  return fnhlp1 * std::exp(c * e * e);
}

double fid0in(double rndbpt, double epshl0, double epshl1, double fnhlp0, double fnhlp1) {
  if (epshl0 == epshl1 || !(fnhlp0 > 0.0) || !(fnhlp1 > 0.0) || !(rndbpt > 0.0)) return epshl1;
  const double d = epshl0 - epshl1;
  const double c = std::log(fnhlp0 / fnhlp1) / (d * d);
  if (c == 0.0) return epshl1;
  const double r = (std::log(rndbpt) - std::log(fnhlp1)) / c;
  return epshl1 - std::sqrt(r > 0.0 ? r : 0.0);
}

double rnbptd(double epseps, double alphal, double betabe) {
  const Bptecm& t = bptecm;
  double eps = epseps;
  // Grid position in ln alpha; above the grid eps scales with alpha^2.
  int ia = 0;
  double weigha = 1.0;
  const double la = alphal > 0.0 ? std::log(alphal) : t.alnal0;
  if (la <= t.alnal0) {
    ia = 0;
    weigha = 1.0;
  } else if (la >= t.alnal1) {
    ia = Bptecm::mxalph - 1;
    weigha = 0.0;
    const double s = alphal / std::exp(t.alnal1);
    eps = epseps * s * s;
  } else {
    const double h = (la - t.alnal0) / t.dlnalp;
    ia = std::min(int(h), Bptecm::mxalph - 1);
    weigha = 1.0 - (h - ia);
  }
  int ib = 0;
  double weighb = 1.0;
  const double lb = betabe > 0.0 ? std::log(betabe) : t.alnbe0;
  if (lb <= t.alnbe0) {
    ib = 0;
    weighb = 1.0;
  } else if (lb >= t.alnbe1) {
    ib = Bptecm::mxbeta - 1;
    weighb = 0.0;
  } else {
    const double h = (lb - t.alnbe0) / t.dlnbet;
    ib = std::min(int(h), Bptecm::mxbeta - 1);
    weighb = 1.0 - (h - ib);
  }
  auto interp = [&](auto&& v) {
    return weigha * (weighb * v(ia, ib) + (1.0 - weighb) * v(ia, ib + 1)) +
           (1.0 - weigha) * (weighb * v(ia + 1, ib) + (1.0 - weighb) * v(ia + 1, ib + 1));
  };
  const double prchpc = interp([&](int a, int b) { return t.prchpi(a, b); });
  if (eps >= 1.0) return prchpc + (1.0 - prchpc) * (eps - 1.0);
  const double epsomc = interp([&](int a, int b) { return t.epsomn(a, b); });
  const double prcooc = interp([&](int a, int b) { return t.prcoof(a, b); });
  const double prcotc = interp([&](int a, int b) { return t.prcotn(a, b); });
  const double prchlc = interp([&](int a, int b) { return t.prchlf(a, b); });
  // Linear within the interval between two tabulated points; a point that equals the one
  // below it gives that point's probability.
  auto fraction = [](double e, double lo, double hi) {
    return hi > lo ? (e - lo) / (hi - lo) : 1.0;
  };
  double prev = 0.0;
  for (int ip = 1; ip <= 99; ++ip) {
    const double cur = interp([&](int a, int b) { return t.epsper(ip, a, b); });
    if (eps <= cur) return (ip - 1 + fraction(eps, prev, cur)) / 100.0;
    prev = cur;
  }
  for (int k = 1; k <= 6; ++k) {
    const double cur = interp([&](int a, int b) { return t.epsdcd(k, a, b); });
    if (eps <= cur) return 1.0 - 0.01 / std::pow(10.0, k - 1 + fraction(eps, prev, cur));
    prev = cur;
  }
  // Far tail, above probability 1 - 1e-8: between fixed points of the tables.
  const double epsbot = prev;
  constexpr double kBot = 0.99999999, kTop = 0.999999999;
  double u, pu, epsmin = epsbot, prcmin = kBot;
  if (eps <= 0.05) {
    u = 0.05;
    pu = prcooc;
  } else if (eps <= 0.1) {
    u = 0.1;
    pu = prcotc;
    if (!(epsbot > 0.05)) {
      epsmin = 0.05;
      prcmin = prcooc;
    }
  } else if (eps <= 0.5) {
    u = 0.5;
    pu = prchlc;
    if (!(epsbot > 0.1)) {
      epsmin = 0.1;
      prcmin = prcotc;
    }
  } else {
    u = 1.0;
    pu = prchpc;
    if (!(epsbot > 0.5)) {
      epsmin = 0.5;
      prcmin = prchlc;
    }
  }
  if (eps >= epsomc) return fd0int(eps, epsomc, u, kTop, pu);
  if (epsomc <= u) return fd0int(eps, epsmin, epsomc, prcmin, kTop);
  return fd0int(eps, epsmin, u, prcmin, pu);
}

double epsbpt(double rndbpt, double alphal, double betabe) {
  const Bptecm& t = bptecm;
  // Grid position in ln alpha; above the grid the value found at the upper edge shrinks with
  // alpha^-2.  A parameter that is not positive counts as below the grid.
  int ia = 0;
  double wa = 1.0, scale = 1.0;
  const double la = alphal > 0.0 ? std::log(alphal) : t.alnal0;
  if (la <= t.alnal0) {
    ia = 0;
    wa = 1.0;
  } else if (la >= t.alnal1) {
    ia = Bptecm::mxalph - 1;
    wa = 0.0;
    const double r = std::exp(t.alnal1) / alphal;
    scale = r * r;
  } else {
    const double x = (la - t.alnal0) / t.dlnalp;
    ia = std::min(int(x), Bptecm::mxalph - 1);
    wa = 1.0 - (x - ia);
  }
  int ib = 0;
  double wb = 1.0;
  const double lb = betabe > 0.0 ? std::log(betabe) : t.alnbe0;
  if (lb <= t.alnbe0) {
    ib = 0;
    wb = 1.0;
  } else if (lb >= t.alnbe1) {
    ib = Bptecm::mxbeta - 1;
    wb = 0.0;
  } else {
    const double x = (lb - t.alnbe0) / t.dlnbet;
    ib = std::min(int(x), Bptecm::mxbeta - 1);
    wb = 1.0 - (x - ib);
  }
  auto interp = [&](auto&& v) {
    return wa * (wb * v(ia, ib) + (1.0 - wb) * v(ia, ib + 1)) +
           (1.0 - wa) * (wb * v(ia + 1, ib) + (1.0 - wb) * v(ia + 1, ib + 1));
  };
  const double g = rndbpt;
  const double f1 = interp([&](int a, int b) { return t.prchpi(a, b); });
  double eps;
  if (g >= f1) {
    // Flat between 1 and 2 above the probability of eps <= 1.
    eps = f1 < 1.0 ? 1.0 + (g - f1) / (1.0 - f1) : 1.0;
  } else if (g <= 0.99) {
    const double x = 100.0 * g;
    const int k = std::min(int(x), 99);
    const double w = x - k;
    eps = (1.0 - w) * interp([&](int a, int b) { return t.epsper(k, a, b); }) +
          w * interp([&](int a, int b) { return t.epsper(k + 1, a, b); });
  } else if (g <= 0.99999999) {
    const double h = std::log10(1.0 / (1.0 - g) / 100.0);
    const int d = std::min(int(h), 5);
    const double w = h - d;
    eps = (1.0 - w) * interp([&](int a, int b) { return t.epsdcd(d, a, b); }) +
          w * interp([&](int a, int b) { return t.epsdcd(d + 1, a, b); });
  } else {
    // Far tail: the inverse of the Gaussian-shaped law through two fixed points of the tables.
    constexpr double kBot = 0.99999999, kTop = 0.999999999;
    const double e9 = interp([&](int a, int b) { return t.epsomn(a, b); });
    const double e8 = interp([&](int a, int b) { return t.epsdcd(6, a, b); });
    const double f005 = interp([&](int a, int b) { return t.prcoof(a, b); });
    const double f01 = interp([&](int a, int b) { return t.prcotn(a, b); });
    const double f05 = interp([&](int a, int b) { return t.prchlf(a, b); });
    // Upper node (u, pu) of the interval holding g and the node below it (lo, plo).
    double u, pu, lo, plo;
    if (g <= f005) {
      u = 0.05;
      pu = f005;
      lo = e8;
      plo = kBot;
    } else {
      double below, pbelow;
      if (g <= f01) {
        below = 0.05;
        pbelow = f005;
        u = 0.1;
        pu = f01;
      } else if (g <= f05) {
        below = 0.1;
        pbelow = f01;
        u = 0.5;
        pu = f05;
      } else {
        below = 0.5;
        pbelow = f05;
        u = 1.0;
        pu = f1;
      }
      lo = e8 > below ? e8 : below;
      plo = e8 > below ? kBot : pbelow;
    }
    if (g >= kTop)
      eps = fid0in(g, e9, u, kTop, pu);
    else if (e9 <= u)
      eps = fid0in(g, lo, e9, plo, kTop);
    else
      eps = fid0in(g, lo, u, plo, pu);
  }
  return eps * scale;
}

} // namespace voran
