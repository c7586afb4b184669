// Transverse-momentum cut-offs of hard scattering per particle combination 1..4, the second
// cut-off, soft and hard factors, and the soft lower limits.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pocut1 {
  rt::Vec<double, 4> ptcut{};
  rt::Vec<double, 4> ptano{};
  rt::Vec<double, 4> fps{};
  rt::Vec<double, 4> fph{};
  double psomin = 0;
  double xsomin = 0;
};
inline Pocut1 pocut1;

} // namespace voran
