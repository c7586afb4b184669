#include "geometry/boundary_normals.hpp"

#include <cmath>
#include <span>
#include <string>

#include "geometry/apply_transform.hpp"
#include "geometry/geometry_step.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/recovery.hpp"
#include "numerics/flabrt.hpp"
#include "records/comlat.hpp"
#include "records/comlio.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/mulbou.hpp"
#include "records/norlat.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// Scales n to unit length; false when it has no length (or is not a number).
bool unit(double* n) {
  const double q = dot(n, n);
  if (std::isnan(q) || q <= 0) return false;
  const double f = 1 / std::sqrt(q);
  n[0] *= f;
  n[1] *= f;
  n[2] *= f;
  return true;
}

// Cold path: the body whose real block starts at fpd(k) has parameters that give no normal.
[[noreturn, gnu::cold]] void degenerate(const PoolDoubles& fpd, int k, const char* what) {
  std::string msg = "BODY ";
  msg += PoolNames(fpd.base()).get(k - 2).trimmed();
  msg += ' ';
  msg += what;
  flabrt("QVZNRM", msg);
}

[[noreturn, gnu::cold]] void box_rounding(int nbo, int lsurf, const double* xp) {
  rt::write(comlio.iout, "(' Rounding error in normal Nbo=', I5,' Lsurf=', I5,' Xp=', 1P, 3D12.5)",
            nbo, lsurf, xp[0], xp[1], xp[2]);
  flabrt("QVZNRM", "BOX ROUNDING ERROR");
}

// The face normal of a "BOX" or "WED": the cross product of two edges, normalised.
void edge_normal(const double* a, const double* b, int nbo, int s, const double* xp, double* n) {
  cross(a, b, n);
  if (!(dot(n, n) >= 1e-12)) box_rounding(nbo, s, xp);
  unit(n);
}

// Normal (either sign) in the body's frame of the body of type `ity` with parameters P[1..] at
// the point x on its surface s; false when the point gives it no direction (an axis, a centre,
// an apex).  Parameter-only normals of zero length stop the run naming the body.
bool body_normal(int ity, const double* P, int s, const double* x, const PoolDoubles& fpd, int k,
                 int nbo, double* n) {
  switch (ity) {
  case 1: { // "ARB": the inward normal of face s
    const int nface = static_cast<int>(std::lround(P[26]));
    if (s < 1 || s > nface) degenerate(fpd, k, "HAS NO SUCH FACE FOR THE NORMAL");
    n[0] = P[4 * s - 3];
    n[1] = P[4 * s - 2];
    n[2] = P[4 * s - 1];
    return true;
  }
  case 2: // "SPH"
    for (int i = 0; i < 3; ++i) n[i] = x[i] - P[i + 1];
    return unit(n);
  case 3:
  case 4:
  case 5: {
    const double h[3] = {P[4], P[5], P[6]};
    const double hh = dot(h, h);
    if (!(hh > 0)) degenerate(fpd, k, "HAS A ZERO HEIGHT VECTOR");
    if (s != 3) { // end faces
      for (int i = 0; i < 3; ++i) n[i] = h[i];
      return unit(n);
    }
    const double r[3] = {x[0] - P[1], x[1] - P[2], x[2] - P[3]};
    const double rh = dot(r, h);
    if (ity == 4) { // "REC": gradient of the elliptic section
      const double a[3] = {P[7], P[8], P[9]}, b[3] = {P[10], P[11], P[12]};
      const double a2 = dot(a, a), b2 = dot(b, b);
      if (!(a2 > 0) || !(b2 > 0)) degenerate(fpd, k, "HAS A ZERO SEMI-AXIS");
      const double fa = dot(r, a) * b2 / a2, fb = dot(r, b) * a2 / b2;
      for (int i = 0; i < 3; ++i) n[i] = fa * a[i] + fb * b[i];
      return unit(n);
    }
    // Radial part: the point's offset from the axis.
    for (int i = 0; i < 3; ++i) n[i] = r[i] - (rh / hh) * h[i];
    if (ity == 3) return unit(n);
    // "TRC": the radial unit vector tilted by the cone's slope.
    const double hm = std::sqrt(hh), rr = std::sqrt(dot(r, r)), z = rh / hm;
    const double rho2 = (rr - z) * (rr + z);
    const double slope = (P[8] - P[7]) / hh;
    const double f = rho2 > 0 ? 1 / std::sqrt(rho2) : 0.0; // apex: only the axial part
    for (int i = 0; i < 3; ++i) n[i] = n[i] * f - slope * h[i];
    return unit(n);
  }
  case 6: { // "ELL": gradient of the ellipsoid of revolution about its centre
    const double c2 = P[7] * P[7] / 4;
    const double h[3] = {(P[4] - P[1]) / 2, (P[5] - P[2]) / 2, (P[6] - P[3]) / 2};
    const double r[3] = {x[0] - (P[1] + P[4]) / 2, x[1] - (P[2] + P[5]) / 2,
                         x[2] - (P[3] + P[6]) / 2};
    const double rh = dot(r, h);
    for (int i = 0; i < 3; ++i) n[i] = c2 * r[i] - rh * h[i];
    return unit(n);
  }
  case 7:
  case 8: {
    const double* h1 = P + 4;
    const double* h2 = P + 7;
    const double* h3 = P + 10;
    if (s < 1 || s > 6 || (ity == 8 && s == 4))
      degenerate(fpd, k, "HAS NO SUCH FACE FOR THE NORMAL");
    if (ity == 8 && s == 2) { // the slanted face of the wedge
      const double d[3] = {h1[0] - h2[0], h1[1] - h2[1], h1[2] - h2[2]};
      edge_normal(h3, d, nbo, s, x, n);
    } else if (s <= 2) {
      edge_normal(h3, h1, nbo, s, x, n);
    } else if (s <= 4) {
      edge_normal(h2, h3, nbo, s, x, n);
    } else {
      edge_normal(h1, h2, nbo, s, x, n);
    }
    return true;
  }
  case 9: // "RPP": the axis of the face pair
    if (s < 1 || s > 6) degenerate(fpd, k, "HAS NO SUCH FACE FOR THE NORMAL");
    n[0] = n[1] = n[2] = 0;
    n[s <= 2 ? 1 : s <= 4 ? 0 : 2] = 1;
    return true;
  case 10:
  case 13:
  case 14: { // infinite elliptic cylinders: gradient in the cross-section (i, j)
    const int i = ity == 10 ? 0 : ity == 13 ? 1 : 2;
    const int j = (i + 1) % 3, m = (i + 2) % 3;
    n[i] = (x[i] - P[1]) * P[4];
    n[j] = (x[j] - P[2]) * P[3];
    n[m] = 0;
    return unit(n);
  }
  case 11: { // axis-aligned plane
    const long a = std::lround(P[2]);
    if (a < 1 || a > 3) degenerate(fpd, k, "HAS NO AXIS FOR THE NORMAL");
    n[0] = n[1] = n[2] = 0;
    n[a - 1] = 1;
    return true;
  }
  case 12: // "PLA"
    n[0] = P[1];
    n[1] = P[2];
    n[2] = P[3];
    if (!unit(n)) degenerate(fpd, k, "HAS A ZERO NORMAL VECTOR");
    return true;
  case 15: // "QUA": the gradient of its polynomial
    n[0] = 2 * P[1] * x[0] + P[4] * x[1] + P[5] * x[2] + P[7];
    n[1] = 2 * P[2] * x[1] + P[4] * x[0] + P[6] * x[2] + P[8];
    n[2] = 2 * P[3] * x[2] + P[5] * x[0] + P[6] * x[1] + P[9];
    return unit(n);
  default: flabrt("QVZNRM", "QVZNRM_ITYPE");
  }
}

// The body record of body `nasc` among the entries of zones z1..z2 (0: none); `last` receives
// the last zone searched.
int find_body(const PoolInts& ma, const PoolInts& locreg, const PoolInts& numbod, int z1, int z2,
              int nasc, int& last) {
  for (int z = z1; z <= z2; ++z) {
    last = z;
    const int loc = locreg.get(z);
    const int nb = numbod.get(z);
    for (int j = 0; j < nb; ++j) {
      const int e = loc + 1 + 4 * j;
      const int b = ma.get(e);
      if ((b < 0 ? -b : b) == nasc) return ma.get(e + 1);
    }
  }
  return 0;
}

// The region tracer's record does not name a body of the zones searched: report, and look for
// the region being entered with the lost-particle search.  Returns the body record the search
// names in the region entered, or stops the run.
[[gnu::cold]] int recover_body(const PoolInts& ma, const PoolInts& locreg, const PoolInts& numbod,
                               const PoolInts& ir1, const PoolInts& ir2, int last) {
  Parem& pm = parem;
  const Norlat& nl = norlat;
  // First integers of the body entries of the last zone searched.
  int ids[64];
  int nid = 0;
  if (last >= 1) {
    const int loc = locreg.get(last);
    const int nb = numbod.get(last);
    for (int j = 0; j < nb && nid < 64; ++j) ids[nid++] = ma.get(loc + 1 + 4 * j);
  }
  const int zr1 = pm.ir >= 1 ? ir1.get(pm.ir) : 0;
  const int zr2 = pm.ir >= 1 ? ir2.get(pm.ir) : 0;
  for (const int lu : {comlio.iout, iounit::lunerr})
    rt::write(lu,
              "('1Invalid region or body in Normal. IR=',I7,' LAT=',I7,' NASC=',I7,/,1X,"
              "'IRRNOR=',I7,' IR1(IR)=',I7,' IR2(IR)=',I7,/1X,'X,Y,Z:',3(1P,G20.12),/,(10I7))",
              pm.ir, nl.irltno, pm.nasc, nl.irrnor, zr1, zr2, pm.xp(1), pm.xp(2), pm.xp(3),
              std::span<const int>(ids, nid));

  orgi.nmedg = -1;
  double xbsav[3];
  for (int i = 1; i <= 3; ++i) xbsav[i - 1] = pm.xb(i);
  const int irsav = pm.ir, irnsav = pm.irnext;
  const double gp[3] = {pm.xb(1) + pm.dist * pm.wb(1), pm.xb(2) + pm.dist * pm.wb(2),
                        pm.xb(3) + pm.dist * pm.wb(3)};
  flnrfx(gp);
  for (int i = 1; i <= 3; ++i) pm.xb(i) = xbsav[i - 1];
  pm.ir = irsav;
  pm.irnext = irnsav;
  pm.dist = nl.distn;
  if (orgi.nmedg == pm.irnext && pm.irnext >= 1) {
    for (const int lu : {comlio.iout, iounit::lunerr})
      rt::write(lu, "(A)", " *** Qvznrm problem solved ***");
    int z = 0;
    const int l = find_body(ma, locreg, numbod, ir1.get(pm.irnext), ir2.get(pm.irnext),
                            pm.nasc < 0 ? -pm.nasc : pm.nasc, z);
    if (l > 0) return l;
  }
  flabrt("QVZNRM", "UNKNOWN PROBLEM");
}

} // namespace

bool body_surface_normal(const PoolInts& ma, const PoolDoubles& fpd, int l, int s, const double* xp,
                         double* n) {
  const int ity = ma.get(l + 2);
  const int k = ma.get(l + 6);
  const int ntr = ma.get(l + 7);
  double x[3] = {xp[0], xp[1], xp[2]};
  if (ntr > 0) {
    undotr(1, &x[0], &x[1], &x[2], ntr);
  } else if (ntr < 0) {
    dotrsf(1, &x[0], &x[1], &x[2], -ntr);
  }
  // Parameters P1.. of the body (P[1] = fpd(k + 2)), as many as its type has.
  static constexpr int kWords[16] = {6, 26, 6, 7, 12, 8, 7, 12, 12, 6, 6, 6, 6, 6, 6, 10};
  double P[27] = {};
  const int np = ity >= 1 && ity <= 15 ? kWords[ity] : 6;
  for (int i = 1; i <= np; ++i) P[i] = fpd.get(k + 1 + i);
  if (!body_normal(ity, P, s, x, fpd, k, ma.get(l), n)) return false;
  if (ntr > 0) {
    dortno(1, &n[0], &n[1], &n[2], ntr);
  } else if (ntr < 0) {
    undrto(1, &n[0], &n[1], &n[2], -ntr);
  }
  return true;
}

void qvznrm(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, const PoolInts& ir1, const PoolInts& ir2,
            const PoolInts& irlt) {
  Parem& pm = parem;
  const Norlat& nl = norlat;
  // Crossing point in the frame of the search.
  double wn[3];
  for (int i = 1; i <= 3; ++i) {
    pm.xp(i) = nl.xn(i) + nl.distn * nl.wn(i);
    wn[i - 1] = nl.wn(i);
  }
  int z1 = 1, z2 = 0; // no region recorded: nothing to search, straight to the recovery
  if (nl.irrnor >= 1) {
    z1 = z2 = nl.irrnor;
  } else if (pm.ir >= 1) {
    z1 = ir1.get(pm.ir);
    z2 = ir2.get(pm.ir);
  }
  int last = 0;
  int l = find_body(ma, locreg, numbod, z1, z2, pm.nasc < 0 ? -pm.nasc : pm.nasc, last);
  if (l == 0) [[unlikely]]
    l = recover_body(ma, locreg, numbod, ir1, ir2, last);
  const int s = pm.lsurf < 0 ? -pm.lsurf : pm.lsurf;

  double n[3];
  if (!body_surface_normal(ma, fpd, l, s, pm.xp.data(), n)) {
    // The point gives the surface no direction (an axis, a centre, a cone's apex): any unit
    // vector is as good as another; the reversed direction of the step is at least oriented.
    n[0] = -wn[0];
    n[1] = -wn[1];
    n[2] = -wn[2];
    unit(n);
  }
  // Against the step: a zero product takes its sign from its sign bit.
  const double f = std::copysign(1.0, -dot(n, wn));
  double* un = normal.un.data();
  for (int i = 0; i < 3; ++i) un[i] = f * n[i];
  if (nl.irltno > 0) latnor(un, nl.irltno, irlt);
}

void geonor(double xa, double ya, double za, double u, double v, double w, int nreg, int iolreg,
            int /*nsurf*/, double& unor, double& vnor, double& wnor) {
  Mulbou& mb = mulbou;
  if (mb.lmgnmv) {
    // A curved step: the chord between the last two track points stands for it.
    const Trackr& tr = trackr;
    const int nt = tr.ntrack;
    if (nt >= 1) {
      const double x0 = tr.xtrack(nt - 1), y0 = tr.ytrack(nt - 1), z0 = tr.ztrack(nt - 1);
      const double dx = tr.xtrack(nt) - x0, dy = tr.ytrack(nt) - y0, dz = tr.ztrack(nt) - z0;
      const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (len > 0) { // a chord of no length leaves the given point and direction
        xa = x0;
        ya = y0;
        za = z0;
        u = dx / len;
        v = dy / len;
        w = dz / len;
        if (global.lflgeo) {
          // Re-track the straight chord so that the crossing data describe it.
          double ustep = len;
          int idisc = 0, newreg = 0, nsurf = 0;
          geofar(xa, ya, za, u, v, w, iolreg, ustep, idisc, newreg, nsurf, -1);
        }
      }
    }
  }
  if (global.lflgeo) {
    qvznrm(ma_view(), fpd_view(), locreg_view(), numbod_view(), ir1_view(), ir2_view(),
           ltcell_view());
  } else {
    nrmlwr(xa, ya, za, u, v, w, normal.un.data(), iolreg, nreg, orgi.nmedg);
  }
  mb.lmgnmv = false;
  unor = normal.un(1);
  vnor = normal.un(2);
  wnor = normal.un(3);
}

bool lbxrfl(int newreg, int nreg, double unow, double vnow, double wnow) {
  if (newreg == nreg) return false;
  Mulbou& mb = mulbou;
  if (!mb.lnorml) {
    const Trackr& tr = trackr;
    const int nt = tr.ntrack;
    geonor(tr.xtrack(nt), tr.ytrack(nt), tr.ztrack(nt), unow, vnow, wnow, newreg, nreg, 0,
           mb.unorml, mb.vnorml, mb.wnorml);
  }
  mb.lnorml = true;
  const double c = unow * mb.unorml + vnow * mb.vnorml + wnow * mb.wnorml;
  return !std::isnan(c) && c > 0;
}

bool lgtnor(double& unrml, double& vnrml, double& wnrml) {
  const Mulbou& mb = mulbou;
  unrml = mb.unorml;
  vnrml = mb.vnorml;
  wnrml = mb.wnorml;
  return mb.lnorml;
}

void flnrfx(const double* xp) {
  const double x = xp[0], y = xp[1], z = xp[2];
  qvzlfx(x, y, z, ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), nsor_view(),
         ltcell_view());
}

} // namespace voran
