// Colliding-beam events: the projectile is taken into the rest frame of the moving target
// nucleus, which is set up as a scratch material of its one isotope, the interaction driver (or,
// for light ions, the electromagnetic dissociation) makes the event there, and every product,
// fragment and the residual nucleus return to the laboratory; the residual ends as one more
// heavy fragment.
#include "hadronic/evflgt.hpp"

#include <cmath>

#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/interaction_driver.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/setitb.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "photonuclear/em_dissociation.hpp"
#include "records/blnkcm.hpp"
#include "records/cmelds.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

constexpr int kPassMaterial = 710; // the slot through which a new isotope goes to setitb
// Redraws of a rejected dissociation event.
constexpr int kMaxRedraws = 100000;

struct LastTarget {
  int ia = 0, iz = 0, index = 0;
  bool set = false;
};
LastTarget last;

bool pool_holds(int is, int ia, int iz) {
  const long k = ncsfta.kasftb(is);
  return k >= 0 && blnkcm.iget(k + 1) == ia && blnkcm.iget(k + 2) == iz;
}

void make_tables(int ia, int iz) {
  qvzmat.ztar(kPassMaterial) = iz;
  qvzmat.mssnum(kPassMaterial) = ia;
  setitb();
}

int isotope_index(int ia, int iz) {
  if (std::abs(ia) == 1) return 0;
  if (last.set && last.ia == ia && last.iz == iz) return last.index;
  // Without the intranuclear cascade no isotope has cascade tables, and none are needed: the
  // index only names the isotope.
  const bool tables = nucflg.lpreeq;
  int index = 0;
  if (iz >= 1 && iz <= 100) {
    for (int is = isotop.isondx(1, iz); is >= 1 && is <= isotop.isondx(2, iz); ++is) {
      if (isotop.isomnm(is) == ia) {
        index = is;
        if (tables && ncsfta.kasftb(is) < 0) make_tables(ia, iz);
        if (tables && !pool_holds(is, ia, iz)) flabrt("EVTFLG", "FAILED SETITB");
        break;
      }
    }
    if (index == 0) {
      for (int iq = isotop.isqndx(1, iz); iq >= 1 && iq <= isotop.isqndx(2, iz); ++iq) {
        if (isotop.isqmnm(iq) == ia) {
          index = iq + 304;
          break;
        }
      }
    }
  }
  if (index == 0 && tables) {
    for (int is = 351; is <= 350 + ncsfta.nextis; ++is) {
      if (pool_holds(is, ia, iz)) {
        index = is;
        break;
      }
    }
  }
  if (index == 0 && tables) {
    make_tables(ia, iz);
    index = 350 + ncsfta.nextis;
  }
  last = {ia, iz, index, true};
  return index;
}

// Mass of a genstk product code.
double product_mass(int k) {
  if (k >= -6 && k <= 64) return paprop.am(k);
  const int t = k >= -100 ? -k : (-k) % 100;
  return fheavy.amnhea(t);
}

// Boost (gam, eta) of energy e and momentum p of mass m; the transverse-mass form where the
// boost nearly cancels the energy.
void boost(double gam, const double eta[3], double etam, double m, double& e, double p[3]) {
  const double ep = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
  const double e1 = gam * e + ep;
  if (0.01 * gam * e < e1 || etam <= 0) {
    const double h = e + ep / (1 + gam);
    for (int i = 0; i < 3; ++i) p[i] += eta[i] * h;
    e = e1;
    return;
  }
  const double u[3] = {eta[0] / etam, eta[1] / etam, eta[2] / etam};
  const double pl = p[0] * u[0] + p[1] * u[1] + p[2] * u[2];
  const double pt[3] = {p[0] - pl * u[0], p[1] - pl * u[1], p[2] - pl * u[2]};
  const double mt2 = m * m + pt[0] * pt[0] + pt[1] * pt[1] + pt[2] * pt[2];
  const double eplus = mt2 / (e - pl);
  e = gam * eplus - pl / (gam + etam);
  const double pln = etam * eplus + pl / (gam + etam);
  for (int i = 0; i < 3; ++i) p[i] = pt[i] + pln * u[i];
}

} // namespace

void evflgt(int kproj, double pxp, double pyp, double pzp, int ia, int iz, double pxt, double pyt,
            double pzt, double we) {
  Qvzmat& q = qvzmat;
  Genstk& g = genstk;
  Fheavy& f = fheavy;
  Resnuc& r = resnuc;
  if (q.nmat > 708) flabrt("EVFLGT", "NMAT>=MXXMDF-1");
  parevt.levfin = false;
  const int imat0 = q.nmat + 1;
  q.ztar(imat0) = iz;
  q.mssnum(imat0) = ia;
  q.rho(imat0) = 1;
  q.icomp(imat0) = 0;
  int k = 0;
  double mn = ia * 0.9312389069362119 + 0.001 * exmsaz(ia, iz, true, k);
  if (std::abs(ia) == 1) mn = std::abs(iz) == 1 ? 0.93827231 : 0.93956563;
  q.amss(imat0) = amnama(mn, ia, iz) / 0.93149432;
  q.msindx(imat0) = isotope_index(ia, iz);
  // The projectile in the target's rest frame.
  const double pt2 = pxt * pxt + pyt * pyt + pzt * pzt;
  const double et = std::sqrt(pt2 + mn * mn);
  const double gam = et / mn, eta[3] = {pxt / mn, pyt / mn, pzt / mn};
  const double etam = std::sqrt(pt2) / mn;
  const double m = paprop.am(kproj);
  const double pp[3] = {pxp, pyp, pzp};
  const double ep = std::sqrt(pxp * pxp + pyp * pyp + pzp * pzp + m * m);
  const double ett = eta[0] * pp[0] + eta[1] * pp[1] + eta[2] * pp[2];
  const double es = gam * ep - ett;
  const double h = ep - ett / (1 + gam);
  const double ps[3] = {pp[0] - eta[0] * h, pp[1] - eta[1] * h, pp[2] - eta[2] * h};
  const double tk = es - m;
  const double pm = std::sqrt(tk * (tk + 2 * m));
  const double pl = std::sqrt(ps[0] * ps[0] + ps[1] * ps[1] + ps[2] * ps[2]);
  const double d[3] = {ps[0] / pl, ps[1] / pl, ps[2] / pl};
  // The event in the target's rest frame.
  g.np0 = 0;
  g.np = 0;
  for (int redraw = 0;; ++redraw) {
    if (redraw >= kMaxRedraws) flabrt("EVFLGT", "DISSOCIATION REJECTED TOO OFTEN");
    r.ibtar = ia;
    bool dissociation = false;
    if (cmelds.leldss && paprop.ibarch(kproj) > 1 && ia > 1) {
      double sgd = 0, sgn = 0, ainl = 0;
      xeldis(kproj, pm, imat0, sgd);
      siginm(kproj, imat0, tk, pm, sgn, ainl);
      dissociation = flrndm() * (sgd + sgn) >= sgn;
    }
    if (dissociation) {
      bool lrejec = false;
      double biaine = 0;
      eldsev(kproj, pm, tk, d[0], d[1], d[2], -2, 0, 0, we, imat0, biaine, false, lrejec);
      if (lrejec) continue;
    } else {
      double p = pm;
      int imat = imat0;
      eventv(kproj, p, tk, d[0], d[1], d[2], we, imat);
    }
    break;
  }
  // Back to the laboratory with the target's motion.
  const double back[3] = {eta[0], eta[1], eta[2]};
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const double mm = product_mass(g.kpart(i));
    double e = g.tki(i) + mm,
           p[3] = {g.plr(i) * g.cxr(i), g.plr(i) * g.cyr(i), g.plr(i) * g.czr(i)};
    boost(gam, back, etam, mm, e, p);
    const double pa = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    g.tki(i) = std::max(e - mm, 0.0);
    g.plr(i) = std::sqrt(g.tki(i) * (g.tki(i) + 2 * mm));
    if (pa > 0) {
      g.cxr(i) = p[0] / pa;
      g.cyr(i) = p[1] / pa;
      g.czr(i) = p[2] / pa;
    }
  }
  for (int i = 1; i <= f.npheav; ++i) {
    const double mm = f.amnhea(f.kheavy(i));
    double e = f.tkheav(i) + mm;
    double p[3] = {f.pheavy(i) * f.cxheav(i), f.pheavy(i) * f.cyheav(i), f.pheavy(i) * f.czheav(i)};
    boost(gam, back, etam, mm, e, p);
    const double pa = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    f.tkheav(i) = std::max(e - mm, 0.0);
    f.pheavy(i) = std::sqrt(f.tkheav(i) * (f.tkheav(i) + 2 * mm));
    if (pa > 0) {
      f.cxheav(i) = p[0] / pa;
      f.cyheav(i) = p[1] / pa;
      f.czheav(i) = p[2] / pa;
    }
  }
  if (r.ibres > 0) {
    const double mm = r.amnres + g.tvcms;
    double e = r.eres, p[3] = {r.pxres, r.pyres, r.pzres};
    boost(gam, back, etam, mm, e, p);
    const double pa = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    r.ekres = std::max(e - mm, 0.0);
    g.tvrecl = r.ekres;
    r.ptres2 = r.ekres * (r.ekres + 2 * mm);
    r.ptres = std::sqrt(r.ptres2);
    const double s = pa > 0 ? r.ptres / pa : 0.0;
    r.pxres = p[0] * s;
    r.pyres = p[1] * s;
    r.pzres = p[2] * s;
    r.eres = e;
    // The residual ends as one more heavy fragment.
    if (f.npheav >= dimpar::mxheav) flabrt("EVFLGT", "FHEAVY FRAGMENT LIST FULL");
    int kk = 6;
    for (int i = 1; i <= f.npheav; ++i) kk = std::max(kk, f.kheavy(i));
    ++kk;
    if (kk > dimpar::kxheav) flabrt("EVFLGT", "FHEAVY FRAGMENT KINDS FULL");
    const int n = ++f.npheav;
    f.kheavy(n) = kk;
    f.infhea(n) = 0;
    f.amheav(kk) = r.ammres;
    f.amnhea(kk) = r.amnres;
    f.ibheav(kk) = r.ibres;
    f.icheav(kk) = r.icres;
    f.imheav(kk) = r.ismres;
    f.ihheav(kk) = r.ihyres;
    for (int j = 1; j <= 4; ++j) {
      f.khheav(j, kk) = r.ihyres > 0 ? r.khyres(j) : 0;
      f.bhheav(j, kk) = r.ihyres > 0 ? r.bhyres(j) : 0.0;
    }
    f.tkheav(n) = r.ekres;
    f.pheavy(n) = r.ptres; // with the residual's excitation in its mass (evaporation off)
    if (r.ptres > 5e-16) {
      f.cxheav(n) = r.pxres / r.ptres;
      f.cyheav(n) = r.pyres / r.ptres;
      f.czheav(n) = r.pzres / r.ptres;
    } else {
      raco(f.cxheav(n), f.cyheav(n), f.czheav(n));
    }
    f.wheavy(n) = we;
    f.agheav(n) = 0;
    r.ibres = r.icres = 0;
    r.ekres = 0;
    g.tvrecl = g.tvheav = g.tv = 0;
  }
}

} // namespace voran
