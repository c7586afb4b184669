// The field map of a geometry picture: region, material, lattice cell and the magnetic field
// projected on the picture axes at the points of a regular grid strictly inside the picture,
// appended to the picture file; the formatted file also lists the material and region names.
#include <string_view>

#include "geometry/names.hpp"
#include "geometry/plot_geometry.hpp"
#include "geometry/point_location.hpp"
#include "records/cmwydl.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/pgmaxs.hpp"
#include "records/qvzmat.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {

void plotfd() {
  using iounit::lunpgs;
  const Pgmaxs& p = pgmaxs;
  Pgmcur& pc = pgmcur;
  const Qvzmat& qm = qvzmat;
  const bool unf = pgmout.lpgunf;
  const int nx = plfdat.imxpfx, ny = plfdat.imxpfy;
  pc.epsx = 0.99999 * p.xaxlen * p.expanx / (nx + 1);
  pc.epsy = 0.99999 * p.yaxlen * p.expany / (ny + 1);
  const double fx = pc.epsx / p.expanx, fy = pc.epsy / p.expany;
  const double dxx = p.txx * fx, dxy = p.txy * fx, dxz = p.txz * fx;
  const double dyx = p.tyx * fy, dyy = p.tyy * fy, dyz = p.tyz * fy;

  if (unf) {
    rt::write_bin(lunpgs, -1, -1);
    rt::write_bin(lunpgs, nx, ny);
  } else {
    rt::write(lunpgs, "(A)", rt::FixedString<80>(" ***MATERIAL***FIELD***"));
    rt::write(lunpgs, "('#Grid: ',I5,1X,I5)", nx, ny);
  }

  rt::FixedString<8> regnam, matnam;
  for (int iy = 1; iy <= ny; ++iy) {
    for (int ix = 1; ix <= nx; ++ix) {
      const double x = p.x0pict + ix * dxx + iy * dyx;
      const double y = p.y0pict + ix * dxy + iy * dyy;
      const double z = p.z0pict + ix * dxz + iy * dyz;
      int nreg = 0, idisc = 0;
      georeg(x, y, z, nreg, idisc);
      int mat = 0, cell = 0;
      double bx = 0, by = 0, b = 0;
      regnam.blank();
      matnam.blank();
      if (idisc == 0 && nreg > 0 && nreg <= qm.nregs) {
        if (cmwydl.lmgfon(nreg, 1)) {
          double btx = 0, bty = 0, btz = 0;
          int jdisc = 0;
          magfld(x, y, z, btx, bty, btz, b, nreg, jdisc);
          if (b > 1e-10) {
            bx = b * (btx * p.txx + bty * p.txy + btz * p.txz);
            by = b * (btx * p.tyx + bty * p.tyy + btz * p.tyz);
          } else {
            bx = by = 0;
          }
        }
        cell = global.kflgeo % 1000 > 0 ? 0 : ltclcm.mlattc;
        mat = qm.medqvz(nreg, 1);
        int ierr = 0;
        geor2n(nreg, regnam, ierr);
        if (mat >= 1 && mat <= qm.nmat) matnam = chqvzm.matnam(mat);
      } else {
        // A grid point outside every region.
        nreg = 0;
      }
      if (unf) {
        rt::write_bin(lunpgs, nreg, mat, cell, static_cast<float>(bx), static_cast<float>(by),
                      static_cast<float>(b));
      } else {
        rt::write(lunpgs, "(3I5,3E12.5,1X,A8,1X,A8)", nreg, mat, cell, bx, by, b, regnam, matnam);
      }
    }
  }

  if (unf) return;
  rt::write(lunpgs, "(A)", " ***MATERIAL***NAMES***");
  for (int m = 1; m <= qm.nmat; ++m) rt::write(lunpgs, "(I7,1X,A8)", m, chqvzm.matnam(m));
  rt::write(lunpgs, "(A)", " ***REGION***NAMES***");
  for (int r = 1; r <= qm.nregs; ++r) {
    int ierr = 0;
    geor2n(r, regnam, ierr);
    rt::write(lunpgs, "(I7,1X,A8)", r, regnam);
  }
}

} // namespace voran
