// Pauli-blocking and partner record of the dual-parton-model generator's intranuclear cascade
// (index 1 projectile nucleus, 2 target nucleus): per nucleus a stack of the total energies, in
// that nucleus's rest frame, of the nucleons that have left their place (the holes a slow
// nucleon may fill), and the event-record entries of the nucleons the cascade may hit.
// Rebuilt for every event by the cascade driver.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int kMaxHoles = 300;       // entries of each hole stack
inline constexpr int kMaxCandidates = 2000; // entries of the candidate list

struct Dtpaul {
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, kMaxHoles}> ewound{}; // hole energies (GeV)
  rt::Vec<int, 2> nwound{};                                          // entries of each stack
  rt::FArray<int, rt::Dim{1, kMaxCandidates}> idxinc{};              // candidate entries
  int noinc = 0;                                                     // entries in idxinc
};
inline Dtpaul dtpaul;

} // namespace voran
