// Optical photons at region boundaries: special boundaries handed to the user, rough surfaces,
// Fresnel reflection and refraction with polarisation, metals and opaque media.
#include <algorithm>
#include <cmath>

#include "geometry/boundary_normals.hpp"
#include "input/run_cards.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "optical/optical_constants.hpp"
#include "optical/optical_properties.hpp"
#include "optical/optical_transport.hpp"
#include "records/cmtime.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/opphcm.hpp"
#include "records/qvzmat.hpp"
#include "records/rrcoun.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "transport/field_tracking.hpp"
#include "transport/stack_utilities.hpp"
#include "user/mgdraw.hpp"
#include "user/optical_hooks.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

struct Vec {
  double x, y, z;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(double f, Vec a) { return {f * a.x, f * a.y, f * a.z}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// a / |a|; a vector of no length is returned as it is.
inline Vec unit(Vec a) {
  const double n = std::sqrt(dot(a, a));
  return n > 0 ? (1 / n) * a : a;
}

// One side of the boundary.
struct Side {
  int nreg, mmat;
  double rfind, sigab, sigdf;
};

// lbxrfl for direction t: the direction points back into mreg across the boundary.
bool points_back(int newreg, int mreg, Vec t) { return lbxrfl(newreg, mreg, t.x, t.y, t.z); }

// Whether the boundary between regions a and b is one of the user's special boundaries.
bool special_boundary(int a, int b) {
  const Opphcm& o = opphcm;
  for (int ix = 1; ix <= o.nxopbx; ++ix) {
    const int m1 = o.m1rgbx(ix), m2 = o.m2rgbx(ix);
    if ((m1 == a && (m2 == b || m2 == -1)) || (m1 == b && (m2 == a || m2 == -1))) return true;
  }
  return false;
}

} // namespace

void srfrgh(double txx, double tyy, double tzz, double& uxsrfc, double& uysrfc, double& uzsrfc,
            int mreg, int newreg, int mmat, int mmatnw, bool& lrghns) {
  const Opphcm& o = opphcm;
  double sigma = 0;
  bool paired = false;
  for (int ib = 1; ib <= o.nxoppb && !paired; ++ib) {
    const int m1 = o.m1rghn(ib), m2 = o.m2rghn(ib);
    if ((m1 == mmat && (m2 == mmatnw || m2 == -1)) || (m1 == mmatnw && (m2 == mmat || m2 == -1))) {
      sigma = o.rghnss(ib);
      paired = true;
    }
  }
  if (!paired) sigma = frghns(txx, tyy, tzz, uxsrfc, uysrfc, uzsrfc, mreg, newreg, mmat, mmatnw);
  if (sigma < 5e-16) {
    lrghns = false;
    return;
  }
  lrghns = true;
  sigma = std::isnan(sigma) ? 0.5 : std::min(sigma, 0.5);

  // Local frame with its third axis along u.
  const Vec u{uxsrfc, uysrfc, uzsrfc};
  const Vec mt{-txx, -tyy, -tzz};
  const bool degenerate = u.x * u.x + u.y * u.y <= 2.5e-31;
  Vec e1{1, 0, 0}, e2{0, 1, 0}, e3 = u;
  Vec w;
  if (degenerate) {
    w = {mt.x, mt.y, u.z * mt.z};
  } else {
    const double st = std::sqrt(u.x * u.x + u.y * u.y);
    const double cf = u.x / st, sf = u.y / st, ct = u.z;
    e1 = {ct * cf, ct * sf, -st};
    e2 = {-sf, cf, 0};
    w = {dot(e1, mt), dot(e2, mt), dot(e3, mt)};
  }
  // Tilt: cos(eta) = 1 - sigma g with g standard normal, facing the arriving photon.
  Vec v{};
  for (int n = 0;; ++n) {
    if (n > 1000000) flabrt("SRFRGH", "ROUGH-SURFACE NORMAL NOT SAMPLED");
    double g;
    flnrrn(g);
    const double ce = 1 - sigma * g;
    if (std::fabs(ce) >= 1) continue;
    const double se = std::sqrt((1 + ce) * (1 - ce));
    double sps, cps;
    sfecfe(sps, cps);
    v = {se * cps, se * sps, ce};
    if (dot(w, v) > 0) break;
  }
  if (degenerate) {
    uxsrfc = v.x;
    uysrfc = v.y;
    uzsrfc = u.z * v.z;
  } else {
    const Vec r = v.x * e1 + v.y * e2 + v.z * e3;
    uxsrfc = r.x;
    uysrfc = r.y;
    uzsrfc = r.z;
  }
}

OphBoundary ophbnd() {
  Kasoph& k = kasoph_state;
  Trackr& tr = trackr;
  Mulbou& mb = mulbou;
  const int col = tr.iprodc == 2 ? 2 : 1;
  Vec t{k.txx, k.tyy, k.tzz};

  // Arrival.
  if (points_back(k.newreg, k.mreg, t)) flabrt("KASOPH", "STOP:KASOPH-LDUMMY");
  const Vec n{mb.unorml, mb.vnorml, mb.wnorml};
  Vec u = n;
  const int mmatnw = qvzmat.medqvz(k.newreg, col);
  double siganw = 0, sigdnw = 0, rfndpr = 1, vgrpnw = optc::kClight;
  if (special_boundary(k.mreg, k.newreg)) {
    bool lphkll = false;
    ophbdx(k.omgpho, k.wvlngt, k.mreg, k.newreg, siganw, sigdnw, rfndpr, vgrpnw, lphkll);
    if (lphkll) return OphBoundary::killed;
  } else {
    cmoppr(k.omgpho, k.wvlngt, mmatnw, siganw, sigdnw, rfndpr, vgrpnw);
  }
  bool lrghns = false;
  srfrgh(t.x, t.y, t.z, u.x, u.y, u.z, k.mreg, k.newreg, k.mmat, mmatnw, lrghns);
  // An index of zero (or not a number) has no Fresnel law; a metal's marker is negative.
  const auto valid = [](double n) { return n > 0 || std::fabs(n) > 1e15; };
  if (!valid(k.rfindx) || !valid(rfndpr)) flabrt("KASOPH", "REFRACTION INDEX NOT POSITIVE");
  if (!(vgrpnw > 0)) vgrpnw = optc::kClight; // no group velocity: the photon moves at c
  Side a{k.mreg, k.mmat, k.rfindx, k.sigmab, k.sigmdf};
  Side b{k.newreg, mmatnw, rfndpr, siganw, sigdnw};
  if (std::fabs(a.rfind) > 1e15 && std::fabs(rfndpr) <= 1e15) b.rfind = a.rfind;
  bool lswapn = false, lrflct = false, lparpl = false;

  Vec p{tr.cxtrpl, tr.cytrpl, tr.cztrpl};
  bool chosen = std::fabs(tr.cxtrpl) <= optc::kOnepls;
  for (int ipass = 1; ipass <= 2; ++ipass) {
    // Plane of incidence.
    const double usclrk = dot(t, u);
    Vec kk = t - usclrk * u;
    if (std::sqrt(dot(kk, kk)) < 5e-16) {
      Vec r;
      raco(r.x, r.y, r.z);
      kk = r - dot(r, u) * u;
    }
    kk = unit(kk);
    const double aksclk = dot(kk, t);
    const Vec xi = cross(u, kk);

    // Polarisation: s (along xi) or p (in the plane of incidence).
    const double rho = flrndm();
    if (!chosen) {
      if (rho < 0.25) {
        lparpl = false;
        p = -1.0 * xi;
      } else if (rho < 0.5) {
        lparpl = false;
        p = xi;
      } else if (rho < 0.75) {
        lparpl = true;
        p = cross(t, xi);
      } else {
        lparpl = true;
        p = cross(xi, t);
      }
    } else {
      const double q = dot(p, xi);
      if (rho < std::fabs(q)) {
        lparpl = false;
        p = (q < 0 ? -1.0 : 1.0) * xi;
      } else {
        lparpl = true;
        p = unit(p - q * xi);
      }
    }
    chosen = true;
    double usrpol = 0, aktpol = 0, xsipol = 1;
    if (lparpl) {
      xsipol = 0;
      usrpol = dot(u, p);
      aktpol = dot(kk, p);
    }
    const double pt0 = dot(p, t);
    if (pt0 > 2e-13)
      rt::write(iounit::lunerr, "(A,1PG23.15,A)", " *** Kasoph: bad polarization before surface",
                pt0, " ***");
    p = unit(p - pt0 * t);

    // Transmission probability.
    const double cth = std::min(std::fabs(usclrk), 1.0);
    const double sth = std::sqrt((1 - cth) * (1 + cth));
    double tprob;
    if (std::fabs(b.rfind) > 1e15) {
      tprob = b.sigdf; // a metal: the probability of entering it
      sigdnw = 0;
      b.rfind = a.rfind;
    } else if (std::fabs(b.rfind - 1) < 2e-15 && siganw > (1.0 / 3.0) / k.wvlngt) {
      tprob = 1; // an opaque medium of index 1
      b.rfind = a.rfind;
    } else if (std::fabs(a.rfind - b.rfind) < 5e-16 * std::fabs(a.rfind)) {
      tprob = 1;
    } else {
      const double sthp = a.rfind / b.rfind * sth;
      if (sthp >= 1) {
        tprob = 0; // total internal reflection
      } else {
        const double cthp = std::sqrt((1 - sthp) * (1 + sthp));
        const double den = lparpl ? a.rfind * cthp + b.rfind * cth : b.rfind * cthp + a.rfind * cth;
        const double tau = den != 0 ? 2 * a.rfind * cth / den : 0.0;
        tprob = cth > 0 ? tau * tau * b.rfind * cthp / (a.rfind * cth) : 0.0;
      }
    }

    bool again = false;
    if (flrndm() < tprob) {
      lrflct = false;
      const double r = a.rfind / b.rfind;
      if (std::fabs(r - 1) >= 5e-16 && usclrk != 0) {
        const double q = aksclk / usclrk;
        const double g = std::sqrt(1 + (1 - r) * (1 + r) * q * q);
        t = (r * aksclk) * kk + (usclrk * g) * u;
        p = (g * aktpol) * kk + (r * usrpol) * u + xsipol * xi;
      }
      bool d = points_back(k.newreg, k.mreg, t);
      if (lswapn) d = !d;
      if (d && lrghns && ipass == 1) {
        // The rough facet sent the photon back into its region: it meets the surface again
        // from the other side.
        again = true;
        u = -1.0 * n;
        std::swap(a, b);
        lswapn = true;
      }
    } else {
      lrflct = true;
      t = aksclk * kk - usclrk * u;
      p = usrpol * u - aktpol * kk + xsipol * xi;
      bool d = points_back(k.newreg, k.mreg, t);
      if (lswapn) d = !d;
      if (!d && lrghns && ipass == 1) {
        again = true;
        u = n;
      }
    }
    if (!again) break;
  }
  mgcsnr(t.x, t.y, t.z, "  KASOPH", "_TXX");
  mgcsnr(p.x, p.y, p.z, "  KASOPH", "_POL");
  const double pt = dot(p, t);
  if (pt > 2e-13)
    rt::write(iounit::lunerr, "(A,1P,3(G23.15),0P,3L2,A)",
              " *** Kasoph: bad polarization after surface ", pt, a.rfind, b.rfind, lrflct, lswapn,
              lparpl, " ***");
  p = unit(p - pt * t);
  k.nsurf = 0;
  k.txx = t.x;
  k.tyy = t.y;
  k.tzz = t.z;
  tr.cxtrck = t.x;
  tr.cytrck = t.y;
  tr.cztrck = t.z;
  tr.cxtrpl = p.x;
  tr.cytrpl = p.y;
  tr.cztrpl = p.z;

  if (lswapn != lrflct) return OphBoundary::stay;

  // The photon crosses into newreg.
  if (mgddcm.lddraw || mgddcm.ledraw) bxdraw(59, k.mreg, k.newreg, k.xx, k.yy, k.zz);
  if (flgsco.lbxflx)
    geobdx(k.ij, k.xx, k.yy, k.zz, k.txx, k.tyy, k.tzz, k.mreg, k.newreg, k.wee, 20201, k.llo,
           k.ekin);
  if (k.idisc == -1) return OphBoundary::escape;
  if (tr.atrack >= cmtime.tcutof) return OphBoundary::time_kill;
  if (rrcoun.lmducl(qvzmat.medqvz(k.newreg, col))) {
    const int nreg0 = k.newreg;
    const Vec t0{k.txx, k.tyy, k.tzz};
    usrmed(k.ij, k.ekin, k.pla, k.wee, k.mreg, k.newreg, k.xx, k.yy, k.zz, k.txx, k.tyy, k.tzz);
    if (k.wee < 1e-30) return OphBoundary::dropped;
    tr.wtrack = tr.wscrng = k.wee;
    tr.cxtrck = k.txx;
    tr.cytrck = k.tyy;
    tr.cztrck = k.tzz;
    if (k.newreg != nreg0) {
      k.nsurf = k.idisc = 0;
      mb.nrgaft = k.newreg;
      ltclcm.newlat = ltclcm.mlattc = ltclcm.mlatm1;
    } else if (k.txx != t0.x || k.tyy != t0.y || k.tzz != t0.z) {
      k.nsurf = 0;
    }
  }
  mb.lbndrx = false;
  mb.nrgbef = k.newreg;
  k.mreg = k.newreg;
  k.mmat = qvzmat.medqvz(k.mreg, col);
  gtrhsc(k.mreg, k.sfrhio, k.sfrhot);
  k.rfindx = rfndpr;
  k.sigmab = siganw;
  k.sigmdf = sigdnw;
  k.vgroup = vgrpnw;
  if (k.mmat == 1) return OphBoundary::escape;
  return OphBoundary::cross;
}

} // namespace voran
