// Cut-offs of the initial-state parton radiation per side: lowest virtuality, transverse momentum
// and momentum fraction, the QCD scale and the number of flavours.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Podgl1 {
  rt::Vec<double, 2> q2misr{};
  rt::Vec<double, 2> pmisr{};
  rt::Vec<double, 2> zmisr{};
  rt::Vec<double, 2> al2isr{};
  int nfsisr = 0;
};
inline Podgl1 podgl1;

} // namespace voran
