#include "geometry/recovery.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/body_tracer.hpp"
#include "geometry/external_hooks.hpp"
#include "geometry/geometry_step.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/lattices.hpp"
#include "geometry/point_location.hpp"
#include "geometry/voxel_tracking.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmmdnr.hpp"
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
#include "records/mulbou.hpp"
#include "records/norlat.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/trackr.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {

namespace {

// Zone test with margin e from the search position dist along (sb, ub): a body taken inside
// must hold the point e beyond dist, a body taken outside must not; a reference 0 sets no
// condition.  The bodies that do not exclude the zone lower dsnear to their nearest surface.
bool zone_holds(int z, double e, const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
                const PoolInts& numbod) {
  Parem& pm = parem;
  const int loc = locreg.get(z);
  const int n = numbod.get(z);
  for (int j = 0; j < n; ++j) {
    const int entry = loc + 1 + 4 * j;
    const int nbo = ma.get(entry);
    pm.nbo = pm.mbo = nbo;
    if (nbo == 0) continue;
    qvzagg(ma.get(entry + 1), ma, fpd);
    const double a = pm.rin - pm.dist;
    const double b = pm.rout - pm.dist;
    if (pm.nbo > 0) {
      if (a > e || b <= e) return false;
    } else if (a <= e && b > e) {
      return false;
    }
    if (cmnear.bnnear < cmnear.dsnear) cmnear.dsnear = cmnear.bnnear;
  }
  return true;
}

[[gnu::cold]] void dump_lost(const char* who, int index_width, const PoolInts& ma,
                             const PoolDoubles& fpd) {
  const Parem& pm = parem;
  const int lu = comlio.iout;
  rt::write_l(lu, "   **** KLOOP : ", pm.kloop, " ****");
  rt::write(lu, "(1X,'Ir=',I7,1X,'Xb=',1P,3D21.14/)", pm.ir, pm.xb(1), pm.xb(2), pm.xb(3));
  rt::write(lu, "(12X,'Wb=',1P,3D21.14,1X,'Dist=',D21.14)", pm.wb(1), pm.wb(2), pm.wb(3), pm.dist);
  rt::write(lu, "(//35X,'MA  array'//)");
  const long last_ma = std::min<long>(gomloc.ldata, ma.size());
  for (long i = 1; i <= last_ma; i += 7) {
    int iv[7];
    for (int k = 0; k < 7; ++k) iv[k] = i + k <= last_ma ? ma.get(i + k) : 0;
    rt::write(lu, "(I10,7I9,I10)", static_cast<int>(i), std::span<const int>(iv, 7),
              static_cast<int>(i + 6));
  }
  rt::write(lu, "(//35X,'FPD array'//)");
  long last_fpd = 24;
  if (gomloc.numb > 0) last_fpd += ma.get(8L * gomloc.numb);
  last_fpd = std::min<long>(last_fpd, gomloc.lfpd > 0 ? gomloc.lfpd : last_fpd);
  for (long i = 1; i <= last_fpd; i += 5) {
    double dv[5];
    for (int k = 0; k < 5; ++k) dv[k] = i + k <= last_fpd ? fpd.get(i + k) : 0;
    if (index_width == 8) {
      rt::write(lu, "(I8,1P,5D22.14,I8)", static_cast<int>(i), std::span<const double>(dv, 5),
                static_cast<int>(i + 4));
    } else {
      rt::write(lu, "(I10,1P,5D22.14,I10)", static_cast<int>(i), std::span<const double>(dv, 5),
                static_cast<int>(i + 4));
    }
  }
  rt::write(lu, "(A,A,A)", "0 !!! Exit being called from ", who, " !!!");
}

// Maps the ray into the prototype of lattice cell c of the region just found.
void descend_into_cell(int c, const PoolInts& irlt) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  cl.irltgg = c;
  pm.ir = -1;
  lattic(pm.xb.data(), pm.wb.data(), pm.dist, cl.sb.data(), cl.ub.data(), pm.ir, cl.irltgg, irlt,
         -1);
  kloop_advance();
}

} // namespace

void qvzlfx(double x, double y, double z, const PoolInts& ma, const PoolDoubles& fpd,
            const PoolInts& locreg, const PoolInts& numbod, const PoolInts& iror,
            const PoolInts& nsor, const PoolInts& irlt) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  kloop_advance();
  // The ray starts 10 cm behind the point, so that the zone test looks a margin past it.
  pm.dist = 10;
  const double p[3] = {x, y, z};
  for (int i = 1; i <= 3; ++i) {
    pm.xb(i) = cl.sb(i) = p[i - 1] - 10 * pm.wb(i);
    cl.ub(i) = pm.wb(i);
  }
  cl.irltgg = 0;
  bool in_cell = false;
  bool own_holds = false;
  // Voxel check: before the first zone of a voxel region (or of the cage) is tested, the voxel
  // tracker places the box bodies on the voxel of the point itself (10 cm along the ray).
  bool voxel_armed = vxlgcm.lvxlgm;
  if (voxel_armed) vxlgcm.dstvxl = 10;
  const auto voxel_check = [&](int r) {
    if (!voxel_armed || r < vxlgcm.nr0vxl) return;
    voxel_armed = false;
    int nrnw = 0, nbdnw = 0;
    setvxl(cl.sb.data(), cl.ub.data(), r, 0, nrnw, nbdnw);
  };
  const double e = mulbou.dsmall;
  const int numr = gomloc.numr;
  int found = 0;
  for (;;) {
    cmnear.ldnear = true;
    cmnear.dsnear = pm.pinf;
    found = 0;
    // Phase 1: the zones earlier searches found, in that order.
    for (int k = 1; k <= numr; ++k) {
      const int zk = nsor.get(k);
      if (zk == 0) break;
      const int r = iror.get(zk);
      if (in_cell && iltcll(r) > 0) continue;
      if (r == pm.ir && cl.irltgg == cl.irlttc) continue;
      voxel_check(r);
      if (zone_holds(zk, e, ma, fpd, locreg, numbod)) {
        found = zk;
        break;
      }
    }
    // Phase 2: all zones.
    if (found == 0) {
      for (int zz = 1; zz <= numr; ++zz) {
        const int r = iror.get(zz);
        if (in_cell && iltcll(r) > 0) continue;
        voxel_check(r);
        if (!zone_holds(zz, e, ma, fpd, locreg, numbod)) continue;
        if (iltcll(r) <= 0 && r == pm.ir && cl.irltgg == cl.irlttc) {
          own_holds = true;
          continue;
        }
        found = zz;
        break;
      }
    }
    if (found == 0) {
      if (geodeb.ljomes && !own_holds) dump_lost("Qvzlfx", 8, ma, fpd);
      pm.irnext = -3;
      orgi.nmedg = -1;
      return;
    }
    const int c = iltcll(iror.get(found));
    if (c <= 0 || in_cell) break;
    in_cell = true;
    descend_into_cell(c, irlt);
    voxel_armed = vxlgcm.lvxlgm;
  }

  // The body surface of the zone nearest to the point.
  const int r = iror.get(found);
  voxel_check(r);
  norlat.irrnor = 0;
  double d = pm.pinf;
  const int loc = locreg.get(found);
  const int n = numbod.get(found);
  for (int j = 0; j < n; ++j) {
    const int entry = loc + 1 + 4 * j;
    const int nbo = ma.get(entry);
    if (nbo == 0) continue;
    pm.nbo = pm.mbo = nbo;
    qvzagg(ma.get(entry + 1), ma, fpd);
    const double a = pm.rin - pm.dist;
    const double b = pm.rout - pm.dist;
    if (a >= -pm.dist && std::fabs(a) < d) {
      d = std::fabs(a);
      pm.nasc = std::abs(nbo);
      pm.lsurf = pm.lri;
      norlat.irrnor = found;
    }
    if (b >= -pm.dist && std::fabs(b) < d) {
      d = std::fabs(b);
      pm.nasc = std::abs(nbo);
      pm.lsurf = pm.lro;
      norlat.irrnor = found;
    }
  }
  pm.dist = 0;
  pm.xb(1) = x;
  pm.xb(2) = y;
  pm.xb(3) = z;
  kloop_advance();
  pm.irnext = pm.ir = orgi.nmedg = r;
  pm.irp = found;
  cl.irltnw = cl.irlttc = cl.irltgg;
}

void qvzlmg(double x, double y, double z, const PoolInts& ma, const PoolDoubles& fpd,
            const PoolInts& locreg, const PoolInts& numbod, const PoolInts& iror,
            const PoolInts& ir1, const PoolInts& ir2, const PoolInts& irlt) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  if (x == pm.xb(1) && y == pm.xb(2) && z == pm.xb(3) && pm.dist < 1e-30) return;
  kloop_advance();
  pm.xb(1) = x;
  pm.xb(2) = y;
  pm.xb(3) = z;
  pm.dist = 0;
  if (const int own = iltcll(pm.ir); own > 0) {
    rt::write_l(comlio.iout, " *** Qvzlmg: Irltgg, Irlttc, Ir, Ilthlp", cl.irltgg, cl.irlttc, pm.ir,
                own);
    rt::stop_error("QVZLMG");
  }
  if (cl.irlttc > 0) {
    lattic(pm.xb.data(), pm.wb.data(), pm.dist, cl.sb.data(), cl.ub.data(), pm.ir, cl.irlttc, irlt,
           0);
  } else {
    for (int i = 1; i <= 3; ++i) {
      cl.sb(i) = pm.xb(i);
      cl.ub(i) = pm.wb(i);
    }
  }
  bool in_cell = false;
  cmnear.ldnear = true;
  cmnear.dsnear = pm.pinf;
  const int numr = gomloc.numr;
  const auto test = [&](int zz) { return zone_holds(zz, 0.0, ma, fpd, locreg, numbod); };
  const auto skipped = [&](int zz) { return in_cell && iltcll(iror.get(zz)) > 0; };
  // Voxel check: before the first zone of a voxel region (or of the cage) is tested, the voxel
  // tracker places the box bodies on the voxel of the point and its nearest neighbour.
  bool voxel_armed = vxlgcm.lvxlgm;
  if (voxel_armed) vxlgcm.dstvxl = pm.dist;
  const auto voxel_check = [&](int r) {
    if (!voxel_armed || r < vxlgcm.nr0vxl) return;
    voxel_armed = false;
    int nrnw = 0, nbdnw = 0;
    setvxl(cl.sb.data(), cl.ub.data(), r, 0, nrnw, nbdnw);
  };
  // The same check in the neighbour and all-zone scans, when zone zz or the old region lies in
  // the voxel part: the zone of the box holding the point's voxel, to be tested before zz (0:
  // none).
  const auto voxel_zone = [&](int zz) {
    if (!voxel_armed) return 0;
    const int r = iror.get(zz);
    if (r < vxlgcm.nr0vxl && pm.ir < vxlgcm.nr0vxl) return 0;
    voxel_armed = false;
    int v = 0, h = 0;
    setvxl(cl.sb.data(), cl.ub.data(), r, 0, v, h);
    if (v <= vxlgcm.nr0vxl || v > gomloc.irtru || (h != 1 && h != 2)) return 0;
    return ir1.get(v) + h - 1;
  };
  // Tests the voxel zone first when there is one, then zone zz itself.
  const auto test_with_voxel = [&](int zz) {
    if (const int vz = voxel_zone(zz); vz > 0) {
      cmnear.dsnear = pm.pinf;
      if (test(vz)) return vz;
    }
    cmnear.dsnear = pm.pinf;
    return test(zz) ? zz : 0;
  };

  int found = 0;
  int j1 = 0, j2 = -1;
  const bool old_zone = pm.irp > 0 && iror.get(pm.irp) == pm.ir && cl.irltgg == cl.irlttc;
  if (old_zone) voxel_check(pm.ir);
  if (old_zone && test(pm.irp)) {
    // Still in the old zone.
    found = pm.irp;
  } else {
    cl.irltgg = cl.irlttc;
    // The other zones of the old region.
    j1 = ir1.get(pm.ir);
    j2 = ir2.get(pm.ir);
    if (j1 == pm.irp) ++j1;
    voxel_check(pm.ir);
    for (int zz = j1; zz <= j2; ++zz) {
      cmnear.dsnear = pm.pinf;
      if (test(zz)) {
        found = zz;
        break;
      }
    }
    if (found == 0 && cl.irltgg > 0) {
      // The old lattice cell: is the point still inside the cell, in the real frame?
      double sb0[3], ub0[3];
      for (int i = 1; i <= 3; ++i) {
        sb0[i - 1] = cl.sb(i);
        ub0[i - 1] = cl.ub(i);
        cl.sb(i) = pm.xb(i);
        cl.ub(i) = pm.wb(i);
      }
      kloop_advance();
      const int h = irlt.get(cl.irltgg - gltloc.kltcl0 + 1);
      bool still = false;
      const double dsn = cmnear.dsnear;
      for (int zz = ir1.get(h); zz <= ir2.get(h) && !still; ++zz) still = test(zz);
      cmnear.dsnear = dsn;
      if (still) {
        // Make the traces along the mapped ray current again; the next advance skips the
        // generation used in the real frame.
        for (int i = 1; i <= 3; ++i) {
          cl.sb(i) = sb0[i - 1];
          cl.ub(i) = ub0[i - 1];
        }
        pm.kloop -= gltloc.kljump;
        gltloc.kljump += 1;
        qvzagg_sweep_kloop_back();
        in_cell = true;
        j1 = ir1.get(pm.ir);
        j2 = ir2.get(pm.ir);
      } else {
        cl.irltgg = 0;
        voxel_armed = vxlgcm.lvxlgm;
        j1 = j2 = ir1.get(h);
      }
    } else if (found == 0) {
      j1 = ir1.get(pm.ir);
      j2 = ir2.get(pm.ir);
    }
  }
  for (;;) {
    // Zones learned beyond the bodies of zones j1..j2.
    for (int wz = j1; wz <= j2 && found == 0; ++wz) {
      const int loc = locreg.get(wz);
      const int n = numbod.get(wz);
      for (int j = 0; j < n && found == 0; ++j) {
        int node = ma.get(loc + 1 + 4 * j + 2);
        int next = ma.get(loc + 1 + 4 * j + 3);
        for (int guard = 0; node > 0 && guard <= gomloc.ltma; ++guard) {
          if (!skipped(node)) {
            found = test_with_voxel(node);
            if (found > 0) break;
          }
          if (next <= 0) break;
          node = ma.get(next);
          next = ma.get(next + 1);
        }
      }
    }
    // All zones.
    for (int zz = 1; zz <= numr && found == 0; ++zz) {
      if (skipped(zz)) continue;
      found = test_with_voxel(zz);
    }
    if (found == 0) {
      if (geodeb.ljomes) dump_lost("Qvzlmg", 10, ma, fpd);
      pm.irnext = -3;
      orgi.nmedg = -1;
      return;
    }
    const int r = iror.get(found);
    const int c = iltcll(r);
    if (c <= 0 || in_cell) {
      pm.irnext = pm.ir = orgi.nmedg = r;
      pm.irp = found;
      cl.irltnw = cl.irlttc = cl.irltgg;
      return;
    }
    // The region hosts a lattice cell: go on among the zones of the cell's prototype.
    in_cell = true;
    descend_into_cell(c, irlt);
    voxel_armed = vxlgcm.lvxlgm;
    pm.ir = r;
    j1 = ir1.get(r);
    j2 = ir2.get(r);
    found = 0;
  }
}

namespace {

// Locals of one recovery, saved right after the failed tracer call and after the probes.
struct Saved {
  int lsusav = 0;    // lsurf of the failed call
  double disave = 0; // dist of the failed call
  double epscur = 0; // smallest probe length
};

// Probe length: a small multiple of the accuracy parameter, at least a few units of the last
// place of the coordinates, and a small fraction of the step.
double probe_length(double epscur, double ustep) {
  const Parem& pm = parem;
  const double lim =
      std::max(epscur, 8e-12 * (std::fabs(pm.xb(1)) + std::fabs(pm.xb(2)) + std::fabs(pm.xb(3))));
  return std::min(lim, 0.01 * ustep + 0.19 * std::min(epscur, ustep));
}

// Probe of length diseps along the direction before the last deflection, from the ray start, in
// the caller's region and cell.  The ray keeps the particle's direction afterwards.
void old_direction_probe(double x, double y, double z, double u, double v, double w, int nnreg,
                         double diseps) {
  Parem& pm = parem;
  Mulbou& mb = mulbou;
  pm.ir = nnreg;
  comlat.irlttc = ltclcm.mlattc;
  mb.multtc(mb.nulttc) = ltclcm.mlattc;
  pm.wb(1) = mb.uold;
  pm.wb(2) = mb.vold;
  pm.wb(3) = mb.wold;
  pm.dist = 0;
  orgi.dist0 = diseps;
  pm.nasc = -1;
  geofar_trace(x, y, z, diseps);
  pm.wb(1) = u;
  pm.wb(2) = v;
  pm.wb(3) = w;
}

// A tenth of the successful old-direction probe (bounded by the sense point).
double tenth_of_probe(double s) {
  return mulbou.lsense ? std::min(0.1 * mulbou.tsense, 0.1 * s) : 0.1 * s;
}

[[gnu::cold]] void trouble_report(double x, double y, double z, double u, double v, double w,
                                  int nnreg, double ustep, int nfrom) {
  const int lu = iounit::lunerr;
  const Mulbou& mb = mulbou;
  const GeofarState& st = geofar_state;
  rt::write(lu, "(1X,A,1X,A,I5,A,I5,A,1P,3E17.9)", "Geofar:", "Particle in region ", nnreg,
            " (cell #", ltclcm.mlattc, ") in position", x, y, z);
  rt::write(lu, "(A,1P,E17.9,A)", " is now causing trouble, requesting a step of", ustep, " cm");
  rt::write(lu, "(A,1P,3E17.9,A,I2)", " to direction", u, v, w, ", error count: ", st.ierrcn);
  rt::write(lu, "(A,1P,E17.9,A,E17.9,A)", " R2:", std::sqrt(x * x + y * y),
            " R3:", std::sqrt(x * x + y * y + z * z), " cm");
  rt::write(lu, "(A,1P,E17.9,A,E17.9,A)", " X*U   (2D):", x * u + y * v,
            " X*U   (3D):", x * u + y * v + z * w, " cm");
  rt::write(lu, "(A,1P,E17.9,A,E17.9,A)", " X*UOLD(2D):", x * mb.uold + y * mb.vold,
            " X*UOLD(3D):", x * mb.uold + y * mb.vold + z * mb.wold, " cm");
  rt::write(lu, "(A,I10,A,I6,A,I6,A,I3,A,I5)", " Kloop: ", parem.kloop, ", Irsave: ", st.irsave,
            ", Irsav2: ", st.irsav2, ", error code: ", parem.irnext, " Nfrom: ", nfrom);
  rt::write(lu, "(A,1P,3E17.9,A,4L3)", " old direction", mb.uold, mb.vold, mb.wold,
            ", lagain, lstnew, lsense, lsnsct", mb.lagain, mb.lstnew, mb.lsense, mb.lsnsct);
  rt::write(lu, "(A,I5,A,1P,E17.9,A,I5)", " Particle index", trackr.jtrack, " total energy ",
            trackr.etrack, " GeV  Nsurf", st.nsurf0);
}

[[gnu::cold]] void report_saved() {
  rt::write(iounit::lunerr, "(1X,A,A,I5,A,I5,A)",
            "We succeeded in saving the particle: ", " current region is n. ", orgi.nmedg,
            " (cell #", comlat.irltnw, ")");
}

} // namespace

GeofarResume geofar_recover(double x, double y, double z, double u, double v, double w, int nnreg,
                            double& ustep, int& idisc, int& newreg, int& nsurf, int nfrom) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  Ltclcm& lt = ltclcm;
  Mulbou& mb = mulbou;
  GeofarState& st = geofar_state;
  Saved sv;
  if (pm.nasc > 0) st.nasave = pm.nasc;
  sv.lsusav = pm.lsurf;
  sv.disave = pm.dist;
  sv.epscur = 1e-4 * comeps.dsmamx;

  // Puts the tracer's boundary state of the failed call back and finishes with step s.
  const auto restore_and_set_step = [&](double& ust) {
    pm.nasc = st.nasave;
    pm.lsurf = -sv.lsusav;
    pm.dist = sv.disave;
    ust = st.s;
    cmnear.dsnear = 0;
    nsurf = 0;
  };

  bool search = st.iswap > 5 || pm.irnext < -32;
  if (!search && mb.llda) {
    // Along the direction before the last deflection the particle may still be inside.
    old_direction_probe(x, y, z, u, v, w, nnreg, probe_length(sv.epscur, ustep));
    if (pm.irnext >= -2) {
      mb.lartef = true;
      st.irsave = nnreg;
      st.mlsave = lt.mlattc;
      pm.irnext = nnreg;
      st.s = tenth_of_probe(st.s);
      restore_and_set_step(ustep);
      newreg = nnreg;
      lt.newlat = lt.mlattc = cl.irltnw;
      return GeofarResume::kInsideStep;
    }
  }
  if (!search) {
    // Region swap: the particle may still be where the last successful step started or ended.
    const bool a_is_c = st.irsave == nnreg && st.mlsave == lt.mlattc;
    int swap_cell = -1;
    if (!a_is_c && st.irsave > 0 && st.mlsave >= 0) {
      pm.ir = st.irsave;
      swap_cell = st.mlsave;
    } else if ((st.irsav2 != st.irsave || st.mlsav2 != lt.mlattc) && st.irsav2 > 0 &&
               st.mlsav2 >= 0) {
      pm.ir = st.irsav2;
      swap_cell = st.mlsav2;
    }
    if (swap_cell < 0) {
      st.s = 0;
      st.irsav2 = st.irsave;
      st.mlsav2 = st.mlsave;
      st.irsave = nnreg;
      st.mlsave = lt.mlattc;
      search = true;
    } else {
      cl.irlttc = swap_cell;
      mb.multtc(mb.nulttc) = swap_cell;
      ++st.iswap;
    }
  }
  if (!search) {
    // Short probe from the swapped region along the particle's direction.
    const double diseps = probe_length(sv.epscur, ustep);
    if (nsurf != 0) {
      nsurf = 0;
      pm.dist = 0;
      sv.disave = 0;
      restart_ray(pm, x, y, z, u, v, w);
    }
    orgi.dist0 = diseps + pm.dist;
    pm.nasc = -1;
    geofar_trace(x, y, z, diseps);
    const int irrsav = pm.ir, mllsav = cl.irlttc;
    const int irpsav = pm.irnext, mlnsav = cl.irltnw;
    if (pm.irnext < -2) {
      search = true;
    } else if (st.s < 0.999999999999999 * diseps) {
      // A boundary within the probe.
      st.irsav2 = irrsav;
      st.mlsav2 = mllsav;
      st.irsave = nnreg;
      st.mlsave = lt.mlattc;
      if (pm.irnext != nnreg) {
        st.nasave = pm.nasc;
        sv.lsusav = -pm.lsurf;
        sv.disave = pm.dist;
      }
      restore_and_set_step(ustep);
      return GeofarResume::kRegionKnown;
    } else {
      // The probe stayed inside the swapped region for its whole length.
      bool old_ok = false;
      if (geofar_material(nnreg) != 2 && (nfrom == 4999 || nfrom == 5001 || nfrom == 21) &&
          mb.llda) {
        old_direction_probe(x, y, z, u, v, w, nnreg, diseps);
        if (pm.irnext >= -2) {
          old_ok = true;
          mb.lartef = true;
          pm.irnext = nnreg;
          st.s = tenth_of_probe(st.s);
        } else {
          pm.ir = irrsav;
          cl.irlttc = mllsav;
          pm.irnext = irpsav;
          cl.irltnw = mlnsav;
        }
      }
      if (!old_ok) {
        st.s = 0;
        st.irsav2 = irrsav;
        st.mlsav2 = mllsav;
        st.irsave = nnreg;
        st.mlsave = lt.mlattc;
      }
      // Memory check.
      if ((st.irsave == st.irsav2 && st.mlsave == st.mlsav2) || st.irsav2 == 0 || st.mlsav2 < 0) {
        if (st.irsave == nnreg && st.mlsave == lt.mlattc) {
          st.irsav2 = irrsav;
          st.mlsav2 = mllsav;
        } else {
          st.irsav2 = nnreg;
          st.mlsav2 = lt.mlattc;
        }
      }
      restore_and_set_step(ustep);
      return GeofarResume::kRegionKnown;
    }
  }

  // Point search.
  if (geodeb.ljomes) trouble_report(x, y, z, u, v, w, nnreg, ustep, nfrom);
  ++st.ierrcn;
  ++st.istop;
  const double searches = std::fabs(static_cast<double>(pm.kloop)) + 2e9 * pm.kmloop;
  const double limit = searches < 10000 ? 100 : searches / 100;
  if (st.istop > limit) flabrt("GEOFAR", " TOO MANY ERRORS IN GEOMETRY: STOP");
  if (nsurf != 0) {
    nsurf = 0;
    pm.dist = 0;
    sv.disave = 0;
    restart_ray(pm, x, y, z, u, v, w);
  }
  if (st.ierrcn <= 5) {
    // Where the particle stands, skipping the region it claims.
    pm.ir = nnreg;
    cl.irlttc = lt.mlattc;
    orgi.nmedg = -1;
    geofar_search_point(x, y, z);
    if (orgi.nmedg != -1 && (orgi.nmedg != nnreg || cl.irltnw != lt.mlattc)) {
      if (geodeb.ljomes) report_saved();
      st.irsave = orgi.nmedg;
      st.mlsave = cl.irltnw;
      newreg = orgi.nmedg;
      lt.newlat = lt.mltsen = lt.mltsm1 = lt.mlatm1 = cl.irltnw;
      ustep = 0;
      if (pm.nasc < 0) {
        pm.nasc = st.nasave;
        pm.lsurf = sv.lsusav;
      }
      pm.dist = 0;
      cmmdnr.ddnear = 0;
      nsurf = 0;
      if (geofar_material(orgi.nmedg) == 1) idisc = -1;
      return GeofarResume::kDone;
    }
  }
  // Push the particle a little along its direction and search there.
  const double diseps =
      std::max(1e-4 * comeps.dsmamx,
               8e-12 * (std::fabs(pm.xb(1)) + std::fabs(pm.xb(2)) + std::fabs(pm.xb(3))));
  ustep = std::min(diseps, 0.2 * ustep);
  if (geodeb.ljomes)
    rt::write(iounit::lunerr, "(1X,A,A,1P,E17.9,A)", "Try again to establish the current region ",
              " moving the particle of a", ustep, " long step");
  pm.ir = -1;
  cl.irlttc = -1;
  orgi.nmedg = -1;
  geofar_search_point(x + ustep * u, y + ustep * v, z + ustep * w);
  nsurf = 0;
  if (orgi.nmedg == -1) {
    idisc = 1;
    if (geodeb.ljomes) {
      rt::write(iounit::lunout, "(1X,A)", "Particle discarded because inside no known region.");
      rt::write(iounit::lunerr, "(1X,A)", "Particle discarded because inside no known region.");
    }
    return GeofarResume::kDone;
  }
  mb.lnorml = false;
  if (geodeb.ljomes) report_saved();
  st.irsave = orgi.nmedg;
  st.mlsave = cl.irltnw;
  newreg = orgi.nmedg;
  lt.newlat = cl.irltnw;
  cmmdnr.ddnear = 0;
  if (geofar_material(orgi.nmedg) == 1) idisc = -1;
  if (pm.nasc <= 0) {
    pm.nasc = st.nasave;
    pm.lsurf = sv.lsusav;
  }
  pm.dist = 0;
  return GeofarResume::kDone;
}

void geofar_search_point(double x, double y, double z) {
  Parem& pm = parem;
  if (global.lflgeo) {
    qvzlfx(x, y, z, ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), nsor_view(),
           ltcell_view());
  } else {
    lkfxwr(x, y, z, pm.wb.data(), pm.ir, comlat.irlttc, pm.irnext, orgi.nmedg, comlat.irltnw);
  }
}

} // namespace voran
