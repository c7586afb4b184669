// The saved cascade configuration of the formation-time tracking: the age limit of the time
// cut, the formation path left and the accumulated Fermi-momentum phases.  fm, fm/c.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Tmpnuc {
  double agtrgt = 0; // age limit of the time cut
  int nsavin = 0;
  double pafrft = 0;                         // formation path left
  double crrftp = 0, crrftn = 0;             // integral of p_F dl / hbar c for protons and neutrons
  double rhcmft = 0, rhexft = 0, rhmnft = 0; // density limits of the formation-path rescaling
  // Struck-nucleon list (kind, level) saved with the configuration copy.
  int nprnsv = 0;
  rt::FArray<int, rt::Dim{1, 260}> iprnsv{}, jprnsv{};
};
inline Tmpnuc tmpnuc;

} // namespace voran
