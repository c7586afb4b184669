// The collisions of the Glauber multiple-collision stage after the walk: removal of a collision
// whose chain system cannot be made, the flavours of the projectile's sea pairs and the mass
// check of each chain system, the energy dependence of the strange sea, and the exchange of two
// struck target nucleons.
#pragma once

namespace voran {

// Size of the stage's collision lists (entries 1..31 of arrays of 32; entry 0 unused).
inline constexpr int kGlauberHits = 31;

// Removes collision icl (2..nhttrg) of projectile hadron iprj: its sea pair's momentum fractions
// go to the valence system or to another pair (isrdfl), every later struck nucleon, pair, target
// hit and collision slot moves down by one and the counts drop; with lenrgy the struck nucleon
// also leaves the residual-nucleus sums and the receiving chain system is recomputed.
void shftcl(int icl, int iprj, bool lenrgy);
// Provisional flavours of the sea pairs of projectile hadron iprj and their least momentum
// fractions: xcutvc[isea - 1] for pair isea (xcutff light, xcutfs strange); mxctff the room.
void seafsp(int iprj, double xcutff, double& xcutfs, double* xcutvc, int mxctff);
// Final flavour and chain system of collision icl of projectile hadron iprj (1: the valence
// system, k >= 2: sea pair k - 1); crndst[icl] the thickness crossed after it (entries 1..31),
// xctadj the stage's energy cut.  ldscrd: the collision is to be removed; lfrsea true on the
// first call of a hand-over sequence, true on return when a strange flavour was passed on.
void seafsl(int iprj, int icl, const double* crndst, double xctadj, bool& ldscrd, bool& lfrsea);
// Probability of a strange sea pair of energy emsea (GeV); jssmnm the energy scale digit.
double fprbss(int jssmnm, double emsea);
// Exchanges struck nucleons it1 and it2 of the current nucleus with their collision data
// (entries 1..31 of the arrays); lprpos makes the nucleon now in entry it1 the current one.
void htncsw(int it1, int it2, double* xprjin, double* yprjin, double* zprjin, double* rprjin,
            double* crndst, int* iprjin, bool lprpos);

} // namespace voran
