// The products of one multiple-collision hadron-nucleus event, or of one collision inside the
// intranuclear cascade (nucpar, names in chncpr): momentum, total energy, mass, charge, baryon
// number and hadron-table code of each product, an information word and an origin triple.
// GeV, GeV/c.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Nucpar {
  static constexpr int mxnu = 800;
  static constexpr rt::Dim nu{1, mxnu};
  rt::FArray<double, nu> pxnu{}, pynu{}, pznu{}; // momentum components
  rt::FArray<double, nu> hepnu{};                // total energy
  rt::FArray<double, nu> amnu{};                 // mass
  rt::FArray<int, nu> ichnu{};                   // charge
  rt::FArray<int, nu> ibarnu{};                  // baryon number
  rt::FArray<int, nu> nrenu{};                   // hadron-table code
  rt::FArray<int, nu> infonu{};                  // information word
  rt::FArray<int, rt::Dim{1, 3}, nu> ichnnu{};   // origin triple
};
inline Nucpar nucpar;

struct Chncpr {
  rt::FArray<rt::FixedString<8>, Nucpar::nu> annu{}; // names of the entries
};
inline Chncpr chncpr;

} // namespace voran
