// Working state of the geometry tracer.  The geometry input resets the tracer's starting point
// and uses a few members as counters; the tracking owns the rest.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Parem {
  rt::FArray<double, rt::Dim{1, 3}> xb{}; // current position, cm
  rt::FArray<double, rt::Dim{1, 3}> wb{}; // current direction cosines
  double pinf = 0;                        // "infinite" distance, cm
  double pinfmn = 0;                      // just below pinf
  int ir = 0;     // current zone; the zone counter while the geometry is read
  int irp = 0;    // previous zone
  int idbg = 0;   // geometry debug level (units digit of the title card's IDBG)
  int kloop = 0;  // tracer call counter
  int kmloop = 0; // tracer call counter of the zone search
  int loop = 0;   // scratch: loop stamp of the body being converted
  int itype = 0;  // scratch: stored type code of the body being handled
  int nbo = 0;    // scratch: body counter
};
inline Parem parem;

} // namespace voran
