// Mott tables that give the pure spin term R = 1 - beta^2 sin^2(theta/2) for every charge
// (a0 = 1, a2 = -beta^2/2 as its polynomial in beta - 0.7181287, no renormalisation, largest
// factor 1, no velocity floor): fixtures whose expected values are those of the bare spin
// correction of the knock-on spectrum.
#pragma once
#include "records/mttbjk.hpp"

namespace voran::test {

inline void fill_pure_spin_mott() {
  constexpr double c = 0.7181287;
  mttbjk = Mttbjk{};
  for (int z = 1; z <= 100; ++z) {
    mttbjk.bjkmtt(0, 1, z) = 1;
    mttbjk.bjkmtt(2, 1, z) = -0.5 * c * c;
    mttbjk.bjkmtt(2, 2, z) = -c;
    mttbjk.bjkmtt(2, 3, z) = -0.5;
    for (int i = 1; i <= 40; ++i) mttbjk.cmttmx(i, z) = 1;
  }
}

} // namespace voran::test
