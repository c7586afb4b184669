// The constraint-Hamiltonian time step of the QMD generator and its helpers: potential
// participation and quasi-potentials of the baryons, mass-shell restoration and checks, and the
// decay-time update the step calls. relham, clustr, dnscal and ofshel are declared with the
// event evolution (qmd_evolve.hpp).
#pragma once

namespace voran {

// 1 when the particle in row il feels the nuclear potential; iqql the reason when not
// (0 switched off, 1 not yet formed, 2 decaying or unclassified, 3 empty row, 4 not a selected
// baryon of the current cluster).
int potyes(int il, int& iqql);
// Potential class: 0 nucleon-like, 1 Delta, 3 excited or still forming.
int kpote(int itypl, int npidl, int iqql);
// Quasi-potential V (GeV^2) of row ill from the current cluster's baryons; the weighted kernel
// sums of the two-body and the power term and the plain kernel sum.
float vquasi(int ill, float& densl2, float& densl3, float& denst);
// 1 when a resonance may take the mass emnew (above its family minimum plus ekinmi).
int newmas(int itypl, int npidl, int iqql, float emnew);

// Puts the pair of rows i1, i2 on their effective mass shells (isccss 2 done, 0 failed).
void mscstr(int imscst, int i1, int i2, int& isccss);
// New momenta of two particles with masses em1, em2 at fixed total four-momentum.
void onshel(int iwoher, int& isccss, float em1, float em2, float& p0i1, float& px1, float& py1,
            float& pz1, float& p0i2, float& px2, float& py2, float& pz2);
// Energy by which a pair is lowered to pay back a pending correction; srtpr its new mass.
float delten(int iswi, float p0tot, float p1tot, float p2tot, float p3tot, float em1, float em2,
             float& srtpr);
// Mean mass-shell violation of the current cluster's baryons, energies in a frame moving with
// -betfb along z.
void chkmsc(float betfb);

// Decay time of row ind whose state changed at time startt.
void dupdat(int ind, float startt);

// Visiting order of the baryons in the mass-shell restoration after a step: 1, ntt, 2,
// ntt-1, ...; returns lend - lanf after the visit (1 when complete).
int relham_shell_order(int ntt, int* order);

// The phases of one step of relham, in the order it runs them (each false when the step ends
// early), for the checks of single phases; relham_fixations is the number of time-fixation
// constraints of the step in progress.
bool relham_setup(int& itrig, int ntt, int nrpion);
void relham_independent();
bool relham_neighbours();
bool relham_fixation_values();
void relham_participation();
bool relham_fixation_rhs();
void relham_clear_derivatives();
void relham_fixation_derivatives();
void relham_pair_forces();
bool relham_solve();
bool relham_free_multipliers();
void relham_motion();
bool relham_restore_shells();
bool relham_close_step();
int relham_fixations();

// State relham keeps over the run: the version report is still due, and the largest observer
// time advance of one step (25 fm/c for a step of 0.2, scaled with the step on the first call).
struct RelhamRun {
  bool ttvers = true;
  float dq0max = 25.0f;
};
RelhamRun& relham_run();

} // namespace voran
