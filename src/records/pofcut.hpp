// Kinematic limits of the photon fluxes: c.m. energy range, lepton tagging energies, photon
// energy-fraction, virtuality and angle ranges per side, tagging methods.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pofcut {
  double ecmin = 0;
  double ecmax = 0;
  double eemin1 = 0;
  double eemin2 = 0;
  double ymin1 = 0;
  double ymax1 = 0;
  double ymin2 = 0;
  double ymax2 = 0;
  double q2min1 = 0;
  double q2max1 = 0;
  double q2min2 = 0;
  double q2max2 = 0;
  double thmin1 = 0;
  double thmax1 = 0;
  double thmin2 = 0;
  double thmax2 = 0;
  int itag1 = 0;
  int itag2 = 0;
};
inline Pofcut pofcut;

} // namespace voran
