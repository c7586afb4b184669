// Pair production and bremsstrahlung by muons and charged hadrons: explicit-production
// thresholds and switches per material, the material constants of the radiation formulas and
// the form-factor options. Per-class arrays have one row per stopping-power slot.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Brprhv {
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};
  static constexpr rt::Dim cls{1, dimpar::nallwp};

  rt::FArray<double, mat> t0pair{};      // kinetic energy of the pair above which it is explicit
  rt::FArray<double, mat> t0brem{};      // photon energy above which it is explicit
  rt::FArray<double, mat> cstbre{};      // bremsstrahlung constant, 1/cm; ~0: not yet prepared
  rt::FArray<double, mat> aabrem{};      // elastic screening constant, 1/GeV
  rt::FArray<double, mat> apbrem{};      // inelastic screening constant, 1/GeV
  rt::FArray<double, mat> vcr0br{};      // plasma energy in units of the electron mass
  rt::FArray<double, cls, mat> alrdcs{}; // radiation logarithm per class and material
  rt::FArray<double, cls, mat> fnbrem{}; // nuclear form-factor factor
  rt::FArray<double, cls, mat> pcbrem{}; // small-v coefficient of v dsigma/dv, sign reversed
  rt::FArray<bool, mat> lhpair{};        // pair production on in the material
  rt::FArray<bool, mat> lhbrem{};        // bremsstrahlung on in the material
  bool lhvipr = false;                   // pair production by heavy ions
  bool lhvibr = false;                   // bremsstrahlung by heavy ions
  int iofnbr = 0;                        // nuclear form-factor option 1..4
  int iofcbr = 0;                        // Coulomb correction: 1 standard, 0 none
};
inline Brprhv brprhv;

} // namespace voran
