// Pairing, shell and level-density parameters of the evaporation model: the parameters of the
// asymptotic level-density parameter and its excitation-energy dependence, the tabulated
// level-density parameter by mass number, the pairing energies and shell corrections by Z and
// by N read from the nuclear data file, the further shell and pairing table sets of the pairing
// and shell routines, and the deformed-region flags.  Energies in MeV.
#pragma once
#include "records/cmshpr_sets.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Cmshpr {
  static constexpr rt::Dim zz{1, 130};
  static constexpr rt::Dim nn{1, 200};
  static constexpr rt::Dim zt{1, 98};
  static constexpr rt::Dim nt{1, 150};

  double alpign = 0, betign = 0, gamign = 0, powign = 0; // asymptotic parameter and damping
  double gamfss = -15.21; // damping parameter at the fission saddle (0: undamped, old model)
  double pwafss = 0;
  double y0evap = 1.5, b0evap = 8.0; // isospin coefficient and divisor of the standard parameter
  rt::FArray<double, rt::Dim{1, 250}> aprime{}; // tabulated level-density parameter by A, 1/MeV
  rt::FArray<double, zz> cmppae{}, cmpspp{};    // pairing energy and shell correction by Z
  rt::FArray<double, nn> cmnpae{}, cmnspp{};    // the same by N
  rt::FArray<double, zz> szcamr{}, pzcamr{}, szmysw{}, dzmysw{};
  rt::FArray<double, nn> sncamr{}, pncamr{}, snmysw{}, dnmysw{};
  // Cook, Gilbert-Cameron and two further table sets: shell (s) and pairing (p) terms by Z, N.
  rt::FArray<double, zt> szcook{}, pzcook{}, szgica{}, pzgica{}, szginw{}, pzginw{}, szgiex{},
      pzgiex{};
  rt::FArray<double, nt> sncook{}, pncook{}, sngica{}, pngica{}, snginw{}, pnginw{}, sngiex{},
      pngiex{};
  rt::FArray<bool, zt> ldefoz{}; // deformed region by Z
  rt::FArray<bool, nt> ldefon{}; // deformed region by N

  Cmshpr() {
    // The built-in Gilbert-Cameron and Cook sets (generated from the published tables) and the
    // Myers-Swiatecki shell terms (fitted to measured masses).  The szginw and szgiex sets have
    // no source at hand: 0.
    for (int z = 1; z <= 98; ++z) {
      szgica(z) = cmshpr_sets::szgica[z - 1];
      pzgica(z) = cmshpr_sets::pzgica[z - 1];
      szcook(z) = cmshpr_sets::szcook[z - 1];
      pzcook(z) = cmshpr_sets::pzcook[z - 1];
    }
    for (int z = 1; z <= 130; ++z) szmysw(z) = cmshpr_sets::szmysw[z - 1];
    for (int n = 1; n <= 200; ++n) snmysw(n) = cmshpr_sets::snmysw[n - 1];
    for (int n = 1; n <= 150; ++n) {
      sngica(n) = cmshpr_sets::sngica[n - 1];
      pngica(n) = cmshpr_sets::pngica[n - 1];
      sncook(n) = cmshpr_sets::sncook[n - 1];
      pncook(n) = cmshpr_sets::pncook[n - 1];
    }
    // Deformed regions: Z = 54..78 and 86..98; N = 86..122 and 130..150.
    for (int z = 54; z <= 78; ++z) ldefoz(z) = true;
    for (int z = 86; z <= 98; ++z) ldefoz(z) = true;
    for (int n = 86; n <= 122; ++n) ldefon(n) = true;
    for (int n = 130; n <= 150; ++n) ldefon(n) = true;
  }
};
inline Cmshpr cmshpr;

} // namespace voran
