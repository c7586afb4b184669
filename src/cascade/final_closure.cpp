// Final-state closure of the cascade: the products written since the last closure, the particle
// about to leave and the residual share the four-momentum of the interaction so that every
// product keeps its mass and the residual ends on its ground state plus a discrete or continuum
// excitation.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_driver.hpp"
#include "cascade/polarisation.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/umfadj.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/lbrctr.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int kPhoton = 7;   // particle code of the photon
constexpr int kBodies = 500; // bodies of one closure: pending products, particle, residual

// Centre-of-mass slots of the closure.
struct ClosureSlots {
  double et[kBodies + 1], am[kBodies + 1], px[kBodies + 1], py[kBodies + 1], pz[kBodies + 1];
};
ClosureSlots cms;

// The residual mass of the last umofin call that ended without a closure.
double amnold = 0;

bool nucleon(int k) { return k == 1 || k == 8; }

// Adds (sign 1) or subtracts (sign -1) one body from the nucleon or other-product sums.
void to_sums(int kp, double sign, double e, double px, double py, double pz) {
  Cmblnc& c = cmblnc;
  if (nucleon(kp)) {
    c.eintr += sign * e;
    c.pxintr += sign * px;
    c.pyintr += sign * py;
    c.pzintr += sign * pz;
  } else {
    c.enucr += sign * e;
    c.pxnucr += sign * px;
    c.pynucr += sign * py;
    c.pznucr += sign * pz;
  }
}

// Lorentz transformation of (e, p) by the frame of energy factor g and momentum factor (bx, by,
// bz) = gamma beta; sign -1 boosts into that frame, +1 out of it.
void boost(double g, double bx, double by, double bz, double sign, double& e, double& px,
           double& py, double& pz) {
  const double bp = bx * px + by * py + bz * pz;
  const double h = sign * e + bp / (g + 1);
  const double en = g * e + sign * bp;
  px += bx * h;
  py += by * h;
  pz += bz * h;
  e = en;
}

void empty_residual() {
  Resnuc& r = resnuc;
  r.ibres = r.icres = 0;
  r.anow = r.znow = 0;
  r.pxres = r.pyres = r.pzres = 0;
  r.eres = 0;
  r.ammres = r.amnres = 0;
  genstk.tvcms = genstk.tvrecl = 0;
}

} // namespace

void umfnst(int ikpmx, double& amnrsd, bool& ltrppd, int iumtri) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Parnuc& pn = parnuc;
  Nucge3& g3 = nucge3;
  Nucge2& g2 = nucge2;
  const int s = currpt.iptcur;
  // 1. First pending entry.
  const int npa = g.np - g3.npumfn + 1;
  if (npa <= g.np0) flabrt("UMFNST", "UMFNST_NPA");
  const bool current = ikpmx > 0;
  if (g.np - npa + 1 + (current ? 1 : 0) + 1 > kBodies) {
    rt::write_l(lunerr, " **** Umfnst: more than 500 bodies to close, resampling ****");
    ltrppd = true;
    c.lresmp = true;
    return;
  }
  // 2. Current particle, or a product standing in for a residual that does not exist.
  int kpemit = 0;
  bool lsprsd = false;
  int kpsub = 0;
  if (current) {
    kpemit = g3.kprin;
  } else {
    kpemit = part.iptokp(g.kpart(g.np));
    if (ikpmx == 0 && r.ibres == 0) {
      lsprsd = true;
      kpsub = g.kpart(g.np);
      const int h = part.iptokp(kpsub);
      const double m = part.am(h);
      const double e = g.tki(g.np) + m;
      c.enucr -= e;
      c.pxnucr -= g.plr(g.np) * g.cxr(g.np);
      c.pynucr -= g.plr(g.np) * g.cyr(g.np);
      c.pznucr -= g.plr(g.np) * g.czr(g.np);
      c.ibnucr -= part.ibar(h);
      c.icnucr -= part.ich(h);
      --r.iother;
      amnrsd = m;
      --g.np;
    }
  }
  const int npemit = g.np - g.np0 + (current ? 1 : 0);
  // A pending photon keeps the energy and direction it left with: the capture photons are lines
  // (the muon's atomic 1s binding, the radiative capture of a pion) that a fix-up of the hadronic
  // kinematics must not move. They stay in the conservation sums, so the residual excludes them,
  // and take no part in the rescaling and in the centre-of-mass adjustment, as long as another
  // body remains to share the balance with the residual.
  int nfree = 0;
  for (int k = npa; k <= g.np; ++k) nfree += g.kpart(k) != kPhoton;
  const bool hold_photons = nfree > 0 || current;
  const auto held = [&](int k) { return hold_photons && g.kpart(k) == kPhoton; };
  // 3. Pending products in total energy and momentum components.
  double enemit = 0, pxe = 0, pye = 0, pze = 0, amemit = 0;
  for (int k = npa; k <= g.np; ++k) {
    if (held(k)) continue;
    const int h = part.iptokp(g.kpart(k));
    const double m = part.am(h);
    if (g.plr(k) < 1e-30) g.plr(k) = 5e-31;
    g.cxr(k) *= g.plr(k);
    g.cyr(k) *= g.plr(k);
    g.czr(k) *= g.plr(k);
    g.tki(k) += m;
    to_sums(g.kpart(k), -1, g.tki(k), g.cxr(k), g.cyr(k), g.czr(k));
    enemit += g.tki(k);
    pxe += g.cxr(k);
    pye += g.cyr(k);
    pze += g.czr(k);
    amemit += m;
  }
  const double amcur = current ? part.am(g3.kprin) : 0.0;
  if (current) {
    enemit += pn.ennuc(ikpmx);
    pxe += pn.pxnucl(ikpmx);
    pye += pn.pynucl(ikpmx);
    pze += pn.pznucl(ikpmx);
    amemit += amcur;
  }
  r.eres = c.ettot - c.eintr - c.enucr;
  r.pxres = c.pxttot - c.pxintr - c.pxnucr;
  r.pyres = c.pyttot - c.pyintr - c.pynucr;
  r.pzres = c.pzttot - c.pzintr - c.pznucr;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  const double umo2 = (r.eres - r.ptres) * (r.eres + r.ptres);
  const double umo = umo2 > 0 ? std::sqrt(umo2) : 0.0;
  // 4. Feasibility.
  if (!(umo > amnrsd + amemit)) {
    if (!global.lvoran)
      rt::write_l(lunout, " **** Umfnst: Amemit, Amnrsd, Umo:", amemit, amnrsd, umo, " ****");
    rt::write_l(lunerr, " **** Umfnst: Amemit, Amnrsd, Umo:", amemit, amnrsd, umo, " ****");
    ltrppd = true;
    for (int k = npa; k <= g.np; ++k) {
      if (held(k)) continue;
      const double m = part.am(part.iptokp(g.kpart(k)));
      to_sums(g.kpart(k), 1, g.tki(k), g.cxr(k), g.cyr(k), g.czr(k));
      g.cxr(k) /= g.plr(k);
      g.cyr(k) /= g.plr(k);
      g.czr(k) /= g.plr(k);
      g.tki(k) -= m;
    }
    if (iumtri == 0) return;
    if (!current) {
      for (int u : {lunout, lunerr}) rt::write_l(u, " *** UMFNST_ENEANY, resampling! ***");
      c.lresmp = true;
      return;
    }
    r.ibres += part.ibar(g3.kprin);
    r.icres += part.ich(g3.kprin);
    int izz0 = 0;
    r.ammres = r.ibres * 0.93149432 + 0.001 * exmsaz(r.ibres, r.icres, false, izz0);
    r.amnres = amaamn(r.ammres, r.ibres, r.icres);
    g2.eexmin = 0;
    return;
  }
  // 5. Residual before the adjustment.
  double eexrnc = 0;
  if (!lsprsd && r.ibres != 1) {
    eexrnc = r.eres - enemit - amnrsd;
    if (!(eexrnc > 0)) eexrnc = 0;
  }
  double prx = r.pxres - pxe, pry = r.pyres - pye, prz = r.pzres - pze;
  double amnrnc = amnrsd + eexrnc;
  double ernc = std::sqrt(amnrnc * amnrnc + prx * prx + pry * pry + prz * prz);
  {
    const double et = enemit + ernc;
    const double uma = std::sqrt(std::max(0.0, (et - r.ptres) * (et + r.ptres)));
    if (uma > umo) {
      eexrnc *= (umo - amemit - amnrsd) / (uma - amemit - amnrsd);
      amnrnc = amnrsd + eexrnc;
      ernc = std::sqrt(amnrnc * amnrnc + prx * prx + pry * pry + prz * prz);
    }
  }
  // 6. Largest excitation.
  double eexmax = umo - amnrsd - amemit;
  if (!(eexmax > 0)) eexmax = 0;
  double wgsvs1 = 0.5, w1vs2n = 0.5, wfrvso = 0.5;
  // 7. Discrete excitations.
  const bool target_left = r.ibres == r.ibtar && r.icres == r.ichtar;
  if (r.ibres > 4) {
    if (nucgii.nhlexp(s) == 1 && target_left) {
      const int h = std::abs(nucgii.isctyp(1, s) % 10) / 8 + 1;
      double encfor = 0, enccon = 0;
      eexlvh(r.ibres, r.icres, g3.eexdel, g2.eexmin, encfor, enccon, wgsvs1, w1vs2n, wfrvso, 1, h);
      if (npemit <= 1 && kpemit == pn.kpori) {
        wgsvs1 = w1vs2n;
        g3.eexany = g3.eexdel;
      }
      if (encfor > g3.eexdel && g2.eexmin > enccon) {
        g2.eexmin = enccon;
        w1vs2n = 1 - wfrvso;
      }
    }
  } else if (r.ibres <= 1) {
    g3.eexany = 0;
    g3.eexdel = g2.eexmin = 2e15;
  } else if (r.icres == 0 || r.icres == r.ibres) {
    g3.eexany = g3.eexdel = g2.eexmin = 0;
  } else {
    const double excmnm = (2.0 / 3.0 * flrndm() + 1.0 / 3.0) * 0.001;
    const auto& m = fheavy.amnhea;
    double v = 0;
    if (r.ibres == 2) {
      v = m(1) + m(2) - m(3) + excmnm;
    } else if (r.ibres == 3 && r.icres == 1) {
      v = m(1) + m(3) - m(4) + excmnm;
    } else if (r.ibres == 3) {
      v = m(2) + m(3) - m(5) + excmnm;
    } else if (r.icres == 2) {
      v = m(2) + m(4) - m(6) + excmnm;
    }
    if (v >= eexmax) v += 0.1;
    g3.eexdel = g2.eexmin = v;
    g3.eexany = target_left && npemit <= 1 ? v : 0.0;
  }
  // 8. The excitation the residual is given (-1: it keeps its own).
  const double ea = g3.eexany, ed = g3.eexdel, em = g2.eexmin, ee = eexrnc, ex = eexmax;
  double eexnew = -1;
  if (ea > ee || wgsvs1 * ed > ee) {
    eexnew = ea;
  } else if (ee < (1 - w1vs2n) * ed + w1vs2n * em) {
    eexnew = ed < ex ? ed : ea;
  } else if (em > ee) {
    eexnew = em < ex ? em : ed < ex ? ed : ea;
  }
  // 9. The emitted group takes what the chosen excitation leaves.
  if (eexnew >= -5e-16) {
    eexrnc = eexnew;
    amnrnc = amnrsd + eexnew;
    const double enenew = r.eres - amnrnc;
    const double pe2 = pxe * pxe + pye * pye + pze * pze;
    const double amsq = enemit * enemit - pe2;
    double amepar = 0;
    if (amsq < 0) {
      rt::write_l(lunerr, " *** Umfnst:amsq,np0,np,kpart", amsq, g.np0, g.np);
      for (int k = g.np0 + 1; k <= g.np; ++k) rt::write_l(lunerr, g.kpart(k));
      if (current) rt::write_l(lunerr, "   ikpmx,kprin", ikpmx, g3.kprin);
    } else {
      amepar = std::sqrt(amsq);
    }
    if (amepar > enenew) {
      const double d = amepar - enenew;
      if (d > 0.04 * npemit)
        rt::write_l(lunout,
                    " *** Umfnst:", " eexany,eexdel,eexmin,amepar,enenew,np,ikpmx,eexnew,eexmax",
                    g3.eexany, g3.eexdel, g2.eexmin, amepar, enenew, g.np, ikpmx, eexnew, eexmax);
      if (d > 0.02 * npemit)
        rt::write_l(lunerr,
                    " *** Umfnst:", " eexany,eexdel,eexmin,amepar,enenew,np,ikpmx,eexnew,eexmax",
                    g3.eexany, g3.eexdel, g2.eexmin, amepar, enenew, g.np, ikpmx, eexnew, eexmax);
    } else if (!(amepar < 5e-16 || (nfree == 1 && !current))) {
      const double pe = std::sqrt(pe2);
      const double gi = enemit / amepar;
      const double bix = pxe / amepar, biy = pye / amepar, biz = pze / amepar;
      const double f = pe > 0 ? std::sqrt((enenew * enenew - amepar * amepar) / pe2) : 0.0;
      const double go = enenew / amepar;
      const double box = bix * f, boy = biy * f, boz = biz * f;
      for (int k = npa; k <= g.np; ++k) {
        if (held(k)) continue;
        boost(gi, bix, biy, biz, -1, g.tki(k), g.cxr(k), g.cyr(k), g.czr(k));
        boost(go, box, boy, boz, 1, g.tki(k), g.cxr(k), g.cyr(k), g.czr(k));
      }
      if (current) {
        boost(gi, bix, biy, biz, -1, pn.ennuc(ikpmx), pn.pxnucl(ikpmx), pn.pynucl(ikpmx),
              pn.pznucl(ikpmx));
        boost(go, box, boy, boz, 1, pn.ennuc(ikpmx), pn.pxnucl(ikpmx), pn.pynucl(ikpmx),
              pn.pznucl(ikpmx));
        pn.pnucl(ikpmx) =
            std::sqrt(std::max(0.0, (pn.ennuc(ikpmx) - amcur) * (pn.ennuc(ikpmx) + amcur)));
      }
      enemit = enenew;
      pxe *= f;
      pye *= f;
      pze *= f;
    }
    prx = r.pxres - pxe;
    pry = r.pyres - pye;
    prz = r.pzres - pze;
    ernc = std::sqrt(amnrnc * amnrnc + prx * prx + pry * pry + prz * prz);
  }
  // 10. Centre-of-mass adjustment of all bodies to the invariant mass of the system.
  const double etr = enemit + ernc;
  double uma = std::sqrt(std::max(0.0, (etr - r.ptres) * (etr + r.ptres)));
  int n = 0;
  {
    const double gt = etr / uma;
    const double bx = r.pxres / uma, by = r.pyres / uma, bz = r.pzres / uma;
    auto add = [&](double e, double px, double py, double pz, double m) {
      ++n;
      boost(gt, bx, by, bz, -1, e, px, py, pz);
      cms.et[n] = e;
      cms.px[n] = px;
      cms.py[n] = py;
      cms.pz[n] = pz;
      cms.am[n] = m;
    };
    for (int k = npa; k <= g.np; ++k)
      if (!held(k)) add(g.tki(k), g.cxr(k), g.cyr(k), g.czr(k), part.am(part.iptokp(g.kpart(k))));
    if (current) add(pn.ennuc(ikpmx), pn.pxnucl(ikpmx), pn.pynucl(ikpmx), pn.pznucl(ikpmx), amcur);
    add(ernc, prx, pry, prz, amnrnc);
  }
  umfadj(cms.et, cms.am, cms.px, cms.py, cms.pz, n, uma, umo);
  // 11. Back to the laboratory.
  {
    const double gt = r.eres / umo;
    const double bx = r.pxres / umo, by = r.pyres / umo, bz = r.pzres / umo;
    int i = 0;
    auto back = [&](double& e, double& px, double& py, double& pz) {
      ++i;
      e = cms.et[i];
      px = cms.px[i];
      py = cms.py[i];
      pz = cms.pz[i];
      boost(gt, bx, by, bz, 1, e, px, py, pz);
    };
    for (int k = npa; k <= g.np; ++k) {
      if (held(k)) continue;
      double e = 0, px = 0, py = 0, pz = 0;
      back(e, px, py, pz);
      to_sums(g.kpart(k), 1, e, px, py, pz);
      const double m = part.am(part.iptokp(g.kpart(k)));
      g.tki(k) = e - m;
      g.plr(k) = std::sqrt(std::max(0.0, (2 * m + g.tki(k)) * g.tki(k)));
      const double pl = g.plr(k) > 0 ? g.plr(k) : std::sqrt(px * px + py * py + pz * pz);
      if (pl > 0) {
        g.cxr(k) = px / pl;
        g.cyr(k) = py / pl;
        g.czr(k) = pz / pl;
      }
      if (std::fabs(g.cxrpol(k)) < 1.000000000000001) fixpol(k, pn.kpori);
    }
    if (current) {
      back(pn.ennuc(ikpmx), pn.pxnucl(ikpmx), pn.pynucl(ikpmx), pn.pznucl(ikpmx));
      pn.pnucl(ikpmx) =
          std::sqrt(std::max(0.0, (pn.ennuc(ikpmx) - amcur) * (pn.ennuc(ikpmx) + amcur)));
    }
    double e = 0, px = 0, py = 0, pz = 0;
    back(e, px, py, pz);
    r.eres = e;
    r.pxres = px;
    r.pyres = py;
    r.pzres = pz;
  }
  // 12-13. A substitute returned, or a single nucleon left, becomes a product.
  auto product = [&](int k, int code, double m) {
    const double pp = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
    g.kpart(k) = code;
    g.plr(k) = pp;
    g.tki(k) = r.eres - m;
    if (pp > 0) {
      g.cxr(k) = r.pxres / pp;
      g.cyr(k) = r.pyres / pp;
      g.czr(k) = r.pzres / pp;
    } else {
      raco(g.cxr(k), g.cyr(k), g.czr(k));
    }
    r.ptres2 = pp * pp;
    r.ptres = pp;
  };
  if (lsprsd) {
    const int k = ++g.np;
    product(k, kpsub, amnrnc);
    if (std::fabs(g.cxrpol(k)) < 1.000000000000001) fixpol(k, pn.kpori);
    const int h = part.iptokp(kpsub);
    c.enucr += g.tki(k) + amnrnc;
    c.pxnucr += r.pxres;
    c.pynucr += r.pyres;
    c.pznucr += r.pzres;
    c.ibnucr += part.ibar(h);
    c.icnucr += part.ich(h);
    ++r.iother;
    empty_residual();
  } else if (r.ibres == 1) {
    if (g.np >= dimpar::mxp) {
      rt::write_l(lunerr, " **** Umfnst: secondaries list full (GENSTK), resampling ****");
      c.lresmp = true;
      ltrppd = true;
      return;
    }
    const int k = ++g.np;
    product(k, 8 - 7 * r.icres, amnrnc);
    g.wei(k) = g.wei(k - 1);
    g.agesec(k) = 0;
    g.infext(k) = 0;
    fixpol(k, pn.kpori);
    c.eintr += g.tki(k) + amnrnc;
    c.pxintr += r.pxres;
    c.pyintr += r.pyres;
    c.pzintr += r.pzres;
    c.ibintr += 1;
    c.icintr += r.icres;
    r.igreyp += r.icres;
    r.igreyn += 1 - r.icres;
    empty_residual();
    // 14. Coalescence candidate of the new nucleon.
    Clsccm& cl = clsccm;
    if (cl.lclscn && cl.npclsc < clsccmdim::mxclsc) {
      ++cl.npclsc;
      if (current && cl.l121cl) {
        if (cl.iclscn(cl.npclsc) != ikpmx) flabrt("UMFNST", "ICLSCN NONSENSE");
        if (cl.npclsc < clsccmdim::mxclsc) {
          const int a = cl.npclsc, b = cl.npclsc + 1;
          cl.iclscn(b) = cl.iclscn(a);
          cl.jclscn(b) = cl.jclscn(a);
          cl.kclscn(b) = cl.kclscn(a);
          cl.kpclsc(b) = cl.kpclsc(a);
          cl.xclscn(b) = cl.xclscn(a);
          cl.yclscn(b) = cl.yclscn(a);
          cl.zclscn(b) = cl.zclscn(a);
          cl.pxclsc(b) = cl.pxclsc(a);
          cl.pyclsc(b) = cl.pyclsc(a);
          cl.pzclsc(b) = cl.pzclsc(a);
          cl.eclscn(b) = cl.eclscn(a);
          cl.aclscn(b) = cl.aclscn(a);
          cl.bclscn(b) = cl.bclscn(a);
          cl.wclscn(b) = cl.wclscn(a);
        }
      }
      double agemax = 0;
      for (int j = g.np0 + 1; j <= g.np - 1; ++j) {
        if (g.kpart(j) < 0 || nucleon(g.kpart(j))) agemax = std::max(agemax, cl.aclstk(j));
      }
      const double m = part.am(g.kpart(k));
      const double beta = std::max(0.001, g.plr(k) / (g.tki(k) + m));
      agemax += flrndm() * cl.dsclcy / beta;
      const int mm = cl.npclsc;
      double ux = 0, uy = 0, uz = 0;
      raco(ux, uy, uz);
      const double rr = std::sqrt(flrndm()) * nucgeo.radtot(s);
      cl.xclscn(mm) = ux * rr;
      cl.yclscn(mm) = uy * rr;
      cl.zclscn(mm) = uz * rr;
      cl.jclscn(mm) = 2;
      cl.kclscn(mm) = g.np;
      cl.iclscn(mm) = -ikpmx;
      cl.aclscn(mm) = agemax;
      cl.kpclsc(mm) = g.kpart(g.np);
      cl.pxclsc(mm) = g.cxr(k) * g.plr(k);
      cl.pyclsc(mm) = g.cyr(k) * g.plr(k);
      cl.pzclsc(mm) = g.czr(k) * g.plr(k);
      cl.eclscn(mm) = g.tki(k) + m;
      cl.bclscn(mm) = cl.wclscn(mm) = 0;
      cl.kp2cls(g.np) = mm;
      cl.aclstk(g.np) = agemax;
    }
  }
  // 15. Closed.
  ltrppd = false;
  g3.npumfn = 0;
}

void umofin(int ikpmx, bool& ltrppd) {
  Parnuc& pn = parnuc;
  Nucge3& g3 = nucge3;
  Nucge2& g2 = nucge2;
  Resnuc& r = resnuc;
  const Cmblnc& c = cmblnc;
  g2.pnucco = pn.pnucl(ikpmx);
  pn.ennuc(ikpmx) = lbrctr.egiven;
  constexpr int kMaxRetries = 100;
  for (int attempt = 0;; ++attempt) {
    r.pxres = c.pxttot - c.pxintr - c.pxnucr - pn.pxnucl(ikpmx);
    r.pyres = c.pyttot - c.pyintr - c.pynucr - pn.pynucl(ikpmx);
    r.pzres = c.pzttot - c.pzintr - c.pznucr - pn.pznucl(ikpmx);
    r.eres = c.ettot - c.eintr - c.enucr - pn.ennuc(ikpmx);
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    const double umo2 = r.eres * r.eres - r.ptres2;
    const double ek = std::isnan(g3.ekothr) ? 0.0 : g3.ekothr;
    double amnrsd = r.amnlft + g3.amothr + std::min(ek, 0.0);
    const double d = g2.eexmin + amnrsd;
    const double deltu2 = d * d - umo2;
    if ((deltu2 < 10 || g3.npumfn <= 1000) && g3.npumfn < 10000) {
      ++g3.npumfn;
      amnold = amnrsd;
      ltrppd = false;
      return;
    }
    umfnst(ikpmx, amnrsd, ltrppd, 0);
    if (!ltrppd || cmblnc.lresmp) return;
    if (attempt >= kMaxRetries) {
      rt::write_l(lunerr, " **** Umofin: closure keeps failing, resampling ****");
      cmblnc.lresmp = true;
      return;
    }
    const double sdel = g3.eexdel, smin = g2.eexmin, sany = g3.eexany;
    g3.eexdel = g2.eexmin = g3.eexany = 0;
    ltrppd = false;
    umfnst(0, amnold, ltrppd, 1);
    g3.eexdel = sdel;
    g2.eexmin = smin;
    g3.eexany = sany;
    if (cmblnc.lresmp) return;
  }
}

} // namespace voran
