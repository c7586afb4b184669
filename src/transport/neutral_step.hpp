// Helpers of straight stepping shared by the neutral steps, the boundary crossings and the
// threshold treatment of the transport loop (neutral_step.cpp, thresholds.cpp). All of them work
// on the particle in hand (kaskad_state.hpp).
#pragma once

#include "transport/kaskad_blocks.hpp"

namespace voran {

inline constexpr double kClight = 2.99792458e10; // speed of light, cm/s

// Maximum step of region r (cm); regions without a positive value have no limit (1e8 cm).
double kaskad_max_step(int r);

// Material of region r for the radiation kind of the particle in hand.
int kaskad_region_material(int r);

// The particle in hand now is in region r: mreg, material, energy-loss material, density
// factors, field flag, and the lattice cell from newlat.
void kaskad_enter_region(int r);

// Copies the particle in hand into the current-track record (code, generation, energy,
// momentum, direction, weight and scoring weight).
void kaskad_refresh_track();

// The start of a step: the current position becomes track point 0 and, with the direction,
// the step's start point in mulbou (xold, uold, ...).
void kaskad_mark_step_start();

// The lattice-cell list of a new geometric step starts with the current cell.
void kaskad_reset_lattice();

// The time limit of the particle has been reached.
bool kaskad_time_up();

// The particle left the geometry, was lost or entered the black hole: its energy is deposited
// on the spot as lost (edpsco(5)) in region kreg; returns Kstep::finished.
Kstep kaskad_lost(int kreg);

// Mean decay length (cm) in flight of the particle in hand with the decay biasing of its type;
// 1e30 for a massless particle.
double kaskad_decay_length();

// Moves the particle in hand by `step` along its direction, bent by the field of the region
// when it is charged and a field acts there. The geometry is asked only when the step can
// reach a boundary (step >= dnear); the step comes back shortened to the boundary, newreg,
// idisc and nsurf as the geometry left them (nsurf 0 after a straight step made without the
// geometry: the next call starts a new ray), dnear reduced by the step, and the start point and
// direction saved in mulbou (xold, uold, ...). nfrom is the caller code of the geometry step,
// dpdx the momentum loss per cm along a field step.
void kaskad_geometric_step(double& step, int nfrom, double dpdx);

// A geometric step came back not positive: report it on the error unit when it is below
// `limit` (as the straight step rcm, or as the step ustep of a charged particle), put the
// particle back at the start point with its old direction and move it into newreg with
// dnear = 0.
void kaskad_step_not_positive(bool ustep, double step, double limit);

// Decay of the particle in hand without decay biasing (forced, at rest, in vacuum below its
// threshold): the scoring weight is the weight.
Kstep kaskad_unbiased_decay();

// The region beyond a boundary into the black hole, which the geometry step reports as -1
// while its tracer holds the black-hole region found; 0 when it cannot be told.
int kaskad_black_hole_beyond();

} // namespace voran
