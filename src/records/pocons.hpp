// Constants of the photon/hadron generator: pi and its multiples, the GeV^-2 to mb conversion and
// the quark charges with their squares and fourth powers by flavour code (-6..6, 0 the gluon).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pocons {
  double pi = 0;
  double pi2 = 0;
  double pi4 = 0;
  double gev2mb = 0;
  rt::FArray<double, rt::Dim{-6, 6}> q_ch{};
  rt::FArray<double, rt::Dim{-6, 6}> q_ch2{};
  rt::FArray<double, rt::Dim{-6, 6}> q_ch4{};
};
inline Pocons pocons;

} // namespace voran
