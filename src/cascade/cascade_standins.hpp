// Services the cascade loop and its tail call around the collisions: the configuration save
// and restore of the formation-time tracking, the polarisation of a new product, the release
// of a temporary resonance redefinition and coalescence.
#pragma once

namespace voran {

// Notes the configuration counters before a collision; restores the saved configuration.
void svcnfg(int icycl, int nhole);
void prcnfg(int& icycl, int& nhole);
// Polarisation of genstk secondary kp from its kind and that of the projectile kproj.
void fixpol(int kp, int kproj);
// Puts back the particle-table entry of code ijtmp when it was redefined as a resonance.
void unsrsn(int ijtmp);
// Coalescence step over the candidates so far (weight wee); completion of candidate mpclsc.
void clscst(double wee, bool lrcstp);
void clscsm(int mpclsc);

} // namespace voran
