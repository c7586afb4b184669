// The particle table of the dual-parton-model generator (dtpart: its 210 particle indices) and
// the PDG code of every index (dthaic).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Dtpart {
  static constexpr rt::Dim ent{1, 210};
  rt::FArray<rt::FixedString<8>, ent> aname{}; // particle names, blank-padded
  rt::FArray<double, ent> aam{};               // masses (GeV)
  rt::FArray<double, ent> ga{};                // widths (GeV)
  rt::FArray<double, ent> tau{};               // lifetimes (s); 1e18 stable, 0 resonances
  rt::FArray<int, ent> iich{};                 // electric charge
  rt::FArray<int, ent> iibar{};                // baryon number
  rt::FArray<int, ent> k1{}, k2{};             // first and last decay channel
  Dtpart();
};
inline Dtpart dtpart;

struct Dthaic {
  rt::FArray<int, Dtpart::ent> iamcin{}; // PDG code; 0 blank entries, 99999 none
  Dthaic();
};
inline Dthaic dthaic;

} // namespace voran
