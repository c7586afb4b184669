// Voxel geometries: the "VOXELS" card at the head of the geometry input and the binary voxel
// file it names.
//
// A voxel geometry is a box (the cage) cut into nx * ny * nz equal voxels.  Each voxel carries an
// organ number; a table of the file gives each organ a voxel region.  The tables live in the
// storage pool at the start of the geometry area (record vxlgcm locates them):
//   organ of voxel m          2-byte word jvobgn + m, m = ix + nx*((iy-1) + ny*(iz-1))
//   voxel region of organ k   2-byte word jvrbgn + k, k = 0..mxrvxl (organ 0 is region 1)
//   voxels under the two box bodies of voxel region r   4-byte words kvrbgn + r, kvrbgn + nrvxlg +
//   r voxel count of region r   4-byte word kvvbgn + r, r = 0..nrvxlg (only when requested)
//
// The voxel file is sequential binary (4-byte little-endian length markers around each record):
//   1  title, 80 characters
//   2  five 4-byte integers: nx, ny, nz, the largest region index NREG, the largest organ MXORG
//   3  three doubles: the voxel sizes dx, dy, dz in cm (negative: the axis runs downwards)
//   4  nx*ny*nz 2-byte integers: the organ of each voxel (0..MXORG), x fastest
//   5  MXORG 2-byte integers: the region index (0..NREG) of organs 1..MXORG
//   6.. optional: one 80-character input card per record
// Everything read from it is checked before use; a fault stops the run with a message that names
// the file and the fault.
#pragma once
#include "runtime/fstring.hpp"

namespace voran {

// Reads the "VOXELS" card (if the geometry input starts with one) and its voxel file, and lays
// the voxel tables out in the pool after word max(ngeom, kblnkl).  Comment lines, directive
// lines and FREE/FIXED cards before it are handled; the first other line is pushed back on
// `lingeo` for the geometry reader.  On return `ngeom` (and kblnkl) is the word after the voxel
// tables when a voxel geometry was read, else unchanged.  `lougeo` receives the echo.
// lsuccs is false only when the voxel file could not be opened (the run stops then).
void vxlinp(int& ngeom, int& lingeo, int lougeo, bool& lsuccs);

// Hands the input cards stored in the voxel file to the card loop, one per call, in the first 80
// characters of `acard`.  nvxlcr <= 0 asks for the first card; on return nvxlcr counts the cards
// handed so far, or is -1 when there is no further card (the file is then closed).  Each card is
// listed once, the first time it is handed over, as coming from the voxel file.
void vxlcrr(rt::FixedString<132>& acard, int& nvxlcr);

// The indices (ix, iy, iz), each from 1, of voxel m of the current voxel geometry.
void voxel_indices(int m, int& ix, int& iy, int& iz);

} // namespace voran
