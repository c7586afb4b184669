// Density profiles and density-functional potential parameters of the nucleus being tabulated
// for the intranuclear cascade.  Kind k: 1 proton, 2 neutron; profile f = 1..8 (1 the charge
// distribution, 5 the point-nucleon distribution); parameter set jb: 1 bound, 2 unbound nucleons.
// Lengths in fm, densities in fm^-3, depths in GeV.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Ncdnvp {
  using Kf = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 8}>;
  using Kb = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  using B = rt::FArray<double, rt::Dim{1, 2}>;
  // Symmetrised-Fermi c, a and rho0 (shell-model form: b_p, b_s, a_p), central density, outer
  // radius (small fraction of the central density), rms radius and equivalent sharp radius.
  Kf rhcpsf{}, rhapsf{}, rh0psf{}, rhcesf{}, rhrdsf{}, rrmssf{}, rreqsf{};
  B sshlnc{}, pshlnc{}; // nucleons in the s and p shells (shell-model form)
  // Potential shapes and depths per kind and set.
  Kb vpcpsf{}, vpapsf{}, vp0psf{}, vpdpsf{}, vpedsf{}, vprdsf{}, rcvpsf{};
  B pcvpsf{}, vbarnn{}, vpexsf{}; // per set
  double akvppp = 0, akvppn = 0, bkvppp = 0, bkvppn = 0;
  // Selectors of the one-argument functions, set by each stage before a search or integral.
  int jnrhvp = 0;                          // nucleon kind
  int jbouvp = 0;                          // parameter set
  int jrhodn = 0;                          // density profile
  rt::FArray<int, rt::Dim{1, 2}> jrhdnf{}; // profile of the folded potential per set
  int jrhofl = 0;
  bool lshmdu = false; // the nucleus uses the shell-model densities
};
inline Ncdnvp ncdnvp;

} // namespace voran
