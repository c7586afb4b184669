// Unit of the geometry printouts: the geometry output unit while the geometry is read, the
// listing afterwards.
#pragma once
#include "records/iounit.hpp"

namespace voran {

struct Comlio {
  int iout = iounit::lunout;
};
inline Comlio comlio;

} // namespace voran
