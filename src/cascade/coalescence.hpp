// Coalescence of light clusters: nucleons and light nuclei emitted by the cascade and the
// exciton stage (the candidates of record clsccm) that are close in phase space form
// deuterons, tritons, helium-3 and alpha particles, balanced against the residual nucleus and
// the other products of the interaction.
#pragma once

namespace voran {

// Blurs the position of candidate mpclsc by the size of the collision that made it and by its
// momentum uncertainty.
void clscsm(int mpclsc);
// Forms the clusters of the candidates entered since the last call (weight wee for what it
// creates); lrcstp: the residual may be turned into particles and its excitation is snapped
// to its low levels.  Sets lresmp of cmblnc when the interaction must be resampled.
void clscst(double wee, bool lrcstp);
// Puts the cluster of kind kfasth with laboratory momentum (pxfash, pyfash, pzfash) and total
// energy efasth into genstk in place of its nprmvd members (candidate indices kprmvd[0..],
// increasing; kpprmv their genstk indices when the formation began), keeping the index maps
// kpldnw (old -> current, 1-based) and kpnwld (current -> old) and every list indexed by genstk
// position consistent; kppnew: the cluster's genstk index.
void fncrst(int kfasth, double pxfash, double pyfash, double pzfash, double efasth,
            const int* kprmvd, const int* kpprmv, int nprmvd, int* kpldnw, int* kpnwld,
            int& kppnew);

} // namespace voran
