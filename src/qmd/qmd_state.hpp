// The QMD generator's event start-up, the equation-of-state set-up and the initial state of
// the two nuclei, with the row tools they use.
#pragma once

namespace voran {

// Interaction-type digits into model switches and the potential's parameters and coefficients.
void seteos();

// Initial state of the event: both nuclei sampled, relaxed, boosted and brought into contact,
// written as initial entries of the shared event record.
void initev();

// The relaxation of the initial state takes its pair terms one by one (on) or, on processors
// with 32-byte registers, eight at a time (off, the default); both give the same state.
void relax_pairs_one_by_one(bool on);

// Propagates both nuclei freely to a common time and marks rows with a large time-constraint sum.
void initfa();

// Adds to rows ind+1..ind+n the momentum that makes their sum zero.
void shift(int ind, int n);

// Copies row k of the particle table into row j.
void store(int j, int k);

// Pauli-blocking test of particle ind against the nucleons of the nucleus under test: ntag < 0
// when its phase-space cell is occupied.
void paulin(int ind, int& ntag);

} // namespace voran
