// Pion-nucleon tables: the particle codes of the pion-nucleon numbering (1 proton, 2 neutron,
// 3..5 the positive, negative and neutral pion), the reaction channel of each pion on a proton
// and on a neutron, the fraction of each channel that forms a Delta, and the weights of the
// two-nucleon absorption of a Delta of charge -1..2 on protons and neutrons.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Cmpisg {
  rt::FArray<int, rt::Dim{1, 5}> jstokp{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}, rt::Dim{3, 5}> ipirea{};
  rt::FArray<double, rt::Dim{1, 10}> brrein{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{-1, 2}> brdeou{};

  Cmpisg() {
    constexpr int kp[5] = {1, 8, 13, 14, 23};
    for (int j = 1; j <= 5; ++j) jstokp(j) = kp[j - 1];
    ipirea(1, 1, 3) = 1;
    ipirea(1, 2, 3) = 7;
    ipirea(1, 1, 4) = 2;
    ipirea(1, 2, 4) = 6;
    ipirea(1, 1, 5) = 4;
    ipirea(1, 2, 5) = 9;
    brrein(1) = 1.0;
    brrein(7) = 1.0 / 3.0;
    brrein(2) = 1.0 / 3.0;
    brrein(6) = 1.0;
    brrein(4) = 2.0 / 3.0;
    brrein(9) = 2.0 / 3.0;
    constexpr double p[4] = {0.75, 0.5, 0.25, 0.0};
    for (int c = -1; c <= 2; ++c) {
      brdeou(1, c) = p[c + 1];
      brdeou(2, c) = p[2 - c];
    }
  }
};
inline Cmpisg cmpisg;

} // namespace voran
