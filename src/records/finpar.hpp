// The hadron list of the chain hadronisation (finpar) and its names (chfnpr): four-momenta,
// masses, charges and hadron-table codes of up to 800 hadrons, which the hadron decays read
// and rewrite in place.  It is a scratch list: each chain overwrites it from entry 1, in the
// chain rest frame; the number of valid entries travels with the routines that fill it.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Finpar {
  static constexpr int mxfinp = 800;
  static constexpr rt::Dim ent{1, mxfinp};

  rt::FArray<double, ent> pxf{}, pyf{}, pzf{}; // momentum components, GeV/c
  rt::FArray<double, ent> hef{};               // total energy, GeV
  rt::FArray<double, ent> amf{};               // mass, GeV
  rt::FArray<int, ent> ichf{};                 // charge
  rt::FArray<int, ent> ibarf{};                // baryon number
  rt::FArray<int, ent> nref{};                 // hadron-table code
  rt::FArray<int, ent> ipzf{};                 // producing chain end: +1 towards +z, -1, 0 none
  rt::FArray<int, ent> noqrk{};                // number of chain-end constituents
  // Chain words: production code (100 n + vertex kind, -10 for a one-hadron chain,
  // -10000 nb - 100 for a low-mass break-up into nb hadrons), a copy of noqrk, and the
  // index of the entry's centre-of-mass list copy (0 until it is copied there).
  rt::FArray<int, rt::Dim{1, 3}, ent> ichnf{};
};
inline Finpar finpar;

struct Chfnpr {
  rt::FArray<rt::FixedString<8>, Finpar::ent> anf{}; // names of the entries
};
inline Chfnpr chfnpr;

} // namespace voran
