// The nuclear-interaction dispatcher: one nuclear interaction on behalf of the hadron-nucleus
// driver (a projectile heavier than its target nucleus) and of the neutrino and nucleon-decay
// stages.  It chooses the target isotope, exchanges projectile and target when the projectile
// is the heavier nucleus (the old target hits the old projectile at rest, and the products are
// boosted back), chooses the nucleus-nucleus model of an ion by its energy per nucleon, hands
// every other projectile to the intranuclear cascade, and repeats the model call while the
// model asks for resampling.
#include "ions/precll.hpp"
#include "cascade/cascade_driver.hpp"
#include "cascade/exciton.hpp"
#include "hadronic/driver_models.hpp"
#include "hadronic/hadron_nucleus.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "ions/bme.hpp"
#include "ions/eventd.hpp"
#include "ions/neutrino_dispatch.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/setitb.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "photonuclear/photon_frame.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/depnuc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucge.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/spcsmp.hpp"
#include "runtime/io.hpp"
#include <cmath>

namespace voran {

namespace {

constexpr double anglgb = 5e-16, azrzrz = 1e-30, onemns = 0.999999999999999;
constexpr double emxbme = 0.14999999999999986, amuc12 = 0.9312389069362119;
constexpr int kMaxResample = 100000; // model calls of one interaction before the run stops

// The saved generic heavy-ion slot.
struct Slot {
  double am, ga, tau, amdisc, zmnabs, atnmna;
  int ich, ibar, isosym, ichcon, k1, k2, iptype;
};
Slot saved{};
bool lhisav = false;

void save_slot() {
  const Part& p = part;
  saved = {p.am(-2),     p.ga(-2),  p.tau(-2),   p.amdisc(-2), p.zmnabs(-2),
           p.atnmna(-2), p.ich(-2), p.ibar(-2),  p.isosym(-2), p.ichcon(-2),
           p.k1(-2),     p.k2(-2),  p.iptype(-2)};
}

void restore_slot() {
  Part& p = part;
  p.am(-2) = saved.am, p.ga(-2) = saved.ga, p.tau(-2) = saved.tau, p.amdisc(-2) = saved.amdisc;
  p.zmnabs(-2) = saved.zmnabs, p.atnmna(-2) = saved.atnmna, p.ich(-2) = saved.ich;
  p.ibar(-2) = saved.ibar, p.isosym(-2) = saved.isosym, p.ichcon(-2) = saved.ichcon;
  p.k1(-2) = saved.k1, p.k2(-2) = saved.k2, p.iptype(-2) = saved.iptype;
  prtopp(-2);
}

double nuc_mass(int a, int z) {
  int izdum = 0;
  return a * amuc12 + 0.001 * exmsaz(a, z, true, izdum);
}

// One product: the caller's particle (or the photon) leaves the interaction unchanged.
void unchanged(int kp, double eke, double poo, double tx, double ty, double tz, double we) {
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  r.ibres = r.icres = r.ismres = r.ihyres = 0;
  fheavy.npheav = 0;
  r.lrnfss = r.lfragm = false;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = g.tvbind = 0;
  if (g.np0 >= dimpar::mxp) flabrt("PRECLL", "GENSTK FULL");
  g.np0 = g.np0 + 1;
  g.np = g.np0;
  g.set(g.np, kp, eke, poo, tx, ty, tz, we);
}

// A tabulation request for the cascade tables of isotope (a, z) through the spare material.
void request_table(int a, int z) {
  if (qvzmat.nmat > 709) flabrt("PRECLL", " NMAT >= MXXMDF");
  qvzmat.ztar(dimpar::mxxmdf) = z;
  qvzmat.mssnum(dimpar::mxxmdf) = a;
  setitb();
}

// The mass with which a heavy fragment moves: a fragment keeps its share of the excitation
// (tvcms) in its mass, so that its kinetic energy tk and momentum p obey p^2 = tk (tk + 2 m*);
// m is its ground-state mass. The share is taken as filed, also a little below zero, so that
// the shares add up to tvcms. A fragment at rest shows none.
double moving_mass(double m, double tk, double p) {
  if (!(tk > 0)) return m;
  const double ms = 0.5 * (p - tk) * (p + tk) / tk;
  return ms > 0 ? ms : m;
}

// The Lorentz transformation of the exchanged frame: momentum q (magnitude p along c) and
// total energy e of a particle of mass m back to the laboratory.
void boost_back(double eta[3], double gam, double m, double& p, double& cx, double& cy, double& cz,
                double& tk) {
  const double e = tk + m;
  double q[3] = {p * cx, p * cy, p * cz};
  const double eq = eta[0] * q[0] + eta[1] * q[1] + eta[2] * q[2];
  const double w = eq / (gam + 1) + e;
  for (int k = 0; k < 3; ++k) q[k] += eta[k] * w;
  p = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  if (p > 0) cx = q[0] / p, cy = q[1] / p, cz = q[2] / p;
  if (m <= azrzrz) {
    tk = p;
  } else {
    const double c = (p / m) * (p / m);
    tk = c > 1e-4 ? std::sqrt(p * p + m * m) - m : m * (c / 2) * (1 - (c / 4) * (1 - c / 2));
  }
}

// The caller's target (mass number a, charge z, nuclear mass m) back in resnuc after an
// exchange, which gave the model the old projectile as target.
void restore_target(int a, int z, double m) {
  Resnuc& r = resnuc;
  r.ibtar = a;
  r.ichtar = z;
  r.amntar = m;
  r.ammtar = a == 1 ? m : amnama(m, a, z);
}

} // namespace

void precll(int ijij, double pooo, double ekee, double txx, double tyy, double tzz, double we,
            int imat) {
  // Neutrino requests: set-up, cascade and the repeat of its stages.
  if (ijij > 49998 && ijij <= 312499999) {
    precll_neutrino(ijij, pooo, ekee, txx, tyy, tzz, we, imat);
    return;
  }
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  Fheavy& f = fheavy;
  Parevt& pv = parevt;
  Part& p = part;
  // 1. Entry.
  double eke = ekee, poo = pooo, tx = txx, ty = tyy, tz = tzz;
  c.pttot = pooo;
  c.pxttot = pooo * txx;
  c.pyttot = pooo * tyy;
  c.pzttot = pooo * tzz;
  c.lnupau = false;
  spcsmp.lspcrs = false;
  bool lptswp = false, lchtyp = false;
  lhisav = false;
  int ibtar0 = r.ibtar, ichtar0 = r.ichtar;
  double amntr0 = 0; // the caller's target mass, when projectile and target are exchanged
  double eta[3] = {}, gamprj = 1;
  int ij = 0;
  // 2. Request decoding.
  bool to_setup = false;
  if (ijij > 312499999) {
    ncdcyi(ij, ijij, imat);
    to_setup = true;
  } else {
    ij = p.iptokp(ijij);
    // 3. Projectiles with a preset target.
    if (ij == 7) {
      if (imat < 0) {
        to_setup = true;
      } else {
        double pphnsg = 0;
        pphcho(eke, imat, pphnsg, true);
        if (pphnsg < anglgb) {
          unchanged(7, eke, eke, tx, ty, tz, we);
          return;
        }
        to_setup = true;
      }
    } else if ((ij == 30 || ij == 23) && imat < 0) {
      to_setup = true;
    } else if (ij == 11 && eke < 2e-6 && imat < 0) {
      imat = -imat;
      to_setup = true;
    }
  }
  if (!to_setup) {
    // 4. Target choice.
    if (imat > 0) {
      r.ichtar = int(std::lround(qvzmat.ztar(imat)));
      int index = 0;
      if (qvzmat.mssnum(imat) >= 1) {
        r.ibtar = qvzmat.mssnum(imat);
        index = qvzmat.msindx(imat);
      } else {
        const int z = r.ichtar;
        const int i1 = isotop.isondx(1, z), i2 = isotop.isondx(2, z);
        if (i2 - i1 + 1 > 20 || i2 < i1 || i1 < 1) flabrt("PRECLL", "ISOTOPE TABLE OF THE ELEMENT");
        double sgicum[21] = {};
        for (int is = i1; is <= i2; ++is) {
          double sgine = 0, zdum = 0;
          siginh(ijij, z, isotop.isomnm(is), eke, poo, sgine, zdum);
          sgicum[is - i1 + 1] = sgicum[is - i1] + isotop.abuiso(is) * sgine;
        }
        const double x = flrndm() * sgicum[i2 - i1 + 1];
        index = i2;
        for (int is = i1; is <= i2; ++is)
          if (x < sgicum[is - i1 + 1]) {
            index = is;
            break;
          }
        r.ibtar = isotop.isomnm(index);
      }
      ncsfta.icriso(2) = index;
    }
    // 5. Projectile-target comparison.
    const int ap = std::abs(p.ibar(ij)), zp = p.ich(ij), at = r.ibtar, zt = r.ichtar;
    ibtar0 = at;
    ichtar0 = zt;
    lhisav = false;
    r.ichbln = -zt;
    if (std::max(ap, at) <= 1 || ap < at)
      lptswp = false;
    else if (ap > at)
      lptswp = true;
    else
      lptswp = flrndm() < 0.5;
    const bool lioqor = std::min(ap, at) <= 1;
    if (!lptswp) {
      ncsfta.icriso(1) = -1;
    } else {
      // 6. Exchange.
      ncsfta.icriso(1) = ncsfta.icriso(2);
      ncsfta.icriso(2) = -1;
      const double amnhlp = at == 1 ? p.am(p.iptokp(zt == 1 ? 1 : 8)) : nuc_mass(at, zt);
      const double amprct = p.am(ij);
      amntr0 = amnhlp;
      if (lioqor) {
        const int sb = r.ibtar, sc = r.ichtar;
        int index = 0;
        for (int is = isotop.isondx(1, zp); is >= 1 && is <= isotop.isondx(2, zp); ++is)
          if (isotop.isomnm(is) == ap) index = is;
        for (int iq = isotop.isqndx(1, zp); iq >= 1 && iq <= isotop.isqndx(2, zp); ++iq)
          if (isotop.isqmnm(iq) == ap) index = iq + 304;
        if (index == 0) {
          for (int is = 351; is <= 350 + ncsfta.nextis; ++is) {
            const long k = ncsfta.kasftb(is);
            if (k >= 0 && blnkcm.iget(k + 1) == ap && blnkcm.iget(k + 2) == zp) index = is;
          }
        }
        if (index == 0) {
          request_table(ap, zp);
          index = 350 + ncsfta.nextis;
        } else if (ncsfta.kasftb(index) < 0) {
          request_table(ap, zp);
        }
        ncsfta.icriso(2) = index;
        r.ibtar = sb;
        r.ichtar = sc;
      }
      int idhion;
      if (at > 4 || zt > 2 || at - zt > 2) {
        idhion = -2;
        save_slot();
        p.am(-2) = amnhlp;
        p.ibar(-2) = at;
        p.amdisc(-2) = at < 1 ? -amnhlp : amnhlp;
        p.ga(-2) = 0;
        p.ich(-2) = zt;
        p.tau(-2) = p.tau(1);
        p.iptype(-2) = zt * 100000 + at * 100 + 29;
        f.ibheav(29) = f.icheav(29) = 0;
        prtopp(-2);
        lhisav = true;
      } else {
        int code = 0;
        if (at == 1)
          code = zt == 1 ? 1 : 8;
        else if (at == 2)
          code = -3;
        else if (at == 4)
          code = -6;
        else
          code = zt == 1 ? -4 : -5;
        idhion = p.iptokp(code);
      }
      r.ibtar = ap;
      r.ichtar = zp;
      eta[0] = c.pxttot / amprct;
      eta[1] = c.pyttot / amprct;
      eta[2] = c.pzttot / amprct;
      gamprj = (eke + amprct) / amprct;
      const double etpart = amnhlp * gamprj;
      const double q[3] = {-amnhlp * eta[0], -amnhlp * eta[1], -amnhlp * eta[2]};
      const double qq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
      c.pttot = qq;
      c.pxttot = q[0], c.pyttot = q[1], c.pzttot = q[2];
      ij = idhion;
      poo = qq;
      eke = etpart - amnhlp;
      tx = q[0] / qq, ty = q[1] / qq, tz = q[2] / qq;
    }
  }
  // Steps 7 to 12, repeated from the decoding for further stages of a request.
  // 7. Interaction set-up.
  if (!pv.levfin) {
    pv.levfin = true;
    pv.lvp2xx = false;
    pv.lrvkin = lptswp;
    pv.lnwv2x = pv.lv2xnw || lptswp;
    pv.rnswtc = flrndm();
  }
  c.kpprct = ij;
  c.ptprct = c.pttot;
  c.pxprct = c.pxttot, c.pyprct = c.pyttot, c.pzprct = c.pzttot;
  int ibaryo = 0, ielchr = 0;
  spnprt(ij, c.jsprct, c.ipprct, ibaryo, ielchr);
  c.ekprct = eke;
  if (r.ibtar == 1) {
    r.amntar = p.am(p.iptokp(r.ichtar == 1 ? 1 : 8));
  } else {
    r.amntar = nuc_mass(r.ibtar, r.ichtar);
    r.ammtar = amnama(r.amntar, r.ibtar, r.ichtar);
  }
  c.ettot = eke + p.am(ij) + r.amntar;
  c.umoini = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
  int kproj = ij;
  double ekin = eke, pproj = poo, txj = tx, tyj = ty, tzj = tz;
  bool lxx2vp = false;
  for (int attempt = 0;; ++attempt) {
    if (attempt >= kMaxResample) flabrt("PRECLL", "INTERACTION RESAMPLED 100000 TIMES");
    // 8. Per-attempt reset.
    precll_reset_attempt();
    if (lchtyp && ij != kproj) {
      eke = ekee;
      poo = pooo;
      c.pttot = pooo;
      c.pxttot = pooo * txx, c.pyttot = pooo * tyy, c.pzttot = pooo * tzz;
      c.ettot = p.am(ij) + eke + r.amntar;
      lchtyp = false;
    }
    kproj = ij;
    ekin = eke;
    pproj = poo;
    txj = tx, tyj = ty, tzj = tz;
    lxx2vp = false;
    if (ij <= -2) {
      // 9. Ions.
      const Genthr& t = genthr;
      const double a = std::abs(p.ibar(kproj));
      const double e = ekin;
      nucge2.opacty = 1;
      const double s = (t.laasmr || t.lqqsmr || t.lqbsmr) ? 2 * flrndm() - 1 : 0.0;
      const double pthnuc = (t.laasmr ? t.knxiot + s * t.dpqmsm : t.knxiot) * a;
      double ethrqm, ethqmm, ethbme;
      if (t.qmmiot < onemns * t.qmdiot) {
        ethrqm = (t.lqqsmr ? t.qmdiot + s * t.rqmdmy : t.qmdiot) * a;
        if (t.bmeiot < onemns * t.qmmiot) {
          ethqmm = (t.lqbsmr ? t.qmmiot + s * t.qmybme : t.qmmiot) * a;
          ethbme = t.bmeiot * a;
        } else {
          ethqmm = t.qmmiot * a;
          ethbme = 1e30;
        }
      } else if (t.bmeiot < onemns * t.qmdiot) {
        ethrqm = (t.lqbsmr ? t.qmdiot + s * t.rqmbme : t.qmdiot) * a;
        ethqmm = 1e30;
        ethbme = t.bmeiot * a;
      } else {
        ethrqm = t.qmdiot * a;
        ethqmm = ethbme = 1e30;
      }
      // The master equation takes no projectile of three nucleons or fewer: in the smeared band
      // of its boundary a deuteron, triton or helium-3 goes to the model above.
      ethrqm = light_ion_qmd_boundary(ethrqm, a);
      if (e > pthnuc) {
        eventd(kproj, pproj, ekin, txj, tyj, tzj, we, imat);
      } else if (e > ethrqm) {
        eveqmd(kproj, pproj, ekin, txj, tyj, tzj, we, imat);
      } else if (e > ethqmm) {
        flabrt("PRECLL", "UNKNOWN PROD. MODEL");
      } else if (e > ethbme && e < emxbme * a && p.ibar(kproj) > 3 && p.ibar(kproj) + r.ibtar > 9) {
        evebme(kproj, pproj, ekin, txj, tyj, tzj, we, imat);
      } else if (e < t.qvziom * a && p.ibar(kproj) <= 9) {
        cmfusn(kproj, pproj, ekin, txj, tyj, tzj, we, imat);
      } else {
        // 9.6 No model: the caller's projectile leaves unchanged.
        unchanged(ijij, ekee, pooo, txx, tyy, tzz, we);
        if (lhisav) restore_slot();
        lhisav = false;
        if (lptswp) restore_target(ibtar0, ichtar0, amntr0);
        r.ichbln = 0;
        return;
      }
    } else {
      // 10. A photon above the hadron threshold interacts as a hadron.
      if (ij == 7 && c.umoini > p.am(23) + r.amntar + 0.005 + 0.015 * pv.rnswtc) {
        const double m = p.am(23);
        lchtyp = true;
        kproj = 23;
        if (pv.lnwv2x) {
          lxx2vp = true;
          const double avmdsq = m * m;
          ekin = eke + p.am(7);
          vph2xx(ekin, pproj, avmdsq, txj, tyj, tzj);
          ekin -= m;
        } else {
          ekin = 0.5 * (c.umoini - r.amntar - m) * (c.umoini + r.amntar + m) / r.amntar;
          pproj = std::sqrt((2 * m + ekin) * ekin);
        }
        c.pttot = pproj;
        c.pxttot = pproj * txj, c.pyttot = pproj * tyj, c.pzttot = pproj * tzj;
        c.ettot = ekin + m + r.amntar;
      }
      // 11. The cascade.
      tesmur(kproj, ekin, pproj, txj, tyj, tzj, we);
      if (ijij > 312499999) ncdcyr();
      if (spcsmp.lspcrs) return;
    }
    // 12. Resampling.
    if (c.lresmp) {
      if (lxx2vp) sm12xx();
      continue;
    }
    break;
  }
  // 13. End of the call.
  if (pv.lvp2xx) xx2vph();
  spcsmp.lspcsm = spcsmp.lspcrs = false;
  if (lptswp) {
    for (int kp = g.np0 + 1; kp <= g.np; ++kp) {
      const double m = p.am(p.iptokp(g.kpart(kp)));
      boost_back(eta, gamprj, m, g.plr(kp), g.cxr(kp), g.cyr(kp), g.czr(kp), g.tki(kp));
    }
    if (r.ibres >= 1) {
      int kpmax = 6;
      for (int i = 1; i <= f.npheav; ++i) kpmax = std::max(kpmax, f.kheavy(i));
      if (f.npheav >= dimpar::mxheav) flabrt("PRECLL", "too many fragments for FHEAVY");
      if (kpmax + 1 > dimpar::kxheav) flabrt("PRECLL", "too many fragment types for FHEAVY");
      const int n = ++f.npheav;
      const int k = kpmax + 1;
      f.kheavy(n) = k;
      f.infhea(n) = 0;
      f.ibheav(k) = r.ibres;
      f.icheav(k) = r.icres;
      f.amheav(k) = r.ammres;
      f.amnhea(k) = r.amnres;
      f.imheav(k) = r.ismres;
      f.ihheav(k) = r.ihyres;
      for (int j = 1; j <= std::min(r.ihyres, 4); ++j) {
        f.khheav(j, k) = r.khyres(j);
        f.bhheav(j, k) = r.bhyres(j);
      }
      // The remnant moves with the excitation it keeps in its mass.
      f.tkheav(n) = r.ekres;
      f.pheavy(n) = std::sqrt((2 * (r.amnres + g.tvcms) + r.ekres) * r.ekres);
      if (r.ptres > anglgb) {
        f.cxheav(n) = r.pxres / r.ptres;
        f.cyheav(n) = r.pyres / r.ptres;
        f.czheav(n) = r.pzres / r.ptres;
      } else {
        raco(f.cxheav(n), f.cyheav(n), f.czheav(n));
        rt::write_l(iounit::lunerr, " ***PRECLL:", " LPTSWP,PTRES,IBRES,ICRES,IBTAR,ICHTAR", lptswp,
                    r.ptres, r.ibres, r.icres, r.ibtar, r.ichtar,
                    " KPROJ,EKIN,ICH(KPROJ),IBAR(KPROJ)", kproj, ekin, p.ich(kproj), p.ibar(kproj));
      }
      f.agheav(n) = 0;
      f.wheavy(n) = we;
      r.ibres = r.icres = 0;
      r.ekres = 0;
      g.tv = g.tvrecl = g.tvheav = 0;
    }
    // Each fragment moves with its own excitation; the excitations stay in tvcms.
    for (int kp = 1; kp <= f.npheav; ++kp) {
      const double m = moving_mass(f.amnhea(f.kheavy(kp)), f.tkheav(kp), f.pheavy(kp));
      boost_back(eta, gamprj, m, f.pheavy(kp), f.cxheav(kp), f.cyheav(kp), f.czheav(kp),
                 f.tkheav(kp));
    }
    if (lhisav) restore_slot();
    lhisav = false;
    restore_target(ibtar0, ichtar0, amntr0);
  }
}

} // namespace voran
