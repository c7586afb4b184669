// The deep-inelastic event driver: one event's Q^2, x, partons and lepton kinematics (nundis
// with its default sampler nunki1 and the test modes of nunki2), the validity range of the
// parton-density set, the total cross-section test, which integrates the double-differential
// cross section channel by channel, and the run summary.
#pragma once

namespace voran {

// One deep-inelastic event of the channel in nikncm; nunevt counts the events (incremented
// here); xbjork: Bjorken x (input of the fixed-x test modes).
void nundis(int ismpln, int& nunevt, double& xbjork);
// Default sampler (random Q^2, then random x) and the sampler of the test modes.
void nunki1(int nunevt, double& xbjork);
void nunki2(int nunevt, double& xbjork);
// Summary of the run settings, range violations and simulation mode (unit 77).
void nunsum(int nunevt);

// Validity range (x, Q^2, energy) of the density set ipdfid.
void nunpli(int nunevt);
// Total deep-inelastic (or charm) cross section of the channel in nikncm, summed over the
// struck and outgoing partons (1e-38 cm^2); ialfre 1 on the first call.
void nuntcs(int nunevt, int ialfre, double& sgtnun);

} // namespace voran
