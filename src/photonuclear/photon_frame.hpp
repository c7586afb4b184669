// Frame change between a photon and the hadron that stands in for it in a hadronic event.
#pragma once

namespace voran {

// Replaces a photon (energy enphnc, momentum pnphnc, direction t; E^2 - p^2 may be negative)
// hitting the target at rest by a hadron of squared mass avmdsq with the same invariant mass
// and centre-of-mass direction, in the frame where the target is at rest again; pushes the
// transformation. A squared mass below 1e-30 changes nothing and pushes nothing.
void vph2xx(double& enphnc, double& pnphnc, double avmdsq, double& ttx, double& tty, double& ttz);
// Transforms the products of the interaction (genstk np0+1..np, fheavy, resnuc) back to the
// photon's frame, level by level in reverse order, and empties the stack.
void xx2vph();
// Drops the last level without transforming anything (an event that is generated again).
void sm12xx();
// Empties the stack.
void rst2xx();
// Levels in use (for the callers' checks and the tests).
int vph2xx_levels();

} // namespace voran
