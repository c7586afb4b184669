// Fit parameters of the nucleon-nucleus cross sections by Z, read from the nuclear data file.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Xsepar {
  static constexpr rt::Dim zz{1, 100};
  // Neutrons.
  rt::FArray<double, zz> aanxse{}, bbnxse{}, ccnxse{}, ddnxse{}, eenxse{}, zznxse{}, emnxse{},
      xmnxse{};
  // Protons.
  rt::FArray<double, zz> aapxse{}, bbpxse{}, ccpxse{}, ddpxse{}, eepxse{}, ffpxse{}, zzpxse{},
      empxse{}, xmpxse{};
};
inline Xsepar xsepar;

// The last negative value of a proton inverse-cross-section fit (below the barrier), mb.
struct Negxse {
  double xseneg = 0;
};
inline Negxse negxse;

} // namespace voran
