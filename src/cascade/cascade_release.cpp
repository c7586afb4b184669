// Cascade particles to the secondaries list: the survivors at the end of the cascade, the
// products on a free-nucleon target, and a projectile that does not interact.
#include <cmath>
#include <cstdlib>

#include "cascade/cascade_driver.hpp"
#include "cascade/coalescence.hpp"
#include "cascade/polarisation.hpp"
#include "cascade/resonance_slots.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/nucge.hpp"
#include "records/nucsft.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/pntrsn.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kMaxRelease = 28; // particles of one release

// A new genstk entry, checked against the size of the list; 0 when it is full (the interaction
// is then sampled again).
int new_product() {
  if (genstk.np >= dimpar::mxp) {
    rt::write_l(iounit::lunerr, " *** Tesmur: secondaries list full (GENSTK), resampling ***");
    cmblnc.lresmp = true;
    return 0;
  }
  return ++genstk.np;
}

// Books a released particle of internal index kp with energy e and momentum p in the sums.
void book(int kp, double e, double px, double py, double pz) {
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  const int q = part.ich(kp), b = part.ibar(kp);
  if (kp == 1 || kp == 8) {
    r.igreyp += q;
    r.igreyn += 1 - q;
    c.icintr += q;
    c.ibintr += b;
    c.pxintr += px;
    c.pyintr += py;
    c.pzintr += pz;
    c.eintr += e;
  } else {
    ++r.iother;
    c.pxnucr += px;
    c.pynucr += py;
    c.pznucr += pz;
    c.enucr += e;
    c.ibnucr += b;
    c.icnucr += q;
  }
}

void release(double wee, bool two) {
  const Parnuc& p = parnuc;
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  struct Help {
    int kp, k;
    double am, ek, pt, px, py, pz, gm;
  };
  Help h[kMaxRelease];
  int ilive = 0;
  const double rr = nucsft.ravpot(currpt.iptcur);
  for (int k = 1; k <= p.npnuc; ++k) {
    if (p.kpnucl(k) < 1) continue;
    ++ilive;
    if (two && ilive > 2) flabrt("ST2PAR", "??? ILIVE > 2");
    if (ilive > kMaxRelease) {
      rt::write_l(iounit::lunerr, " *** Stnpar: more than 28 particles to release, resampling ***");
      cmblnc.lresmp = true;
      return;
    }
    Help& e = h[ilive - 1];
    e.kp = p.kpnucl(k);
    e.k = k;
    e.am = part.am(e.kp);
    const double gam =
        (p.xstnuc(k) * p.pxnucl(k) + p.ystnuc(k) * p.pynucl(k) + p.zstnuc(k) * p.pznucl(k)) /
        p.pnucl(k);
    e.gm =
        p.rstnuc(k) < rr ? std::sqrt(gam * gam + rr * rr - p.rstnuc(k) * p.rstnuc(k)) - gam : 2e-15;
    double t = p.ennuc(k) - e.am;
    if (p.ekfnuc(k) > -100) t -= p.ekfnuc(k) + p.bstnuc(k);
    e.ek = std::max(t, 0.0);
    e.pt = std::sqrt((2 * e.am + e.ek) * e.ek);
    const double f = p.pnucl(k) > 0 ? e.pt / p.pnucl(k) : 0.0;
    e.px = p.pxnucl(k) * f;
    e.py = p.pynucl(k) * f;
    e.pz = p.pznucl(k) * f;
  }
  r.pxres = c.pxttot - c.pxintr - c.pxnucr;
  r.pyres = c.pyttot - c.pyintr - c.pynucr;
  r.pzres = c.pzttot - c.pzintr - c.pznucr;
  r.eres = c.ettot - c.eintr - c.enucr;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  Clsccm& cl = clsccm;
  for (int i = 0; i < ilive; ++i) {
    const Help& e = h[i];
    r.icres -= part.ich(e.kp);
    r.ibres -= part.ibar(e.kp);
    const int j = new_product();
    if (j == 0) return;
    g.kpart(j) = part.kptoip(e.kp);
    g.tki(j) = e.ek;
    g.plr(j) = e.pt;
    if (e.pt > 1e-30) {
      g.cxr(j) = e.px / e.pt;
      g.cyr(j) = e.py / e.pt;
      g.czr(j) = e.pz / e.pt;
    } else {
      raco(g.cxr(j), g.cyr(j), g.czr(j));
    }
    g.cxrpol(j) = 0;
    g.agesec(j) = 0;
    g.infext(j) = 0;
    fixpol(j, p.kpori);
    g.wei(j) = wee;
    book(e.kp, e.am + e.ek, e.px, e.py, e.pz);
    if (!cl.lclscn) continue;
    const double en = e.am + e.ek;
    const double pp = std::max(e.pt, 0.001);
    const double age = en * e.gm / pp + p.agenuc(e.k);
    const bool nucleon = std::abs(part.iptype(g.kpart(j))) == 1;
    if (!cl.l121cl && !nucleon) {
      cl.kp2cls(j) = -1000;
      cl.aclstk(j) = age;
      continue;
    }
    int m = 0;
    if (cl.l121cl) {
      m = j;
      cl.npclsc = j;
    } else {
      m = ++cl.npclsc;
    }
    if (m > clsccmdim::mxclsc) {
      // The candidate store is full: the particle is kept without a candidate.
      cl.npclsc = clsccmdim::mxclsc;
      cl.kp2cls(j) = -1000;
      cl.aclstk(j) = age;
      continue;
    }
    cl.iclscn(m) = e.k;
    cl.kpclsc(m) = e.kp;
    cl.jclscn(m) = 2;
    cl.kclscn(m) = j;
    cl.xclscn(m) = p.xstnuc(e.k) + e.gm * g.cxr(j);
    cl.yclscn(m) = p.ystnuc(e.k) + e.gm * g.cyr(j);
    cl.zclscn(m) = p.zstnuc(e.k) + e.gm * g.czr(j);
    cl.pxclsc(m) = e.px;
    cl.pyclsc(m) = e.py;
    cl.pzclsc(m) = e.pz;
    cl.eclscn(m) = en;
    cl.aclscn(m) = age;
    cl.bclscn(m) = cl.wclscn(m) = 0;
    if (nucleon) clscsm(m);
    cl.kp2cls(j) = cl.npclsc;
    cl.aclstk(j) = cl.aclscn(cl.npclsc);
  }
}

} // namespace

void st2par(double wee) { release(wee, true); }

void stnpar(double wee) { release(wee, false); }

void ponfin(double wee) {
  Parnuc& p = parnuc;
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  for (int k = 1; k <= p.npnuc; ++k) {
    const int kp = p.kpnucl(k);
    if (kp <= 0) continue;
    const int j = new_product();
    if (j == 0) return;
    g.kpart(j) = part.kptoip(kp);
    g.tki(j) = p.ennuc(k) - part.am(kp);
    g.plr(j) = p.pnucl(k);
    if (p.pnucl(k) > 0) {
      g.cxr(j) = p.pxnucl(k) / p.pnucl(k);
      g.cyr(j) = p.pynucl(k) / p.pnucl(k);
      g.czr(j) = p.pznucl(k) / p.pnucl(k);
    } else {
      // A particle at rest: any direction.
      raco(g.cxr(j), g.cyr(j), g.czr(j));
    }
    g.cxrpol(j) = -2;
    g.cyrpol(j) = g.czrpol(j) = 0;
    g.agesec(j) = 0;
    g.infext(j) = 0;
    fixpol(j, p.kpori);
    g.wei(j) = wee;
    p.kpnucl(k) = 0;
    book(kp, p.ennuc(k), p.pxnucl(k), p.pynucl(k), p.pznucl(k));
  }
  r.pxres = c.pxttot - c.pxnucr - c.pxintr;
  r.pyres = c.pyttot - c.pynucr - c.pyintr;
  r.pzres = c.pzttot - c.pznucr - c.pzintr;
  r.eres = c.ettot - c.eintr - c.enucr;
  const double d = std::fabs(r.eres) + std::fabs(r.pxres) + std::fabs(r.pyres) + std::fabs(r.pzres);
  if (d > 1e-12 * c.ettot && d > 1e-10 * c.ettot) {
    for (int u : {iounit::lunerr, iounit::lunout})
      rt::write_l(u, " *** Ponfin: E/P conservation failure", r.eres, r.pxres, r.pyres, r.pzres,
                  p.kpori, c.pttot);
    c.lresmp = true;
  }
  const int ko = p.kpori;
  r.ibres = part.ibar(ko) + r.ibtar - c.ibnucr - c.ibintr;
  r.icres = part.ich(ko) + r.ichtar - c.icnucr - c.icintr;
  if (r.ibres != 0 || r.icres != 0) {
    for (int u : {iounit::lunerr, iounit::lunout})
      rt::write_l(u, " *** Ponfin: ch/bar. num. conservation failure", r.icres, r.ibres, p.kpori,
                  c.pttot);
    c.lresmp = true;
  }
  r.eres = r.ekres = r.pxres = r.pyres = r.pzres = r.ptres2 = 0;
  g.tv = g.tvcms = g.tvrecl = 0;
}

void pnotin(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  if (g.np0 + 1 > dimpar::mxp) flabrt("TESMUR", "GENSTK FULL");
  g.np0 += 1;
  g.np = g.np0;
  r.igreyp = kproj == 1 ? 1 : 0;
  r.igreyn = kproj == 8 ? 1 : 0;
  r.iother = kproj == 1 || kproj == 8 ? 0 : 1;
  const int n = g.np;
  g.kpart(n) = part.kptoip(part.iptokp(kproj));
  g.tki(n) = eke;
  g.plr(n) = pproj;
  g.cxr(n) = cxx;
  g.cyr(n) = cyy;
  g.czr(n) = czz;
  g.wei(n) = wee;
  g.cxrpol(n) = -2;
  g.cyrpol(n) = g.czrpol(n) = 0;
  g.agesec(n) = 0;
  g.infext(n) = 0;
  g.tv = 0;
  // The target stays at rest with its own mass as its energy.
  r.ibres = r.ibtar;
  r.icres = r.ichtar;
  r.ekres = 0;
  r.pxres = r.pyres = r.pzres = 0;
  r.ptres = r.ptres2 = 0;
  r.amnres = r.amntar;
  r.ammres = r.ammtar;
  r.eres = r.amntar;
  nucge2.opacty = 10000.0;
  if (pntrsn.lpntrs) unsrsn(0);
}

} // namespace voran
