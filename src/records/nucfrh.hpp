// The struck nucleon and the residual of the intermediate-energy model's leading collision.
// GeV.
#pragma once

namespace voran {

struct Nucfrh {
  double amttar = 0;   // target mass (atomic with atomic masses on, else nuclear)
  double amtres = 0;   // residual mass, same convention
  double deleft = 0;   // atomic minus nuclear target mass less the electrons that left
  double ekrecl = 0;   // recoil energy of the residual carrying the opposite Fermi momentum
  double v0extr = 0;   // extra well depth that keeps the hole excitation non-negative
  int itta = 0;        // struck nucleon: 1 proton, 8 neutron
  int itj = 0;         // its kind: 1 proton, 2 neutron
  bool lvmass = false; // baryon masses lowered for one annihilation collision
};
inline Nucfrh nucfrh;

} // namespace voran
