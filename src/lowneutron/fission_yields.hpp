// Fission-product yield data of the low-energy neutrons, and the fission fragments of group-wise
// fission sampled from them.
#pragma once

namespace voran {

// Loads the fission-product yields into the storage pool.
void xnloan();

// Fission fragments of one group-wise fission: ekneu neutron kinetic energy (GeV), iz and ia the
// target nucleus; ig and imat are accepted and not used. lrsncs tells on return whether there is
// any residue to score.
void lnfrnc(int ig, double ekneu, int imat, int iz, int ia, bool& lrsncs);

} // namespace voran
