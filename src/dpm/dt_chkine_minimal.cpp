// Kinematic correction of a chain pair.
#include "dpm/chain_fusion.hpp"

namespace voran {

// Minimal version: the correction of a chain pair to a new mass is never possible (irej 1, the
// momenta unchanged); the chain-system kinematics replace this.
void dt_chkine(double* /*pp1i*/, int /*ifp1*/, double* /*pp2i*/, int /*ifp2*/, double* /*pt1i*/,
               int /*ift1*/, double* /*pt2i*/, int /*ift2*/, double& /*amch1*/, double /*amch1n*/,
               double& /*amch2*/, int& irej) {
  irej = 1;
}

} // namespace voran
