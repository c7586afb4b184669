// Emission of a nucleon accepted by the exciton stage: its direction in the rest frame of the
// emitting nucleus (the cascade nucleon's own direction, the two-body knock-out with a Fermi-
// moving partner whose recoil is kept for a second emission, a Legendre distribution that widens
// with the number of holes, or isotropy), its lab kinematics in the secondaries, the recoil of the
// residual, the conservation totals, the emission cycle and the coalescence candidate.
#include <algorithm>
#include <cmath>
#include <span>

#include "cascade/coalescence.hpp"
#include "cascade/exciton_state.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/random.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmcycl.hpp"
#include "records/cospre.hpp"
#include "records/currpt.hpp"
#include "records/dimpar.hpp"
#include "records/evapix.hpp"
#include "records/genstk.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgii.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"

namespace voran::exciton {
namespace {

constexpr int kMaxRedraws = 10000; // draws of an angle before the stage gives up

double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec scale(const Vec& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
Vec add(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec isotropic() {
  Vec u;
  raco(u.x, u.y, u.z);
  return u;
}

// A random direction turned into the hemisphere of axis a.
Vec hemisphere(const Vec& a) {
  Vec u = isotropic();
  if (dot(u, a) < 0) u = scale(u, -1);
  return u;
}

// Uniform azimuth from a point of the unit disc.
void azimuth(double& cph, double& sph) {
  for (int k = 0; k < kMaxRedraws; ++k) {
    const double x = 2 * flrndm() - 1, y = 2 * flrndm() - 1;
    const double r2 = x * x + y * y;
    if (r2 > 1 || r2 <= 0) continue;
    const double r = std::sqrt(r2);
    cph = x / r;
    sph = y / r;
    return;
  }
  flabrt("PREPRE", "AZIMUTH NOT FOUND");
}

// The direction at polar cosine cth and azimuth (cph, sph) about the unit axis a.
Vec rotate(double cth, double cph, double sph, const Vec& a) {
  const double sth = std::sqrt(std::max(0.0, 1 - cth * cth));
  const double s02 = a.x * a.x + a.y * a.y;
  if (s02 < 2.5e-31) return {cph * sth, sph * sth, a.z * cth};
  const double s0 = std::sqrt(s02);
  return {cph * sth * a.x * a.z / s0 - sph * sth * a.y / s0 + a.x * cth,
          cph * sth * a.y * a.z / s0 + sph * sth * a.x / s0 + a.y * cth,
          a.z * cth - s0 * cph * sth};
}

// Fermi shift of momentum p (energy ecm) and the cone onto the emission momentum pcms; returns
// false when p is not longer than pcms and leaves the shifted p.
bool fermi_cone(Vec& p, double ecm, double pcms, double m, Vec& c) {
  const State& s = st;
  const double pm0 = norm(p);
  if (!(pm0 > 0)) return false;
  Vec ph = scale(p, 1 / pm0);
  Vec t;
  double coshlp = 1;
  const double ektori = ecm - m;
  if (s.ekfcnn > s.aefref && ektori > 0 && flrndm() < 0.5) {
    const double ektprj = s.ekfcnn + ektori - s.aefref;
    const double ratprj = (ektprj + 2 * m) * ektprj / (ektori * (ektori + 2 * m));
    const Vec u = hemisphere(ph);
    coshlp = dot(u, ph);
    const Vec old = p;
    p = add(p, scale(u, (std::sqrt(ratprj - (1 - coshlp * coshlp)) - coshlp) * pm0));
    const double pm = norm(p);
    ph = scale(p, 1 / pm);
    // Unit vector perpendicular to the new momentum in the plane of the old and the new one.
    Vec perp = sub(scale(old, 1 / pm0), scale(ph, dot(old, ph) / pm0));
    const double pl = norm(perp);
    t = pl > 1e-15 ? scale(perp, 1 / pl) : Vec{};
    if (!(pl > 1e-15)) {
      const Vec w = cross(isotropic(), ph);
      t = scale(w, 1 / norm(w));
    }
  } else {
    const Vec u = isotropic();
    const double cu = std::fabs(dot(u, ph));
    Vec up = u;
    if (cu < 1.0 / 3)
      up = {u.y, u.z, u.x};
    else if (cu < 2.0 / 3)
      up = {u.z, u.x, u.y};
    const Vec w = cross(up, p);
    const double wl = norm(w);
    t = wl > 0 ? scale(w, 1 / wl) : Vec{1, 0, 0};
    coshlp = 1;
  }
  const double pm = norm(p);
  const double ratprj = (pm / pcms) * (pm / pcms);
  if (!(ratprj > 1)) {
    c = ph;
    return false;
  }
  double cosmin = (ratprj - 1) / ratprj;
  cosmin = cosmin > 0 ? std::sqrt(cosmin) : 0;
  const double cosmax = coshlp <= 1.1 * cosmin ? 1.0 : coshlp;
  const double ca = cosmin + flrndm() * (cosmax - cosmin);
  const double sa2 = std::max(0.0, 1 - ca * ca), sa = std::sqrt(sa2);
  const double x = (ca - std::sqrt(std::max(0.0, 1 / ratprj - sa2))) * pm;
  const Vec d = scale(add(scale(ph, ca), scale(t, sa)), x);
  c = scale(sub(p, d), 1 / pcms);
  const double cl = norm(c);
  if (cl > 0) c = scale(c, 1 / cl);
  return true;
}

} // namespace

Vec knock_out(double m, double pcms) {
  State& s = st;
  const Parnuc& pn = parnuc;
  Vec pp;
  if (parevt.lgdhpr) {
    pp = {nucge2.pxproj, nucge2.pyproj, nucge2.pzproj};
  } else {
    const double ektprj = s.aefref + pn.ekori + s.bndgen;
    const double ratprj =
        pn.ekori > 0 ? (ektprj + 2 * m) * ektprj / (pn.ekori * (2 * m + pn.ekori)) : 1.0;
    const Vec u = hemisphere(s.axcm);
    const double coshlp = dot(u, s.axcm);
    pp =
        add(scale(s.axcm, s.pcmori),
            scale(u, (std::sqrt(std::max(0.0, ratprj - 1 + coshlp * coshlp)) - coshlp) * s.pcmori));
  }
  const double ecmspt = std::sqrt(dot(pp, pp) + m * m);
  const double ekfmin = std::max(0.0, s.aefref - (s.epsmx(s.jemiss) - s.eps0));
  const double pfrmin = std::sqrt((2 * m + ekfmin) * ekfmin);
  Vec pstar, etam;
  double gamccm = 1, ummo = 2 * m, eccmsp = m;
  for (int ic = 1;; ++ic) {
    // The struck nucleon, uniform in p^3 inside the sea, into the residual frame.
    double pf = s.pefref;
    if (pfrmin < s.pefref) {
      const double a3 = pfrmin * pfrmin * pfrmin, b3 = s.pefref * s.pefref * s.pefref;
      pf = std::cbrt(a3 + flrndm() * (b3 - a3));
    }
    const Vec pt0 = scale(isotropic(), pf);
    double ecmstt = 0;
    Vec pt;
    to_frame(s.eta, s.gamcm, std::sqrt(pf * pf + m * m), pt0, ecmstt, pt);
    const double u2 = 2 * m * m + 2 * ecmstt * ecmspt - 2 * dot(pt, pp);
    ummo = std::sqrt(std::max(u2, 4 * m * m));
    etam = scale(add(pt, pp), 1 / ummo);
    gamccm = (ecmstt + ecmspt) / ummo;
    const double etaccm = norm(etam);
    double epc = 0;
    Vec pc;
    to_frame(etam, gamccm, ecmspt, pp, epc, pc);
    const double pccmsp = norm(pc);
    eccmsp = epc;
    s.prbiso = ic > 8 ? 1.0 : (s.eps > 0 ? s.qemiss(s.jemiss) / s.eps : 1.0);
    const double u = flrndm();
    double cth;
    if (u < s.prbiso || !(etaccm * pccmsp > 0)) {
      cth = s.prbiso > 0 ? 2 * u / s.prbiso - 1 : 2 * u - 1;
    } else {
      cth = (s.rattcm * etaccm * pccmsp - gamccm * (1 - s.rattcm) * eccmsp) / (etaccm * pccmsp);
      if (std::fabs(cth) > 1) cth = std::copysign(std::fabs(2 - std::fabs(cth)), cth);
      if (std::fabs(cth) > 1) cth = 2 * (u - s.prbiso) / (1 - s.prbiso) - 1;
    }
    double cph = 1, sph = 0;
    azimuth(cph, sph);
    const Vec axis = etaccm > 0 ? scale(etam, 1 / etaccm) : Vec{0, 0, 1};
    pstar = scale(rotate(cth, cph, sph, axis), pccmsp);
    const double epartner = gamccm * eccmsp - dot(etam, pstar);
    if (!(epartner <= m + s.aefref && s.prbiso < 0.999999999999999)) {
      s.ic4250 = ic;
      break;
    }
  }
  s.etam = etam;
  s.gamccm = gamccm;
  s.ummo = ummo;
  const double ep = dot(etam, pstar);
  const Vec pe = add(scale(etam, ummo / 2 + ep / (1 + gamccm)), pstar);
  s.ecmspt = gamccm * eccmsp + ep;
  Vec c;
  Vec pshift = pe;
  if (!fermi_cone(pshift, s.ecmspt, pcms, m, c)) {
    const double pl = norm(pshift);
    c = pl > 0 ? scale(pshift, 1 / pl) : isotropic();
  }
  const Vec partner = sub(scale(etam, ummo / 2 - ep / (1 + gamccm)), pstar);
  s.pcmspt = norm(partner);
  Cospre& cp = cospre;
  if (s.pcmspt > 0) {
    cp.c2nd(1) = partner.x / s.pcmspt;
    cp.c2nd(2) = partner.y / s.pcmspt;
    cp.c2nd(3) = partner.z / s.pcmspt;
  } else {
    const Vec u = isotropic();
    cp.c2nd(1) = u.x;
    cp.c2nd(2) = u.y;
    cp.c2nd(3) = u.z;
  }
  s.ecmspt = gamccm * eccmsp - ep;
  s.lnwc2n = true;
  return c;
}

void legendre_coefficients(int nhole, double acoleg[3]) {
  acoleg[0] = 0.5;
  acoleg[1] = 1.5 * std::pow(2.0 / 3.0, nhole);
  acoleg[2] = 2.5 * std::pow(0.25, nhole);
  // No negative density backwards.
  if (0.5 - acoleg[1] + acoleg[2] < 0) acoleg[2] = acoleg[1] - 0.5;
}

Vec legendre_direction(int nhole, double m, double pcms, double eepcm) {
  State& s = st;
  const Resnuc& r = resnuc;
  double acoleg[3];
  legendre_coefficients(nhole, acoleg);
  int iadflg = nucflg.iadflg;
  if (s.etacm < 5e-16) iadflg = 1;
  if (iadflg < 1 || iadflg > 4) flabrt("PREPRE", "IADFLG");
  const double p90deg = acoleg[0] - acoleg[2] / 2;
  for (int k = 0; k < kMaxRedraws; ++k) {
    double co[3] = {acoleg[0], acoleg[1], acoleg[2]};
    const double cth = cosleg(std::span<double>(co, 3));
    if (cth < 0) {
      const double pcosth = acoleg[1] * cth + p90deg + 1.5 * acoleg[2] * cth * cth;
      const double bckori = pcosth / p90deg;
      const double bckkal =
          std::exp(1.5 * pcms * r.ptres * cth / (nucgii.nhlfix(s.ipt) + s.nextot) / m / s.aefref);
      if (!(flrndm() < bckkal / bckori)) continue;
    }
    double cph = 1, sph = 0;
    azimuth(cph, sph);
    if (iadflg == 1) return rotate(cth, cph, sph, s.axcm);
    Vec axis = iadflg == 2 ? s.ori : scale(s.eta, 1 / s.etacm);
    Vec d = rotate(cth, cph, sph, axis);
    if (iadflg == 3) return d;
    if (iadflg == 4) {
      const double t = dot(d, d) - 1;
      d = scale(d, 1 - t / 2 + 3 * t * t / 8);
    }
    // The lab direction d: the lab energy that keeps eepcm in the residual frame.
    const double etacos = dot(s.eta, d);
    const double factk = (s.gamcm + etacos) * (s.gamcm - etacos);
    const double delta = eepcm * eepcm - factk * m * m;
    if (delta < 0) continue;
    const double elabk = (eepcm * s.gamcm + std::sqrt(delta) * etacos) / factk;
    const double plabk = std::sqrt(std::max(0.0, elabk * elabk - m * m));
    const Vec c = sub(scale(d, plabk), scale(s.eta, elabk - etacos * plabk / (s.gamcm + 1)));
    const double cl = norm(c);
    if (!(cl > 0)) continue;
    return scale(c, 1 / cl);
  }
  flabrt("PREPRE", "EMISSION ANGLE NOT FOUND");
}

bool emit(double wee, int nhole, int icycl) {
  State& s = st;
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  Cospre& cp = cospre;
  const int j = s.jemiss, i = s.iemiss;
  const double m = nucdat.amnucl(i);
  // The residual after the emission.
  r.ibres -= 1;
  r.icres -= j - 1;
  r.znow = s.zaftr(j);
  r.anow = s.aaftr;
  r.ammres = s.ammaft(j);
  r.amnres = s.amnaft(j);
  const double eepcm = std::max(s.eps + m, m);
  const double erescm = s.umo - eepcm;
  const double pcms = std::sqrt(std::max(0.0, eepcm * eepcm - m * m));
  s.umo2 = (erescm - pcms) * (erescm + pcms);
  s.umo = std::sqrt(std::max(0.0, s.umo2));
  // The direction.
  Vec c;
  if (s.lnucts) {
    c = s.cnuc;
  } else if (icycl == 1 && cp.lemiss && (nhole == 1 || s.pcmori <= 5e-16) && !s.lnucpr) {
    if (!s.lnwc2n) flabrt("PREPRE", "NONSENSE C2ND");
    if (s.prbiso >= 0.999999999999999 && m >= s.ecmspt) {
      const Vec u = isotropic();
      cp.c2nd(1) = u.x;
      cp.c2nd(2) = u.y;
      cp.c2nd(3) = u.z;
      c = u;
    } else {
      const Vec c2{cp.c2nd(1), cp.c2nd(2), cp.c2nd(3)};
      Vec pvec = scale(c2, s.pcmspt);
      if (!fermi_cone(pvec, s.ecmspt, pcms, m, c)) c = c2;
    }
  } else if (icycl <= 1 && s.pcmori <= 5e-16) {
    // A projectile at rest in the residual frame gives the first emissions no axis.
    c = isotropic();
  } else if (nhole <= 1 && g.np0 == g.np) {
    c = knock_out(m, pcms);
  } else if (s.lisotr) {
    c = isotropic();
  } else {
    const double ekewll = nucge2.ekewll;
    const double avp2fr = nhole * 1.2 * m * s.aefref;
    const double pristr = avp2fr / ((2 * m + ekewll) * ekewll);
    const double u = flrndm();
    c = pristr > u * u ? isotropic() : legendre_direction(nhole, m, pcms, eepcm);
  }
  // The emitted nucleon.
  const Vec pstar = scale(c, pcms);
  if (g.np >= dimpar::mxp) flabrt("PREPRE", "GENSTK TABLE FULL");
  ++g.np;
  const int np = g.np, kp = 15 - 7 * j;
  const double ep = dot(s.eta, pstar);
  const double tki = s.gamcm * eepcm + ep - m;
  const Vec pl = add(scale(s.eta, eepcm + ep / (s.gamcm + 1)), pstar);
  const double plr = norm(pl);
  const Vec dir = plr > 0 ? scale(pl, 1 / plr) : c;
  g.set(np, kp, tki, plr, dir.x, dir.y, dir.z, wee);
  // Emission cycle.
  int kcount;
  if (j == 2)
    kcount = ++r.igreyp;
  else
    kcount = ++r.igreyn;
  if (kcount > cmcycldim::mxgrey) flabrt("PREPRE", "NPCYCL TABLE FULL");
  cmcycl.npcycl(kcount, j) = s.lnucts ? -icycl : icycl;
  // Conservation totals.
  Cmblnc& cb = cmblnc;
  cb.eintr += tki + m;
  cb.pxintr += pl.x;
  cb.pyintr += pl.y;
  cb.pzintr += pl.z;
  cb.ibintr += part.ibar(kp);
  cb.icintr += part.ich(kp);
  // Recoil of the residual.
  const double h = erescm - ep / (1 + s.gamcm);
  r.eres = s.gamcm * erescm - ep;
  r.pxres = s.eta.x * h - pstar.x;
  r.pyres = s.eta.y * h - pstar.y;
  r.pzres = s.eta.z * h - pstar.z;
  r.ekres = r.eres - s.umo;
  // Coalescence candidate.
  Clsccm& cl = clsccm;
  const double rdctrg = 1.7 * evapix.a21o3(currpt.ibcur);
  const int n = cl.l121cl ? np : cl.npclsc + 1;
  if (n > clsccmdim::mxclsc) flabrt("PREPRE", "CLSCCM TABLE FULL");
  cl.npclsc = n;
  const Parnuc& pn = parnuc;
  Vec pos;
  double deltaa = 0;
  if (s.lnucts) {
    const int jn = s.jnucts;
    cl.kclscn(n) = np;
    cl.kpclsc(n) = kp;
    cl.iclscn(n) = jn;
    cl.jclscn(n) = 11;
    pos = {pn.xstnuc(jn), pn.ystnuc(jn), pn.zstnuc(jn)};
    cl.pxclsc(n) = pl.x;
    cl.pyclsc(n) = pl.y;
    cl.pzclsc(n) = pl.z;
    cl.eclscn(n) = tki + part.am(kp);
    cl.aclscn(n) = pn.agenuc(jn);
    cl.bclscn(n) = cl.wclscn(n) = 0;
    cl.xclscn(n) = pos.x;
    cl.yclscn(n) = pos.y;
    cl.zclscn(n) = pos.z;
    clscsm(n);
    cl.kp2cls(np) = cl.npclsc;
    cl.aclstk(np) = cl.aclscn(cl.npclsc);
    const double r2 = dot(pos, pos);
    if (r2 < rdctrg * rdctrg) {
      const double beta = s.betwll, bru = beta * dot(pos, dir);
      const double tau =
          (std::sqrt((rdctrg * rdctrg - r2) * beta * beta + bru * bru) - bru) / (beta * beta);
      pos = add(pos, scale(dir, tau * beta));
      deltaa = tau;
    }
  } else {
    Vec u;
    for (int k = 0;; ++k) {
      if (k >= kMaxRedraws) flabrt("PREPRE", "EMISSION POINT NOT FOUND");
      u = isotropic();
      double cu = dot(u, dir);
      if (cu < 0) {
        u = scale(u, -1);
        cu = -cu;
      }
      if (flrndm() < cu) break;
    }
    cl.iclscn(n) = 0;
    cl.jclscn(n) = 10;
    pos = scale(u, rdctrg);
  }
  cl.xclscn(n) = pos.x;
  cl.yclscn(n) = pos.y;
  cl.zclscn(n) = pos.z;
  const Vec lmom = cross(pos, pl);
  r.anxres -= lmom.x;
  r.anyres -= lmom.y;
  r.anzres -= lmom.z;
  r.angres = std::sqrt(r.anxres * r.anxres + r.anyres * r.anyres + r.anzres * r.anzres);
  if (cl.lclscn) {
    cl.kclscn(n) = np;
    cl.kp2cls(np) = n;
    cl.kpclsc(n) = kp;
    cl.icycls = std::max(cl.icycls, icycl - 1);
    double t, pmom;
    if (j == 1) {
      cl.aclscn(n) = std::abs(cmcycl.npcycl(r.igreyn, 1)) - flrndm();
      t = g.tki(np);
      pmom = g.plr(np);
    } else {
      cl.aclscn(n) = std::abs(cmcycl.npcycl(r.igreyp, 2)) - flrndm();
      t = std::max(g.tki(np) - s.ethres, 0.0);
      pmom = std::sqrt((2 * m + t) * t) * cl.dbscly + (1 - cl.dbscly) * g.plr(np);
      t = std::sqrt(pmom * pmom + m * m) - m;
    }
    cl.aclstk(np) = cl.aclscn(n);
    cl.pxclsc(n) = g.cxr(np) * pmom;
    cl.pyclsc(n) = g.cyr(np) * pmom;
    cl.pzclsc(n) = g.czr(np) * pmom;
    cl.bclscn(n) = cl.wclscn(n) = 0;
    cl.eclscn(n) = t + part.am(kp);
    if (s.lnucts) {
      cl.aclscn(n) = pn.agenuc(s.jnucts) + deltaa;
    } else {
      double dttime = evapix.a21o3(currpt.ibcur) * cl.ddscly + cl.dsclcy;
      if (icycl - s.icclcs < 2) dttime *= cl.ftscly;
      const double v = std::max(pmom / (t + part.am(kp)), 0.001);
      cl.aclscn(n) = -(std::fabs(cl.aclscn(n)) - cl.icycls) * dttime / v;
    }
    if (np - g.np0 > 1 && np - cl.nsclsc + 1 >= cl.ndclsc) {
      cl.nsclsc = np;
      clscst(wee, true);
      if (cb.lresmp) return false;
      const double p2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
      s.umo = std::sqrt(std::max(0.0, r.eres * r.eres - p2));
      s.umo2 = s.umo * s.umo;
      r.ekres = r.eres - s.umo;
    }
  } else {
    cl.npclsc = 0;
  }
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  return true;
}

} // namespace voran::exciton
