// Kinematics of the current diffractive or elastic system: c.m. energy and momentum of the two
// mothers, their effective masses and virtualities, the boost and rotation from the c.m. frame
// into the frame of the event record, the c.m. four-momenta and the record positions.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Podcms {
  double ecmd = 0;
  double pcmd = 0;
  rt::Vec<double, 2> pmassd{};
  rt::Vec<double, 2> pvirtd{};
  rt::Vec<double, 4> gambed{};
  double sidd = 0;
  double codd = 0;
  double sifd = 0;
  double cofd = 0;
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 2}> pdcms{};
  rt::Vec<int, 2> nposd{};
};
inline Podcms podcms;

} // namespace voran
