// The generators' event record: one row per entry of a nucleus-nucleus (or hadron-nucleus)
// event, shared by the dual-parton-model, QMD and master-equation generators and read by the
// interface that turns an event into transport records. dtevt1 holds status, identity, mothers,
// daughters, four-momentum with mass (GeV, in the frame where the target is at rest and the
// projectile moves along +z) and two space-time positions (mm); dtevt2 the nucleus identities,
// the generator's hadron index and the history words of every entry.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int nmxhkk = 250000; // entries of the event record

struct Dtevt1 {
  static constexpr rt::Dim ent{1, nmxhkk};
  int nhkk = 0;   // entries in use
  int nevhkk = 0; // number of the event the record holds
  // Status: 1 final particle, 1000/1001 residual nucleus; other values internal to a generator.
  rt::FArray<int, ent> isthkk{};
  rt::FArray<int, ent> idhkk{};                          // particle-data-group code
  rt::FArray<int, rt::Dim{1, 2}, ent> jmohkk{};          // mothers (entry numbers)
  rt::FArray<int, rt::Dim{1, 2}, ent> jdahkk{};          // first and last daughter
  rt::FArray<double, rt::Dim{1, 5}, ent> phkk{};         // px, py, pz, E, mass
  rt::FArray<double, rt::Dim{1, 4}, ent> vhkk{}, whkk{}; // space-time positions
};
inline Dtevt1 dtevt1;

struct Dtevt2 {
  static constexpr rt::Dim ent{1, nmxhkk};
  rt::FArray<int, ent> idres{};                // mass number of a nucleus entry
  rt::FArray<int, ent> idxres{};               // charge of a nucleus entry
  rt::FArray<int, ent> nobam{};                // kind code
  rt::FArray<int, ent> idbam{};                // the generator's hadron index (1..410), 0 when none
  rt::FArray<int, ent> idch{};                 // chain code
  rt::FArray<int, rt::Dim{1, 10}> npoint{};    // first entries of the blocks of the event
  rt::FArray<int, rt::Dim{1, 2}, ent> ihist{}; // history words
};
inline Dtevt2 dtevt2;

// Event counter of the generators, advanced before every event asked for.
struct Dtevno {
  int nevent = 1;
  int icasca = 0;
};
inline Dtevno dtevno;

// Version of the dual-parton-model generator (3 in this build), set by its start-up.
struct Dpmver {
  int idpmvr = 3;
};
inline Dpmver dpmver;

} // namespace voran
