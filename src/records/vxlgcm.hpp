// Voxel geometry: the cage origin and voxel sizes, the counts, and the bases of the voxel tables
// in the storage pool (voxel m = ix + nx*((iy-1) + ny*(iz-1)), each index from 1).
#pragma once

namespace voran {

struct Vxlgcm {
  double x0vxlg = 0, y0vxlg = 0, z0vxlg = 0; // cage origin, cm
  double dxvxlg = 0, dyvxlg = 0, dzvxlg = 0; // voxel sizes, cm (negative: towards lower values)
  double dstvxl = 0;                         // tracking state
  int nxvxlg = 0, nyvxlg = 0, nzvxlg = 0;    // voxels along x, y, z
  int nrvxlg = 0;                            // voxel regions: the file's region count plus one
  int mxrvxl = 0;                            // largest organ number
  int nr0vxl = 0;      // region number of the cage region "VOXEL"; voxel region r is nr0vxl + r
  int nbvxlg = 0;      // body number of the first box body of voxel region 1
  int nb0vxl = 0;      // body number of the cage body "VOXEL"
  int jvobgn = 0;      // 2-byte base of the organ of each voxel
  int jvrbgn = 0;      // 2-byte base of the voxel region of each organ (0..mxrvxl)
  int kvrbgn = 0;      // 4-byte base of the voxels under the two box bodies of each region
  int kvvbgn = 0;      // 4-byte base of the voxel count of each region; -2000000000 when absent
  bool lvxlgm = false; // a voxel geometry has been read
  bool lvxovl = false; // the voxel-count table exists
  bool lvxcrd = false; // the voxel file holds input cards
  bool lvxchk = false; // consistency checks requested
  bool lvxdbg = false; // debugging output requested
  bool linvxl = false; // tracking state
  int icrvxl = 0;      // tracking state
  int ifcvxl = 0;      // tracking state
  int irtvxl = 0;      // signed transformation of the cage; 0 when none
};
inline Vxlgcm vxlgcm;

} // namespace voran
