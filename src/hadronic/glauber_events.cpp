// Events of the Glauber multiple-collision model: each sea pair of the projectile, with its
// flavour chosen by energy, collides with its struck nucleon, and the valence projectile makes
// the last collision; the products of all collisions are collected with the nuclear
// bookkeeping, a target reduced to one nucleon is split into two on-shell nucleons, and the
// whole event is checked for conservation. Also the charm share of sea pairs from the
// tunnelling weights of the quark flavours.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hadronic/chain_steps.hpp"
#include "hadronic/glauber.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/depnuc.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/iounit.hpp"
#include "records/nucdat.hpp"
#include "records/nucpar.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kPi = std::numbers::pi;

// Momentum below which a projectile makes no sea collisions, by transport code.
double sea_threshold(int kc) {
  if (kc == 17 || kc == 18 || (kc >= 20 && kc <= 22) || (kc >= 31 && kc <= 39)) return 2.5;
  return 5.0;
}

// The charm-anticharm pair seen by the chain routines through transport slot 30.
struct CharmSlot {
  bool on = false;
  int kpipsv = 0;
  int mq[3] = {0, 0, 0};
  void set() {
    kpipsv = part.kptoip(122);
    for (int j = 0; j < 3; ++j) mq[j] = qquark.mquark(j + 1, 30);
    part.kptoip(122) = 30;
    qquark.mquark(1, 30) = 4;
    qquark.mquark(2, 30) = -4;
    qquark.mquark(3, 30) = 0;
    on = true;
  }
  void undo() {
    if (!on) return;
    part.kptoip(122) = kpipsv;
    for (int j = 0; j < 3; ++j) qquark.mquark(j + 1, 30) = mq[j];
    on = false;
  }
};

// Two on-shell nucleons from what is left of the nucleus (energy eleft, momentum pleft).
void two_nucleon_split(double eleft, const double pleft[3], double umo2) {
  Depnuc& d = depnuc;
  Cmblnc& c = cmblnc;
  const double umo = std::sqrt(umo2);
  const double elacms = (d.amlast * d.amlast + umo2 - d.aminc * d.aminc) / (2 * umo);
  const double eincms = umo - elacms;
  const double pcms = std::sqrt(std::max(0.0, elacms * elacms - d.amlast * d.amlast));
  const double gamcm = eleft / umo;
  const double eta[3] = {pleft[0] / umo, pleft[1] / umo, pleft[2] / umo};
  double u[3] = {0, 0, 1};
  raco(u[0], u[1], u[2]);
  const double pc[3] = {pcms * u[0], pcms * u[1], pcms * u[2]};
  const double etapcm = pc[0] * eta[0] + pc[1] * eta[1] + pc[2] * eta[2];
  d.ekinc = gamcm * eincms + etapcm - d.aminc;
  d.eklast = gamcm * elacms - etapcm - d.amlast;
  const double hl = elacms - etapcm / (1 + gamcm), hi = eincms + etapcm / (1 + gamcm);
  d.pxlast = eta[0] * hl - pc[0];
  d.pylast = eta[1] * hl - pc[1];
  d.pzlast = eta[2] * hl - pc[2];
  d.pxxinc = eta[0] * hi + pc[0];
  d.pyyinc = eta[1] * hi + pc[1];
  d.pzzinc = eta[2] * hi + pc[2];
  c.tveuz = 0;
  c.tvgre0 = 0;
  const double einct = c.eincp + c.eincn;
  if (einct > 0) {
    c.eincn -= c.eincn / einct * c.tvgrey;
    c.eincp -= c.eincp / einct * c.tvgrey;
  }
  c.tvgrey = 0;
  d.llastn = true;
}

} // namespace

void nucevv(int& nnhad, int kproj, double ppproj, double& ekproj, double txi, double tyi,
            double tzi) {
  Cmblnc& c = cmblnc;
  Corinc& ci = corinc;
  Resnuc& r = resnuc;
  Depnuc& d = depnuc;
  Nucdat& nd = nucdat;
  const Inpdat& ip = inpdat;
  double txx = txi, tyy = tyi, tzz = tzi, pproj = ppproj;
  const double amproj = part.am(kproj);
  double eproj = ekproj + amproj;
  const double eeproj = eproj;
  nnhad = 0;
  cmsres.nres = cmsres.nres0 = 0;
  int nevt = 0;
  double atemp = r.ibtar - r.igreyp - r.igreyn;
  double ztemp = r.ichtar - r.igreyp;
  CharmSlot charm;
  // Products of one collision appended to the event.
  auto collect = [&](int nhad) {
    if (nhad + nnhad > Nucpar::mxnu) {
      rt::write(
          iounit::lunout,
          "('  NHAD IN NUCEVT TOO BIG CHANGE DIMENSION',                      '  NNHAD=',I10)",
          nnhad);
      flabrt("NUCEVV", "NUCPAR FULL");
    }
    Nucpar& np = nucpar;
    for (int j = 1; j <= nhad; ++j) {
      const int n = ++nnhad;
      np.pxnu(n) = hadpar.pxh(j);
      np.pynu(n) = hadpar.pyh(j);
      np.pznu(n) = hadpar.pzh(j);
      np.hepnu(n) = hadpar.heph(j);
      np.amnu(n) = hadpar.amh(j);
      np.ichnu(n) = hadpar.ichh(j);
      np.ibarnu(n) = hadpar.ibarh(j);
      np.nrenu(n) = hadpar.nreh(j);
      chncpr.annu(n) = chhdpr.anh(j);
      for (int k = 1; k <= 3; ++k) np.ichnnu(k, n) = hadpar.ichnh(k, j);
      c.pux += hadpar.pxh(j);
      c.puy += hadpar.pyh(j);
      c.puz += hadpar.pzh(j);
      c.euz += hadpar.heph(j);
      c.icu += hadpar.ichh(j);
      c.ibu += hadpar.ibarh(j);
    }
  };
  // The nucleons of pairs i..nsea back to the nucleus.
  auto return_nucleons = [&](int i) {
    for (int k = i; k <= ci.nsea; ++k) {
      if (ci.ijtarg(k) == 1) {
        --r.ktarp;
        r.znow += 1;
      } else {
        --r.ktarn;
      }
      r.anow += 1;
    }
  };
  if (ci.nsea > 0) {
    const double amt = part.am(ci.ijtarg(ci.nsea + 1));
    const double umo = std::sqrt((amt + eproj) * (amt + eproj) - pproj * pproj);
    const double gamcms = (amt + eproj) / umo, etacms = pproj / umo;
    const double eprcms = eproj * gamcms - pproj * etacms;
    const double ekxlab = (gamcms + etacms) * (eprcms - amproj), pkxlab = ekxlab;
    const int kc = part.kptoip(kproj);
    const double pthr = sea_threshold(kc);
    for (int i = 1; i <= ci.nsea; ++i) {
      const double eqsea = ci.xsea(i) * ekxlab, eqbse = ci.xasea(i) * ekxlab;
      const double pqsea = ci.xsea(i) * pkxlab, pqbse = ci.xasea(i) * pkxlab;
      ci.xesea(1, i) = eqsea;
      ci.xesea(2, i) = eqbse;
      ci.xpsea(1, i) = pqsea;
      ci.xpsea(2, i) = pqbse;
      const double em = eqsea + eqbse, pm = pqsea + pqbse;
      // Flavour of the pair.
      double pssbar = 0;
      if (ip.dsskxv > 0) {
        const double xs = (em - part.am(96)) / ip.dsskxv;
        if (xs > 5e-16) pssbar = 2 / (3 * kPi) * ip.psskxv * std::atan(xs * xs);
      }
      double pccbar = 0;
      if (ip.pcckxv > -5e-16 && ip.dcckxv > -5e-16) {
        const double thr = std::max(part.am(130), part.am(118) + part.am(142) - 0.93956563 + 0.5 +
                                                      part.am(122) - 2.03);
        const double fac = 2 * ip.pcckxv / ((2 + ip.psskxv) * kPi);
        if (ip.dcckxv > 0) {
          const double xc = (em - thr) / ip.dcckxv;
          if (xc > 5e-16) pccbar = fac * std::atan(xc * xc);
        } else if (em > thr) {
          pccbar = fac * kPi / 2;
        }
      } else {
        pccbar = gccbar(em, pm, pssbar);
      }
      const double rr = flrndm();
      const double rnduub = (1 - pssbar - pccbar) / 2;
      int im = 0;
      if (rr < pccbar) {
        ci.iqsea(i) = 4;
        im = 122;
        charm.set();
      } else if (rr < pccbar + pssbar) {
        ci.iqsea(i) = 3;
        im = 29;
      } else if (rr < pccbar + pssbar + rnduub) {
        ci.iqsea(i) = 1;
        im = 23;
      } else {
        ci.iqsea(i) = 2;
        im = 26;
      }
      const double ampio = part.am(im);
      const double ekm = em - ampio;
      // Too soft to interact: its fractions pass on, its nucleon goes back.
      if (ekm < 1 + part.am(23) - ampio || pproj < pthr) {
        if (i < ci.nsea) {
          ci.xsea(i + 1) += ci.xsea(i);
          ci.xasea(i + 1) += ci.xasea(i);
        }
        if (ci.ijtarg(i) == 1) {
          --r.ktarp;
          r.znow += 1;
          r.zncoll -= 1;
        } else {
          --r.ktarn;
        }
        r.anow += 1;
        r.ancoll -= 1;
        charm.undo();
        continue;
      }
      const double pprold = pproj, eprold = ekproj + amproj;
      ekproj -= em;
      eproj = amproj + ekproj;
      if (ekproj < 3.465) {
        // The projectile would be exhausted: this and the later pairs are undone.
        ekproj += em;
        eproj = amproj + ekproj;
        return_nucleons(i);
        charm.undo();
        break;
      }
      const int kt = ci.ijtarg(i);
      const double asave = atemp, zsave = ztemp;
      atemp -= 1;
      if (kt == 1) ztemp -= 1;
      int nhad = 0;
      int kpp = im;
      if (rt::nint(atemp) == 1) {
        d.ktlast = kt;
        d.ktinc = ci.ijtarg(ci.nsea + 1);
        d.amlast = part.am(d.ktlast);
        d.aminc = part.am(d.ktinc);
        const double umin2 = (d.amlast + d.aminc) * (d.amlast + d.aminc);
        const int itj = d.ktinc == 1 ? 1 : 2;
        double deltae = nd.v0well(itj) - nd.efrmav(itj);
        bool give_up = false;
        for (;;) {
          ekproj -= deltae;
          c.efrm -= deltae;
          pproj = std::sqrt((2 * amproj + ekproj) * ekproj);
          const double eleft = c.ettot - c.eintr - c.euz - ekproj - amproj - em;
          const double t[3] = {txx, tyy, tzz};
          const double pl[3] = {c.pxttot - c.pxintr - c.pux - (pm + pproj) * t[0],
                                c.pyttot - c.pyintr - c.puy - (pm + pproj) * t[1],
                                c.pzttot - c.pzintr - c.puz - (pm + pproj) * t[2]};
          const double umo2 = eleft * eleft - (pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
          if (umo2 > umin2) {
            two_nucleon_split(eleft, pl, umo2);
            break;
          }
          const double pt = pl[0] * t[0] + pl[1] * t[1] + pl[2] * t[2];
          deltae = 0.51 * (umin2 - umo2) / (eleft - (amproj + ekproj) * pt / pproj);
          if (deltae < 0) {
            give_up = true;
            break;
          }
          if (deltae >= ekproj) {
            rt::write_l(iounit::lunerr, " Nucevv: sea call impossible ",
                        " to get Umin2, go to resampling");
            charm.undo();
            c.lresmp = true;
            return;
          }
        }
        if (give_up) {
          ekproj += em;
          eproj = amproj + ekproj;
          atemp = asave;
          ztemp = zsave;
          return_nucleons(i);
          pproj = std::sqrt((2 * amproj + ekproj) * ekproj);
          charm.undo();
          break;
        }
        double pmm = std::sqrt(std::max(0.0, em * em - ampio * ampio));
        double ekmm = ekm;
        c.psea = pmm + pproj - pprold;
        ferevv(nhad, kpp, kt, pmm, ekmm, txx, tyy, tzz, atemp, ztemp, -i);
      } else {
        pproj = std::sqrt((2 * amproj + ekproj) * ekproj);
        if (pproj > pprold) pproj = pprold * eproj / eprold;
        fersea(nhad, kpp, kt, eqsea, eqbse, pqsea, pqbse, txx, tyy, tzz, atemp, ztemp, kproj, eproj,
               pproj, eprold, pprold);
      }
      charm.undo();
      if (c.lresmp) return;
      ++nevt;
      collect(nhad);
    }
  }
  // Valence collision.
  charm.undo();
  eproj = ekproj + amproj;
  if (pproj < 2.1) rt::write_l(iounit::lunerr, " Nucevt: Pproj < 4 GeV/c!!!", pproj, kproj);
  const int kt = ci.ijtarg(ci.nsea + 1);
  ci.nsea = nevt;
  atemp -= 1;
  if (kt == 1) ztemp -= 1;
  if (rt::nint(atemp) == 1) {
    d.ktlast = kt;
    d.ktinc = r.znow > 0 ? 1 : 8;
    d.amlast = part.am(d.ktlast);
    d.aminc = part.am(d.ktinc);
    const double umin2 = (d.amlast + d.aminc) * (d.amlast + d.aminc);
    for (;;) {
      const double eleft = c.ettot - c.eintr - c.euz - ekproj - amproj;
      const double t[3] = {txx, tyy, tzz};
      const double pl[3] = {c.pxttot - c.pxintr - c.pux - pproj * t[0],
                            c.pyttot - c.pyintr - c.puy - pproj * t[1],
                            c.pzttot - c.pzintr - c.puz - pproj * t[2]};
      const double umo2 = eleft * eleft - (pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
      if (umo2 > umin2) {
        two_nucleon_split(eleft, pl, umo2);
        break;
      }
      const double pt = pl[0] * t[0] + pl[1] * t[1] + pl[2] * t[2];
      double deltae = 0.51 * (umin2 - umo2) / (eleft - (ekproj + amproj) * pt / pproj);
      if (deltae >= ekproj || deltae < 0) {
        rt::write_l(iounit::lunerr, " Nucevv: valence call impossible ",
                    " to get Umin2, go to resampling");
        c.lresmp = true;
        return;
      }
      deltae = std::max(deltae, 1.5e-15 * ekproj);
      ekproj -= deltae;
      const double pnew = std::sqrt((2 * amproj + ekproj) * ekproj);
      const double pla = pnew - pproj;
      pproj = pnew;
      c.efrm -= deltae;
      c.pxfrm += pla * t[0];
      c.pyfrm += pla * t[1];
      c.pzfrm += pla * t[2];
    }
  }
  {
    int nhad = 0, kpp = kproj;
    ferevv(nhad, kpp, kt, pproj, ekproj, txx, tyy, tzz, atemp, ztemp, 1);
    if (c.lresmp) return;
    ++nevt;
    collect(nhad);
  }
  // Conservation of the whole event.
  const double etot = r.ktarp * (nd.amnucl(1) - nd.ebndng(1)) +
                      r.ktarn * (nd.amnucl(2) - nd.ebndng(2)) + eeproj + c.efrm;
  const double emin = 1e-10 * etot;
  const int ictot = r.ktarp + part.ich(kproj), ibtot = r.ktarp + r.ktarn + part.ibar(kproj);
  const double pmin = 1e-10 * ppproj;
  const double pxchck = ppproj * txi + txx * c.psea;
  const double pychck = ppproj * tyi + tyy * c.psea;
  const double pzchck = ppproj * tzi + tzz * c.psea;
  const int lu = iounit::lunerr;
  if (c.icu != ictot || c.ibu != ibtot) {
    rt::write_l(lu, " NUCEVV-FEREVV CHARGE CONSERVATION FAILURE:", " ICU,ICTOT,IBU,IBTOT", c.icu,
                ictot, c.ibu, ibtot);
    c.lresmp = true;
  }
  if (std::fabs(c.pux - c.pxfrm - pxchck) > pmin) {
    rt::write_l(lu, " NUCEVV-FEREVV PX CONSERVATION FAILURE:", " PUX,PXFRM+PXCHCK", c.pux,
                c.pxfrm + pxchck);
    c.lresmp = true;
  }
  if (std::fabs(c.puy - c.pyfrm - pychck) > pmin) {
    rt::write_l(lu, " NUCEVV-FEREVV PY CONSERVATION FAILURE:", " PUY,PYFRM+PYCHCK*TYY", c.puy,
                c.pyfrm + pychck);
    c.lresmp = true;
  }
  if (std::fabs(c.puz - c.pzfrm - pzchck) > pmin) {
    rt::write_l(lu, " NUCEVV-FEREVV PZ CONSERVATION FAILURE:", " PUZ,PZFRM+PZCHCK", c.puz,
                c.pzfrm + pzchck);
    c.lresmp = true;
  }
  if (std::fabs(etot - c.euz) > emin) {
    rt::write_l(lu, " NUCEVV-FEREVV E CONSERVATION FAILURE:", " EUZ,ETOT", c.euz, etot);
    c.lresmp = true;
  }
}

double gccbar(double em, double pm, double /*pssbar*/) {
  const Inpdat& ip = inpdat;
  static bool lfirst = true;
  static double betcoo = 0;
  auto xmax = [](double beta, double m) { return 138.15510557964274 / beta + m; };
  const bool same_ud = std::fabs(ip.uqmkxv - ip.dqmkxv) < 2e-15 * ip.uqmkxv;
  if (lfirst) {
    lfirst = false;
    const double b = ip.betmbj;
    const double pu = flbeta(xmax(b, ip.uqmkxv), ip.uqmkxv, b);
    const double pd = same_ud ? pu : flbeta(xmax(b, ip.dqmkxv), ip.dqmkxv, b);
    const double ps = flbeta(xmax(b, ip.sqmkxv), ip.sqmkxv, b);
    const double alpcoo = std::log(0.005 * (pu + pd + ps));
    const double mc = ip.cqmkxv;
    betcoo = ip.betmch;
    for (int k = 0; k < 5; ++k)
      betcoo = -(std::log(betcoo * betcoo / (betcoo * mc + 1)) + alpcoo) / mc;
    for (int k = 0; k < 5; ++k) {
      const double pc = flbeta(xmax(betcoo, mc), mc, betcoo);
      betcoo += (alpcoo - std::log(pc)) / (mc / (mc * betcoo + 1) - mc - 2 / betcoo);
    }
  }
  const double s = (0.93956563 + em) * (0.93956563 + em) - pm * pm;
  const double w =
      std::sqrt(std::max(0.0, s)) - part.am(118) - part.am(142) + ip.cqmkxv - std::fabs(ip.dcckxv);
  if (w <= ip.cqmkxv) return 0.0;
  double betc = ip.betmch;
  if (ip.dcckxv >= 0) {
    if (ip.ichkxv == 1) betc = ip.betmch - ip.betpch * std::log10(w);
    betc = std::max(betcoo, betc) + ip.pcckxv;
  } else {
    if (ip.ichkxv == 1)
      betc =
          ip.betmch + ip.pcckxv - (ip.betpch / ip.betmch) * (ip.betmch + ip.pcckxv) * std::log10(w);
    betc = std::max(betc, betcoo + ip.pcckxv);
  }
  const double b = ip.betmbj;
  const double pu = flbeta(w, ip.uqmkxv, b);
  const double pd = same_ud ? pu : flbeta(w, ip.dqmkxv, b);
  const double ps = flbeta(w, ip.sqmkxv, b);
  const double pc = flbeta(w, ip.cqmkxv, betc);
  return pc / (pu + pd + ps + pc);
}

} // namespace voran
