// Boundary normals: the unit normal of the boundary that the last geometry step crossed.
//
// Multiple scattering resamples directions that would take a particle back across the boundary
// it has just passed, optical photons test directions against the boundary, and the
// boundary-crossing estimators score the cosine of the crossing angle.  All of them need the
// normal of the surface crossed, oriented against the direction of the step, i.e. pointing back
// into the region the particle came from (normal . direction <= 0).
//
// qvznrm computes it for the built-in geometry from the crossing the region tracer recorded
// (nasc, lsurf, ir, irnext of parem and the ray of norlat, in the frame the search used: the
// prototype frame inside a lattice cell, mapped back into the cell's frame at the end).  geonor
// chooses between qvznrm and the normal routine of an external geometry and replaces a curved
// field step by its last chord.  lbxrfl computes the normal once per transport step, caches it
// in mulbou and tells whether a direction points back across the boundary; lgtnor returns the
// cached normal.
#pragma once
#include "geometry/geometry_area.hpp"
#include "records/normal.hpp"
#include "runtime/array.hpp"

namespace voran {

// Normal of the built-in geometry at the crossing the region tracer recorded last; the result
// goes to normal.un, the crossing point (search frame) to xp of parem.  A body that cannot be
// found in the recorded zones is looked for again with the lost-particle zone search; when that
// fails too the run stops.
void qvznrm(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, const PoolInts& ir1, const PoolInts& ir2, const PoolInts& irlt);

// Normal at the boundary between iolreg (left) and nreg (entered) that the last step crossed at
// (xa, ya, za) moving along (u, v, w); result in (unor, vnor, wnor).  nsurf is not used.  After
// a curved step in a magnetic field (lmgnmv of mulbou) the chord between the last two track
// points replaces the point and the direction; lmgnmv is cleared.
void geonor(double xa, double ya, double za, double u, double v, double w, int nreg, int iolreg,
            int nsurf, double& unor, double& vnor, double& wnor);

// False when newreg = nreg (no boundary crossed); otherwise true when (unow, vnow, wnow) points
// back into nreg across the boundary into newreg.  The normal is computed at the first call
// after a crossing and cached in mulbou until the next crossing.
bool lbxrfl(int newreg, int nreg, double unow, double vnow, double wnow);

// Copies the cached normal into the arguments; returns whether the cache is valid.
bool lgtnor(double& unrml, double& vnrml, double& wnrml);

// Unit normal, of either sign, of surface s of the body whose record starts at ma(l), at the point
// xp on it (3 components, in the frame of the ray the body is traced on; a body defined in a
// transformed frame is handled here); false when the point gives the surface no direction (an
// axis, a centre, a cone's apex).  Bodies whose parameters give no normal stop the run.
bool body_surface_normal(const PoolInts& ma, const PoolDoubles& fpd, int l, int s, const double* xp,
                         double* n);

// Lost-particle zone search (qvzlfx) at the point xp (3 components) on the tables of the current
// geometry: region in nmedg of orgi (-1 when none), crossing data in parem and norlat.
void flnrfx(const double* xp);

} // namespace voran
