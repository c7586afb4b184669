// The hadron list of the chain hadronisation (finpar) and its names (chfnpr): four-momenta,
// masses, charges and hadron-table codes of up to 800 hadrons, which the hadron decays read
// and rewrite in place.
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
  rt::FArray<int, ent> noqrk{};                // quark count
  rt::FArray<int, rt::Dim{1, 3}, ent> ichnf{}; // three history or quark-content words
};
inline Finpar finpar;

struct Chfnpr {
  rt::FArray<rt::FixedString<8>, Finpar::ent> anf{}; // names of the entries
};
inline Chfnpr chfnpr;

} // namespace voran
