// Density profiles and density-functional potential parameters of the nucleus being tabulated
// for the intranuclear cascade.  Kind k: 1 proton, 2 neutron; density set s = 1..8 (1 the charge
// distribution, 2..4 set 1 folded with projectile sizes, 5 the point-nucleon distribution, 6 the
// pion-potential density, 7 and 8 the folded densities of potential sets 1 and 2); potential set
// jb: 1 static, 2 energy dependent.  With lshmdu the density arrays hold harmonic-oscillator
// shell-model parameters instead of symmetrised-Fermi ones.  Lengths in fm, mean-square radii in
// fm^2, densities in fm^-3, depths in GeV.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Radius constant of the charge distribution: equivalent sharp radius r0prch A^(1/3).
inline constexpr double r0prch = 1.128;
// Normalisations of the shell-model s-shell Gaussian, pi^(-3/2), and of the p-shell term,
// (2/3) pi^(-3/2).
inline constexpr double r0sshm = 0.17958712212516656;
inline constexpr double r0pshm = 0.11972474808344435;
// Droplet model (energies in MeV): radius constant r0 (fm), surface energy a2, symmetry energy J,
// compressibility K, density-symmetry coefficient L, surface stiffness Q, Coulomb coefficient
// c1 = (3/5) e^2/r0.
inline constexpr double r0drpm = 1.18;
inline constexpr double ca2drp = 20.69;
inline constexpr double cjdrpm = 36.8;
inline constexpr double ckdrpm = 240;
inline constexpr double cldrpm = 100;
inline constexpr double cqdrpm = 17;
inline constexpr double cc1drp = 0.732185681245628;

struct Ncdnvp {
  using Kf = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 8}>;
  using Kb = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  using B = rt::FArray<double, rt::Dim{1, 2}>;
  // Per kind and density set.  Symmetrised Fermi: half-value radius c, diffuseness a and the
  // factor rho0 of the shape (shell model: p width b_p, s width b_s, p parameter a_p); central
  // density; radius at which the density has fallen to the fraction rhfrsf of its central value;
  // mean-square radius; equivalent sharp radius ((4 pi/3) R^3 rhcesf = nucleons of the kind; -2
  // in sets 7 and 8 marks the density-dependent potential form).
  Kf rhcpsf{}, rhapsf{}, rh0psf{}, rhcesf{}, rhrdsf{}, rhfrsf{}, rrmssf{}, rreqsf{};
  // Per kind and potential set: shape c, a and amplitude factor; prescribed central depth, edge
  // value and edge radius; mean-square and equivalent sharp radius of the shape; saturation
  // parameters (first index 1: mu_pp, 2: mu_pn; fm^3).
  Kb vpcpsf{}, vpapsf{}, vp0psf{}, vpdpsf{}, vpedsf{}, vprdsf{}, vrmssf{}, vreqsf{}, rcvpsf{};
  // Per potential set: exponent of the saturation argument, folding strength <V_NN> and exchange
  // strength <V_ex> (GeV fm^3).
  B pcvpsf = two_thirds(), vbarnn{}, vpexsf{};
  B sshlnc{}, pshlnc{}; // nucleons of each kind in the s and p shells (shell-model form)
  // Weights of the like and unlike nucleons in the folded direct and exchange terms.
  double akvppp = 0.25, akvppn = 0.75, bkvppp = 0.25, bkvppn = 0.75;
  rt::FArray<int, rt::Dim{1, 2}> jrhdnf{}; // per potential set, the unfolded density set used
  // Selectors of the functions of one radius, set by each stage before a search or integral.
  int jnrhvp = 0;      // nucleon kind
  int jbouvp = 0;      // potential set
  int jrhodn = 0;      // density set
  int jrhofl = 0;      // second density set: folded into, or compared with, jrhodn
  bool lshmdu = false; // the density sets hold shell-model parameters

  static B two_thirds() {
    B p{};
    p(1) = 2.0 / 3.0;
    p(2) = 2.0 / 3.0;
    return p;
  }
};
inline Ncdnvp ncdnvp;

// Target surface width of the density being fitted and rms radius of the kernel that folds the
// point distribution into set 1, handed by setrho to its root functions (fm).
struct Strhcm {
  double blcrho = 0, rmsaux = 0;
};
inline Strhcm strhcm;

} // namespace voran
