// Consistency check of a voxel geometry, made on request (units digit of WHAT(6) of the
// "VOXELS" card): every voxel's organ exists, every organ's voxel region exists, and the two box
// bodies of each voxel region stand on voxels of that region.
#pragma once

namespace voran {

// Runs the check when a voxel geometry is present and the check was requested; otherwise does
// nothing.  The first inconsistency is reported on the geometry scratch unit and the listing,
// and the run stops.
void vxlchk();

} // namespace voran
