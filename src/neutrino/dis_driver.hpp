// Parts of the deep-inelastic event driver: the validity range of the parton-density set and
// the total cross-section test, which integrates the double-differential cross section channel
// by channel.
#pragma once

namespace voran {

// Validity range (x, Q^2, energy) of the density set ipdfid.
void nunpli(int nunevt);
// Total deep-inelastic (or charm) cross section of the channel in nikncm, summed over the
// struck and outgoing partons (1e-38 cm^2); ialfre 1 on the first call.
void nuntcs(int nunevt, int ialfre, double& sgtnun);

} // namespace voran
