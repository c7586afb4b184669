// Integrated Born cross sections and effective slopes of the enhanced pomeron graphs: the
// triple-pomeron graph (high-mass single diffraction) and the loop graph (high-mass double
// diffraction) in closed form over the rapidity gap, the double-pomeron graph (central
// diffraction) by a 16-point rule over the central mass; and the exponential integral.
#include <algorithm>
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "records/pocons.hpp"
#include "records/podebg.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
void print_inputs(int level, const char* what, double s, double ga, double aa, double gb, double bb,
                  double delta, double alphap, double gppp, double bppp) {
  if (poinou.lpri > 4 && level > 9)
    rt::write(poinou.lo, "(1X,A,/1X,1P,9E10.3)", what, s, ga, aa, gb, bb, delta, alphap, gppp,
              bppp);
}
void print_results(int level, const char* what, double s, double sig, double b) {
  if (poinou.lpri > 4 && level > 6)
    rt::write(poinou.lo, "(1X,A,1P,3E12.3)", what, std::sqrt(s), sig, b);
}
} // namespace

double wkt_expint(double rxm) {
  if (rxm == 0.0) return 0.0;
  return std::expint(rxm);
}

void wkt_trireg(double s, double ga, double aa, double gb, double bb, double delta, double alphap,
                double gppp, double bppp, double vir2a, double& sigtr, double& btr) {
  const int lev = podebg.ideb(50);
  print_inputs(lev, "WKT_TRIREG: S,GA,AA,GB,BB,DELTA,ALPHAP,GPPP,BPPP", s, ga, aa, gb, bb, delta,
               alphap, gppp, bppp);
  const double sigl = vir2a + 5.0, sigu = 2.5;
  sigtr = 0.0;
  btr = bb + bppp;
  if (s < 5.0) return;
  const double pi = pocons.pi;
  const double alsca = alphap * pocons.gev2mb;
  const double x0 = (bb + bppp) / (2.0 * alphap);
  const double num = 2.0 * alphap * std::log(s / sigl) + bb + bppp;
  const double den = 2.0 * alphap * std::log(sigu) + bb + bppp;
  // At s = sigu*sigl the mass range closes: no cross section, the slope of the closed range.
  // A non-positive ratio (virtuality far above s) has no closed range either.
  if (num == den || num <= 0.0 || den <= 0.0) {
    print_results(lev, "WKT_TRIREG: ENERGY,SIGTR,BTR", s, sigtr, btr);
    return;
  }
  const double part1 =
      ga * gb * gb * gppp / (32.0 * pi * alsca) * std::pow(s, delta) * std::exp(-delta * x0);
  sigtr = part1 * (wkt_expint(delta * (std::log(s / sigl) + x0)) -
                   wkt_expint(delta * (x0 + std::log(sigu))));
  if (sigtr < 1e-4) sigtr = 0.0;
  const double el = std::log(num / den);
  const double p = 0.5 * alphap * std::log(s / (sigu * sigl) + 1.0) / el;
  btr = std::max(bb, 0.5 * aa + 0.25 * bb + bppp + alphap * std::log(s / 4.0) - p);
  print_results(lev, "WKT_TRIREG: ENERGY,SIGTR,BTR", s, sigtr, btr);
}

void wkt_looreg(double s, double ga, double aa, double gb, double bb, double delta, double alphap,
                double gppp, double bppp, double vir2a, double vir2b, double& siglo, double& blo) {
  const int lev = podebg.ideb(51);
  print_inputs(lev, "WKT_LOOREG: S,GA,AA,GB,BB,DELTA,ALPHAP,GPPP,BPPP", s, ga, aa, gb, bb, delta,
               alphap, gppp, bppp);
  const double sigl = vir2a + 5.0 + vir2b, sigu = 2.5;
  siglo = 0.0;
  blo = 2.0 * bppp;
  if (s < 5.0) return;
  const double pi = pocons.pi;
  const double alsca = alphap * pocons.gev2mb;
  const double x0 = bppp / alphap;
  const double part1 = ga * gb * gppp * gppp / (32.0 * pi * alsca) * std::pow(s, delta) *
                       std::exp(-delta * bppp / alphap);
  const double ya = x0 + std::log(s / (sigl * sigl));
  const double yb = std::log(sigu) + x0;
  const double l2 = std::log(1.0 + s / (sigl * sigl * sigu));
  // |ya| = yb closes the gap range, ya = L2 leaves no slope divisor: slope 2*bppp, no cross
  // section (the first) or the cross section with that slope (the second).
  const bool closed = ya == 0.0 || std::abs(ya) == yb;
  if (closed) {
    print_results(lev, "WKT_LOOREG: ENERGY,SIGLO,BLO", s, siglo, blo);
    return;
  }
  siglo = part1 * (ya * (wkt_expint(delta * ya) - wkt_expint(delta * yb)) +
                   (std::exp(delta * ya) - std::exp(delta * yb)) / delta);
  if (siglo < 1e-4) siglo = 0.0;
  if (ya != l2) {
    const double l1 = std::log(std::abs(ya / yb));
    const double l3 = std::log(s / (sigu * sigl) + 1.0);
    const double p = 0.25 * alphap * l3 * l3 / ((ya - l2) * l1);
    blo = std::max(2.0 * bppp, 0.5 * (aa + bb) + 2.0 * bppp + alphap * std::log(s / 4.0) - p);
  }
  print_results(lev, "WKT_LOOREG: ENERGY,SIGLO,BLO", s, siglo, blo);
}

void wkt_trxpom(double s, double ga, double aa, double gb, double bb, double delta, double alphap,
                double gppp, double bppp, double& sigdp, double& bdp) {
  const int lev = podebg.ideb(52);
  print_inputs(lev, "WKT_TRXPOM: S,GA,AA,GB,BB,DELTA,ALPHAP,GPPP,BPPP", s, ga, aa, gb, bb, delta,
               alphap, gppp, bppp);
  const auto& pm = pomdls.parmdl;
  const double c = std::max(pm(72), 1.0 - 1.0 / (pm(70) * pm(70)));
  const double sigl = pm(71) * pm(71);
  const double sigu = (1.0 - c) * (1.0 - c) * s;
  constexpr int ngaus1 = 16;
  if (sigl >= sigu) {
    sigdp = 0.0;
    bdp = aa + bb;
    return;
  }
  const double gev2mb = pocons.gev2mb;
  const double g3 = gppp * ga * gb;
  const double fac = g3 * g3 / (256.0 * pocons.pi2 * alphap * gev2mb * gev2mb);
  const double aloc = std::log(1.0 / (1.0 - c));
  double xi[ngaus1], wi[ngaus1];
  wkt_gauset(std::log(sigl), std::log(sigu), ngaus1, xi, wi);
  double sum = 0.0;
  for (int i = 0; i < ngaus1; ++i) {
    const double xm2 = std::exp(xi[i]);
    const double y = std::log(s / xm2);
    const double yp = std::log(s * (1.0 - c) / xm2);
    const double k = std::log((2.0 * alphap * yp + bppp + aa) / (2.0 * alphap * aloc + bppp + bb));
    const double w = std::max(k, 0.0);
    const double wn = 2.0 * alphap * y + aa + bb + 2.0 * bppp;
    sum += wi[i] * (w / wn) * std::pow(xm2, delta) * std::pow(s / xm2, 2.0 * delta);
  }
  sigdp = fac * sum;
  bdp = 0.5 * (aa + bb + bppp + alphap * std::log(s));
  print_results(lev, "WKT_TRXPOM: ENERGY,SIGDP,BDP", s, sigdp, bdp);
}

} // namespace voran
