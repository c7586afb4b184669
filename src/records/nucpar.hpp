// Products of one multiple-collision hadron-nucleus event (nucpar, names in chncpr): momentum,
// total energy, mass, charge, baryon number, hadron-table index and origin triple. GeV, GeV/c.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Nucpar {
  static constexpr int mxnu = 800;
  static constexpr rt::Dim nu{1, mxnu};
  rt::FArray<double, nu> pxnu{}, pynu{}, pznu{}, hepnu{}, amnu{};
  rt::FArray<int, nu> ichnu{}, ibarnu{}, nrenu{}, infonu{};
  rt::FArray<int, rt::Dim{1, 3}, nu> ichnnu{};
};
inline Nucpar nucpar;

struct Chncpr {
  rt::FArray<rt::FixedString<8>, Nucpar::nu> annu{};
};
inline Chncpr chncpr;

} // namespace voran
