// The event call of the master-equation model: the BME card, and one low-energy ion collision
// run by the model and converted into transport records.  The event record's final nucleons
// become secondaries and its nuclei residual slots (light ones particles); the products are
// closed exactly in energy and momentum in their rest frame (the excitation of the nuclei
// scaled, the c.m. momenta adjusted to the initial invariant mass), boosted back with the
// initial four-momentum, and every nucleus is de-excited and stored as a heavy fragment.
#include "hadronic/interaction_driver.hpp"
#include "ions/bme.hpp"
#include "ions/umfadj.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/bme.hpp"
#include "records/cmblnc.hpp"
#include "records/dtevt.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "run/heavy_ions.hpp"
#include "run/particles.hpp"
#include "run/random.hpp"
#include "runtime/io.hpp"
#include <algorithm>
#include <cmath>

namespace voran {

namespace {

constexpr double amuc12 = 0.9312389069362119;
constexpr double amntrn = 0.93956563, amprtn = 0.93827231;
constexpr int kNuclei = 20; // nuclei of one event in the residual list
constexpr int kCms = 30000; // products of the closure lists

// Residual slots of the event.
struct Slots {
  int ib[kNuclei + 1], ic[kNuclei + 1];
  double an[kNuclei + 1], am[kNuclei + 1], tv[kNuclei + 1], er[kNuclei + 1], ek[kNuclei + 1];
  double px[kNuclei + 1], py[kNuclei + 1], pz[kNuclei + 1];
};
Slots s;
double etcms[kCms + 1], amcms[kCms + 1], pxcms[kCms + 1], pycms[kCms + 1], pzcms[kCms + 1];

} // namespace

void evbmei(const double* what, std::string_view /*sdum*/) {
  Genthr& t = genthr;
  if (t.bmeiot >= 9.99999999999999e29 || std::isnan(t.bmeiot) || t.bmeiot < 0.001) t.bmeiot = 0.001;
  outmer.lunbme = int(std::lround(what[0]));
  outmer.lprbme = outmer.lunbme > 0;
  outmer.luncfe = int(std::lround(what[1]));
}

void evebme(int ijij, double /*pooo*/, double /*ekee*/, double txi, double tyi, double tzi,
            double we, int /*imat*/) {
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  Fheavy& f = fheavy;
  const Dtevt1& e = dtevt1;
  const Dtevt2& e2 = dtevt2;
  const int lunerr = iounit::lunerr, lunout = iounit::lunout;
  // 1. Projectile frame and balances.
  const bool lsmpan = txi * txi + tyi * tyi < 2.5e-31;
  double sinth0 = 0, costh0 = 1, cosph0 = 1, sinph0 = 0;
  if (!lsmpan) {
    sinth0 = std::sqrt(txi * txi + tyi * tyi);
    costh0 = tzi;
    cosph0 = txi / sinth0;
    sinph0 = tyi / sinth0;
  }
  auto rotate = [&](double cx, double cy, double cz, double& x, double& y, double& z) {
    if (lsmpan) {
      x = cx, y = cy, z = cz * tzi;
    } else {
      x = cx * cosph0 * costh0 - cy * sinph0 + cz * cosph0 * sinth0;
      y = cx * sinph0 * costh0 + cy * cosph0 + cz * sinph0 * sinth0;
      z = cz * costh0 - cx * sinth0;
    }
  };
  const int ij = part.iptokp(ijij);
  const int iap = part.ibar(ij), izp = part.ich(ij), iat = r.ibtar, izt = r.ichtar;
  const int ibtot = part.ibar(ij) + r.ibtar, ichtot = part.ich(ij) + r.ichtar;
  const double amij = part.am(ij);
  const double e0 = amij + c.ekprct + r.amntar;
  double eck = e0, pxk = 0, pyk = 0, pzk = c.ptprct;
  double ech = e0, pxch = txi * c.ptprct, pych = tyi * c.ptprct, pzch = tzi * c.ptprct;
  // 2. Only nuclei.
  if (ij >= 0) {
    rt::write_l(lunout, " ---> Evebme called for a particle");
    rt::write_l(lunout, " ---> Evebme only implemented for A>1", iap, iat);
    rt::write_l(lunerr, " ---> Evebme only implemented for A>1", iap, iat);
    flabrt("EVEBME", "EVEBME: A=<1");
  }
  // 3. Per atomic mass unit.
  const double epernu = c.ekprct * amuc12 / amij;
  const double ppernu = c.ptprct * amuc12 / amij;
  // 4.
  zrbmcm();
  bool lbmerj = false;
  runbme(epernu, iap, izp, iat, izt, lbmerj);
  // 5. Conversion.
  int nresnc = 0;
  double amnow = 0, tvnow = 0, etnow = 0, pxnow = 0, pynow = 0, pznow = 0;
  int ibnow = 0, icnow = 0;
  r.ibres = r.icres = 0;
  r.ekres = r.pxres = r.pyres = r.pzres = r.ptres = 0;
  for (int i = 1; i <= e.nhkk; ++i) {
    const int st = e.isthkk(i);
    if (st == 1) {
      const int jbfid = mcihad(e.idhkk(i));
      const int ifid = part.kptoip(jbfid);
      if (ifid < 1) {
        rt::write_l(lunerr, "   EVEBME: unknown particle id ");
        rt::write_l(lunerr, "           BME id, part id, paprop id", e2.idbam(i), jbfid, ifid, i,
                    e.nhkk);
        continue;
      }
      if (g.np > 29999) {
        rt::write_l(lunerr, " ---> too many secondaries from EVEBME");
        rt::write_l(lunerr, "      should ignore this event");
        c.lresmp = true;
        return;
      }
      const double pdpm = std::sqrt(e.phkk(1, i) * e.phkk(1, i) + e.phkk(2, i) * e.phkk(2, i) +
                                    e.phkk(3, i) * e.phkk(3, i));
      const double edpm = e.phkk(4, i);
      const int n = ++g.np;
      const int kp = part.iptokp(ifid);
      const double m = part.am(kp);
      double tk = edpm - m, pl;
      if (tk < 0) {
        rt::write_l(lunout, " *** Negative kinetic energy from Evebme ", tk, ifid, m, " ***");
        rt::write_l(lunerr, " *** Negative kinetic energy from Evebme ", tk, ifid, m, " ***");
        tk = 2.5e-11;
        pl = std::sqrt((2 * m + 2.5e-11) * 2.5e-11);
      } else {
        pl = std::sqrt((edpm + m) * tk);
      }
      double cx = 0, cy = 0, cz = 1;
      if (pdpm > 0) cx = e.phkk(1, i) / pdpm, cy = e.phkk(2, i) / pdpm, cz = e.phkk(3, i) / pdpm;
      pxk -= pl * cx, pyk -= pl * cy, pzk -= pl * cz;
      eck -= tk + m;
      double x, y, z;
      rotate(cx, cy, cz, x, y, z);
      g.set(n, ifid, tk, pl, x, y, z, we);
      ibnow += part.ibar(kp);
      icnow += part.ich(kp);
      amnow += m;
      etnow += tk + m;
      pxnow += x * pl, pynow += y * pl, pznow += z * pl;
    } else if (st == 1001) {
      if (e2.idres(i) < 1) continue;
      if (nresnc >= kNuclei) flabrt("EVEBME", "more than 20 nuclei for the residual list IBRSNC");
      const int k = ++nresnc;
      const int a = e2.idres(i), z = e2.idxres(i);
      const double pdpm = std::sqrt(e.phkk(1, i) * e.phkk(1, i) + e.phkk(2, i) * e.phkk(2, i) +
                                    e.phkk(3, i) * e.phkk(3, i));
      s.ib[k] = a;
      s.ic[k] = z;
      int izz = 0;
      s.an[k] = a * amuc12 + exmsaz(a, z, true, izz) * 0.001;
      s.am[k] = amnama(s.an[k], a, z);
      s.tv[k] = e.phkk(5, i) - s.an[k];
      double pmag = 0;
      if (pdpm < 1e-30 && a == r.ibtar && z == r.ichtar && s.tv[k] < 2e-15 * (s.an[k] + c.ettot)) {
        s.er[k] = s.an[k] + s.tv[k];
        s.ek[k] = 0;
        s.px[k] = s.py[k] = s.pz[k] = 0;
      } else {
        s.er[k] = e.phkk(4, i);
        s.ek[k] = e.phkk(4, i) - e.phkk(5, i);
        pmag = std::sqrt(s.ek[k] * (2 * (s.an[k] + s.tv[k]) + s.ek[k]));
        double cx = 0, cy = 0, cz = 0;
        if (pdpm > 0) cx = e.phkk(1, i) / pdpm, cy = e.phkk(2, i) / pdpm, cz = e.phkk(3, i) / pdpm;
        pxk -= pmag * cx, pyk -= pmag * cy, pzk -= pmag * cz;
        double x, y, zz;
        rotate(cx, cy, cz, x, y, zz);
        s.px[k] = x * pmag, s.py[k] = y * pmag, s.pz[k] = zz * pmag;
      }
      eck -= s.ek[k] + s.an[k] + s.tv[k];
      // Light nuclei become particles.
      int kcode = 0;
      if (a < 5 && z < 3) {
        if (a == 1 && z == 1)
          kcode = 1;
        else if (a == 1 && z == 0)
          kcode = 8;
        else if (a == 2 && z == 1)
          kcode = -3;
        else if (a == 3 && z == 1)
          kcode = -4;
        else if (a == 3 && z == 2)
          kcode = -5;
        else if (a == 4 && z == 2)
          kcode = -6;
      }
      const double erk = s.er[k], pxk_ = s.px[k], pyk_ = s.py[k], pzk_ = s.pz[k];
      const double ank = s.an[k], tvk = s.tv[k];
      if (kcode != 0) {
        const int kk = part.iptokp(kcode);
        const double amk = part.am(kk);
        const double b = (a - z) * amntrn + z * amprtn - amk + 5e-4 * a;
        const double q = s.tv[k] > b && a >= 2 ? (s.tv[k] - b) / std::min(0.005 * a, b) : 0.0;
        const double rr = flrndm();
        if (!(rr < q)) {
          if (g.np > 29999) {
            rt::write_l(lunerr, " ---> too many secondaries from EVEBME");
            rt::write_l(lunerr, "      should ignore this event");
            c.lresmp = true;
            return;
          }
          const int n = ++g.np;
          const double tk = s.ek[k];
          const double pl = std::sqrt((2 * amk + tk) * tk);
          double cx, cy, cz;
          const double pp = std::sqrt(pxk_ * pxk_ + pyk_ * pyk_ + pzk_ * pzk_);
          if (pp < 1e-30) {
            raco(cx, cy, cz);
          } else {
            cx = pxk_ / pp, cy = pyk_ / pp, cz = pzk_ / pp;
          }
          g.set(n, part.kptoip(kk), tk, pl, cx, cy, cz, we);
          ibnow += a, icnow += z;
          etnow += tk + amk;
          pxnow += cx * pl, pynow += cy * pl, pznow += cz * pl;
          amnow += amk;
          --nresnc;
          continue;
        }
      }
      ibnow += a, icnow += z;
      etnow += erk;
      pxnow += pxk_, pynow += pyk_, pznow += pzk_;
      amnow += ank + tvk;
      tvnow += tvk;
    }
  }
  // 6. Balances in the frame of the event record (warnings).
  auto slot_lines = [&]() {
    for (int k = 1; k <= nresnc; ++k)
      rt::write_l(lunerr, " KP,IBRSNC(KP),ICRSNC(KP),TVRSNC(KP),ANRSNC(KP),EKRSNC(KP)", k, s.ib[k],
                  s.ic[k], s.tv[k], s.an[k], s.ek[k]);
  };
  {
    const double tol = 1e-8 * e0;
    if (std::abs(eck) > tol || std::abs(pxk) > tol || std::abs(pyk) > tol || std::abs(pzk) > tol) {
      const double thr = std::max(6 * tol, 0.01);
      if (std::abs(eck) > thr || std::abs(pxk) > thr || std::abs(pyk) > thr ||
          std::abs(pzk) > thr) {
        rt::write_l(lunerr, " *** EVEBME: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU,EPERNU", ij,
                    part.ibar(ij), part.ich(ij), r.ibtar, r.ichtar, ppernu, epernu);
        rt::write_l(lunerr, " ECKBME,PXKBME,PYKBME,PZKBME", eck, pxk, pyk, pzk);
        slot_lines();
      }
    }
    if (ibtot != ibnow || ichtot != icnow) {
      rt::write_l(lunerr, " *** EVEBME: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU,EPERNU", ij,
                  part.ibar(ij), part.ich(ij), r.ibtar, r.ichtar, ppernu, epernu);
      rt::write_l(lunerr, " IBTOT,IBNOW,ICHTOT,ICNOW", ibtot, ibnow, ichtot, icnow);
      slot_lines();
    }
  }
  // 7. Closure in the products' rest frame.
  const double ptnow = std::sqrt(pxnow * pxnow + pynow * pynow + pznow * pznow);
  double umonow = std::sqrt((etnow - ptnow) * (etnow + ptnow));
  const double gamnow = etnow / umonow;
  const double etx = pxnow / umonow, ety = pynow / umonow, etz = pznow / umonow;
  double umomin = 0, ektcms = 0;
  int nttprt = 0;
  auto to_cms = [&](double m, double en, double px, double py, double pz) {
    const int t = ++nttprt;
    amcms[t] = m;
    umomin += m;
    const double h = etx * px + ety * py + etz * pz;
    etcms[t] = gamnow * en - h;
    const double w = en - h / (gamnow + 1);
    pxcms[t] = px - etx * w;
    pycms[t] = py - ety * w;
    pzcms[t] = pz - etz * w;
    ektcms += etcms[t] - m;
  };
  const int np0 = g.np0;
  if (g.np - np0 + nresnc > kCms) flabrt("EVEBME", "more products than the closure lists hold");
  for (int kp = np0 + 1; kp <= g.np; ++kp) {
    const double m = part.am(part.iptokp(g.kpart(kp)));
    to_cms(m, g.tki(kp) + m, g.cxr(kp) * g.plr(kp), g.cyr(kp) * g.plr(kp), g.czr(kp) * g.plr(kp));
  }
  const int nprod = nttprt;
  for (int k = 1; k <= nresnc; ++k) to_cms(s.an[k] + s.tv[k], s.er[k], s.px[k], s.py[k], s.pz[k]);
  if (nttprt == 1) {
    if (nresnc != 1 || g.np != np0) flabrt("EVEBME", "(NRESNC!=1||NP!=NP0)&&NTTPRT==1");
    etcms[1] = amcms[1] = c.umoini;
    pxcms[1] = pycms[1] = pzcms[1] = 0;
    if (s.ib[1] != ibtot) flabrt("EVEBME", "IBRSNC(1)!=IBTOT");
    if (s.ic[1] != ichtot) flabrt("EVEBME", "ICRSNC(1)!=ICHTOT");
    const double eexctn = c.umoini - s.an[1];
    if (std::abs(s.tv[1] - eexctn) > std::max(0.05 * eexctn, 0.001))
      flabrt("EVEBME", "TVRSNC(1)!=EEXCTN");
    s.tv[1] = eexctn;
  } else {
    const double redct0 = (c.umoini - amnow) / ektcms;
    const double redctn = (c.umoini - amnow + tvnow) / (tvnow + ektcms);
    if (redctn < 0.1 || redct0 <= 0.05) {
      c.lresmp = true;
      return;
    }
    for (int k = 1; k <= nresnc; ++k) {
      const int t = nprod + k;
      amcms[t] -= (1 - redctn) * s.tv[k];
      s.tv[k] *= redctn;
      const double old = etcms[t];
      etcms[t] = std::sqrt(amcms[t] * amcms[t] + pxcms[t] * pxcms[t] + pycms[t] * pycms[t] +
                           pzcms[t] * pzcms[t]);
      umonow += etcms[t] - old;
      umomin += etcms[t] - old;
    }
    umfadj(etcms, amcms, pxcms, pycms, pzcms, nttprt, umonow, c.umoini);
  }
  // 8. Back to the laboratory.
  const double gamcms = c.ettot / c.umoini;
  const double ex = c.pxttot / c.umoini, ey = c.pyttot / c.umoini, ez = c.pzttot / c.umoini;
  auto to_lab = [&](int t, double& en, double& px, double& py, double& pz) {
    const double h = ex * pxcms[t] + ey * pycms[t] + ez * pzcms[t];
    en = gamcms * etcms[t] + h;
    const double w = h / (gamcms + 1) + etcms[t];
    px = pxcms[t] + ex * w;
    py = pycms[t] + ey * w;
    pz = pzcms[t] + ez * w;
  };
  for (int kp = np0 + 1, t = 1; kp <= g.np; ++kp, ++t) {
    double en, px, py, pz;
    to_lab(t, en, px, py, pz);
    const double m = amcms[t];
    double tk = en - m;
    if (tk < 0) tk = 0;
    const double pl = std::sqrt(tk * (tk + 2 * m));
    const double pp = std::sqrt(px * px + py * py + pz * pz);
    g.tki(kp) = tk;
    g.plr(kp) = pl;
    if (pp > 0) g.cxr(kp) = px / pp, g.cyr(kp) = py / pp, g.czr(kp) = pz / pp;
    ech -= tk + part.am(part.iptokp(g.kpart(kp)));
    pxch -= g.cxr(kp) * pl, pych -= g.cyr(kp) * pl, pzch -= g.czr(kp) * pl;
  }
  for (int k = 1; k <= nresnc; ++k) {
    const int t = nprod + k;
    double en, px, py, pz;
    to_lab(t, en, px, py, pz);
    s.er[k] = en;
    s.ek[k] = en - amcms[t];
    if (s.ek[k] < 0) s.ek[k] = 0;
    double p2 = px * px + py * py + pz * pz;
    if (p2 < 1e-30) p2 = 1e-30;
    const double sc = std::sqrt((2 * amcms[t] + s.ek[k]) * s.ek[k] / p2);
    s.px[k] = px * sc, s.py[k] = py * sc, s.pz[k] = pz * sc;
    ech -= s.ek[k] + s.an[k] + s.tv[k];
    pxch -= s.px[k], pych -= s.py[k], pzch -= s.pz[k];
  }
  {
    const double tol = 1e-10 * e0;
    if (std::abs(ech) > tol || std::abs(pxch) > tol || std::abs(pych) > tol ||
        std::abs(pzch) > tol) {
      const double thr = std::max(1e4 * tol, 0.01);
      if (std::abs(ech) > thr || std::abs(pxch) > thr || std::abs(pych) > thr ||
          std::abs(pzch) > thr) {
        rt::write_l(lunerr, " *** EVEBME: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU", ij,
                    part.ibar(ij), part.ich(ij), r.ibtar, r.ichtar, ppernu);
        rt::write_l(lunerr, " ECHECK,PXCHCK,PYCHCK,PZCHCK", ech, pxch, pych, pzch);
      }
    }
  }
  // 9. De-excitation and heavy fragments.
  for (int k = 1; k <= nresnc; ++k) {
    r.eres = s.er[k];
    r.ekres = s.ek[k];
    r.pxres = s.px[k], r.pyres = s.py[k], r.pzres = s.pz[k];
    r.angres = r.anxres = r.anyres = r.anzres = 0;
    r.ibres = s.ib[k];
    r.icres = s.ic[k];
    r.amnres = s.an[k];
    r.ammres = s.am[k];
    g.tvcms = s.tv[k];
    auto scale_to = [&](double p) {
      const double q = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
      if (q > 0) { r.pxres *= p / q, r.pyres *= p / q, r.pzres *= p / q; }
    };
    if (parevt.levprt) {
      const double mu = frbkcm.lncmss ? s.an[k] : s.am[k];
      r.ptres2 = r.ekres * (2 * (mu + s.tv[k]) + r.ekres);
      r.ptres = std::sqrt(r.ptres2);
      g.tvrecl = r.ekres;
      const bool ltesmu = parevt.ltesmu;
      parevt.ltesmu = false;
      r.lrnfss = r.lfragm = false;
      r.znow = s.ic[k];
      r.anow = s.ib[k];
      scale_to(r.ptres);
      parevt.levbme = true;
      evevap(we);
      parevt.levbme = false;
      parevt.ltesmu = ltesmu;
      r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
      r.ptres = std::sqrt(r.ptres2);
    } else {
      r.ptres2 = r.ekres * (2 * (s.an[k] + s.tv[k]) + r.ekres);
      r.ptres = std::sqrt(r.ptres2);
      g.tvrecl = r.ekres;
      r.ismres = r.ihyres = r.istres = 0;
      scale_to(r.ptres);
    }
    if (r.ibres >= 1) {
      int nctr = 0, mxctr = 6;
      for (int i = 1; i <= f.npheav; ++i)
        if (f.kheavy(i) >= 7) {
          ++nctr;
          mxctr = std::max(mxctr, f.kheavy(i));
        }
      if (nctr >= 24) {
        rt::write_l(lunerr, " ---> too many heavy ions FHEAVY");
        rt::write_l(lunerr, "      should ignore this event");
        c.lresmp = true;
        return;
      }
      if (f.npheav >= 100) {
        rt::write_l(lunerr, " ---> too many secondaries FHEAVY");
        rt::write_l(lunerr, "      should ignore this event");
        c.lresmp = true;
        return;
      }
      if (nctr + 6 != mxctr) flabrt("EVEBME", " MXCTR NCTR MISMATCH");
      const int ip = f.npheav + 1, jp = nctr + 7;
      f.kheavy(ip) = jp;
      f.infhea(ip) = 0;
      if (r.ptres > 0) {
        f.cxheav(ip) = r.pxres / r.ptres;
        f.cyheav(ip) = r.pyres / r.ptres;
        f.czheav(ip) = r.pzres / r.ptres;
      } else {
        raco(f.cxheav(ip), f.cyheav(ip), f.czheav(ip));
      }
      file_residual_fragment(ip, jp, we, "bme  AZ ");
      g.tvrecl = 0;
      r.ibres = r.icres = 0;
    }
  }
  // 10.
  rstppr(0);
  // Minimal version: the product counters of the generator interface (spochi) are filled when
  // that interface is merged; until then the counters of resnuc stay as the caller reset them.
}

} // namespace voran
