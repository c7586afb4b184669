// The voxel cage as ordinary bodies and regions of the combinatorial geometry.
//
// With V voxel regions the geometry reader's scratch list receives, just before each "END":
//   bodies   the cage "VOXEL" (an RPP around all voxels), then for each voxel region r a first
//            box (VOXEL001 ...) and then a second box (VOXELB01 ...), each exactly one voxel of
//            that region; numbered nb0vxl, nb0vxl + r and nb0vxl + V + r
//   regions  the cage region "VOXEL" = cage minus every box, then region r (VOXEL001 ...) =
//            (cage and first box) or (cage and second box); numbered nr0vxl and nr0vxl + r
// The boxes start on the first and second voxel of each region in voxel order; the tracking
// moves them onto the voxels a particle crosses and keeps the first-and-second-voxel table
// (pool words kvrbgn + r and kvrbgn + V + r) current.
#pragma once
#include "runtime/fstring.hpp"

namespace voran {

// Writes the voxel bodies on the scratch unit `iout` and fills the first-and-second-voxel table.
// Takes the reader's body counters as they stand for the body "END" record (n: words of body
// records, ll3: number of the next body, l1..l2: its parameter words) and returns them as they
// stand for the "END" record after the voxel bodies.
void vxlbdy(int& n, int& ll3, int& l2, int& l1, int iout);

// Writes the voxel regions on the scratch unit `iout` and advances the reader's zone counter
// `ir`, the sum of neighbour counts `nazt`, the zone-data words `n` and gomloc.irtru; sets
// nr0vxl.
void vxlrgn(int& ir, int& nazt, int& n, int iout);

// Name of the first box (and of the region) of voxel region r, or of its second box; r from 1
// to 99999 (region names exist up to 9999).
rt::FixedString<8> voxel_box_name(int r, bool second);

} // namespace voran
