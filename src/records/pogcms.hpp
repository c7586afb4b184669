// The current collision of the photon/hadron generator: c.m. energy and momentum, masses,
// virtualities, PDG and internal codes of both sides.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pogcms {
  double ecm = 0;
  double pcm = 0;
  rt::Vec<double, 2> pmass{};
  rt::Vec<double, 2> pvirt{};
  rt::Vec<int, 2> ifpap{};
  rt::Vec<int, 2> ifpab{};
};
inline Pogcms pogcms;

} // namespace voran
