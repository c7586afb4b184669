// Total photon cross section of a shower material at run time.
#pragma once

namespace voran {

// Total macroscopic photon cross section (cm-1) of the material of region mreg at photon energy
// egev (GeV), and in rdnlng its inverse radiation length (cm-1); the region's density scaling is
// not included.
double phxsec(int mreg, double egev, double& rdnlng);

} // namespace voran
