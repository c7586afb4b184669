// Production masses of hadron-table particles: the nominal mass for particles without
// width, a relativistic Breit-Wigner mass cut above the decay threshold for resonances.
#pragma once

namespace voran {

// Mass (GeV) with which hadron-table entry kp (-6..450) is produced, for window option
// iopt (1..6: the Breit-Wigner variable is limited to iopt/2 widths below the nominal mass).
// Draws one uniform random number when the particle has a width.  The first call builds the
// decay thresholds and windows of every entry and the N(1440) two-body table.
double ampart(int kp, int iopt);

// The Breit-Wigner mass of entry kp for option iopt at the uniform number r in [0, 1]: r = 0
// gives the lowest mass of the window, r = 1 the highest.  Needs the tables of the first
// ampart call; a particle without width returns its nominal mass.
double bwmass(int kp, int iopt, double r);

// Makes the next ampart call build the tables again (after the hadron or decay tables
// changed).
void ampart_reset();

} // namespace voran
