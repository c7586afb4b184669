#include "cascade/hadron_nucleon_event.hpp"

#include <algorithm>
#include <cmath>

#include "cascade/cascade_services.hpp"
#include "hadronic/driver_models.hpp"
#include "hadronic/hadron_nucleon_events.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/chnglb.hpp"
#include "records/cmblnc.hpp"
#include "records/finlsp.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/iounit.hpp"
#include "records/nucpar.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kI123pr[6][3] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}, {1, 3, 2}, {2, 1, 3}, {3, 2, 1}};

// Copies generator products 1..nhad after entry n0 of nucpar with origin word info.
void copy_products(int n0, int nhad, int info) {
  if (n0 + nhad > Nucpar::mxnu) flabrt("HNCNEV", "TOO MANY PRODUCTS (NUCPAR)");
  const Hadpar& h = hadpar;
  Nucpar& u = nucpar;
  for (int i = 1; i <= nhad; ++i) {
    const int n = n0 + i;
    u.hepnu(n) = h.heph(i);
    u.pxnu(n) = h.pxh(i);
    u.pynu(n) = h.pyh(i);
    u.pznu(n) = h.pzh(i);
    u.amnu(n) = h.amh(i);
    chncpr.annu(n) = chhdpr.anh(i);
    int id = h.nreh(i);
    if (part.kptoip(id) == 27) id = 27;
    if (part.kptoip(id) == 28) id = 28;
    u.nrenu(n) = id;
    u.ichnu(n) = h.ichh(i);
    u.ibarnu(n) = h.ibarh(i);
    for (int k = 1; k <= 3; ++k) u.ichnnu(k, n) = h.ichnh(k, i);
    u.infonu(n) = info;
  }
}

void clear_resonances() {
  Hadflg& f = hadflg;
  f.jresoj(1) = f.jresoj(2) = 0;
  f.nreso1 = f.nreso2 = 0;
  f.gresoj(1) = f.gresoj(2) = 0;
  f.lsyman = false;
}

// Resonance-model event of projectile kproj on target ktarg (case of one struck nucleon).
int resonance_event(int kproj, int ktarg, bool lchexc, bool lstexc, bool lannih, bool lannly) {
  const Chnglb& c = chnglb;
  Hadflg& f = hadflg;
  Finlsp& fl = finlsp;
  Hadpar& h = hadpar;
  parevt.ltosku = true;
  const double mt = part.am(ktarg);
  const double ex = c.phtrgx(1) / mt, ey = c.phtrgy(1) / mt, ez = c.phtrgz(1) / mt;
  const double gamlo = c.ehttrg(1) / mt;
  const double e = c.ehtprj(1);
  const double etapcm = c.phprjx(1) * ex + c.phprjy(1) * ey + c.phprjz(1) * ez;
  const double eprojx = gamlo * e - etapcm;
  const double phelp = e - etapcm / (gamlo + 1);
  const double px = c.phprjx(1) - ex * phelp, py = c.phprjy(1) - ey * phelp,
               pz = c.phprjz(1) - ez * phelp;
  const double pproj = std::sqrt(px * px + py * py + pz * pz);
  double u = 0, v = 0, w = 1;
  if (pproj > 5e-16) {
    u = px / pproj;
    v = py / pproj;
    w = pz / pproj;
  } else {
    raco(u, v, w);
  }
  const int iel = f.ielflg, icx = f.icxflg, ist = f.istflg, ian = f.ianflg;
  const double rp = f.rhresp, rn = f.rhresn;
  f.ielflg = 1;
  if (!lchexc) f.icxflg = 1;
  if (!lstexc) f.istflg = 1;
  if (!lannih) f.ianflg = 1;
  if (lannly) f.ianflg = -1;
  f.rhresp = 0.5 * (c.rhprjp(1) + c.rhtrgp(1));
  f.rhresn = 0.5 * (c.rhprjn(1) + c.rhtrgn(1));
  fl.ih = 0;
  toskuv(kproj, pproj, eprojx, u, v, w, ktarg);
  f.ielflg = iel;
  f.icxflg = icx;
  f.istflg = ist;
  f.ianflg = ian;
  f.rhresp = rp;
  f.rhresn = rn;
  int nhad = fl.ih;
  if (fl.ih == 1 && fl.ith(1) == kproj) {
    // The projectile alone: the target joins it at rest in its own frame.
    fl.cxh(2) = 0;
    fl.cyh(2) = 0;
    fl.czh(2) = 1;
    fl.plh(2) = 0;
    fl.elh(2) = mt;
    fl.ith(2) = ktarg;
    f.jresoj(2) = ktarg;
    f.aresoj(2) = mt;
    f.gresoj(2) = 0;
    f.nreso2 = 1;
    f.lsyman = false;
    nhad = 2;
  }
  if (f.jresoj(2) == 0) f.nreso1 = nhad;
  if (nhad > Hadpar::mxhad) flabrt("HNCNEV", "TOO MANY PRODUCTS (HADPAR)");
  for (int i = 1; i <= nhad; ++i) {
    const double ep = (fl.cxh(i) * ex + fl.cyh(i) * ey + fl.czh(i) * ez) * fl.plh(i);
    h.heph(i) = gamlo * fl.elh(i) + ep;
    const double ph = ep / (gamlo + 1) + fl.elh(i);
    h.pxh(i) = fl.cxh(i) * fl.plh(i) + ex * ph;
    h.pyh(i) = fl.cyh(i) * fl.plh(i) + ey * ph;
    h.pzh(i) = fl.czh(i) * fl.plh(i) + ez * ph;
    const int id = fl.ith(i);
    h.nreh(i) = id;
    h.amh(i) = part.am(id);
    chhdpr.anh(i) = chpart.aname(id);
    h.ichh(i) = part.ich(id);
    h.ibarh(i) = part.ibar(id);
    h.ichnh(1, i) = -10000;
    h.ichnh(2, i) = -10;
    h.ichnh(3, i) = -10000;
    h.infoh(i) = f.jresoj(2) == 0 ? 0 : (i <= f.nreso1 ? 1 : -1);
  }
  if (nhad != f.nreso1 + f.nreso2) {
    for (const int unit : {iounit::lunout, iounit::lunerr}) {
      rt::write_l(unit, " *** HNCNEV:", "NRESO1,NRESO2,JRESO1,JRESO2,IR,NHAD,KPROJ,KTARG,PPROJ");
      rt::write_l(unit, f.nreso1, f.nreso2, f.jresoj(1), f.jresoj(2), fl.ih, nhad, kproj, ktarg,
                  pproj);
    }
    flabrt("HNCNEV", "HNCNEV:NRESO1-NRESO2");
  }
  // The two resonances in the frame of the nucleus.
  for (int k = 1; k <= 2; ++k) {
    const double er = f.eresoj(k);
    const double ep = f.pxresj(k) * ex + f.pyresj(k) * ey + f.pzresj(k) * ez;
    f.eresoj(k) = gamlo * er + ep;
    const double ph = ep / (gamlo + 1) + er;
    f.pxresj(k) += ex * ph;
    f.pyresj(k) += ey * ph;
    f.pzresj(k) += ez * ph;
  }
  return nhad;
}

void cross_talk(int ll, double& crndst) {
  const Chnglb& c = chnglb;
  if (c.icrnef > 0 && c.lglnow) {
    crndst = c.dscrcl(ll);
    chnglb.lcronn = true;
  } else {
    crndst = 0;
    chnglb.lcronn = false;
  }
}

} // namespace

void hncnev(int /*kprjh1*/, int /*kprjh2*/, int /*ktrgh1*/, int /*ktrgh2*/, bool lchexc,
            bool lstexc, bool lannih, bool lannly, int& nhadrn) {
  Chnglb& c = chnglb;
  Cmsres& cr = cmsres;
  bool lchdsv = false;
  cr.nres = cr.nres0 = cr.nvrres = 0;
  const int nhad00 = nhadrn;
  int nhadr0 = nhadrn;
  if (c.nhtprj > 1 && c.nhttrg >= 1) flabrt("HNCNEV", "MULT.PROJ MULT.TARG NOT IMPLEMENTED");
  for (int trial = 0;; ++trial) {
    if (trial >= 100000) flabrt("HNCNEV", "NO EVENT IN 100000 REPETITIONS");
    if (c.nhtprj == 1 && c.nhttrg == 1) {
      c.nhtcll = 1;
      const int kproj = c.ihtprj(1), ktarg = c.ihttrg(1);
      const double es = c.ehtprj(1) + c.ehttrg(1);
      const double pxs = c.phprjx(1) + c.phtrgx(1), pys = c.phprjy(1) + c.phtrgy(1),
                   pzs = c.phprjz(1) + c.phtrgz(1);
      const double ps = std::sqrt(pxs * pxs + pys * pys + pzs * pzs);
      const double umosq = (es - ps) * (es + ps);
      const int kt = part.kptoip(kproj);
      const double pth = kt >= 1 && kt <= 64 ? genthr.pthrsh(kt) : 0.0;
      const double eswitc = std::sqrt(pth * pth + part.am(kproj) * part.am(kproj));
      const double umoswt = (eswitc + part.am(ktarg)) * (eswitc + part.am(ktarg)) - pth * pth;
      int nhad = 0;
      if (umosq < umoswt) {
        nhad = resonance_event(kproj, ktarg, lchexc, lstexc, lannih, lannly);
      } else {
        parevt.ltosku = false;
        double crndst = 0;
        cross_talk(1, crndst);
        const double p4[4] = {c.phtrgx(1), c.phtrgy(1), c.phtrgz(1), c.ehttrg(1)};
        hhflev(nhad, kproj, ktarg, ps, es, pxs, pys, pzs, std::sqrt(umosq), crndst, true, p4);
        lchdsv = lchdsv || parevt.lchdcr;
        clear_resonances();
      }
      if (cmblnc.lresmp) {
        cmblnc.lresmp = false;
        lchdsv = false;
        nhadrn = nhadr0 = nhad00;
        cr.nres = cr.nres0 = 0;
        continue;
      }
      copy_products(nhadr0, nhad, 0);
      c.nhtrpr(1, 1, 1) = nhadr0 + 1;
      c.nhtrpr(2, 1, 1) = nhadr0 + nhad;
      nhadrn = nhadr0 + nhad;
      break;
    }
    if (c.nhtprj == 1 && c.nhttrg > 1) {
      const int iprj = 1, kproj = c.ihtprj(1);
      bool repeat = false;
      for (int it = 1; it <= c.nhttrg; ++it) {
        int nhad = 0;
        const int ktarg = c.ihttrg(it);
        const double p4[4] = {c.phtrgx(it), c.phtrgy(it), c.phtrgz(it), c.ehttrg(it)};
        const int ll = it + (c.nhtprj - 1) * iprj;
        const double umosq = c.shtcll(ll);
        const double umo = std::sqrt(umosq);
        const double umomn = std::sqrt(c.smnhtc(ll));
        double crndst = 0;
        cross_talk(ll, crndst);
        if (it == 1) {
          const double xv = c.xqkprj(1) + c.xdqprj(1);
          const double ev = (xv - 1) * c.exfprj(1) + c.ehtprj(1);
          const double pxv = (xv - 1) * c.pxprjx(1) + c.phprjx(1);
          const double pyv = (xv - 1) * c.pxprjy(1) + c.phprjy(1);
          const double pzv = (xv - 1) * c.pxprjz(1) + c.phprjz(1);
          const double fq = c.xqkprj(1) / xv, fd = c.xdqprj(1) / xv;
          int q1 = 0, q2 = 0, q3 = 0;
          const int k = part.kptoip(kproj);
          if (part.ibar(kproj) != 0) {
            const int iflip = static_cast<int>(std::lround(6 * flrndm() + 0.5));
            const int o = std::clamp(iflip, 1, 6) - 1;
            q1 = qquark.mquark(kI123pr[o][0], k);
            q2 = qquark.mquark(kI123pr[o][1], k);
            q3 = qquark.mquark(kI123pr[o][2], k);
          } else {
            int col = k;
            if (kproj == 23 || kproj == 26)
              col = flrndm() < 0.5 ? part.kptoip(23) : part.kptoip(26);
            q1 = qquark.mquark(1, col);
            q2 = qquark.mquark(2, col);
          }
          if (c.ivvxfr != 0) {
            vvflev(nhad, q1, q2, q3, kproj, ktarg, fq * ev, fq * pxv, fq * pyv, fq * pzv, fd * ev,
                   fd * pxv, fd * pyv, fd * pzv, umo, crndst, true, p4);
          } else {
            const double pxs = c.phtclx(ll), pys = c.phtcly(ll), pzs = c.phtclz(ll);
            const double ps = std::sqrt(pxs * pxs + pys * pys + pzs * pzs);
            hhflev(nhad, kproj, ktarg, ps, c.ehtcll(ll), pxs, pys, pzs, umo, crndst, true, p4);
          }
          kpdffl();
        } else {
          const int isea = it - 1;
          if (isea > mxseap) flabrt("HNCNEV", "TOO MANY SEA PAIRS (CHNGLB)");
          const double xs = c.xseprj(isea, 1), xa = c.xasprj(isea, 1);
          const int iq = c.iqsprj(isea, 1);
          svflev(nhad, iq % 10, iq / 10, ktarg, xs * c.exfprj(1), xs * c.pxprjx(1),
                 xs * c.pxprjy(1), xs * c.pxprjz(1), xa * c.exfprj(1), xa * c.pxprjx(1),
                 xa * c.pxprjy(1), xa * c.pxprjz(1), umo, umomn, crndst, true, false, p4);
        }
        if (cmblnc.lresmp) {
          cmblnc.lresmp = false;
          lchdsv = false;
          cr.nres = cr.nres0 = 0;
          nhadrn = nhadr0 = nhad00;
          repeat = true;
          break;
        }
        lchdsv = lchdsv || parevt.lchdcr;
        clear_resonances();
        c.nhtrpr(1, it, iprj) = nhadr0 + 1;
        c.nhtrpr(2, it, iprj) = nhadr0 + nhad;
        copy_products(nhadr0, nhad, it - 1);
        nhadrn = nhadr0 = nhadr0 + nhad;
      }
      if (repeat) continue;
    }
    break;
  }
  parevt.lchdcr = lchdsv;
}

} // namespace voran
