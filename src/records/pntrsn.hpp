// Two save slots for particle-table entries of a transport code lent to a resonance: the saved
// entries of the lent code, the resonance it stands for, and the slots in use.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pntrsn {
  bool lpntrs = false;                                  // a redefinition is active
  int npntrs = 0;                                       // slots in use
  rt::FArray<int, rt::Dim{1, 2}> kpprsv{};              // lent code of each slot (< -1000: free)
  rt::FArray<double, rt::Dim{1, 2}> amprsv{}, gaprsv{}; // its mass and width
  rt::FArray<int, rt::Dim{1, 2}> icprsv{}, ibprsv{};    // its charge and baryon number
  // Resonance slots: the other saved entries of the lent code (masses, mean life, switching
  // momentum, low-mass diffraction words, quark content, spin, parity, decay channels,
  // conjugate, isospin mirror, index maps, hadron switch) and the resonance of each slot.
  rt::FArray<double, rt::Dim{1, 2}> adprsv{}, atprsv{}, zmprsv{}, tmprsv{}, pdprsv{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}> ilprsv{};
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 2}> mqprsv{};
  rt::FArray<int, rt::Dim{1, 2}> jsprsv{}, ipprsv{}, k1prsv{}, k2prsv{}, ioprsv{}, isprsv{};
  rt::FArray<int, rt::Dim{1, 2}> iaprsv{}, kaprsv{}, kpntrs{};
  rt::FArray<bool, rt::Dim{1, 2}> lhprsv{};

  Pntrsn() { kpprsv.fill(-10000); }
};
inline Pntrsn pntrsn;

} // namespace voran
