// The final state of one collision inside the intranuclear cascade (nucpar, names in chncpr):
// momentum, total energy, mass, charge, baryon number and hadron-table code of each product,
// an information word and three tags. GeV, GeV/c.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Nucpar {
  static constexpr int mxnu = 800;
  static constexpr rt::Dim ent{1, mxnu};
  rt::FArray<double, ent> pxnu{}, pynu{}, pznu{}; // momentum components
  rt::FArray<double, ent> hepnu{};                // total energy
  rt::FArray<double, ent> amnu{};                 // mass
  rt::FArray<int, ent> ichnu{};                   // charge
  rt::FArray<int, ent> ibarnu{};                  // baryon number
  rt::FArray<int, ent> nrenu{};                   // hadron-table code
  rt::FArray<int, ent> infonu{};                  // information word
  rt::FArray<int, rt::Dim{1, 3}, ent> ichnnu{};   // tags
};
inline Nucpar nucpar;

struct Chncpr {
  rt::FArray<rt::FixedString<8>, Nucpar::ent> annu{}; // names of the entries
};
inline Chncpr chncpr;

} // namespace voran
