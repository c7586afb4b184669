// The time evolution of a QMD event and its bookkeeping: save slots, event reset and restart,
// spectator separation and table compression, conservation check, event-state printout,
// collision history, and the code tables of the end of event; with the propagation, collision
// and decay steps that the evolution calls.
#pragma once

namespace voran {

// Save slots 1 and 2 of the particles of the process being computed.
void sveifo(int ip, int is);
void rstifo(int ip, int is);
void oldat(int is, int& itold, int& npold, float& p0old, float& pxold, float& pyold, float& pzold,
           float& emold);
// Clears the per-particle arrays of the table and the string-package record.
void rstall();
// Reads a saved event state from the restart stream and rewinds it.
void rstart();
// Opens the restart stream for reading when it is not open yet; false when it cannot be.
bool open_restart_stream();

// Geometric class of row il: 0 participant, 1/2 projectile/target spectator zone, 4/5 close
// to the projectile/target in position and rapidity.
int ispect(int il);
// Moves the spectators of cluster jcl (rows after ianf) into the spectator region.
void spctat(int ianf, int jcl, bool ispc);
// Removes the rows of removed particles from the current cluster.
void comprs(int istor);

// Particle number, baryon number and charge (iw > 1: also energy and momentum) of the final
// particles against the event's totals.
void cnstst(int iw);

// Event-state printout at the printout time.
void pribd(float dtpr);

// Bookkeeping and history records of the process in IOUTBK/ROUTBK.
void output(int iwoher);
// One particle record of row l on the history stream: full tail (formation time and
// bookkeeping words of its serial number) or zero tail.
void history_particle(int l, bool full);
// The end-of-event record of the history stream.
void history_end_of_event();

// String-package code (-70..70) to PDG code and to the particle index of the dual-parton-model
// generator.
int luopdg(int iluo);
int ikanlix(int devo);

// Stage bookkeeping of the evolution: the pre-equilibrium mark of a nucleon pair (0 free, 1
// forbidden, 2 conditional) and the class of one nucleon (a nucleon slow in both frames is
// free); the placement of the spectators before the first stage; the rows before cluster
// k; the set-up of stage k (rows, observer time, initial history records); the history
// records of a step; the close of stage k of itrmx.
int qmd_nucleon_class(int i);
int qmd_preequilibrium_iforb(int i1, int i2);
void qmd_place_spectators();
int qmd_rows_before(int k);
void qmd_stage_setup(int k);
void qmd_step_history();
void qmd_stage_close(int k, int itrmx);

// Propagation, collisions and decays of the evolution (the collision search is declared with
// the collision list).
void coll(int ind, int& iforb);
void relham(int& itrig, int ntt, int nrpion);
void clustr();
void dnscal(int iswd, int& i2, int& i1, float& dens);
void ofshel(int icall, int il, int identl);
void rqmdec(int ind);
void lddec(int ind, int& ntag);

} // namespace voran
