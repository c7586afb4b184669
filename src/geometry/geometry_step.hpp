// Geometry step: how far a particle may go along its straight step before it leaves its region,
// and where it is at the end.
//
// Every transport loop calls geofar with the particle's position, direction, region (the
// lattice cell in mlattc of ltclcm) and the step the physics allows.  One region-tracer call
// (the built-in qvzag1 or the external hook g1wr) answers; the step is shortened to the boundary
// when one comes first, and the region and cell beyond, the body the particle now sits on and
// the safety distance are handed back.  The lattice cells that the step crosses are appended to
// the cell list of the transport step (multtc, tslttc of mulbou).  When the tracer cannot answer
// (rounding left the particle outside its region) the recovery takes over inside the same call
// (geometry/recovery.hpp).
#pragma once
#include <string_view>

#include "records/parem.hpp"

namespace voran {

// x, y, z: position; u, v, w: direction (renormalised in place when its norm is off); nnreg:
// region; ustep: in the wanted step, out the allowed one; idisc: 0 keep, 1 discard, -1 put back
// inside the black hole; newreg: region at the step end (-1 a boundary into the black hole);
// nsurf: in non-zero when the last call left the particle on a boundary and it has not moved
// since, out the body the step ends on (0 after a recovery); nfrom: code of the caller.
void geofar(double x, double y, double z, double& u, double& v, double& w, int nnreg, double& ustep,
            int& idisc, int& newreg, int& nsurf, int nfrom);

// State geofar keeps between calls, shared with its recovery.
struct GeofarState {
  int irsave = 0;  // region where the last successful step started
  int mlsave = -1; // its lattice cell
  int irsav2 = 0;  // region where the last successful step ended
  int mlsav2 = -1; // its lattice cell
  int ierrcn = 0;  // consecutive failing calls
  int iswap = 0;   // region swaps tried since the last success
  int istop = -20; // failing calls in the whole run (20 tolerated beyond the limit)
  int nasave = 0;  // the tracer's nasc before the call
  int nsurf0 = 0;  // nsurf at entry
  double s = 0;    // length returned by the last tracer call, cm
};
inline GeofarState geofar_state;

// One region-tracer call of the geometry step on the current ray (xb, wb, dist, dist0 of the
// tracking records), with the built-in or the external geometry; the length goes to
// geofar_state.s.  (x, y, z) is the particle's position, ustep the wanted step; ray_numbers: the
// ray, dist and dist0 are known to be numbers (the built-in tracer then does not test them).
void geofar_trace(double x, double y, double z, double ustep, bool ray_numbers = false);

// Starts the tracer's ray afresh at the particle's position (x, y, z) along (u, v, w).  Forced in
// line: a call would cost the geometry step's new steps the spilling of its registers.
[[gnu::always_inline]] inline void restart_ray(Parem& pm, double x, double y, double z, double u,
                                               double v, double w) {
  pm.xb(1) = x;
  pm.xb(2) = y;
  pm.xb(3) = z;
  pm.wb(1) = u;
  pm.wb(2) = v;
  pm.wb(3) = w;
}

// Region of a lost point from scratch (the built-in search or the external hook); the result in
// irnext of parem and nmedg of orgi.
void geofar_search_point(double x, double y, double z);

// Debugging printout of the geometry steps at entry (GEOBEGIN debugging), headed with the
// routine's name.
void geometry_step_debug_entry(std::string_view who, double x, double y, double z, double u,
                               double v, double w, int nnreg, double ustep, int idisc, int newreg,
                               int nsurf, int nfrom);

// Report on the listing and the error unit of a geometry step (named `who`) asked with a
// position, direction or step that is not a number; the particle is discarded.
[[gnu::cold]] void report_step_not_a_number(std::string_view who, double x, double y, double z,
                                            double u, double v, double w, double ustep, int nnreg,
                                            int nfrom);

// Material of region nreg for the current radiation kind (1: black hole, 2: vacuum).
int geofar_material(int nreg);

} // namespace voran
