// Flavour parameters of string and remnant building: quark masses by flavour, the exponent of the
// mass-dependent flavour weight, side weights and the number of flavours offered.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pohdrn {
  rt::Vec<double, 6> qmass{};
  double bet = 0;
  double pcoudi = 0;
  double pnorm = 0;
  rt::Vec<double, 2> valprg{};
  int nfs = 0;
};
inline Pohdrn pohdrn;

} // namespace voran
