// Two-channel eikonal of low-mass diffraction: suppression of the second channel and mass of
// the excited state per side, the width parameter, and the amplitude factors derived from them.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Po2cha {
  rt::Vec<double, 2> phisup{};
  rt::Vec<double, 2> rmass{};
  double var = 0;
  rt::Vec<double, 4> ampfac{};
  rt::Vec<double, 4> elafac{};
  double vfac = 0;
};
inline Po2cha po2cha;

} // namespace voran
