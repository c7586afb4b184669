#include "geometry/voxel_check.hpp"

#include "geometry/voxel_input.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"

namespace voran {

void vxlchk() {
  using iounit::lungeo;
  using iounit::lunout;
  const Vxlgcm& v = vxlgcm;
  if (!v.lvxlgm || !v.lvxchk) return;

  for (int lun : {lungeo, lunout}) {
    rt::write_l(lun);
    rt::write_l(lun, "*** Voxel geometry check requested ***");
    rt::write_l(lun);
  }

  // Organs of the voxels, in voxel order.
  const int nvox = v.nxvxlg * v.nyvxlg * v.nzvxlg;
  for (int m = 1; m <= nvox; ++m) {
    const int organ = blnkcm.hget(v.jvobgn + m);
    if (organ >= 0 && organ <= v.mxrvxl) continue;
    int ix = 0, iy = 0, iz = 0;
    voxel_indices(m, ix, iy, iz);
    for (int lun : {lungeo, lunout})
      rt::write(lun, "(A,I7,A,3I7,A)", " !!!! Organ ", organ, " corresponding to voxel ", ix, iy,
                iz, " out of range !!!!");
    flabrt("VXLCHK", " JVSTOR (JVOBGN+IMEM)");
  }

  // Voxel regions of the organs: 1..nrvxlg (region 1 holds organ 0).
  for (int k = 0; k <= v.mxrvxl; ++k) {
    const int region = blnkcm.hget(v.jvrbgn + k);
    if (region >= 1 && region <= v.nrvxlg) continue;
    for (int lun : {lungeo, lunout})
      rt::write(lun, "(A,I7,A,I7)", " !!!! Region ", region, " corresponding to organ ", k,
                " out of range !!!!");
    flabrt("VXLCHK", " JVSTOR (JVRBGN+NC)");
  }

  // The voxels under the two box bodies of every region.
  auto region_of = [&](int m) { return blnkcm.hget(v.jvrbgn + blnkcm.hget(v.jvobgn + m)); };
  for (int r = 1; r <= v.nrvxlg; ++r) {
    const int m1 = blnkcm.iget(v.kvrbgn + r);
    const int m2 = blnkcm.iget(v.kvrbgn + v.nrvxlg + r);
    const int mm[2] = {m1, m2};
    const char* const which[2] = {" !!!! 1st voxel address ", " !!!! 2nd voxel address "};
    const char* const range_reason[2] = {"IMEM OUT OF RANGE", "IMEMM OUT OF RANGE"};
    for (int i = 0; i < 2; ++i) {
      if (mm[i] >= 1 && mm[i] <= nvox) continue;
      for (int lun : {lungeo, lunout})
        rt::write(lun, "(A,I7,A,I7)", which[i], mm[i], " corresponding to region ", r,
                  " out of range !!!!");
      flabrt("VXLCHK", range_reason[i]);
    }
    const char* const where[2] = {" corresponding to 1st voxel address of region ",
                                  " corresponding to 2nd voxel address of region "};
    const char* const wrong_reason[2] = {" NR1ST ", " NR2ND "};
    for (int i = 0; i < 2; ++i) {
      const int found = region_of(mm[i]);
      if (found == r) continue;
      for (int lun : {lungeo, lunout})
        rt::write(lun, "(A,I7,A,I7)", " !!!! Region ", found, where[i], r, " wrong !!!!");
      flabrt("VXLCHK", wrong_reason[i]);
    }
  }
}

} // namespace voran
