// Geometry debugging scan: a regular grid of points over a box chosen on the GEOEND card, each
// point checked to lie in exactly one region (and, inside a lattice cell, in exactly one region
// of the cell's prototype).
//
// Every point is located with the same body tracer as the transport, but instead of stopping at
// the first zone that holds it, every zone is tried.  A point in no region, in several regions,
// in several lattice cells, or in a cell and an ordinary region at once is reported on the
// listing and on the error unit and counted against the error limit; when the limit is used up
// the run stops with " STOP:ERROR-LIMIT-IN-GEOMETRY-DEBUGGING".  Below the limit the run goes
// on; the verdict of the scan (points in no region and in more than one, the first of them)
// goes to the listing and the standard output, and a run whose scan found errors ends with an
// error status after its histories and results.
#pragma once
#include "geometry/geometry_area.hpp"

namespace voran {

// Scans the box from (xmn, ymn, zmn) to (xmx, ymx, zmx) with nx, ny, nz intervals per axis
// ((n+1) points along each axis; an axis of negligible range, or a count below 1, is a single
// plane).  mxerlm is the error budget: every geometry error found lowers it by one.  With an
// external geometry each point goes to the package's own check (lkdbwr).
void geodbg(double xmn, double ymn, double zmn, double xmx, double ymx, double zmx, int nx, int ny,
            int nz, int mxerlm);

// At the end of a run: when the debugging scan found geometry errors, the listing, the error
// unit and the standard output say so again and the run stops with an error status.
void geometry_scan_stop();

// Checks the point (x, y, z) against every zone of the built-in geometry and reports what is
// wrong with it; mxerlm is lowered by one per error and the run stops when it falls below 1.
// rgnm and ltnm are the region-name and lattice-cell-name tables.  The same point asked twice
// in a row is checked once.
void qvzldb(double x, double y, double z, const PoolInts& ma, const PoolDoubles& fpd,
            const PoolInts& locreg, const PoolInts& numbod, const PoolInts& iror,
            const PoolInts& irlt, const PoolNames& rgnm, const PoolNames& ltnm, int& mxerlm);

} // namespace voran
