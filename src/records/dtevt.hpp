// The generators' event record: one row per entry of a nucleus-nucleus (or hadron-nucleus)
// event, shared by the dual-parton-model, QMD and master-equation generators and read by the
// interface that turns an event into transport records. dtevt1 holds status, identity, mothers,
// daughters, four-momentum with mass (GeV; a finished event stands in the frame where the target
// is at rest and the projectile moves along +z) and two space-time positions (mm); dtevt2 the
// nucleus identities, the generator's hadron index and the history words of every entry.
//
// The dual-parton-model generator appends entries with dt_evtput and empties the record with
// dt_evtini (dpm/event_record.hpp). Its statuses: 1 final particle, -1 product of a residual
// nucleus' de-excitation, 2 decayed hadron, -2 neutral pion decayed at the end of the event,
// 9/10 interacting projectile/target nucleon in the nucleon-nucleon c.m. frame, 11/12 wounded and
// 13/14 spectator nucleons in their nucleus' rest frame, 17/18 nucleons of the residual-nucleus
// stage, -21/-22 valence and -31/-32 sea partons of projectile/target nucleons, -41/-42 partons
// through a pomeron, -51/-52 and -61/-62 imported quarks and gluons, 21..32 chain-end partons
// with their final kinematics, 100 a cleared entry, 100 + 10 k + n chain n of a pair of kind k,
// 100 p + c an imported string, 191 a fused chain, 281 a diffractive chain, 1000/1001 residual
// nucleus before/after de-excitation. Special identities: 88888 chain, 66666 fused chain, 22222
// chain absorbed by fusion, 99999 chain handed to fragmentation, 70000 + s imported string s,
// 80000 nucleus (mass number in idres, charge in idxres).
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
  // Mass number of a nucleus entry; for a chain the code of the hadron it stands for (0 an
  // ordinary chain, 11: idxres holds a PDG code, above 99: 100 times the code before the mass
  // correction).
  rt::FArray<int, ent> idres{};
  rt::FArray<int, ent> idxres{}; // charge of a nucleus entry; hadron index or code of a chain
  // Kind code: for a chain the kinds of its two end partons (3 quark-quark, 4 quark-diquark,
  // 5 diquark-diquark, 6 diquark-quark); set by the cascade stages for their own entries.
  rt::FArray<int, ent> nobam{};
  // The generator's hadron index: 1..210 for dual-parton-model entries (0 for identity 0 and
  // the special identities), 1..410 for QMD entries.
  rt::FArray<int, ent> idbam{};
  rt::FArray<int, ent> idch{}; // chain-pair kind 1..8 of partons and chains, 9 a fused chain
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
