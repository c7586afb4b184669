// Parameters of the root functions of the nucleon-potential calibration.
#pragma once

namespace voran {

struct Cvpsf {
  double ekrat0 = 0, ekrat1 = 0; // energy or ratio targets of the searches
  double coshca = 0;             // cosh(c/a) of the last nucleon kind treated
  bool lvphlp = false;           // the squared term is twice the squared maximum depth
};
inline Cvpsf cvpsf;

} // namespace voran
