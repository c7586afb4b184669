#include "geometry/point_location.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "geometry/body_tracer.hpp"
#include "geometry/external_hooks.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/lattices.hpp"
#include "geometry/voxel_tracking.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/comlat.hpp"
#include "records/comlio.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/gltloc.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/norlat.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/trackr.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {

void kloop_wrap() {
  Parem& pm = parem;
  qvzagg_sweep_restart(std::numeric_limits<int>::max());
  pm.kloop = -2000000000;
  pm.kmloop += pm.kmloop > 0 ? 2 : 1;
}

void geocrs(double txx, double tyy, double tzz) { lzcrst(txx, tyy, tzz); }

void lzcrst(double txx, double tyy, double tzz) {
  parem.wb(1) = txx;
  parem.wb(2) = tyy;
  parem.wb(3) = tzz;
}

namespace {

[[gnu::cold]] void dump_not_located(const PoolInts& ma, const PoolDoubles& fpd) {
  const Parem& pm = parem;
  const int lu = comlio.iout;
  rt::write(lu, "(A,I12,A)", "   **** KLOOP :  ", pm.kloop, " ****");
  rt::write(lu, "(' Ir=',I7,' Xb=',3E23.14)", pm.ir, pm.xb(1), pm.xb(2), pm.xb(3));
  rt::write(lu, "(/,' Wb=',3E23.14,' Dist=',E23.14)", pm.wb(1), pm.wb(2), pm.wb(3), pm.dist);
  rt::write(lu, "(A)", "MA  array");
  dump_ma_words(lu, ma);
  rt::write(lu, "(A)", "FPD array");
  dump_fpd_words(lu, fpd);
  rt::write(lu, "(A)", "0 !!! Exit being called from Qvzlkz !!!");
}

} // namespace

bool zone_holds_start(int z, const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
                      const PoolInts& numbod, bool lower_dsnear) {
  Parem& pm = parem;
  const int loc = locreg.get(z);
  const int n = numbod.get(z);
  for (int j = 0; j < n; ++j) {
    const int e = loc + 1 + 4 * j;
    const int nbo = ma.get(e);
    if (nbo == 0) continue;
    pm.nbo = nbo;
    qvzagg(ma.get(e + 1), ma, fpd);
    if (pm.nbo < 0) {
      if (pm.rin <= 0 && 0 < pm.rout) return false;
    } else if (pm.rin > 0 || pm.rout <= 0) {
      return false;
    }
    if (lower_dsnear && cmnear.bnnear < cmnear.dsnear) cmnear.dsnear = cmnear.bnnear;
  }
  return true;
}

void dump_ma_words(int lu, const PoolInts& ma) {
  qvzagg_flush_deferred();
  const long last_ma = std::min<long>(gomloc.ldata - 1, ma.size());
  int iv[7];
  for (long i = 1; i <= last_ma; i += 7) {
    const long j = std::min(i + 6, last_ma);
    const int n = static_cast<int>(j - i + 1);
    for (int k = 0; k < n; ++k) iv[k] = ma.get(i + k);
    const std::string fmt = "(I10,2X," + std::to_string(n) + "I12,2X,I10)";
    rt::write(lu, fmt, i, std::span<const int>(iv, n), j);
  }
}

void dump_fpd_words(int lu, const PoolDoubles& fpd) {
  qvzagg_flush_deferred();
  const long last_fpd = std::min<long>(gomloc.lfpd, fpd.size());
  double dv[5];
  for (long i = 1; i <= last_fpd; i += 5) {
    const long j = std::min(i + 4, last_fpd);
    const int n = static_cast<int>(j - i + 1);
    for (int k = 0; k < n; ++k) dv[k] = fpd.get(i + k);
    const std::string fmt = "(I10,2X," + std::to_string(n) + "E23.14,2X,I10)";
    rt::write(lu, fmt, i, std::span<const double>(dv, n), j);
  }
}

void qvzlkz(double x, double y, double z, const PoolInts& ma, const PoolDoubles& fpd,
            const PoolInts& locreg, const PoolInts& numbod, const PoolInts& iror,
            const PoolInts& nsor, const PoolInts& irlt) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  if (x == pm.xb(1) && y == pm.xb(2) && z == pm.xb(3) && pm.dist < 1e-30) return;

  kloop_advance();
  pm.xb(1) = cl.sb(1) = x;
  pm.xb(2) = cl.sb(2) = y;
  pm.xb(3) = cl.sb(3) = z;
  for (int i = 1; i <= 3; ++i) cl.ub(i) = pm.wb(i);
  pm.dist = 0;
  cl.irltgg = cl.irlttc = 0;
  bool lnewlt = false;
  const int numr = gomloc.numr;
  // Voxel check: before the first zone of a voxel region (or of the cage) is tested, the voxel
  // tracker places the box bodies on the voxel of the point and its nearest neighbour.  The cage
  // region is then skipped: the point lies in one of the boxes.
  bool voxel_armed = vxlgcm.lvxlgm;
  if (voxel_armed) vxlgcm.dstvxl = 0;
  const auto voxel_skip = [&](int z) {
    if (!voxel_armed) return false;
    const int r = iror.get(z);
    if (r < vxlgcm.nr0vxl) return false;
    voxel_armed = false;
    int nrnw = 0, nbdnw = 0;
    setvxl(cl.sb.data(), cl.ub.data(), pm.ir, 0, nrnw, nbdnw);
    return r == vxlgcm.nr0vxl;
  };

  for (;;) {
    cmnear.ldnear = true;
    cmnear.dsnear = pm.pinf;
    // Zones that earlier searches found, in the order they were found.
    int found = 0;
    int free_slot = 0;
    for (int k = 1; k <= numr; ++k) {
      const int zk = nsor.get(k);
      if (zk == 0) {
        free_slot = k;
        break;
      }
      if (lnewlt && iltcll(iror.get(zk)) > 0) continue;
      if (voxel_skip(zk)) continue;
      if (zone_holds_start(zk, ma, fpd, locreg, numbod, true)) {
        found = zk;
        break;
      }
    }
    // All zones.
    if (found == 0) {
      for (int zz = 1; zz <= numr; ++zz) {
        if (lnewlt && iltcll(iror.get(zz)) > 0) continue;
        if (voxel_skip(zz)) continue;
        if (zone_holds_start(zz, ma, fpd, locreg, numbod, true)) {
          found = zz;
          if (free_slot > 0) nsor.set(free_slot, zz);
          break;
        }
      }
    }
    if (found == 0) {
      if (geodeb.ljomes) dump_not_located(ma, fpd);
      pm.irnext = -3;
      orgi.nmedg = -1;
      return;
    }

    const int r = iror.get(found);
    const int c = iltcll(r);
    if (c <= 0 || lnewlt) {
      pm.irnext = pm.ir = orgi.nmedg = r;
      pm.irp = found;
      cl.irlttc = cl.irltnw = cl.irltgg;
      for (int i = 1; i <= 3; ++i) {
        norlat.xn(i) = cl.sb(i);
        norlat.wn(i) = cl.ub(i);
      }
      norlat.distn = pm.dist;
      norlat.irltno = cl.irltgg;
      norlat.irrnor = found;
      return;
    }
    // The region hosts lattice cell c: locate the point again in the cell's prototype.
    pm.ir = -1;
    cl.irltgg = c;
    lnewlt = true;
    lattic(pm.xb.data(), pm.wb.data(), pm.dist, cl.sb.data(), cl.ub.data(), pm.ir, cl.irltgg, irlt,
           -1);
    kloop_advance();
    voxel_armed = vxlgcm.lvxlgm;
  }
}

void georeg(double x, double y, double z, int& nreg, int& idisc) {
  Parem& pm = parem;
  idisc = 0;
  trackr.ihspnt = -1;
  double q[3] = {x, y, z};

  const auto locate = [&pm](const double* p) {
    if (global.lflgeo) {
      qvzlkz(p[0], p[1], p[2], ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(),
             nsor_view(), ltcell_view());
    } else {
      lkwr(p[0], p[1], p[2], pm.wb.data(), pm.ir, comlat.irlttc, pm.irnext, orgi.nmedg,
           comlat.irltnw);
    }
  };

  // A position that is not a number lies in no region; the searches must not compare it.
  const bool nan = std::isnan(x) || std::isnan(y) || std::isnan(z) || std::isnan(pm.wb(1)) ||
                   std::isnan(pm.wb(2)) || std::isnan(pm.wb(3));
  if (!nan) {
    locate(q);
    if (pm.irnext != -3) {
      georeg_state.nerr = 0;
      nreg = orgi.nmedg;
      ltclcm.mlattc = ltclcm.newlat = comlat.irltnw;
      if (comlat.irltnw < 0) flabrt("GEOREG", "NEGATIVE MLATTC");
      return;
    }
    ++georeg_state.nerr;
    if (georeg_state.nerr <= 1) {
      // One more try from a point displaced by a tiny isotropic step.
      const double diseps = std::max(2e-12 * (std::fabs(x) + std::fabs(y) + std::fabs(z)),
                                     1e-6 * comeps.dsmamx / 1e-4);
      if (geodeb.ljomes) {
        rt::write(iounit::lunerr, "(1X,A,3E17.9)", "Region of particle in position", x, y, z);
        rt::write(iounit::lunerr, "(1X,A,I2)",
                  "cannot be determined, error count: ", georeg_state.nerr);
        rt::write(iounit::lunerr, "(1X,A,A,E17.9,A)", "try again to establish the current region ",
                  " moving the particle of a", diseps, " long step");
      }
      double tx = 0, ty = 0, tz = 0;
      raco(tx, ty, tz);
      q[0] = x + diseps * tx;
      q[1] = y + diseps * ty;
      q[2] = z + diseps * tz;
      locate(q);
      if (pm.irnext >= -2) {
        if (geodeb.ljomes)
          rt::write(iounit::lunerr, "(1X,A,A,I5)",
                    "We succeeded in saving the particle: ", " current region is n. ", orgi.nmedg);
        nreg = orgi.nmedg;
        return;
      }
    }
  } else {
    ++georeg_state.nerr;
  }

  idisc = 1;
  // A source that keeps starting particles outside the geometry fails here again and again
  // without a success in between: the first failures of such a run of failures are listed,
  // then one line says that the rest are not.
  constexpr int kListedFailures = 100;
  if (geodeb.ljomes && georeg_state.nerr <= kListedFailures + 1) {
    for (const int lu : {iounit::lunout, iounit::lunerr}) {
      if (georeg_state.nerr > kListedFailures) {
        rt::write(lu, "(1X,A,I0,A)", "**** ", kListedFailures,
                  " particles in a row discarded outside the geometry; further ones are not"
                  " listed until a particle is located again ****");
        continue;
      }
      rt::write(lu, "(1X,A,E15.8,A,E15.8,A,E15.8)", "**** Particle in position X = ", q[0],
                ", Y = ", q[1], ", Z = ", q[2]);
      rt::write(lu, "(1X,A,F13.6,A)", "**** with energy ", trackr.etrack, " GeV, discarded ****");
    }
  }
}

} // namespace voran
