// Delta(1232) width and Breit-Wigner line shapes of pion-nucleon scattering in the nucleus.
#include "cascade/resonance_widths.hpp"

#include <cmath>

#include "cascade/delta_width.hpp"
#include "nuclear/pion_potential.hpp"
#include "records/cmpisg.hpp"
#include "records/part.hpp"

namespace voran {

namespace {

constexpr double hbarc = 0.197327053;            // GeV fm
constexpr double unitarity = 251.32741228718345; // 8 pi lambda-bar^2 from fm^2 to mb
constexpr double pdelta = 0.22692611095;         // pair momentum at the Delta pole (GeV/c)

struct PairFrame {
  double s, umo, ppicms;
};

// Invariant mass and pair-frame pion momentum of a pion of mass ampi, lab momentum pla and
// kinetic energy ekin on a nucleon of mass amn at rest.
PairFrame pair_frame(double ampi, double amn, double pla, double ekin) {
  const double e = ampi + amn + ekin;
  const double s = (e + pla) * (e - pla);
  const double umo = std::sqrt(s);
  return {s, umo, pla * amn / umo};
}

// The resonant cross section of a width gamma at pair momentum ppicms and invariant mass
// squared s, before branching and medium factors.
double breit_wigner(double gamma, double s, double ppicms) {
  const double m = part.am(53);
  const double gamdel = 0.5 * gamma;
  const double gamsq = 4 * gamdel * gamdel * m * m;
  const double lambda = hbarc / ppicms;
  const double d = s - m * m;
  return unitarity * gamsq * lambda * lambda / (d * d + gamsq);
}

} // namespace

double fgampi(int ip, double pla, double ekin, double& vrsfrm) {
  const int it = cmpisg.ittrrs(cmpisg.kptojs(ip));
  const PairFrame f = pair_frame(part.am(ip), part.am(it), pla, ekin);
  const double gamma = fgamgn(f.ppicms);
  const double fgamsq = 0.25 * gamma * gamma;
  const double d = f.umo - part.am(53);
  constexpr double delfac = 1.0;
  vrsfrm = pdelta / f.ppicms * fgamsq / (d * d + fgamsq) * delfac;
  return gamma;
}

double fpirbw(int ip, int it, double pla, double ekin, double brinou) {
  const PairFrame f = pair_frame(part.am(ip), part.am(it), pla, ekin);
  double delfac = 1.0, amrsdl = 0.0;
  const double gamma = fgamde(ip, it, f.ppicms, delfac, amrsdl);
  return breit_wigner(gamma, f.s, f.ppicms) * brinou * delfac;
}

double fpires(int ip, double pla, double ekewll) {
  const double amnave = 0.5 * (part.am(1) + part.am(8));
  const PairFrame f = pair_frame(part.am(ip), amnave, pla, ekewll);
  double vrsfrm = 0.0;
  const double gamma = fgampi(ip, pla, ekewll, vrsfrm);
  return breit_wigner(gamma, f.s, f.ppicms);
}

} // namespace voran
