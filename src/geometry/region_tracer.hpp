// Region tracer of the built-in geometry: how far a particle can go along its ray before it
// leaves its region, and which zone, region and lattice cell lie beyond.
//
// The tracer scans the zones of the particle's region at the point where the search stands
// (dist along the ray xb, wb of parem) for the nearest exit, using the body tracer's entry and
// exit distances with a distance tolerance dsmall (mulbou) that adapts to the size of the
// coordinates and to the bodies met.  When the exit comes before the end of the requested step
// (dist0 of orgi) it looks for the zone beyond: first among the zones learned earlier beyond the
// same body surface, then among all zones, learning the one it finds.  A crossing into another
// zone of the same region is passed through and the scan goes on.  When no zone of the region
// yields an exit, the tolerance is lowered and then raised before the particle is declared lost
// (irnext = -3).
//
// Inside a lattice cell the prototype's zones are traced along the mapped ray (sb, ub of
// comlat); at every exit found in the prototype the cell's own boundary is checked in the real
// frame, cells met beyond a boundary are entered, and four guards step over slivers that
// rounding between the two frames would otherwise create.  The chain of cells crossed in one
// call is kept in comlat (sltchn, jrltgg, nrltgg).
#pragma once
#include "geometry/geometry_area.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

// One tracer call.  In: xb, wb, ir, irp, nasc (<= 0 new step, > 0 continuation from the
// boundary at dist), dist0, irlttc, dsmall.  Out: s (distance from where the call started to the
// boundary or to the step end), dist, irnext (ir when the step ends first, -3 lost, -33 no zone
// beyond), irp, nasc, lsurf, markg, irltnw, dsnear, ldnear, norlat, dsmall, the cell chain.
void qvzag1(double& s, const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, const PoolInts& iror, const PoolInts& ir1, const PoolInts& ir2,
            const PoolInts& irlt);

// The same call on the tables of the current geometry (ma_view(), fpd_view(), ..., ltcell_view()).
// ray_numbers: the caller has made sure that xb, wb, dist and dist0 are numbers (a new step whose
// position, direction and length it has checked), which the call then does not test again.
void qvzag1(double& s, bool ray_numbers = false);

// The point xb + dist * wb reached by the last search, and dist.
void g1pos(double& xu, double& yu, double& zu, double& distu);

// The particle was moved outside the tracer: the remembered tolerance returns to the accuracy
// parameter and dsmall to its floor 5e-16.
void g1rst();

// Nearest exit snbmin of zone irp of parem at dist, from the body results already traced at this
// search position (snbbck = -pinf).  epstms holds the tolerance factors by body type (index 1 to
// 15); epscrr is raised to the factor of the exit body.  lsnbck, lstdbg and ioud are not used by
// the built-in tracer.  A zone that does not hold the point stops the run.
void getsmn(double dsmall, const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, double& snbmin, double& snbbck, const double* epstms,
            double& epscrr, bool lsnbck, bool lstdbg, int ioud);

// Tolerance factors of the body types (index = type code 1..15; element 0 unused).
inline constexpr double kEpstms[16] = {0, 10, 2, 50, 100, 100, 100, 5, 10, 1, 2, 1, 1, 2, 2, 100};

// State the tracer keeps from call to call.
struct G1State {
  double dsmold = 5e-16; // tolerance remembered from earlier calls
  double xdsmlt = 1;     // multiplier of the tolerance floor inside lattice cells
  double xdsmxb = 1;     // multiplier of the tolerance floor for large coordinates
  int nermsg = 0;        // reports of a boundary with no zone beyond
  bool ist = false;      // the message on a full search array was written
  int irlsav = 0;        // lattice cell in which the last search ended
  rt::Counter2 nltrnd;   // slivers at lattice-cell boundaries stepped over in the run
  int nltlst = 0;        // of those, the ones reported on unit 15 (at most kRoundingListed)
};
// Lattice rounding recoveries reported one by one on unit 15: a valid lattice can need one in
// every few histories, so the rest are only counted (the run summary gives the total).
inline constexpr int kRoundingListed = 100;
inline G1State g1state;

} // namespace voran
