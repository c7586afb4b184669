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

} // namespace voran
