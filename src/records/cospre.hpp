// Directions and flags handed from the cascade to the exciton stage.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Cospre {
  rt::FArray<double, rt::Dim{1, 3}> c1st{}; // direction cosines (zeroed per event)
  rt::FArray<double, rt::Dim{1, 3}> c2nd{}; // recoil partner of the last knock-out emission
  bool lemiss = false;                      // the exciton stage has emitted a particle
  bool lnucsp = false;                      // set at the start of every event
};
inline Cospre cospre;

} // namespace voran
