// Products of one chain-model hadron-nucleon event (hadpar, names in chhdpr): momentum
// components, total energy, mass, charge, baryon number and hadron-table index of each product,
// the resonance-model descent flag and the origin triple. The number of valid entries travels
// with the routines that fill the list. GeV, GeV/c.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Hadpar {
  static constexpr int mxhad = 800;
  static constexpr rt::Dim had{1, mxhad};
  rt::FArray<double, had> pxh{}, pyh{}, pzh{}; // momentum components
  rt::FArray<double, had> heph{};              // total energy
  rt::FArray<double, had> amh{};               // mass
  rt::FArray<int, had> ichh{};                 // charge
  rt::FArray<int, had> ibarh{};                // baryon number
  rt::FArray<int, had> nreh{};                 // hadron-table index
  // Resonance-model path: +1 / -1 for descendants of the first / second primary product of a
  // two-body channel, 0 for a one-body channel; left alone by the chain paths.
  rt::FArray<int, had> infoh{};
  rt::FArray<int, rt::Dim{1, 3}, had> ichnh{}; // origin triple
};
inline Hadpar hadpar;

struct Chhdpr {
  rt::FArray<rt::FixedString<8>, Hadpar::had> anh{}; // names of the entries
};
inline Chhdpr chhdpr;

} // namespace voran
