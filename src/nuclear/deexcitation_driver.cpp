// The de-excitation driver: the residual of an interaction through the evaporation chain, each
// fragment of a fission or break-up through it in turn, the products into the products list and
// the fragment list, the final residual back into resnuc, and the energy balance.
#include "nuclear/deexcitation_driver.hpp"

#include <algorithm>
#include <cmath>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/evaporation_setup.hpp"
#include "nuclear/gamma_deexcitation.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/evaflg.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// The nucleus handed to the evaporation, in MeV and MeV/c.
struct Nucleus {
  int ia = 0, iz = 0, istres = 0, ismres = 0, ihyres = 0;
  double amresd = 0, u = 0, ek = 0, pt = 0, px = 0, py = 0, pz = 0;
  double an = 0, ax = 0, ay = 0, az = 0;
  int khyres[4] = {0, 0, 0, 0};
  double bhyres[4] = {0, 0, 0, 0};
};

void evaporate(Nucleus& n, int jfiss, int iacmp0, int izcmp0, int kproj0, int npemi0, int lproj0) {
  if (evaflg.loldev) {
    higfis.lfrgmn = false;
    erup(n.ia, n.iz, n.amresd, n.u, n.ek, n.pt, n.px, n.py, n.pz, n.istres, n.ismres, n.ihyres,
         n.khyres, n.bhyres, jfiss);
  }
  evprtn(n.ia, n.iz, n.amresd, n.u, n.ek, n.pt, n.px, n.py, n.pz, n.an, n.ax, n.ay, n.az, n.istres,
         n.ismres, n.ihyres, n.khyres, n.bhyres, jfiss, iacmp0, izcmp0, kproj0, npemi0, lproj0);
}

int nint(double x) { return static_cast<int>(std::lround(x)); }

// Zeroes the masses, energies, momentum and angular momentum of the residual.
void empty_residual() {
  Resnuc& r = resnuc;
  r.amnres = r.ammres = 0;
  genstk.tvcms = genstk.tvrecl = 0;
  r.ekres = r.eres = 0;
  r.ptres = r.pxres = r.pyres = r.pzres = r.ptres2 = 0;
  r.angres = r.anxres = r.anyres = r.anzres = 0;
}

int next_heavy_entry() {
  if (fheavy.npheav >= dimpar::mxheav) flabrt("EVEVAP", " MXHEAV TOO SMALL!!");
  return ++fheavy.npheav;
}

} // namespace

void residue_on_nuclear_mass(Resnuc& r, double tvcms, double pold) {
  const double p2 = (2 * (r.amnres + tvcms) + r.ekres) * r.ekres;
  r.ptres2 = p2;
  r.ptres = std::sqrt(std::max(p2, 0.0));
  r.eres = r.ekres + r.amnres + tvcms;
  if (pold > 0) {
    const double f = r.ptres / pold;
    r.pxres *= f;
    r.pyres *= f;
    r.pzres *= f;
  }
}

void evevap(double wee) {
  Resnuc& r = resnuc;
  Higfis& h = higfis;
  Evaprd& v = evaprd;
  Genstk& g = genstk;
  Fheavy& fh = fheavy;
  const bool lncmss = frbkcm.lncmss;

  if (deexcitation_marks.ncalls < DeexcitationMarks::kMax) {
    DeexcitationMarks& m = deexcitation_marks;
    m.call[m.ncalls++] = {r.ibres, r.icres, g.tvcms,   r.pxres,   r.pyres,
                          r.pzres, g.np,    fh.npheav, m.breakups};
  }
  // 1-2. Switches of this interaction; the break-up hint of a light target.
  h.nfiss = 0;
  r.istres = 0;
  staefl();
  frbkcm.ifbfrb = -1;
  {
    const int nt = r.ibtar - r.ichtar, zt = r.ichtar;
    if (nt >= 0 && nt <= 12 && zt >= 0 && zt <= 10 && g.np0 == g.np) {
      frbkcm.ifbfrb = frbkcm.ipsind(nt, zt, 1);
      if (frbkcm.ifbfrb > 0 && frbkcm.ifbfrb <= frbk::mxpsst && frbkcm.ifbkst(frbkcm.ifbfrb) != 0)
        frbkcm.ifbfrb = 0;
    }
  }
  // 3-4. The mass scale and the energy at entry.
  double amresd = lncmss ? r.amnres : r.ammres;
  v.amumev = lncmss ? 931.238906936212 : 931.49432;
  double etevap = 0;
  const double eotest = g.tvcms + amresd + g.tvrecl;

  // 5-7.
  Nucleus n;
  n.ia = r.ibres;
  n.iz = r.icres;
  n.amresd = 1000 * amresd;
  n.u = 1000 * g.tvcms;
  n.ek = 1000 * g.tvrecl;
  n.pt = 1000 * r.ptres;
  n.px = 1000 * r.pxres;
  n.py = 1000 * r.pyres;
  n.pz = 1000 * r.pzres;
  n.an = 1000 * r.angres;
  n.ax = 1000 * r.anxres;
  n.ay = 1000 * r.anyres;
  n.az = 1000 * r.anzres;
  n.istres = r.istres;
  n.ismres = r.ismres;
  n.ihyres = std::clamp(r.ihyres, 0, 4);
  for (int k = 0; k < 4; ++k) {
    n.khyres[k] = r.khyres(k + 1);
    n.bhyres[k] = k < n.ihyres ? 1000 * r.bhyres(k + 1) : r.bhyres(k + 1);
  }
  int khffst = 0;
  for (int k = 1; k <= fh.npheav; ++k)
    if (fh.kheavy(k) > 6) khffst = std::max(khffst, fh.kheavy(k) - 6);
  int npemi0 = g.np - g.np0;

  // 8. The evaporation of the residual.
  const int kproj0 = cmblnc.kpprct;
  const int lproj0 = cmblnc.llprct;
  int iacmp0 = r.ibtar, izcmp0 = r.ichtar;
  if (kproj0 >= -6 && kproj0 <= 450 && kproj0 != 0) {
    iacmp0 += part.ibar(kproj0);
    izcmp0 += part.ich(kproj0);
  }
  if (parevt.levprt) evaporate(n, 0, iacmp0, izcmp0, kproj0, npemi0, lproj0);

  // 9. Back to GeV.
  auto to_resnuc = [&](const Nucleus& x) {
    r.ibres = x.ia;
    r.icres = x.iz;
    amresd = x.amresd / 1000;
    g.tvcms = x.u / 1000;
    r.ekres = x.ek / 1000;
    r.ptres = x.pt / 1000;
    r.pxres = x.px / 1000;
    r.pyres = x.py / 1000;
    r.pzres = x.pz / 1000;
    r.angres = x.an / 1000;
    r.anxres = x.ax / 1000;
    r.anyres = x.ay / 1000;
    r.anzres = x.az / 1000;
    r.istres = x.istres;
    r.ismres = x.ismres;
    r.ihyres = x.ihyres;
    for (int k = 0; k < 4; ++k) {
      r.khyres(k + 1) = x.khyres[k];
      r.bhyres(k + 1) = k < x.ihyres ? x.bhyres[k] / 1000 : x.bhyres[k];
    }
  };
  to_resnuc(n);
  g.tvrecl = r.ekres;

  // 10. The pieces of a fission or break-up, each de-excited in turn.
  if (h.lhefss || h.lfrgmn) {
    for (int k = 0; k <= 6; ++k) h.npartf(k, 0) = v.nprtev(k);
    h.hevfis(0) = v.hevsum;
    r.lrnfss = h.lhefss;
    r.lfragm = h.lfrgmn;
    int sum = 0;
    for (int k = 0; k <= 6; ++k) sum += v.nprtev(k);
    npemi0 = g.np - g.np0 + h.nfiss + sum;
    for (int jfiss = 1; jfiss <= h.nfiss; ++jfiss) {
      h.lhefss = h.lfrgmn = false;
      Nucleus f;
      f.ia = nint(h.afiss(jfiss));
      f.iz = nint(h.zfiss(jfiss));
      f.amresd = h.amfis(jfiss);
      const double uf = h.ufiss(jfiss);
      f.u = (uf != uf || uf < 5e-16) ? 5e-16 : uf;
      f.pt = h.ppfis(jfiss);
      f.istres = h.istfis(jfiss);
      f.ismres = h.ismfis(jfiss);
      f.ihyres = std::clamp(h.ihyfis(jfiss), 0, 4);
      for (int k = 0; k < 4; ++k) {
        f.khyres[k] = h.khyfis(k + 1, jfiss);
        f.bhyres[k] = h.bhyfis(k + 1, jfiss);
      }
      f.px = h.coslff(1, jfiss) * f.pt;
      f.py = h.coslff(2, jfiss) * f.pt;
      f.pz = h.coslff(3, jfiss) * f.pt;
      f.ek = h.ekfis(jfiss);
      bool unstable = f.istres < 0;
      if (!unstable) {
        unstable = (f.ia == 8 && f.iz == 4) ||
                   (f.istres > 0 && f.istres <= frbk::mxpsst && frbkcm.ifbkst(f.istres) != 0);
      }
      if (unstable) evaporate(f, jfiss, iacmp0, izcmp0, kproj0, npemi0, lproj0);
      if (h.lhefss || h.lfrgmn || f.ia == 0) {
        r.lrnfss = r.lrnfss || h.lhefss;
        r.lfragm = r.lfragm || h.lfrgmn;
        h.atfis(jfiss) = h.ztfis(jfiss) = 0;
      } else {
        h.utfis(jfiss) = f.u >= 1e-15 ? f.u : 0.0;
        h.amtfis(jfiss) = f.amresd;
        h.recfis(jfiss) = f.ek;
        h.pptfis(jfiss) = f.pt;
        h.atfis(jfiss) = f.ia;
        h.ztfis(jfiss) = f.iz;
        h.istfis(jfiss) = f.istres;
        h.ismfis(jfiss) = f.ismres;
        h.ihyfis(jfiss) = f.ihyres;
        for (int k = 0; k < 4; ++k) {
          h.khyfis(k + 1, jfiss) = f.khyres[k];
          h.bhyfis(k + 1, jfiss) = f.bhyres[k];
        }
        if (f.pt > 5e-16) {
          h.coslff(1, jfiss) = f.px / f.pt;
          h.coslff(2, jfiss) = f.py / f.pt;
          h.coslff(3, jfiss) = f.pz / f.pt;
        } else {
          h.coslff(1, jfiss) = 0;
          h.coslff(2, jfiss) = 0;
          h.coslff(3, jfiss) = 1;
        }
        etevap += (h.amtfis(jfiss) + h.recfis(jfiss) + h.utfis(jfiss)) / 1000;
      }
      for (int k = 0; k <= 6; ++k) h.npartf(k, jfiss) = v.nprtev(k);
      h.hevfis(jfiss) = v.hevsum;
    }
    h.lhefss = h.lfrgmn = false;
  }

  // 11. Counters.
  r.ievpho = v.nprtev(0);
  r.ievneu = v.nprtev(1);
  r.ievpro = v.nprtev(2);
  r.ievdeu = v.nprtev(3);
  r.ievtri = v.nprtev(4);
  r.iev3he = v.nprtev(5);
  r.iev4he = v.nprtev(6);
  r.ievapl = v.nprtev(1) + v.nprtev(2);
  r.ievaph = v.nprtev(3) + v.nprtev(4) + v.nprtev(5) + v.nprtev(6);

  // 12. Photons, neutrons and protons into the products list.
  if (g.np + v.nprtev(0) + v.nprtev(1) + v.nprtev(2) > dimpar::mxp)
    flabrt("EVEVAP", "GENSTK TOO SMALL FOR THE EVAPORATION PRODUCTS");
  constexpr int code[3] = {7, 8, 1};
  for (int j = 0; j <= 2; ++j) {
    const double m = j == 0 ? 0.0 : part.am(code[j]);
    const double mbal = j == 0 ? 0.0 : (lncmss ? fh.amnhea(j) : fh.amheav(j));
    for (int i = 1; i <= v.nprtev(j); ++i) {
      const int np = ++g.np;
      g.kpart(np) = code[j];
      const double t = v.eprtev(i, j) / 1000;
      g.tki(np) = t;
      g.wei(np) = wee;
      g.cxr(np) = v.cosevp(1, i, j);
      g.cyr(np) = v.cosevp(2, i, j);
      g.czr(np) = v.cosevp(3, i, j);
      g.cxrpol(np) = -2;
      g.cyrpol(np) = g.czrpol(np) = 0;
      g.agesec(np) = 0;
      g.plr(np) = j == 0 ? t : std::sqrt((2 * m + t) * t);
      etevap += t + mbal;
    }
  }
  // 13. Light ions.
  if (parevt.lheavy) {
    for (int j = 3; j <= 6; ++j) {
      for (int i = 1; i <= v.nprtev(j); ++i) {
        const int k = next_heavy_entry();
        fh.kheavy(k) = j;
        fh.agheav(k) = 0;
        fh.wheavy(k) = wee;
        const double t = v.eprtev(i, j) / 1000;
        fh.tkheav(k) = t;
        fh.cxheav(k) = v.cosevp(1, i, j);
        fh.cyheav(k) = v.cosevp(2, i, j);
        fh.czheav(k) = v.cosevp(3, i, j);
        fh.pheavy(k) = std::sqrt((2 * fh.amnhea(j) + t) * t);
        etevap += t + (lncmss ? fh.amnhea(j) : fh.amheav(j));
      }
    }
  } else {
    etevap += v.hevsum / 1000;
    for (int j = 3; j <= 6; ++j) etevap += v.nprtev(j) * (lncmss ? fh.amnhea(j) : fh.amheav(j));
  }

  const int lout = iounit::lunout, lerr = iounit::lunerr;
  if (r.lrnfss || r.lfragm) {
    // 14. The pieces become fragments of the list.
    g.tvheav = v.hevsum / 1000;
    if (eotest > 0 && std::abs(etevap - eotest) / eotest > 1e-7) {
      rt::write_l(lout, " Evevap_fis: failure in energy conservation!!", etevap, eotest);
      rt::write_l(lerr, " Evevap_fis: failure in energy conservation!!", etevap, eotest);
    }
    double tvchlp = 0;
    int idehlp = 0;
    for (int j = 1; j <= h.nfiss; ++j) {
      r.anow = h.atfis(j);
      r.znow = h.ztfis(j);
      r.ibres = nint(r.anow);
      r.icres = nint(r.znow);
      r.ismres = h.ismfis(j);
      r.istres = h.istfis(j);
      r.ihyres = h.ihyfis(j);
      if (r.ibres == 0) {
        empty_residual();
      } else {
        amresd = h.amtfis(j) / 1000;
        if (lncmss) {
          r.amnres = amresd;
          r.ammres = amnama(r.amnres, r.ibres, r.icres);
        } else {
          r.ammres = amresd;
          r.amnres = amaamn(r.ammres, r.ibres, r.icres);
        }
        r.ptres = h.pptfis(j) / 1000;
        r.pxres = h.coslff(1, j) * r.ptres;
        r.pyres = h.coslff(2, j) * r.ptres;
        r.pzres = h.coslff(3, j) * r.ptres;
        r.ptres2 = r.ptres * r.ptres;
        r.angres = r.anxres = r.anyres = r.anzres = 0;
        for (int k = 1; k <= 4; ++k) {
          r.khyres(k) = h.khyfis(k, j);
          r.bhyres(k) = h.bhyfis(k, j) / 1000;
        }
        g.tvcms = h.utfis(j) / 1000;
        g.tvrecl = r.ekres = h.recfis(j) / 1000;
        r.eres = amresd + g.tvcms + r.ekres;
      }
      if (parevt.ldeexg) {
        r.ideexg = 0;
        evdeex(wee);
        idehlp += r.ideexg;
      } else {
        tvchlp += g.tvcms;
      }
      if (parevt.lheavy && r.ibres > 0) {
        const int k = next_heavy_entry();
        if (khffst + 7 > dimpar::kxheav) flabrt("EVEVAP", " KXHEAV TOO SMALL ");
        ++khffst;
        const int t = khffst + 6;
        fh.kheavy(k) = t;
        fh.ibheav(t) = r.ibres;
        fh.icheav(t) = r.icres;
        fh.imheav(t) = r.ismres;
        fh.amheav(t) = r.ammres;
        fh.amnhea(t) = r.amnres;
        fh.ihheav(t) = r.ihyres;
        for (int l = 1; l <= 4; ++l) {
          fh.khheav(l, t) = r.khyres(l);
          fh.bhheav(l, t) = r.bhyres(l);
        }
        fh.tkheav(k) = r.ekres;
        fh.pheavy(k) = lncmss ? r.ptres : std::sqrt((2 * r.amnres + r.ekres) * r.ekres);
        fh.agheav(k) = 0;
        fh.wheavy(k) = wee;
        if (r.ptres > 0) {
          fh.cxheav(k) = r.pxres / r.ptres;
          fh.cyheav(k) = r.pyres / r.ptres;
          fh.czheav(k) = r.pzres / r.ptres;
        } else {
          fh.cxheav(k) = 0;
          fh.cyheav(k) = 0;
          fh.czheav(k) = 1;
        }
      }
      g.tvheav += g.tvrecl;
    }
    r.ideexg = idehlp;
    g.tvcms = tvchlp;
    r.anow = r.znow = 0;
    r.ibres = r.icres = r.ismres = r.ihyres = 0;
    r.amnres = r.ammres = 0;
    g.tvrecl = 0;
    r.ptres = r.pxres = r.pyres = r.pzres = r.ptres2 = 0;
    r.ekres = r.eres = 0;
    r.angres = r.anxres = r.anyres = r.anzres = 0;
  } else {
    // 15. The residual itself.
    r.anow = r.ibres;
    r.znow = r.icres;
    if (r.ibres != 0) {
      g.tvrecl = r.ekres;
      r.eres = g.tvcms + amresd + r.ekres;
      if (lncmss) {
        r.amnres = amresd;
        r.ammres = amnama(r.amnres, r.ibres, r.icres);
      } else {
        r.ammres = amresd;
        r.amnres = amaamn(r.ammres, r.ibres, r.icres);
      }
      r.ptres2 = r.ptres * r.ptres;
    } else {
      r.ismres = r.ihyres = 0;
      empty_residual();
    }
    g.tvheav = v.hevsum / 1000;
    etevap += r.eres;
    if (eotest > 0 && std::abs(etevap - eotest) / eotest > 1e-10) {
      rt::write_l(lout, " Evevap: failure in energy conservation!!", etevap, eotest);
      rt::write_l(lout, " Nfiss,Ibres,Icres,(Nprtev(i),i=0,Nevprd)", h.nfiss, r.ibres, r.icres,
                  v.nprtev(0), v.nprtev(1), v.nprtev(2), v.nprtev(3), v.nprtev(4), v.nprtev(5),
                  v.nprtev(6), v.nprtev(7));
      rt::write_l(lerr, " Evevap: failure in energy conservation!!", etevap, eotest);
      rt::write_l(lerr, " Nfiss,Ibres,Icres,(Nprtev(i),i=0,KEVPRD)", h.nfiss, r.ibres, r.icres,
                  v.nprtev(0), v.nprtev(1), v.nprtev(2), v.nprtev(3), v.nprtev(4), v.nprtev(5),
                  v.nprtev(6), v.nprtev(7));
    }
    if (parevt.ldeexg) evdeex(wee);
    if (r.ibres > 0 && !lncmss)
      residue_on_nuclear_mass(r, g.tvcms,
                              std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres));
  }
  // 16.
  frbkcm.ifbchn = frbkcm.ifbnc1 = frbkcm.ifbnc2 = -1;
}

} // namespace voran
