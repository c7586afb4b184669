// Run-time body setting: replacing the parameters of a body of the built-in geometry while the
// run goes on, so that a body can be moved, turned or resized between two traces.
//
// A body keeps its type for the whole run; only its parameters change.  The values are given in
// the order of the body's input card (the input type index 1..20 of body_input.hpp) and are
// stored in the working form the body tracer reads: squared radii, unit plane normals,
// normalised quadric coefficients.  Arbitrary polyhedra (ARB) and wedges (WED) cannot be changed.
// Every refused request ends the run with a non-zero exit status.
//
// setbdy is the entry for user routines: it invalidates the cached trace of every body, so the
// next search traces everything afresh.  rstbdy is the cheap entry of the voxel tracker, which
// keeps re-placing a few box bodies: only the changed body's cached trace is dropped.  Neither
// allocates on the accepted path.
#pragma once
#include <span>

#include "geometry/geometry_area.hpp"

namespace voran {

// Replaces the parameters of body `ibody` (input type `itype`, 1..20) by the `nbdyfi` values of
// `bdyfin`, invalidating every cached body trace.
void setbdy(int ibody, int itype, std::span<const double> bdyfin, int nbdyfi);

// The same, invalidating only the cached trace of body `ibody`.
void rstbdy(int ibody, int itype, std::span<const double> bdyfin, int nbdyfi);

// The writers: store the prepared values `bdyfea` (`nbdyfe` of them) of body `ibody`, whose
// stored type code must be `jtype` (1..15), into the body tables `ma` and `fpd`, with the derived
// words the body tracer expects, and reset the body's cache.  accbdy advances the search
// generation kloop by 2 (no cached trace of any body stays valid); chabdy only back-dates the
// stamp of this body.
void accbdy(int ibody, int jtype, std::span<const double> bdyfea, int nbdyfe, const PoolInts& ma,
            const PoolDoubles& fpd);
void chabdy(int ibody, int jtype, std::span<const double> bdyfea, int nbdyfe, const PoolInts& ma,
            const PoolDoubles& fpd);

} // namespace voran
