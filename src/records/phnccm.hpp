// Photonuclear options per material and the contributions of the last photonuclear cross
// section (mb).
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Phnccm {
  rt::FArray<double, rt::Dim{1, dimpar::mxxmdf}> rhphnc{}; // density when tables were built
  double wquade = 1, wgdrtt = 1, wgdelt = 1, wgamhg = 1;   // on/off weights of the contributions
  double squade = 0, sgdrtt = 0, sgdelt = 0, sgamhg = 0;   // contributions of the last call
  double sgamtt = 0;                                       // their sum
  // Photonuclear flags: four digits, thousands GDR, hundreds QD, tens Delta, units high energy.
  rt::FArray<int, rt::Dim{1, dimpar::mxxmdf}> ifphnc{};
  int jphflg = 0;
};
inline Phnccm phnccm;

} // namespace voran
