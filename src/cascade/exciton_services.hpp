// Services of later cascade areas that the exciton stage calls: the in-medium nucleon-nucleon
// cross section, the angular share of n-p scattering and the single-particle state density.
#pragma once

namespace voran {

// In-medium nucleon-nucleon cross section (mb) of nucleon kp (1 proton, 8 neutron) on kt at
// kinetic energy ekin (GeV), momentum pla (GeV/c) and local proton and neutron densities.
double sgnnim(int kp, int kt, double ekin, double pla, double rhopro, double rhoneu, bool lpreqc);
// Probability that an n-p scattering at laboratory kinetic energy ekelab has its
// centre-of-mass cosine outside [csthmn, csthmx].
double paufnp(double ekelab, double csthmn, double csthmx);
// Single-particle state density (1/GeV) of nucleon kind jp (1 neutron, 2 proton) in the nucleus
// of jz protons and jn neutrons; the form is mod(nodeg, 10).
double fgsnlv(int jp, int jz, int jn, double eps, double ekfcen, double bndgen, double ekfpro,
              double ekfneu, int nodeg, int modea, int icall);

} // namespace voran
