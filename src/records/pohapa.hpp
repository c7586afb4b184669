// Squared QCD scales per side (3 the combined row) and flavour band, the one-loop coefficients of
// the bands, and the numbers of flavours of the coupling and of the hard matrix elements.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pohapa {
  rt::FArray<double, rt::Dim{1, 3}, rt::Dim{1, 4}> alqcd2{};
  rt::Vec<double, 4> bqcd{};
  int nfbeta = 0;
  int nf = 0;
};
inline Pohapa pohapa;

} // namespace voran
