// Delta(1232) flight through the potential shells of the current nucleus.
#include "cascade/delta_flight.hpp"

#include <algorithm>
#include <cmath>

#include "cascade/cascade_services.hpp"
#include "records/blnkcm.hpp"
#include "records/currpt.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/nucgeo.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double tiny = 5e-16;

struct V3 {
  double x, y, z;
};
V3 cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(const V3& a) { return std::sqrt(dot(a, a)); }

} // namespace

bool delta_flight(DeltaFlight& f) {
  const int k = currpt.iptcur;
  const Ncsfta& t = ncsfta;
  const Nucgeo& g = nucgeo;
  auto radius = [&](int s) { return blnkcm.dget(t.isfrat(k) + s); };
  auto coulomb = [&](int s) { return blnkcm.dget(t.isfcot(k) + s); };
  const int n = f.itfrmi;

  // Start.
  V3 x{f.ximprd, f.yimprd, f.zimprd};
  const V3 xc = x;
  double rcur = std::abs(f.rimprd);
  if (!(rcur >= tiny)) rcur = tiny;
  int isf = f.isfprd;
  int isfori = f.isfprd;
  double pfrmea = 0;
  const double delmss = std::sqrt(std::max(0.0, (f.edelta - f.delpla) * (f.edelta + f.delpla)));
  double delpoo = f.delpla;
  V3 p{0, 0, 0};
  if (f.ptres > tiny) {
    const double c = f.delpla / f.ptres;
    p = {f.pxres * c, f.pyres * c, f.pzres * c};
  }
  V3 ang = cross(x, p);
  double angdsq = dot(ang, ang);
  double pprdel = dot(x, p) / rcur;
  double decuse = f.declen;
  // A Delta at rest decays where it was formed.
  if (delpoo < tiny) decuse = 0;

  while (decuse > tiny) {
    const int isfold = isf;
    const double rathlp = pprdel / delpoo;
    const double d = rathlp * rcur;
    int isfnew;
    double rnew, stepcr;
    if (pprdel < 0) {
      rnew = radius(isfold - 1);
      double deltsq = d * d - (rcur * rcur - rnew * rnew);
      if (deltsq > 0 && isfold > 1) {
        isfnew = isfold - 1;
        stepcr = -d - std::sqrt(deltsq);
      } else {
        // The path passes its tangent point and leaves the shell outward.
        isfnew = isfold + 1;
        rnew = radius(isfold);
        if (std::abs(rnew - rcur) < tiny) {
          pprdel = -pprdel;
          stepcr = -2 * rathlp * rcur;
        } else {
          deltsq = d * d - (rcur * rcur - rnew * rnew);
          stepcr = std::sqrt(std::max(0.0, deltsq)) - d;
        }
      }
    } else {
      isfnew = isfold + 1;
      rnew = radius(isfold);
      double deltsq = d * d - (rcur * rcur - rnew * rnew);
      if (deltsq < 0) {
        rt::write_l(iounit::lunout,
                    " *** Pionuc:", " DELTSQ,RNEW,RCUR,ISF,PPRDEL,DELPOO,ISFOLD,IRFLCT", deltsq,
                    rnew, rcur, isfnew, pprdel, delpoo, isfold, dltflc.irflct);
        // Rounding, or a point already past its outer boundary: cross from where it is.
        deltsq = 0;
      }
      stepcr = std::max(0.0, std::sqrt(deltsq) - d);
    }

    if (decuse <= stepcr) {
      // Decays inside the shell.
      const double c = decuse / delpoo;
      x = {x.x + p.x * c, x.y + p.y * c, x.z + p.z * c};
      rcur = std::max(norm(x), tiny);
      stepcr = decuse;
      decuse = 0;
      isf = isfold;
    } else {
      const double c = stepcr / delpoo;
      x = {x.x + p.x * c, x.y + p.y * c, x.z + p.z * c};
      rcur = std::max(rnew, tiny);
      decuse -= stepcr;
      isf = isfnew;
      // The radial component at the boundary point of the straight step.
      pprdel = dot(x, p) / rcur;
    }

    if (isf != isfold) {
      if (isf > t.mvsfbn(k)) return false;
      const double vnew =
          0.035 * (fekfnc(isf, n) + g.bnenrg(n, k)) / (g.bnenrg(n, k) + g.ekfcen(n, k)) -
          part.ich(f.kprin) * coulomb(isf) + g.ekfexj(1, k);
      const double enew = vnew + f.edelta - f.vdlwll;
      const double pnewsq = enew * enew - delmss * delmss;
      double prnwsq = pnewsq - angdsq / (rcur * rcur);
      if (prnwsq <= 0 && isfold == isfori) {
        // A first crossing out of the start shell: the start potential is interpolated
        // between the start shell's well and the value at its boundary.
        const double vbndry = 0.5 * (vnew + f.vdlwll);
        double rhelp = 0.5 * (radius(isfold) + radius(isfold - 1));
        double b;
        if (isfold < isf) {
          b = (f.rimprd - rhelp) / (radius(isfold) - rhelp);
        } else {
          b = (rhelp - f.rimprd) / (rhelp - radius(isfold - 1));
        }
        const double vstart = (1 - b) * f.vdlwll + b * vbndry;
        const double ehelp = f.edelta + vstart - f.vdlwll;
        const double phlpsq = ehelp * ehelp - delmss * delmss;
        if (phlpsq > tiny) {
          const double c = std::sqrt(phlpsq) / delpoo;
          const V3 ph{p.x * c, p.y * c, p.z * c};
          const V3 lh = cross(xc, ph);
          rhelp = 0.5 * (radius(isf) + radius(isf - 1));
          const double prnhsq = pnewsq - dot(lh, lh) / (rhelp * rhelp);
          if (prnhsq > 0) {
            prnwsq = prnhsq;
            const double s = rcur / rhelp;
            ang = {lh.x * s, lh.y * s, lh.z * s};
            angdsq = dot(ang, ang);
          }
          isfori = -1000;
        }
      }
      if (prnwsq <= 0) {
        pprdel = isfold < isf ? -std::abs(pprdel) : std::abs(pprdel);
        ++dltflc.irflct;
        isf = isfold;
      } else {
        pprdel = (isf - isfold) * std::sqrt(prnwsq);
      }
      const V3 lx = cross(ang, x);
      p = {(lx.x / rcur + x.x * pprdel) / rcur, (lx.y / rcur + x.y * pprdel) / rcur,
           (lx.z / rcur + x.z * pprdel) / rcur};
      delpoo = norm(p);
      if (delpoo < tiny) break;
    }
    pfrmea += fpfrnc(isfold, n) * stepcr;
  }

  // The pair keeps the size of its momentum and takes the Delta's final direction.
  if (delpoo >= tiny && f.ptres > tiny) {
    const double c = f.ptres / delpoo;
    f.pxres = p.x * c;
    f.pyres = p.y * c;
    f.pzres = p.z * c;
    f.ptres = delpoo;
  }
  f.xinter = x.x;
  f.yinter = x.y;
  f.zinter = x.z;
  f.rinter = rcur;
  f.isfcll = isf;
  f.pfrmea = pfrmea;
  return true;
}

} // namespace voran
