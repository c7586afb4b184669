// Scan passes of a geometry picture: the crossings of every scan line with the region
// boundaries, chained into worms from line to line and frozen to cold storage (unit 3).
#include <cmath>
#include <span>
#include <string_view>

#include "geometry/geometry_step.hpp"
#include "geometry/plot_geometry.hpp"
#include "geometry/point_location.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/geodeb.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/orgi.hpp"
#include "records/pgmaxs.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunpgo;
using iounit::lunscr;
using iounit::lunstd;

// Caller code of the geometry step for the picture scan.
constexpr int kPlotCaller = 999999;
// Geometry steps along one scan line between two counted boundaries before the line is taken
// for a geometry that does not let the step advance.
constexpr long kMaxSteps = 10000000;

// Gives a scan line up where it left every region (message on standard output and the
// picture's listing).
void give_up_line(double x, double y, double z) {
  constexpr std::string_view fmt =
      "(' Scan line given up outside every region at XP=',E14.5,', YP=',E14.5,', ZP=',E14.5)";
  rt::write(lunstd, fmt, x, y, z);
  if (pgmout.lpgprn) rt::write(lunpgo, fmt, x, y, z);
}

// Appends point v to the worm of hole h.
void add_point(const PlotArrays& a, int h, double v) {
  const int l = a.lhole.get(h) + 1;
  if (l > a.lwmhol) flabrt("PGMSCN", "WORM HOLE WMHOLE FULL");
  a.lhole.set(h, l);
  a.set_wmhole(l, h, static_cast<float>(v));
}

// Moves the worm of hole h, whose last scan line is t, to cold storage.
void freeze(const PlotArrays& a, int h, int t, std::string_view context) {
  Pgmcst& cs = pgmcst;
  if (cs.nfrzr + 1 > a.nfreez) {
    const std::string msg = std::string("Cold storage dimensions exceeded") += context;
    rt::write_l(lunstd, msg);
    if (pgmout.lpgprn) rt::write_l(lunpgo, msg);
    rt::stop_error(" PLOTGEOM: cold storage of the worms full");
  }
  const int n = ++cs.nfrzr;
  const int len = a.lhole.get(h);
  a.kstotl.set(n, t);
  a.kstohd.set(n, a.ihead.get(h));
  const float* pts = static_cast<const float*>(blnkcm.words(a.column(h), len));
  const std::span<const float> worm(pts, static_cast<std::size_t>(len));
  rt::write_bin(lunscr, worm);
  cs.lfrzr += len;
  a.lworm.set(n, len);
  a.ocupid.set(h, 0);
  if (pgmout.lpgprn) {
    rt::write(lunpgo, "(' Worm no ',I5,' starts at ',I5,' ends at ',I5,' and has length ',I5)", n,
              a.kstohd.get(n), t, len);
    rt::write(lunpgo, "(5(2X,E12.5))", worm);
  }
}

} // namespace

void pgmscn(double tx, double ty, double tz, const PlotArrays& a) {
  Pgmcur& pc = pgmcur;
  Pgmcst& cs = pgmcst;
  const int nw = a.nwmhol;
  rt::rewind_unit(lunscr);
  int jclast = 0;
  cs.nfrzr = cs.lfrzr = 0;
  for (int h = 1; h <= nw; ++h) {
    a.clast(h) = 0;
    a.lhole.set(h, 0);
    a.nhlast.set(h, 0);
    a.ihead.set(h, 0);
    a.wormcl.set(h, 0);
    a.ocupid.set(h, 0);
  }
  blnkcm.zero_words(a.kwmhol, a.kwmhol + static_cast<long>(a.lwmhol) * nw - 1);
  const double e = 1.00001 * (pc.lpgscx ? pc.epsy : pc.epsx);

  for (int i = 1; i <= pc.imax; ++i) {
    const double xb = pc.xscan0 + (i - 1) * pc.xstep;
    const double yb = pc.yscan0 + (i - 1) * pc.ystep;
    const double zb = pc.zscan0 + (i - 1) * pc.zstep;
    for (int j = 1; j <= nw; ++j) {
      a.c(j) = 0;
      a.wormc.set(j, 0);
      a.nhnew.set(j, 0);
    }
    int jc = 0;
    pgmcrs(xb, yb, zb, tx, ty, tz, a.c, jc, nw);
    for (int j = 1; j <= jc; ++j) a.c(j) = a.c.get(j) * pc.expand;

    if (jc > 0 && jclast > 0) {
      for (int jcl = 1; jcl <= jclast; ++jcl) {
        const double cl = a.clast.get(jcl);
        int found = 0;
        for (int j = 1; j <= jc; ++j) {
          const double cj = a.c.get(j);
          if (cl - e <= cj && cj <= cl + e && a.wormc.get(j) == 0) {
            found = j;
            break;
          }
        }
        if (found > 0) {
          a.wormc.set(found, 1);
          if (a.wormcl.get(jcl) != 0) {
            const int h = a.nhlast.get(jcl);
            a.nhnew.set(found, h);
            add_point(a, h, cl);
          } else {
            int h = 0;
            for (int k = 1; k <= nw; ++k)
              if (a.ocupid.get(k) == 0) {
                h = k;
                break;
              }
            if (h == 0) {
              a.wormc.set(found, 0);
            } else {
              a.nhnew.set(found, h);
              a.lhole.set(h, 0);
              a.ocupid.set(h, 1);
              a.ihead.set(h, i - 1);
              add_point(a, h, cl);
              if (pgmout.lpgprn)
                rt::write(lunpgo,
                          "(' Worm started in hole number',I5,' on scan no ',I5,"
                          "' using crossing number ',I5)",
                          h, i - 1, jcl);
            }
          }
        } else if (a.wormcl.get(jcl) != 0) {
          const int h = a.nhlast.get(jcl);
          a.wormcl.set(jcl, 0);
          add_point(a, h, cl);
          freeze(a, h, i - 1, " when checking the last scan point");
        }
      }
    }

    if (jc > 0) {
      for (int j = 1; j <= jc; ++j) {
        a.wormcl.set(j, a.wormc.get(j));
        a.clast(j) = a.c.get(j);
        a.nhlast.set(j, a.nhnew.get(j));
      }
      jclast = jc;
      if (i == pc.imax) {
        for (int j = 1; j <= jc; ++j) {
          if (a.wormc.get(j) == 0) continue;
          const int h = a.nhnew.get(j);
          add_point(a, h, a.c.get(j));
          freeze(a, h, i, " when storing the live worms");
        }
      }
    } else {
      for (int jcl = 1; jcl <= jclast; ++jcl) {
        if (a.wormcl.get(jcl) == 0) continue;
        const int h = a.nhlast.get(jcl);
        a.wormcl.set(jcl, 0);
        add_point(a, h, a.clast.get(jcl));
        freeze(a, h, i - 1, " when putting tails to all existing worms");
      }
      jclast = 0;
    }
  }

  if (pgmout.lpgprn) {
    rt::write(lunpgo, "(/,/,' Subroutine CROSS was entered',I5,' times')", pc.ient);
    rt::write(lunpgo, "(/,1X,I5,' worms stored on this PLSCAN')", cs.nfrzr);
    rt::write(lunpgo, "(' Total length of cold storage = ',I8)", cs.lfrzr);
  }
}

void pgmcrs(double xb, double yb, double zb, double tx, double ty, double tz, const PoolDoubles& c,
            int& jc, int nwmhol) {
  Pgmcur& pc = pgmcur;
  ++pc.ient;
  double x = 0;
  pgmqvz.nreg = 0;
  jc = 0;
  double r = pc.apgeom;
  double px = xb, py = yb, pz = zb;
  geocrs(tx, ty, tz);
  int idisc = 0;
  georeg(px, py, pz, pgmqvz.nreg, idisc);
  const double d = std::max({std::abs(pc.xstep), std::abs(pc.ystep), std::abs(pc.zstep)});
  if (pgmout.lpgprn) {
    rt::write(lunpgo, "(' NREG at start after GEOREG call is ',I5)", pgmqvz.nreg);
    rt::write(lunpgo, "(/,' START * X=',E14.5,', Y=',E14.5,', Z=',E14.5,', AL=',E14.5)", px, py, pz,
              pc.apgeom);
  }
  if (idisc != 0 || pgmqvz.nreg <= 0) {
    give_up_line(px, py, pz);
    return;
  }
  for (;;) {
    double step = 0;
    int ix = 0;
    pgmpth(px, py, pz, tx, ty, tz, r, step, ix);
    x += step;
    r -= step;
    if (pgmout.lpgprn) rt::write(lunpgo, "('IX = ',I5)", ix);
    if (ix != 0) return;
    if (pgmout.lpgprn)
      rt::write(lunpgo, "(' CROSS * X=',E14.5,', Y=',E14.5,', Z=',E14.5)", px, py, pz);
    if (jc >= nwmhol) {
      constexpr std::string_view fmt = "(' OVERFLOW OF NUMBER OF INTERSECTIONS IN XP=',E14.5,"
                                       "', YP= ',E14.5,', ZP=',E14.5)";
      rt::write(lunstd, fmt, px, py, pz);
      if (pgmout.lpgprn) rt::write(lunpgo, fmt, px, py, pz);
      return;
    }
    ++jc;
    c(jc) = x;
    if (0.1 * d > r) return;
  }
}

void pgmpth(double& xp, double& yp, double& zp, double tx, double ty, double tz, double xrest,
            double& xpdel, int& ix) {
  Pgmqvz& pq = pgmqvz;
  Mulbou& mb = mulbou;
  double s = 0;
  geodeb.igprfl = 0;
  pq.nsurf = 0;
  for (long n = 0; n < kMaxSteps; ++n) {
    // The lattice cells the step passes are of no use to the scan: the list starts afresh at
    // every step so that it never fills up along a long line.
    mb.tslttc(0) = 0;
    mb.nulttc = 0;
    mb.multtc(0) = ltclcm.mlattc;
    double u = xrest - s;
    double wx = tx, wy = ty, wz = tz;
    int idisc = 0, newreg = 0;
    geofar(xp, yp, zp, wx, wy, wz, pq.nreg, u, idisc, newreg, pq.nsurf, kPlotCaller);
    if (pgmout.lpgprn)
      rt::write(lunpgo, "(' XP,YP,ZP = ',3G15.5,/,' TX,TY,TZ = ',3G15.5)", xp, yp, zp, tx, ty, tz);
    if (idisc != 0) {
      xpdel = s;
      ix = -1;
      give_up_line(xp, yp, zp);
      return;
    }
    xp += u * tx;
    yp += u * ty;
    zp += u * tz;
    const int b = std::abs(orgi.markg - 1);
    if (pgmout.lpgprn) {
      rt::write(lunpgo, "(' USTEPs before /after GEOFAR are ',2G15.5)", xrest, u);
      rt::write(lunpgo, "(' NREG, NEWREG, NSURFN = ',3I5)", pq.nreg, newreg, b);
    }
    if (b == 0 || u >= 0.999999999999999 * xrest) {
      xpdel = xrest;
      ix = 1;
      ltclcm.mlattc = ltclcm.newlat;
      return;
    }
    ltclcm.mlattc = ltclcm.newlat;
    s += u;
    xpdel = s;
    if (newreg <= 0) {
      ix = -1;
      give_up_line(xp, yp, zp);
      return;
    }
    const bool counts =
        pq.lpgmop ? qvzmat.medqvz(newreg, 1) != qvzmat.medqvz(pq.nreg, 1) : newreg != pq.nreg;
    pq.nreg = newreg;
    if (counts) {
      ix = 0;
      return;
    }
  }
  flabrt("PGMPTH", "NO PROGRESS ALONG A SCAN LINE");
}

} // namespace voran
