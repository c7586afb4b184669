// Kinematics of the current charged-lepton-nucleon interaction: the largest squared momentum
// transfer, GeV^2.
#pragma once

namespace voran {

struct Likncm {
  double q2mxlk = 0;
};
inline Likncm likncm;

} // namespace voran
