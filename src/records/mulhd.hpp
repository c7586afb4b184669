// Multiple Coulomb scattering and step control of charged hadrons and muons. Index m is a
// material, k a particle code. Energies in GeV, lengths in cm.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Mulhd {
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};
  static constexpr rt::Dim code{-6, 64};
  static constexpr rt::Dim spin{0, 2};

  rt::FArray<double, mat> blcc{};         // Moliere screening constant per unit path, unit charge
  rt::FArray<double, mat> blccra{};       // velocity-dependence coefficient of blcc
  rt::FArray<double, mat> fanolc{};       // Fano term (0 when the correction is off)
  rt::FArray<double, mat> zdfano{};       // Fano denominator (0 when off)
  rt::FArray<double, mat> xcc{};          // constant of the characteristic angle
  rt::FArray<double, mat, spin> ztilde{}; // effective Z of the spin-relativistic correction
  rt::FArray<double, mat, spin> alpztl{}; // pi alpha Z~
  rt::FArray<double, mat> rldvru{};       // radiation length
  rt::FArray<double, mat, spin> alpzt2{}; // (pi alpha Z~)^2
  rt::FArray<double, mat> tfvru0{};       // path length at which B reaches 3
  rt::FArray<double, mat> xr0vru{};       // chi_c sqrt(B) at that path length, times p beta
  // Total energy at and below which no multiple scattering is applied: 1 primaries,
  // 2 secondaries.
  rt::FArray<double, mat, code, rt::Dim{1, 2}> ecutm{};
  rt::FArray<double, mat> estepf{};       // largest fractional energy loss per step
  rt::FArray<double, mat, code> hthnsz{}; // total energy above which the nuclear size acts
  rt::FArray<double, mat> ae1o3{};        // A^(1/3) of the heaviest significant component
  rt::FArray<double, mat> parnsr{};       // nuclear-size parameter of the step-length control
  rt::FArray<double, mat> heesli{};       // energy coefficient of the fractional step
  // xi of the atomic-electron term: 1 hadrons and muons, 2 electrons and positrons.
  rt::FArray<double, mat, rt::Dim{1, 2}> elmcsf{};
  double thmspr = 0.02;           // kinetic-energy threshold of multiple scattering, primaries
  double thmssc = 1.0;            // the same for secondaries
  double hmsamp = 0;              // run counter: samplings of the Moliere distribution
  double hmreje = 0;              // run counter: rejected samplings
  double hmsngl = 0;              // run counter: single scatterings
  rt::FArray<bool, mat> lsrcrh{}; // spin-relativistic correction
  rt::FArray<bool, mat> lnscrh{}; // nuclear finite-size correction
  rt::FArray<bool, mat> ltopt{};  // step optimisation
  rt::FArray<bool, mat> lhfano{}; // Fano correction
  rt::FArray<int, code> ihorel{}; // 2 for electrons and positrons, 1 otherwise
  int nfscat = 0;                 // steps whose scattering was not performed
  int nfllda = 0;                 // steps ended without lateral displacement
  bool lmlrgh = true;             // velocity model of the screening
  bool lmcspr = true;             // multiple scattering of primaries on
  bool lmcssc = true;             // multiple scattering of secondaries on

  Mulhd() { estepf.fill(0.1); }
};
inline Mulhd mulhd;

} // namespace voran
