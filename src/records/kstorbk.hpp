// Per-particle storage of the QMD generator indexed by serial number: the last-interaction
// record (kstor(s,1) = 1, interaction point in stork(s,1..4), momentum after it in
// stork(s,6..8)) or the tracked-class record, and the decay records of the final decays; the
// two save slots of the particles of the process being computed; the random start word.
#pragma once
#include "records/qmdtab.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Kstorbk {
  rt::FArray<int, rt::Dim{1, ntotma}, rt::Dim{1, 8}> kstor{};
  rt::FArray<float, rt::Dim{1, ntotma}, rt::Dim{1, 8}> stork{};
};
inline Kstorbk kstorbk;

// The two save slots: identity, four-momentum, mass and decay time of a particle kept apart
// while a process changes its row.
struct Savslt {
  rt::Vec<int, 2> itkeep{}, npkeep{};
  rt::FArray<float, rt::Dim{0, 3}, rt::Dim{1, 2}> pkeep{};
  rt::Vec<float, 2> ekeep{}, deceep{};
};
inline Savslt savslt;

// Integer random start word of the event (set only by the restart input).
struct Ranfbk {
  int iy = 0;
};
inline Ranfbk ranfbk;

} // namespace voran
