// Nearest-boundary set-up: which regions may use the distance to the nearest boundary that the
// tracking carries along with a particle.
//
// A region that is a union of several zones may have zones that overlap; the distance to the
// nearest boundary of one zone is then not a safe step length inside the region.  The flag word
// mrdn of every region says whether the distance can be trusted (1) or not (0).
#pragma once
#include "geometry/geometry_area.hpp"

namespace voran {

// Completes the flag words mrdn(1..irtru) once, at the end of the geometry input:
//  - a region of one zone gets 1;
//  - a region already flagged by its region card (negative neighbour count) keeps its 1;
//  - any other region gets 1 only when every pair of its zones is proven not to overlap, else
//    0.  The verdict on each region tested is written on unit i0.
// Two zones are proven apart when
//  - their outer boxes (built from the positive spheres, boxes, cylinders and axis planes, and
//    from the negative axis planes) do not overlap, touching counted as apart, or
//  - one negative sphere, box or cylinder of one zone contains the other zone's outer box on
//    all three axes, or
//  - the same body is taken inside in one zone and outside in the other.
// Boxes of bodies carrying a coordinate transformation are compared only with boxes of bodies
// carrying the same one.  i1 (the geometry input unit) is not used.
void dnrset(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, const PoolInts& ir1, const PoolInts& ir2, const PoolInts& mrdn,
            int i1, int i0);

} // namespace voran
