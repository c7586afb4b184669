// Hand-offs of the transport loop to the scoring dispatch and the user dump, and the run
// tallies it keeps. Every estimator and every user dump sees each event of the loop exactly
// once, through one of these functions, with the particle in hand taken from the loop's state.
#pragma once

#include "records/flgsco.hpp"
#include "records/mgddcm.hpp"

namespace voran {

// Generalised particle codes of the hand-offs.
inline constexpr int kEnergyCode = 208;   // "ENERGY"
inline constexpr int kEmEnergyCode = 211; // "EM-ENRGY"
inline constexpr int kMomentCode = 231;   // "X-MOMENT"; 232, 233 follow

// Rows of the energy-balance tally edpsco(row, iprodc).
enum EdpscoRow : int {
  kEdIonisation = 1, // ionisation energy of charged steps
  kEdEmOff = 2,      // electrons, positrons, photons deposited with EM transport off
  kEdRecoil = 3,     // recoils and heavy fragments deposited on the spot
  kEdThreshold = 4,  // particles stopped below their threshold
  kEdEscape = 5,     // particles entering the black hole or lost
  kEdDiscarded = 6,  // particles discarded by type
  kEdModel = 7,      // model energy tally
  kEdTimeKill = 9,   // particles killed by the time limit
  kEdBinding = 10,   // binding energy
};

// Adds 1 to a two-word counter kept below 999999999 (numdec/mumdec, ntstar/mtstar,
// nestar/mestar).
void add_count(int& n, int& m);

// Local deposit of the particle in hand (kst) at its position: (amdisc + ekin) x wee goes to
// edpsco(row, iprodc), to geoden under jgen with icall and icntr in region kreg, to endraw with
// icode, with its momentum to geomom and its charge to geochr. Returns the amount.
double handoff_local_deposit(int jgen, int kreg, int row, int icall, int icode, int icntr);

// Step of a charged particle in matter, at the step's midpoint (xm, ym, zm): track length with
// 121, ionisation energy edep x weight with 131, the trajectory dump, and the momentum
// transfer dptrck(1..3, mtrack) x weight with 131. ekmid is the kinetic energy at mid-step.
void handoff_charged_step(double xm, double ym, double zm, double step, double edep, double ekmid);

// Step of a neutral particle, or of a charged particle in vacuum, at its end point: the
// trajectory dump, then the track length with icall (180; 601 for a particle coasting below
// its threshold, in the order track length then dump).  The test of whether anyone listens is
// in line: every straight step of the loop passes here.
void handoff_straight_step_calls(double step, int icall);
inline void handoff_straight_step(double step, int icall) {
  if (mgddcm.lddraw || flgsco.ltrflx) handoff_straight_step_calls(step, icall);
}

// Sub-step of a particle ranging out below its threshold, at the midpoint: track length with
// 607, energy lost edep x weight with 606, the dump, the momentum transfer with 606.
void handoff_rangeout_step(double xm, double ym, double zm, double step, double edep, double ekmid);

// Crossing from mreg into newreg at the particle's position: the boundary dump (19) and the
// boundary-crossing estimators (201); the test of whether anyone listens is in line.
void handoff_boundary_calls();
inline void handoff_boundary() {
  if (mgddcm.lddraw || mgddcm.ledraw || flgsco.lbxflx) handoff_boundary_calls();
}

// Energy of an event handed over under the generalised code 208: jtrack holds 208 and j0trck
// the code of the particle in hand during the calls made between begin and end.
void handoff_energy_begin();
void handoff_energy_end();

} // namespace voran
