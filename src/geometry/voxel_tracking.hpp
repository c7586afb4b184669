// Voxel tracking: the voxel cage holds nx x ny x nz voxels, each voxel region owns only two box
// bodies (and one zone per box).  Before the zones of the voxel regions are tested, the tracker
// places those boxes, through the run-time body setting, on the voxel that contains the point
// being tracked and on the voxel beyond its nearest face, so that the zone tests see both.
#pragma once

namespace voran {

// Voxel at xstr + dstvxl * ddir (dstvxl of vxlgcm, set by the caller; xstr and ddir in the frame
// the caller traces).  Loads the voxel of the point and, when a face lies nearer than a
// three-hundredth of the summed voxel sizes, the voxel beyond it, never re-placing body `nbody`
// (0: none).  Results: nrnw the voxel region to test (a region number), -1 when the point is in
// no voxel with a region, -1000 when it lies more than one voxel layer outside the cage; nbdnw
// 1 or 2, the box (and zone) of region nrnw that holds the returned voxel.  `nreg` is not used.
void setvxl(const double* xstr, const double* ddir, int nreg, int nbody, int& nrnw, int& nbdnw);

} // namespace voran
