// The current sub-collision: c.m. energy and momentum, masses and virtualities of its sides, boost
// and rotation into the record frame, record positions and codes of the sides.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Popcms {
  double ecmp = 0;
  double pcmp = 0;
  rt::Vec<double, 2> pmassp{};
  rt::Vec<double, 2> pvirtp{};
  rt::Vec<double, 4> gambep{};
  double sidp = 0;
  double codp = 0;
  double sifp = 0;
  double cofp = 0;
  rt::Vec<int, 2> nposp{};
  int idpdg1 = 0;
  int idbam1 = 0;
  int idpdg2 = 0;
  int idbam2 = 0;
};
inline Popcms popcms;

} // namespace voran
