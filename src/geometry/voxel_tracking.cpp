#include "geometry/voxel_tracking.hpp"

#include <cmath>
#include <span>

#include "geometry/apply_transform.hpp"
#include "geometry/body_setting.hpp"
#include "records/blnkcm.hpp"
#include "records/vxlgcm.hpp"

namespace voran {

namespace {

// Index of a coordinate along one axis: voxel 1 starts at the cage corner; the layer just
// before the cage is 0.  Points beyond any sensible index give a value far outside.
int voxel_index(double p, double origin, double size) {
  const double h = (p - origin) / size;
  if (std::isnan(h) || !(std::fabs(h) < 1e9)) return -1000000;
  const int i = static_cast<int>(h); // truncated towards zero
  return h >= 0 ? i + 1 : i;
}

// Voxel region (1..nrvxlg) of voxel (ix, iy, iz) of the cage, or -1 when the voxel is outside
// the cage or its organ has no region.
int region_of(const Vxlgcm& v, int ix, int iy, int iz, int& m) {
  m = ((iz - 1) * v.nyvxlg + (iy - 1)) * v.nxvxlg + ix;
  if (ix < 1 || ix > v.nxvxlg || iy < 1 || iy > v.nyvxlg || iz < 1 || iz > v.nzvxlg) return -1;
  const int organ = blnkcm.hget(v.jvobgn + m);
  if (organ < 0 || organ > v.mxrvxl) return -1;
  const int r = blnkcm.hget(v.jvrbgn + organ);
  return r >= 1 && r <= v.nrvxlg ? r : -1;
}

// Places box `which` (1 or 2) of voxel region r on voxel (ix, iy, iz), number m.
void load(const Vxlgcm& v, int r, int which, int ix, int iy, int iz, int m) {
  const double x1 = v.x0vxlg + (ix - 1) * v.dxvxlg, x2 = v.x0vxlg + ix * v.dxvxlg;
  const double y1 = v.y0vxlg + (iy - 1) * v.dyvxlg, y2 = v.y0vxlg + iy * v.dyvxlg;
  const double z1 = v.z0vxlg + (iz - 1) * v.dzvxlg, z2 = v.z0vxlg + iz * v.dzvxlg;
  const double box[6] = {std::fmin(x1, x2), std::fmax(x1, x2), std::fmin(y1, y2),
                         std::fmax(y1, y2), std::fmin(z1, z2), std::fmax(z1, z2)};
  const int body = v.nb0vxl + (which == 1 ? 0 : v.nrvxlg) + r;
  rstbdy(body, 9, std::span<const double>(box, 6), 6);
  blnkcm.iset(v.kvrbgn + (which == 1 ? 0 : v.nrvxlg) + r, m);
}

// Box (1 or 2) of region r that holds voxel m, or 0.
int holder_of(const Vxlgcm& v, int r, int m) {
  if (blnkcm.iget(v.kvrbgn + r) == m) return 1;
  if (blnkcm.iget(v.kvrbgn + v.nrvxlg + r) == m) return 2;
  return 0;
}

} // namespace

void setvxl(const double* xstr, const double* ddir, int /*nreg*/, int nbody, int& nrnw,
            int& nbdnw) {
  const Vxlgcm& v = vxlgcm;
  // 1. The point and the direction in the cage frame.
  double p[3], u[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = ddir[i];
    p[i] = xstr[i] + v.dstvxl * ddir[i];
  }
  if (v.irtvxl > 0) {
    undotr(1, &p[0], &p[1], &p[2], v.irtvxl);
    undrto(1, &u[0], &u[1], &u[2], v.irtvxl);
  } else if (v.irtvxl < 0) {
    dotrsf(1, &p[0], &p[1], &p[2], -v.irtvxl);
    dortno(1, &u[0], &u[1], &u[2], -v.irtvxl);
  }

  // 2. The voxel of the point.
  const double origin[3] = {v.x0vxlg, v.y0vxlg, v.z0vxlg};
  const double size[3] = {v.dxvxlg, v.dyvxlg, v.dzvxlg};
  const int count[3] = {v.nxvxlg, v.nyvxlg, v.nzvxlg};
  int idx[3];
  for (int a = 0; a < 3; ++a) idx[a] = voxel_index(p[a], origin[a], size[a]);

  // 3. Inside the cage, in the layer around it, or farther out.
  int m = 0;
  const int r = region_of(v, idx[0], idx[1], idx[2], m);
  nrnw = -1;
  for (int a = 0; a < 3; ++a)
    if (idx[a] < 0 || idx[a] > count[a] + 1) {
      nrnw = nbdnw = -1000;
      return;
    }

  // 4. The nearest face closer than the threshold, and whether the direction heads for it.
  int nbr[3] = {idx[0], idx[1], idx[2]};
  bool heading = false;
  double t = (std::fabs(size[0]) + std::fabs(size[1]) + std::fabs(size[2])) / 300;
  for (int a = 0; a < 3; ++a) {
    const double s = std::fabs(u[a]) < 1e-10 ? 1e10 : 1 / std::fabs(u[a]);
    const bool up = size[a] > 0;
    const double upper = origin[a] + idx[a] * size[a];
    const double lower = origin[a] + (idx[a] - 1) * size[a];
    double d = (up ? upper - p[a] : p[a] - upper) * s;
    if (d < t) {
      t = d;
      nbr[0] = idx[0], nbr[1] = idx[1], nbr[2] = idx[2];
      nbr[a] = idx[a] + 1;
      heading = up ? u[a] > 0 : u[a] <= 0;
    }
    d = (up ? p[a] - lower : lower - p[a]) * s;
    if (d < t) {
      t = d;
      nbr[0] = idx[0], nbr[1] = idx[1], nbr[2] = idx[2];
      nbr[a] = idx[a] - 1;
      heading = up ? u[a] <= 0 : u[a] > 0;
    }
  }

  // 5. The neighbour voxel and its region.
  int n = 0;
  int rn = -1;
  if (nbr[0] == idx[0] && nbr[1] == idx[1] && nbr[2] == idx[2]) {
    nbdnw = -1;
  } else {
    rn = region_of(v, nbr[0], nbr[1], nbr[2], n);
  }

  // 6. The current voxel into one of its region's boxes.
  int holder = 0;
  if (r > 0) {
    holder = holder_of(v, r, m);
    if (holder == 0) {
      const int first = v.nb0vxl + r;
      if (rn == r)
        holder = blnkcm.iget(v.kvrbgn + r) == n || first == nbody ? 2 : 1;
      else
        holder = first == nbody ? 2 : 1;
      load(v, r, holder, idx[0], idx[1], idx[2], m);
    }
  }

  // 7. The neighbour voxel, never into the box that holds the current voxel.
  if (rn > 0) {
    nbdnw = holder_of(v, rn, n);
    if (nbdnw == 0) {
      if (rn == r)
        nbdnw = holder == 1 ? 2 : 1;
      else
        nbdnw = v.nb0vxl + rn == nbody ? 2 : 1;
      load(v, rn, nbdnw, nbr[0], nbr[1], nbr[2], n);
    }
  }

  // 8. The region to test first: the neighbour's when the direction heads across that face.
  if (heading) {
    if (rn > 0) {
      nrnw = v.nr0vxl + rn;
    } else if (r > 0) {
      nrnw = v.nr0vxl + r;
      nbdnw = holder;
    }
  } else if (r > 0) {
    nrnw = v.nr0vxl + r;
    nbdnw = holder;
  } else if (rn > 0) {
    nrnw = v.nr0vxl + rn;
  }
}

} // namespace voran
