// Body tracer: the interval of distances over which the current ray is inside one body of the
// combinatorial geometry, the surfaces it enters and leaves through, and how far its start lies
// from the body's surface.
//
// The ray is (sb, ub) of comlat, the distance where the caller stands along it is dist of parem.
// Results: rin, rout, lri, lro, loop, itype of parem (and nbo, negated when a concave quadric is
// handed back in complemented form), bnnear of cmnear; ldnear of cmnear is cleared by the bodies
// that give no nearest-surface distance.  A start inside the body gives rin <= 0; an unbounded
// exit gives rout = pinf; a miss ends with rin > rout and rout = -pinf (a concave quadric aside).
// Each body keeps the result of its last trace, stamped with kloop, so that a body shared by
// several zones is traced once per ray.
#pragma once
#include "geometry/geometry_area.hpp"

namespace voran {

// Traces the body whose eight-word record starts at ma(locat); fpd holds the real blocks.
void qvzagg(int locat, const PoolInts& ma, const PoolDoubles& fpd);

} // namespace voran
