// Magnetic and electric fields: per-region switches in the two material columns (prompt and
// radioactive-decay products), the crystal flags, the uniform fields and the step settings of
// field tracking. Lengths in cm, angles in radians.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Cmwydl {
  static constexpr rt::Dim reg{1, dimpar::mxxrgn};

  rt::FArray<bool, reg, rt::Dim{1, 2}> lmgfon{}; // a magnetic field acts in the region
  rt::FArray<bool, reg, rt::Dim{1, 2}> lelfon{}; // an electric field acts in the region
  rt::FArray<int, reg, rt::Dim{1, 2}> icryon{};  // a crystal fills the region
  double bifuni = 0; // uniform magnetic field, T; 0: the user field routine is called
  double elfuni = 0; // uniform electric field, GV/cm; 0: the field routine is called
  double umgfld = 0, vmgfld = 0, wmgfld = 0;             // direction of the uniform magnetic field
  double uelfld = 0, velfld = 0, welfld = 0;             // direction of the uniform electric field
  double bifcur = 0, umgcur = 0, vmgcur = 0, wmgcur = 0; // magnetic field at the current point
  double elfcur = 0, uelcur = 0, velcur = 0, welcur = 0; // electric field at the current point
  double delfld = 0.05;                                  // boundary (chord) accuracy
  double anglmg = 1.0;                                   // largest deflection angle of a sub-step
  double dstpmg = 0.1;                                   // smallest step
  double rkrfra = 0.026; // fraction of a turn per integration sub-step
  double dmgfrk = 0.5;   // sub-step limit in a negligible magnetic field
  double delfrk = 0.5;   // sub-step limit in an electric field
  double del000 = 0, onmcth = 0, anglrk = 0, onmcrk = 0, dminmn = 0; // derived at the first step
  double denelf = 0;                   // energy change in an electric field over the last step
  bool lfmgel = true;                  // the derived values are still to be set
  bool lrkuti = false;                 // integration requested for every sub-step
  bool lmgfld = false, lelfld = false; // the current region has a magnetic / electric field
  bool lmgmap = false, lelmap = false; // the fields come from the field routines
  bool lrkutt = false;                 // the current sub-step needs integration
};
inline Cmwydl cmwydl;

} // namespace voran
