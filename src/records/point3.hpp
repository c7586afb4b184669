// Soft/hard matching of the soft transverse-momentum distribution at the current energy.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Point3 {
  double sigs = 0;
  double dsighp = 0;
  double sigh = 0;
  double fs = 0;
  double fh = 0;
  rt::Vec<double, 3> betas{};
  double aas = 0;
  double ptcon = 0;
};
inline Point3 point3;

} // namespace voran
