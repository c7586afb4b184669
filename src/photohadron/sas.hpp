// Parton densities of a real or virtual photon from the SaS parametrisation (sets 1D, 1M, 2D,
// 2M): x times the density per photon for flavours -6..6 (array index k + 6), the
// electromagnetic coupling included, in single precision.
#pragma once

namespace voran {

// Driver: set ISET 1..4 at x, Q2 and photon virtuality P2 (IP2 its treatment, 0 in this
// system); F2GM the photon structure function, XPDFGM[k + 6] the densities.
void wkt_sasgam(int iset, float x, float q2, float p2, int ip2, float& f2gm, float xpdfgm[13]);

} // namespace voran
