// Two save slots for particle-table entries redefined for one event as resonances.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pntrsn {
  bool lpntrs = false;                       // a redefinition is active
  int npntrs = 0;                            // slots in use
  rt::FArray<int, rt::Dim{1, 2}> kpprsv{};   // particle code saved in each slot
  rt::FArray<double, rt::Dim{1, 2}> amprsv{}, gaprsv{}; // its mass and width
  rt::FArray<int, rt::Dim{1, 2}> icprsv{}, ibprsv{};    // its charge and baryon number
};
inline Pntrsn pntrsn;

} // namespace voran
