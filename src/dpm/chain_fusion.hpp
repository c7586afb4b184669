// Chain-level stages of a dual-parton-model event between the building of its chains and their
// fragmentation: multiple scattering of the chain ends in the nuclei, single chains of
// valence-valence pairs of meson projectiles, the recombination of quark-antiquark chains with a
// common mother, chain fusion in the transverse plane with its joiners, and the index sort of the
// residual-nucleus bookkeeping.
#pragma once

namespace voran {

// ---- Multiple scattering of chain ends ----------------------------------------------------
// Scatters every parton entry of the event in the projectile (incl 1) or target (2) nucleus and
// returns the four-momentum change to the valence partons in proportion to their energies.
void dt_cronin(int incl);
// One chain end: pin (px, py, pz, E, collision frame) at position r (fm, from the nucleus'
// centre) into pout (equal to pin when it does not scatter).
void dt_cromsc(const double* pin, const double* r, double* pout, int incl);
// Forgets the first-call banner flag (a new run).
void dt_cromsc_reset();

// ---- Chain joiners ----------------------------------------------------------------------
// Fuse two or three chains (event-record indices) into one chain appended at nhkk with its ends
// at nhkk-2 and nhkk-1; irej 0 fused, 1 refused with the record unchanged.
void dt_join(int idx1, int idx2, int& irej);
void dt_join2(int idx1, int idx2, int& irej);
void dt_join3(int idx1, int idx2, int idx3, int& irej);
void dt_join33(int idx1, int idx2, int idx3, int& irej);
void dt_join333(int idx1, int idx2, int idx3, int& irej);
void dt_join34(int idx1, int idx2, int idx3, int& irej);
void dt_join344(int idx1, int idx2, int idx3, int& irej);

// ---- Chain fusion -------------------------------------------------------------------------
// Seven passes of pair and triple fusion over a transverse grid of the chains of the event.
void dt_density();
// Forgets the run-long pass counter that limits the listings (a new run).
void dt_density_reset();
// The fusion radius (fm) of the last call of dt_density.
double dt_density_radius();

// ---- Chain scan and recombination --------------------------------------------------------
// Pairs of quark-antiquark chains whose ends on one side come from one entry become
// diquark-antidiquark chains, a Poisson number (mean cutof) of each group left alone.
void dt_com2cr();
// One list idxch(1..nch) of chains grouped by the mother of their end at side mode (1, 2);
// fused chains are set to 0 in the list.
void dt_scn4cr(int nch, int* idxch, int nchmin, int mode);

// ---- Single chains of valence-valence pairs ----------------------------------------------
// Probability that projectile kp (particle index) on target nucleon ktarg (1 or 8) at
// laboratory momentum plab (GeV/c) annihilates a valence quark into a single chain.
double dt_phnsch(int kp, int ktarg, double plab);
// Quark content of the single chain of the last dt_phnsch call; returns 1.
double dt_schqua(int& jqfsc1, int& jqfsc2, int& jqbsc1, int& jqbsc2);
// Valence-valence chain pairs selected by dt_phnsch turned into a lightest-meson chain and one
// chain carrying the rest of the pair's momentum.
void dt_vv2sch();
// Forgets the first-call message flag and the scan start (a new run).
void dt_vv2sch_reset();

// ---- Sorting ------------------------------------------------------------------------------
// Sorts a(i0..i1) (arrays 1-based, length n) ascending (mode 1) or descending (otherwise) with
// the parallel list idx exchanged alongside; equal values keep their order.
void dt_sort1(double* a, int* idx, int n, int i0, int i1, int mode);

// ---- Low-mass chains and chain kinematics (used here) ---------------------------------------
void dt_ch2res(int if1, int if2, int if3, int if4, int& idr, int& idxr, double am, double& amn,
               int imode, int& irej);
void dt_chkine(double* pp1i, int ifp1, double* pp2i, int ifp2, double* pt1i, int ift1, double* pt2i,
               int ift2, double& amch1, double amch1n, double& amch2, int& irej);

} // namespace voran
