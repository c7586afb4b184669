// Geometry step of a chord of a curved path in a magnetic field.
//
// The field tracking cuts a curved path into short straight chords and asks, chord by chord,
// where the first boundary lies.  geomtr answers like the straight geometry step geofar, with the
// same records and outputs, but it always starts a new ray (a chord never continues the last
// one), retries a failed chord along the chord direction of the whole field step and then along
// the direction before the last deflection, says through iflag which direction gave the answer,
// and recovers more simply: no region swaps and no memory of earlier regions, only a search of
// the point and a search after a small push, under a run-wide error limit of its own.
#pragma once

namespace voran {

// Arguments as for geofar, except that nsurf is output only.  iflag in: 0 lets a failed chord be
// retried along other directions, any other value sends a failure straight to the point search.
// iflag out: 0 tracked as asked; 1 tracked along the chord direction (umag, vmag, wmag of mulbou)
// after a failure; 2 tracked along the direction before the last deflection (uold, vold, wold)
// after a failure (lartef of mulbou is then set); -1 the point search ran.  On a boundary
// crossing the crossing point goes to xnorml, ynorml, znorml of mulbou.
void geomtr(double x, double y, double z, double& u, double& v, double& w, int nnreg, double& ustep,
            int& idisc, int& newreg, int& nsurf, int nfrom, int& iflag);

// State geomtr keeps between calls, independent of geofar's.
struct GeomtrState {
  int ierrcn = 0;    // consecutive failing calls
  int istop = -20;   // failing calls in the whole run (20 tolerated beyond the limit)
  int nasave = 0;    // the tracer's nasc before the call
  int lsusav = 0;    // the tracer's lsurf after the failed call
  double disave = 0; // the tracer's dist after the failed call
  double s = 0;      // length returned by the last tracer call, cm
  double diseps = 0; // retry or push length, cm
  int ifpd = 0;      // position of the body parameters in double words
  double xdum = 0, ydum = 0, zdum = 0; // the pushed search point
};
inline GeomtrState geomtr_state;

} // namespace voran
