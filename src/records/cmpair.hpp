// Working record of the bremsstrahlung and direct pair-production formulas of muons and charged
// hadrons: the current projectile, material and point. Every cross-section or loss call
// overwrites it; the integrands read it, so nothing may call those routines between the set-up
// and the integration.
#pragma once

namespace voran {

struct Cmpair {
  double amproj = 0;         // projectile mass (GeV)
  double eproj = 0;          // projectile total energy (GeV)
  double vthres = 0;         // lower limit of the explicit fraction (v, or w for heavy ions)
  double z = 0;              // atomic number of the material
  double z2 = 0;             // Z(Z+1)
  double z13 = 0;            // Z^(1/3)
  double dens = 0;           // density (g/cm3)
  double atomw = 0;          // atomic weight
  double cost = 0;           // constant of the pair formula (1/cm)
  double vv = 0;             // current fraction v
  double rr = 0;             // current pair asymmetry rho
  double rrsq = 0;           // rho^2
  double bbeta = 0;          // v^2 / (2 (1 - v))
  double xxsi = 0;           // xi of the pair formula
  double amsqrt = 0;         // (m_e / m)^2
  double xracah = 1.7027125; // heavy-ion pair production constant
  double sgpslw = 0;         // heavy-ion pair production, first partial cross section
  double sgpfst = 0;         // heavy-ion pair production, second partial cross section
  int ichrg2 = 0;            // square of the projectile charge
  int ipproj = 0;            // stopping-power class of the projectile
  int matbre = 0;            // material of the current call
};
inline Cmpair cmpair;

} // namespace voran
