// Optical potential of a pion at a point of a cascade nucleus, and the free Delta(1232) width.
#pragma once
#include <array>

namespace voran {

// Real local potential energy (GeV, Coulomb included) of pion jsp (3 positive, 4 negative,
// 5 neutral) with kinetic energy ekefre outside the nucleus, at a point of the current nucleus
// slot (iptcur of currpt) with proton and neutron densities rhplcl, rhnlcl (fm^-3), Coulomb
// potential of a unit charge vcolcl, and the curvature profiles rlploc, rlsloc of the p-wave and
// the squared density.  From the Klein-Gordon dispersion relation with s- and p-wave optical
// terms, two-nucleon absorption, a Lorentz-Lorenz correlation correction, and a p-wave built
// from the Delta propagator with Pauli blocking, Fermi-motion broadening and absorption widths.
double vpopio(int jsp, double ekefre, double rhplcl, double rhnlcl, double vcolcl, double rlploc,
              double rlsloc);

// Free width (GeV) of the Delta(1232) at pion-nucleon centre-of-mass momentum ppicms (GeV/c);
// 0.112 at the resonance momentum.
double fgamgn(double ppicms);

// Four-parameter fit: a Breit-Wigner shape in en with width (100 placm)^3 par(2) paulfa when
// par(4) > -999, otherwise the quadratic par(1) + par(2) en + par(3) en^2.  par[0] is par(1).
double cfiti(double en, const std::array<double, 4>& par, double placm, double paulfa);

} // namespace voran
