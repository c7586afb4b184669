#include "geometry/debug_scan.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "geometry/body_tracer.hpp"
#include "geometry/external_hooks.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/lattices.hpp"
#include "geometry/names.hpp"
#include "geometry/point_location.hpp"
#include "geometry/voxel_tracking.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/comlat.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/gltloc.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

// Regions or lattice cells found to hold the point under test: each number once, with its name.
struct FoundList {
  static constexpr int kMax = 100;
  int n = 0;
  int num[kMax]{};
  rt::FixedString<8> name[kMax];
};

[[noreturn, gnu::cold]] void list_full(std::string_view list) {
  for (const int lu : {lunout, lunerr})
    rt::write(lu, "(A,A,A,I4,A)", " *** Qvzldb: the list of ", list, " found at one point (",
              FoundList::kMax, " entries) is full ***");
  rt::stop_error(" STOP:QVZLDB-FOUND-LIST-FULL");
}

// Adds region (or cell) `num` unless it is there already; the name is looked up only for a new
// entry.
void add_region(FoundList& l, int num, const PoolNames& rgnm) {
  for (int i = 0; i < l.n; ++i)
    if (l.num[i] == num) return;
  if (l.n >= FoundList::kMax) list_full("regions");
  l.num[l.n] = num;
  reg2nm(num, l.name[l.n], rgnm);
  ++l.n;
}

void add_cell(FoundList& l, int num, const PoolInts& irlt, const PoolNames& ltnm) {
  for (int i = 0; i < l.n; ++i)
    if (l.num[i] == num) return;
  if (l.n >= FoundList::kMax) list_full("lattice cells");
  l.num[l.n] = num;
  int irtlat = 0;
  lat2nm(num, l.name[l.n], irtlat, irlt, ltnm);
  ++l.n;
}

// How the report names the lattice cell the point was being tested in.
enum class Current { None, Number, NumberAndName };

std::string list_line(std::string_view head, const FoundList& l) {
  std::string s(head);
  for (int i = 0; i < l.n; ++i) {
    s += std::to_string(l.num[i]);
    s += ' ';
    s += l.name[i].view();
    s += ' ';
  }
  s += ") ****";
  return s;
}

// The kinds of geometry error, as the verdict of the scan counts them.
enum class Finding { NoRegion, Regions, Cells };

// The first errors of the scan, repeated in its verdict: the point and what holds it.
struct FirstErrors {
  static constexpr int kMax = 5;
  int n = 0;
  std::string line[kMax];
};
FirstErrors first_errors;

// Counts one error for the verdict and keeps the first few.
void tally(Finding kind, std::string_view condition, const FoundList* cells,
           const FoundList* regions) {
  Geodeb& g = geodeb;
  switch (kind) {
  case Finding::NoRegion: ++g.ndbnon; break;
  case Finding::Regions: ++g.ndbmul; break;
  case Finding::Cells: ++g.ndbcel; break;
  }
  if (first_errors.n >= FirstErrors::kMax) return;
  const Parem& pm = parem;
  std::string l =
      rt::format("(1X,'***   (',1P,E12.5,',',E12.5,',',E12.5,') ')", pm.xb(1), pm.xb(2), pm.xb(3));
  l += condition;
  const auto names = [&l](std::string_view what, const FoundList& f) {
    l += what;
    for (int i = 0; i < f.n; ++i) {
      l += i == 0 ? " " : ", ";
      l += std::to_string(f.num[i]) + ' ';
      std::string_view name = f.name[i].view();
      l += name.substr(0, name.find_last_not_of(' ') + 1);
    }
  };
  if (cells != nullptr) names(": cells", *cells);
  if (regions != nullptr) names(": regions", *regions);
  first_errors.line[first_errors.n++] = l;
}

// Reports one geometry error on the listing and on the error unit and counts it.
[[gnu::cold]] void report(Finding kind, std::string_view condition, const FoundList* cells,
                          const FoundList* regions, Current current, const PoolInts& irlt,
                          const PoolNames& ltnm, int& mxerlm) {
  --mxerlm;
  tally(kind, condition, cells, regions);
  const Parem& pm = parem;
  const int cell = comlat.irltgg;
  std::string cur;
  if (current == Current::Number) {
    cur = " **** ( Current cell: " + std::to_string(cell) + " ) ****";
  } else if (current == Current::NumberAndName) {
    rt::FixedString<8> name;
    int irtlat = 0;
    lat2nm(cell, name, irtlat, irlt, ltnm);
    cur = " **** ( Current cell: " + std::to_string(cell) + ' ' + std::string(name.view()) + ' ' +
          " ) ****";
  }
  for (const int lu : {lunout, lunerr}) {
    rt::write(lu, "(A)", "");
    rt::write(lu, "(A)", " **** Qvzldb: Geometry error found ****");
    rt::write(lu, "(A,1P,3(1X,E22.15),A)", " **** The point:", pm.xb(1), pm.xb(2), pm.xb(3),
              " ****");
    rt::write(lu, "(A,A,A)", " **** ", condition, " ****");
    if (cells != nullptr) rt::write(lu, "(A)", list_line(" **** (cells: ", *cells));
    if (regions != nullptr) rt::write(lu, "(A)", list_line(" **** (regions: ", *regions));
    if (current != Current::None) rt::write(lu, "(A)", cur);
  }
}

// Voxel geometries: the two box bodies of each voxel region are placed by the voxel tracker onto
// the voxels around the point (at distance `dist` along the traced ray) before the zones are
// tested; the scan uses none of the tracker's answers.
void start_voxel_tracker(double dist) {
  if (!vxlgcm.lvxlgm) return;
  vxlgcm.dstvxl = dist;
  int nrnw = 0, nbdnw = 0;
  setvxl(comlat.sb.data(), comlat.ub.data(), parem.ir, 0, nrnw, nbdnw);
}

// The verdict of the scan, on the listing and the standard output: how many points lie in no
// region and in more than one, the first of them with what holds them, and whether the run goes
// on.  A geometry with such points gives wrong results, so the run that goes on ends with an
// error status after its histories (geometry_scan_stop).
void scan_verdict(bool goes_on) {
  const Geodeb& g = geodeb;
  const int errors = g.ndbnon + g.ndbmul + g.ndbcel;
  for (const int lu : {lunout, iounit::lunstd}) {
    if (errors == 0) {
      rt::write(lu,
                "(/,1X,'*** Geometry debugging scan: ',I0,' points tested, each one in ',"
                "'exactly one region ***')",
                g.ndbpnt);
      continue;
    }
    rt::write(lu,
              "(/,1X,'*** Geometry debugging scan: ',I0,' points tested: ',I0,' in no ',"
              "'region, ',I0,' in more than one region',A,' ***')",
              g.ndbpnt, g.ndbnon, g.ndbmul,
              g.ndbcel == 0 ? std::string()
                            : ", " + std::to_string(g.ndbcel) +
                                  " in more than one lattice cell or in a cell and a region");
    rt::write(lu, "(1X,'*** the first ',I0,' of them (the listing reports each one):')",
              first_errors.n);
    for (int i = 0; i < first_errors.n; ++i) rt::write(lu, "(A)", first_errors.line[i]);
    if (goes_on)
      rt::write(lu, "(1X,'*** the run goes on, but a geometry where a point lies in no region',"
                    "' or in several gives wrong results: it will end with a non-zero exit ',"
                    "'status; correct the region expressions so that every point lies in ',"
                    "'exactly one region ***')");
  }
}

} // namespace

void geometry_scan_stop() {
  const Geodeb& g = geodeb;
  const int errors = g.ndbnon + g.ndbmul + g.ndbcel;
  if (errors == 0) return;
  for (const int lu : {lunout, lunerr, iounit::lunstd})
    rt::write(lu,
              "(/,1X,'*** The geometry debugging scan found ',I0,' points in no region',"
              "' and ',I0,' in more than one region',A,': the results of this run come',"
              "' from a wrong geometry ***')",
              g.ndbnon, g.ndbmul,
              g.ndbcel == 0 ? std::string()
                            : " (" + std::to_string(g.ndbcel) + " lattice-cell errors)");
  rt::stop_error("GEOMETRY ERRORS FOUND BY THE DEBUGGING SCAN");
}

void qvzldb(double x, double y, double z, const PoolInts& ma, const PoolDoubles& fpd,
            const PoolInts& locreg, const PoolInts& numbod, const PoolInts& iror,
            const PoolInts& irlt, const PoolNames& rgnm, const PoolNames& ltnm, int& mxerlm) {
  Parem& pm = parem;
  Comlat& cl = comlat;
  if (x == pm.xb(1) && y == pm.xb(2) && z == pm.xb(3)) return;

  // Along the main diagonal: no axis-parallel surface of the usual bodies is grazed.
  const double diag = 0.5773502691896257;
  for (int i = 1; i <= 3; ++i) pm.wb(i) = diag;
  kloop_advance();
  gltloc.kljump = 1;
  pm.xb(1) = cl.sb(1) = x;
  pm.xb(2) = cl.sb(2) = y;
  pm.xb(3) = cl.sb(3) = z;
  for (int i = 1; i <= 3; ++i) cl.ub(i) = pm.wb(i);
  pm.dist = 0;
  cl.irltgg = cl.irlttc = 0;
  FoundList nregfn, ncelfn, ncltfn;
  cmnear.ldnear = false;
  cmnear.dsnear = 0;
  start_voxel_tracker(0);

  const int numr = gomloc.numr;
  for (int pass = 0;; ++pass) {
    for (int zz = 1; zz <= numr; ++zz) {
      const int r = iror.get(zz);
      int c = iltcll(r);
      // Inside a cell's prototype a zone of a cell-hosting region means the point is in a
      // lattice cell a second time.
      const bool again = pass > 0 && c > 0;
      if (again) c = 0;
      if (!zone_holds_start(zz, ma, fpd, locreg, numbod, false)) continue;
      if (again) {
        add_cell(ncltfn, iltcll(r), irlt, ltnm);
      } else if (c > 0) {
        add_cell(ncelfn, c, irlt, ltnm);
      } else {
        add_region(nregfn, r, rgnm);
      }
    }

    if (pass == 0 && ncelfn.n > 0) {
      // Errors here are counted; the limit is compared after the cells have been tested.
      if (nregfn.n > 0) {
        report(Finding::Cells, "is contained in cell 0 and other cells", &ncelfn, &nregfn,
               Current::None, irlt, ltnm, mxerlm);
      } else if (ncelfn.n > 1) {
        report(Finding::Cells, "is contained in more than 1 cell", &ncelfn, nullptr, Current::None,
               irlt, ltnm, mxerlm);
      }
      nregfn.n = 0;
    } else {
      const Current cur = ncelfn.n > 0 ? Current::NumberAndName : Current::None;
      if (ncltfn.n >= 2) {
        report(Finding::Cells, "is again contained in cell(s)", &ncltfn, nullptr, Current::Number,
               irlt, ltnm, mxerlm);
      } else if (nregfn.n >= 2) {
        report(Finding::Regions, "is contained in more than 1 region", nullptr, &nregfn, cur, irlt,
               ltnm, mxerlm);
      } else if (nregfn.n == 0) {
        report(Finding::NoRegion, "is not contained in any region", nullptr, nullptr, cur, irlt,
               ltnm, mxerlm);
      }
      if (mxerlm < 1) {
        for (const int lu : {lunout, lunerr})
          rt::write(lu, "(A)", " *** Error limit reached: geometry debugging aborted ***");
        scan_verdict(false);
        rt::stop_error(" STOP:ERROR-LIMIT-IN-GEOMETRY-DEBUGGING");
      }
      if (pass >= ncelfn.n) return;
    }

    // Test the point again in the prototype of the next cell that holds it.
    cl.irltgg = ncelfn.num[pass];
    pm.ir = -1;
    lattic(pm.xb.data(), pm.wb.data(), pm.dist, cl.sb.data(), cl.ub.data(), pm.ir, cl.irltgg, irlt,
           0);
    kloop_advance();
    start_voxel_tracker(pm.dist);
  }
}

namespace {

// Interval of one axis of the scan box; the count becomes 0 (a single plane) when the range is
// negligible against the coordinates or no interval was asked for.
double axis_step(double lo, double hi, int& n) {
  const double step = n >= 1 ? (hi - lo) / n : 0.0;
  const double m = std::fmax(std::fabs(hi), std::fabs(lo));
  const double tol = m < 5e-16 ? 2.5e-31 : 5e-16 * m;
  if (n < 1 || tol >= std::fabs(hi - lo)) n = 0;
  return step;
}

// Small shift off the grid planes, so that the points do not sit exactly on the body surfaces
// that users like to put at round coordinates.  The axes take different shares of it: with one
// shift on all three, a grid point on a plane through the grid whose normal is perpendicular
// to (1, 1, 1), such as x = y or x = z through the origin, would stay on that plane, and a point
// on the boundary of two regions would be reported in both.  1, 1/sqrt(2) and 1/sqrt(3) are
// independent over the rationals, so the shift leaves every plane of rational slopes through a
// grid point.
double axis_offset(double step, double share) {
  const double e = 1e-4 * std::fabs(step);
  return share * (std::isnan(e) ? comeps.dsmstd : std::fmin(e, comeps.dsmstd));
}
constexpr double kShareX = 1.0;
constexpr double kShareY = 0.70710678118654752; // 1/sqrt(2)
constexpr double kShareZ = 0.57735026918962576; // 1/sqrt(3)

} // namespace

void geodbg(double xmn, double ymn, double zmn, double xmx, double ymx, double zmx, int nx, int ny,
            int nz, int mxerlm) {
  rt::write(lunout, "(A)", "");
  rt::write(lunout, "(A)", " **** Geometry debugging requested and activated ****");
  for (const double v : {xmn, ymn, zmn, xmx, ymx, zmx}) {
    if (std::isnan(v) || std::isinf(v)) {
      rt::write(lunout, "(A)", " *** Geodbg: a corner of the scan box is not a finite number ***");
      rt::stop_error(" STOP:GEODBG-SCAN-BOX-NOT-A-NUMBER");
    }
  }
  const double dx = axis_step(xmn, xmx, nx);
  const double dy = axis_step(ymn, ymx, ny);
  const double dz = axis_step(zmn, zmx, nz);
  rt::write(lunout, "(A,1P,E16.9,A,E16.9,A,E16.9)", "    from X=", xmn, " to X=", xmx,
            " in step dX=", dx);
  rt::write(lunout, "(A,1P,E16.9,A,E16.9,A,E16.9)", "    from Y=", ymn, " to Y=", ymx,
            " in step dY=", dy);
  rt::write(lunout, "(A,1P,E16.9,A,E16.9,A,E16.9)", "    from Z=", zmn, " to Z=", zmx,
            " in step dZ=", dz);

  Parem& pm = parem;
  Geodeb& g = geodeb;
  g.ndbpnt = g.ndbnon = g.ndbmul = g.ndbcel = 0;
  first_errors.n = 0;
  // The generations start again: the scan and what follows sweep no more.
  qvzagg_sweep_restart(std::numeric_limits<int>::max());
  pm.kloop = -999999999;
  pm.kmloop = 0;
  const double ex = axis_offset(dx, kShareX), ey = axis_offset(dy, kShareY),
               ez = axis_offset(dz, kShareZ);

  if (global.lflgeo) {
    const PoolInts ma = ma_view(), locreg = locreg_view(), numbod = numbod_view(),
                   iror = iror_view(), irlt = ltcell_view();
    const PoolDoubles fpd = fpd_view();
    const PoolNames rgnm = rgnm_view(), ltnm = ltcnam_view();
    for (int iz = 0; iz <= nz; ++iz)
      for (int iy = 0; iy <= ny; ++iy)
        for (int ix = 0; ix <= nx; ++ix) {
          ++g.ndbpnt;
          qvzldb(xmn + ix * dx + ex, ymn + iy * dy + ey, zmn + iz * dz + ez, ma, fpd, locreg,
                 numbod, iror, irlt, rgnm, ltnm, mxerlm);
        }
  } else {
    int irlttc = 0, irltnw = 0;
    for (int iz = 0; iz <= nz; ++iz)
      for (int iy = 0; iy <= ny; ++iy)
        for (int ix = 0; ix <= nx; ++ix)
          lkdbwr(xmn + ix * dx + ex, ymn + iy * dy + ey, zmn + iz * dz + ez, pm.wb.data(), pm.ir,
                 irlttc, pm.irnext, orgi.nmedg, irltnw);
  }

  pm.kloop = 0;
  pm.kmloop = 0;
  rt::write(lunout, "(A)", "");
  // An external geometry checks its points itself: the verdict covers the built-in one.
  if (global.lflgeo) scan_verdict(true);
}

} // namespace voran
