// Colour ropes of the QMD generator: a decaying string run joined with its overlapping
// neighbours of the same cluster, the rope broken in the stronger colour field, a light
// unbroken string turned into one meson, and the rope hadrons written into the QMD arrays;
// with the flavour, identity and break-point helpers of the rope breaking.  The records are in
// records/ropes.hpp.
#pragma once

namespace voran {

// Values of the rope formation kept over the run: the first-call flag and the projectile's
// strange-quark count and meson flag.
struct TubeKeep {
  bool ttvers = true;
  int istrpr = 0;
  int imespr = 0;
};
inline TubeKeep tube_keep;

// String 1 of rop1bk (set by the decay step) with its neighbours into a rope, broken and
// written back; nlund on return equals nlund on entry.
void tube();

// True when rope strings iron and irok overlap in the rest frame of the reference string
// (jsingl 1: irok; 0: the heavier, iron on a tie; other: iron).
bool nghbor(int iron, int irok, int jsingl);

// A two-particle string 1 of at most 1 GeV into one meson (code 124) in lujets.
void sigkan();

// Rope hadrons lujets nsave+1..nlund into the QMD arrays; tidies the rope ranges.
void intfac(int nsave);

// Breaks the rope of rop1bk/rop2bk into hadrons appended to lujets with their formation points.
void strist();

// --- Flavour and identity helpers ---
// Flavour of the pair created at a break in the field of multiplet (ips, iqs).
void flavor(int ips, int iqs, int& ifl);
// True when a break point sampled for the largest multiplet is dropped in the field (ips, iqs).
bool reject(int ips, int iqs, float atrel);
// Transverse-momentum width (GeV) of a pair made in the field (ips, iqs), side k = 1 or 2.
float sigptr(int ips, int iqs, int k);
// Weight (at most 1) of a baryon made of a quark and a diquark.
float barwgh(float para11, int ifla, int iflb);
// Diquark of two quark flavours with a random spin, signed like ifl1.
int kqqret(int ifl1, int ifl2);
// Flavour ifle1 that complements iqtun in the hadron kl1; istat -1 when there is none.
void fndq(int kl1, int& ifle1, int iqtun, int& istat);
// Three times the electric charge of a quark or diquark code.
int lchar(int ifl);
// Colour class of a flavour code: 10 triplet, 1 antitriplet, 0 for a bad code.
int itrip(int ifl);

// Break weight of the multiplet (ips, iqs): its pair types weighted by their multiplicities.
float rope_break_weight(int ips, int iqs);

// --- Break points and light-cone sharing ---
// Break points of the rope's largest multiplet (ipmx, iqmx) in its space-time diamond, ranked
// by proper time (bplibk, ropblk); sets atrmax and dndx4m.
void bplist(int ipmx, int iqmx, float emtube, float emtrue, float atrel);
// Light-cone momenta of two hadrons of transverse masses em1t, em2t sharing (ppavl, pmavl).
void newlcp(float ppavl, float pmavl, float em1t, float em2t, float& p1pl, float& p1mi, float& p2pl,
            float& p2mi, int jt);

} // namespace voran
