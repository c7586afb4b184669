// Knock-on nucleons and last collision of the Glauber road: grey protons and neutrons are
// emitted one by one against the energy the configuration gave them, a nucleus left with one
// nucleon ends in a two-body split and one hadron-nucleon collision, and otherwise the
// projectile's remaining momentum goes to the multiple-collision event, or, when too little is
// left, to the intermediate-energy model.
#include <algorithm>
#include <cmath>

#include "hadronic/driver_models.hpp"
#include "hadronic/glauber.hpp"
#include "hadronic/glauber_path.hpp"
#include "hadronic/hadron_nucleon_events.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/casfer.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/depnuc.hpp"
#include "records/dimpar.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/iounit.hpp"
#include "records/nucdat.hpp"
#include "records/nucpar.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kAmu = 0.9312389069362119;
// Draws of one grey nucleon: the parameters of the configuration let nearly every draw
// escape, so this many bound ones mean the set-up is broken.
constexpr int kMaxBoundDraws = 100000;

int next_product() {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) {
    for (int u : {lunout, lunerr})
      rt::write_l(u, " !!!! Common gentsk overflow in eventv.", " Execution terminated !!!!");
    flabrt("EVENTV", "GENSTK OVERFLOW");
  }
  return ++g.np;
}

void add_intr(int kh, double e, const double p[3]) {
  Cmblnc& c = cmblnc;
  c.eintr += e;
  c.pxintr += p[0];
  c.pyintr += p[1];
  c.pzintr += p[2];
  c.icintr += part.ich(kh);
  c.ibintr += part.ibar(kh);
}

} // namespace

void rakekv(int it, double* exsop, double /*bbtar*/, double& tkin, double& tstrck, double& pstrck,
            double arecl, double& tkrecl, double& efermi, double& cde, double& sde) {
  const Nucdat& nd = nucdat;
  Casfer& cf = casfer;
  exsop[it - 1] = 0;
  double pf = 0;
  for (int draw = 0;; ++draw) {
    if (draw >= kMaxBoundDraws) flabrt("RAKEKV", "KNOCK-ON NUCLEON NEVER ESCAPES");
    pf = std::max({flrndm(), flrndm(), flrndm()}) * nd.pfrmmx(it);
    cf.pkfrmi = pf;
    tkin = -nd.eslope(it) * std::log(nd.exmnnu(it) - flrndm() * (nd.exmnnu(it) - nd.exupnu(it)));
    tkrecl = 0.5 * pf * pf / (kAmu * arecl) *
             (1 - 0.25 * pf * pf / (arecl * arecl * 0.8672059017917507));
    efermi = std::sqrt(nd.amnusq(it) + pf * pf);
    tstrck = efermi + tkin - nd.amnucl(it) - nd.v0well(it) - tkrecl - nd.ebndng(it);
    if (tstrck > nd.veffnu(it) - nd.v0well(it)) break;
    exsop[it - 1] += tkin * nucold.fex0rd;
  }
  pstrck = std::sqrt((2 * nd.amnucl(it) + tstrck) * tstrck);
  cf.pkin = tkin;
  cf.costh = 2 * flrndm() - 1;
  const double s = cf.costh * pf + tkin;
  const double cos2 = s * s / (tkin * tkin + pf * pf + 2 * cf.costh * tkin * pf);
  cde = std::copysign(std::sqrt(cos2), s);
  const double s0 = std::max(1 - cde, 5e-16);
  const int n = resnuc.igreyp + resnuc.igreyn;
  const double f = std::max(n - 1, 0) / nd.ato1o3;
  const double w = std::min(0.02 * f + 0.1, (0.2 * f + 3.5) * s0) * nd.ato1o3;
  double rg = 0;
  do { cde = 1 - (w * flnrrn(rg) + s0); } while (std::fabs(cde) >= 1);
  sde = std::sqrt((1 - cde) * (1 + cde));
}

GlauberEnd glauber_path(int ij, double eke, double poo, double txi, double tyi, double tzi,
                        double we, double bbtar, double zztar, int ichtot, int ibtot,
                        double amshft) {
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  Nucdat& nd = nucdat;
  Depnuc& dp = depnuc;
  const double m = part.am(ij);
  const double dir[3] = {txi, tyi, tzi};
  // 1. Configuration.
  corevt(zztar, bbtar, ij, poo, eke);
  double arecl = std::max(r.anow - 1, 1.0);
  double ekin = eke;
  double avail[2] = {c.eincp, c.eincn};
  const double einc0[2] = {c.eincp, c.eincn};
  double tvtent = (nd.av0wel - nd.aefrma) * r.ancoll + c.tvgre0;
  const double eextra =
      std::max({nd.ekupnu(2), nd.ekupnu(1),
                2 * std::min({2 * (nd.ekupnu(1) + nd.ekupnu(2)),
                              0.15 * (eke - c.eincp - c.eincn - tvtent), c.eincp + c.eincn})});
  int iextrp = 0, iextrn = 0, kreje = 0;
  bool laccep = false, last_stage = false;
  double pcasc[3] = {0, 0, 0};
  // 2. Knock-on loop.
  while (c.ngreyp + c.ngreyn > 0) {
    if (0.5 * eke > ekin - c.tvgre0 || pcasc[2] >= 0.5 * poo) break;
    const int wanted = c.ngreyp + c.ngreyn, emitted = r.igreyp + r.igreyn;
    if (emitted < wanted) {
      if (avail[0] + avail[1] <= -eextra) break;
    } else {
      if (!laccep) break;
      const double prob = 2 * (avail[0] + avail[1]) /
                          (nd.ekinav(1) + nd.ekinav(2) + nd.eswell(1) + nd.eswell(2)) /
                          (emitted - wanted + 1);
      if (flrndm() >= prob) break;
      // With every spectator knocked out (anow = 0) neither an extra proton (nint(znow) = 0)
      // nor an extra neutron (nint(anow - znow) = 0) is allowed: the emission ends whichever
      // kind is drawn, and the proton share is not formed.
      const double rkind = flrndm();
      if (rt::nint(r.anow) < 1) break;
      if (rkind < r.znow / r.anow) {
        if (iextrp >= std::min({rt::nint(r.znow), 1, c.ngreyp / 2})) break;
        ++iextrp;
      } else {
        if (iextrn >= std::min({rt::nint(r.anow - r.znow), 1, c.ngreyn / 2})) break;
        ++iextrn;
      }
    }
    laccep = false;
    if (r.anow < 1.5 && r.ancoll <= 1.5) {
      last_stage = true;
      break;
    }
    // Kind of nucleon.
    const double a = std::max((c.ngreyp + iextrp - r.igreyp) * r.znow, 0.0);
    const double b = (c.ngreyn + iextrn - r.igreyn) * (r.anow - r.znow);
    int kind = 1;
    if (rt::nint(r.anow - r.znow) >= 1) {
      if (a + b <= 0) {
        rt::write_l(lunerr, " EVENTV: HELP=0, ANOW,ZNOW", r.anow, r.znow, " NGREYN,IGREYN,IEXTRN",
                    c.ngreyn, r.igreyn, iextrn, " NGREYP,IGREYP,IEXTRP", c.ngreyp, r.igreyp,
                    iextrp);
      } else if (flrndm() >= a / (a + b)) {
        kind = 2;
      }
    }
    const int k = kind - 1, o = 1 - kind + 1;
    double exsop[2] = {0, 0};
    double tkin = 0, tstrck = 0, pla = 0, tkrecl = 0, efermi = 0, cde = 0, sde = 0;
    bool stop = false;
    for (;;) {
      rakekv(kind, exsop, bbtar, tkin, tstrck, pla, arecl, tkrecl, efermi, cde, sde);
      if (0.5 * eke > ekin - tkin - c.tvgre0) {
        stop = true;
        break;
      }
      if (tkin > avail[k]) {
        if (1.5 * eextra + avail[o] <= tkin - avail[k]) {
          ++kreje;
          avail[o] += avail[k];
          avail[k] = 0;
          if (kreje > 10) {
            stop = true;
            break;
          }
          continue;
        }
        avail[o] = avail[k] + avail[o] - tkin - exsop[k];
        avail[k] = 0;
      } else {
        avail[k] -= tkin + exsop[k];
      }
      break;
    }
    if (stop) break;
    // Accept.
    const int kh = kind == 1 ? 1 : 8;
    if (kind == 1) {
      if (rt::nint(r.znow) < 1) break;
      ++r.igreyp;
      r.znow -= 1;
    } else {
      ++r.igreyn;
    }
    r.anow -= 1;
    const int n = next_product();
    ekin -= tkin;
    if (arecl < 30 && arecl / bbtar <= 0.33 && cde > 0) {
      cde *= (arecl / bbtar) / 0.33;
      sde = std::sqrt((1 - cde) * (1 + cde));
    }
    double sfe = 0, cfe = 1;
    sfecfe(sfe, cfe);
    double cx = 0, cy = 0, cz = 0;
    ttrans(txi, tyi, tzi, cde, sde, sfe, cfe, cx, cy, cz);
    c.tvgre0 += exsop[k];
    c.tvgrey += tkin + tkrecl - tstrck - nd.ebndng(kind);
    arecl = std::max(arecl - 1, 1.0);
    g.set(n, kh, tstrck, pla, cx, cy, cz, we);
    // Momentum taken from the projectile: the nucleon's momentum inside less its Fermi momentum.
    {
      const double mn = nd.amnucl(kind);
      const double pin = std::sqrt(std::max(0.0, (tkin + efermi - mn) * (tkin + efermi + mn)));
      const double pf = casfer.pkfrmi, cf = casfer.costh;
      const double sf = std::sqrt(std::max(0.0, 1 - cf * cf));
      const double q[3] = {pin * sde * cfe - pf * sf * cfe, pin * sde * sfe - pf * sf * sfe,
                           pin * cde - pf * cf};
      pcasc[0] += q[0];
      pcasc[1] += q[1];
      pcasc[2] = std::max(pcasc[2] + q[2], eke - ekin + c.tvgre0);
    }
    const double pv[3] = {pla * cx, pla * cy, pla * cz};
    add_intr(kh, tstrck + part.am(kh), pv);
    laccep = true;
  }
  if (last_stage) {
    // 3. The last nucleon: a two-body split and one hadron-nucleon collision.
    dp.llastn = true;
    dp.ktlast = corinc.ijtarg(1);
    dp.amlast = part.am(dp.ktlast);
    dp.ktinc = rt::nint(r.znow) >= 1 ? 1 : 8;
    dp.aminc = part.am(dp.ktinc);
    if (dp.ktinc == 1)
      ++r.igreyp;
    else
      ++r.igreyn;
    const double delta = std::max(nd.av0wel - nd.aefrma, avail[0] + avail[1]);
    ekin -= delta;
    double el = 0, pl[3] = {0, 0, 0}, u2 = 0, p = 0;
    const double mm = (dp.amlast + dp.aminc) * (dp.amlast + dp.aminc);
    for (;;) {
      if (ekin <= 0.2 * eke) {
        for (int u : {lunout, lunerr})
          rt::write_l(u, " *** Eventv: impossible to get enough invariant",
                      " mass for the last two nucleons! ****");
        return GlauberEnd::restart;
      }
      p = std::sqrt((2 * m + ekin) * ekin);
      el = c.ettot - c.eintr - ekin - m;
      pl[0] = c.pxttot - c.pxintr - p * dir[0];
      pl[1] = c.pyttot - c.pyintr - p * dir[1];
      pl[2] = c.pzttot - c.pzintr - p * dir[2];
      u2 = el * el - (pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
      if (u2 > mm) break;
      c.eincp += delta;
      ekin -= delta;
    }
    const double u = std::sqrt(u2);
    const double el_s = (u2 + dp.amlast * dp.amlast - dp.aminc * dp.aminc) / (2 * u);
    const double ei_s = u - el_s;
    const double ps = std::sqrt(std::max(0.0, el_s * el_s - dp.amlast * dp.amlast));
    double w[3] = {0, 0, 1};
    raco(w[0], w[1], w[2]);
    const double gam = el / u, eta[3] = {pl[0] / u, pl[1] / u, pl[2] / u};
    auto boost = [&](double es, double sg, double& ek, double out[3], double mass) {
      const double q[3] = {sg * ps * w[0], sg * ps * w[1], sg * ps * w[2]};
      const double ep = eta[0] * q[0] + eta[1] * q[1] + eta[2] * q[2];
      ek = gam * es + ep - mass;
      const double h = ep / (1 + gam) + es;
      for (int i = 0; i < 3; ++i) out[i] = q[i] + eta[i] * h;
    };
    double eki = 0, pin[3];
    boost(ei_s, 1, eki, pin, dp.aminc);
    {
      const double pm = std::sqrt(pin[0] * pin[0] + pin[1] * pin[1] + pin[2] * pin[2]);
      const int n = next_product();
      g.set(n, part.kptoip(dp.ktinc), std::max(eki, 0.0), pm, pm > 0 ? pin[0] / pm : txi,
            pm > 0 ? pin[1] / pm : tyi, pm > 0 ? pin[2] / pm : tzi, we);
      add_intr(dp.ktinc, eki + dp.aminc, pin);
    }
    double plast[3];
    boost(el_s, -1, dp.eklast, plast, dp.amlast);
    dp.pxlast = plast[0];
    dp.pylast = plast[1];
    dp.pzlast = plast[2];
    // The projectile and the last nucleon.
    const double ep = ekin + m;
    const double pp[3] = {p * dir[0], p * dir[1], p * dir[2]};
    const double es = ep + dp.eklast + dp.amlast;
    const double ps2 = (pp[0] + plast[0]) * (pp[0] + plast[0]) +
                       (pp[1] + plast[1]) * (pp[1] + plast[1]) +
                       (pp[2] + plast[2]) * (pp[2] + plast[2]);
    const double upl = std::sqrt(std::max(0.0, es * es - ps2));
    if (upl < m + dp.amlast + part.am(23) + 0.02) {
      for (int uu : {lunout, lunerr})
        rt::write_l(uu, " *** Eventv: impossible to get enough invariant",
                    " mass for last nucleon interaction ****");
      return GlauberEnd::restart;
    }
    const double gl = (dp.eklast + dp.amlast) / dp.amlast;
    const double etl[3] = {plast[0] / dp.amlast, plast[1] / dp.amlast, plast[2] / dp.amlast};
    const double ett = etl[0] * pp[0] + etl[1] * pp[1] + etl[2] * pp[2];
    const double esys = gl * ep - ett + dp.amlast;
    const double hh = ep - ett / (1 + gl);
    const double psys[3] = {pp[0] - etl[0] * hh, pp[1] - etl[1] * hh, pp[2] - etl[2] * hh};
    const double pmod = std::sqrt(psys[0] * psys[0] + psys[1] * psys[1] + psys[2] * psys[2]);
    parevt.lmlccr = false;
    corinc.nsea = 0;
    int nhad = 0;
    cmsres.nres = cmsres.nvrres = 0;
    const double p4[4] = {0, 0, 0, dp.amlast};
    hhflev(nhad, ij, dp.ktlast, pmod, esys, psys[0], psys[1], psys[2], upl, 0.0, true, p4);
    if (c.lresmp) {
      for (int uu : {lunout, lunerr})
        rt::write_l(uu, " *** Eventv: something went wrong into ...evv: resample ", ij, dp.ktlast,
                    upl, c.levdif, c.lschai, " ***");
      return GlauberEnd::restart;
    }
    Hadpar& hp = hadpar;
    for (int j = 1; j <= nhad; ++j) {
      double po = 0, ox = 0, oy = 0, oz = 0, eo = 0;
      lorntz(gl, etl[0], etl[1], etl[2], hp.pxh(j), hp.pyh(j), hp.pzh(j), hp.heph(j), po, ox, oy,
             oz, eo, true);
      hp.pxh(j) = ox;
      hp.pyh(j) = oy;
      hp.pzh(j) = oz;
      hp.heph(j) = eo;
    }
    r.ipdpm0 = g.np + 1;
    if (!store_hadpar_products(nhad, dir[0], dir[1], dir[2], we)) return GlauberEnd::restart;
    r.ipdpm1 = g.np;
    // Closing check of the whole interaction.
    const int dq = ichtot - c.icu - c.icintr - c.icnucr;
    const int db = ibtot - c.ibu - c.ibintr - c.ibnucr;
    const double de = c.ettot - c.euz - c.eintr - c.enucr;
    const double dpx = c.pxttot - c.pux - c.pxintr - c.pxnucr;
    const double dpy = c.pyttot - c.puy - c.pyintr - c.pynucr;
    const double dpz = c.pzttot - c.puz - c.pzintr - c.pznucr;
    const double dpm = std::max({std::fabs(dpx), std::fabs(dpy), std::fabs(dpz)});
    if (dq != 0 || db != 0 || std::fabs(de) > 1e-10 * ep || dpm > 1e-10 * c.pttot) {
      rt::write_l(lunerr, " Eventv: last nucleon failure!!", dq, db, static_cast<float>(de),
                  static_cast<float>(dpx), static_cast<float>(dpy), static_cast<float>(dpz));
      return GlauberEnd::restart;
    }
    r.anow = r.znow = 0;
    r.ibres = r.icres = r.ismres = r.ihyres = 0;
    r.eres = r.ekres = 0;
    return GlauberEnd::complete;
  }
  // 4. Checks after the knock-ons.
  if (c.icintr != r.igreyp || c.ibintr != r.igreyp + r.igreyn) {
    rt::write_l(lunerr, " Eventv: charge or baryon number", " conservation failure in the Inc",
                " section!!", r.igreyp, c.icintr, r.igreyp + r.igreyn, c.ibintr);
    return GlauberEnd::restart;
  }
  tvtent = c.tvgre0;
  ekin -= c.tvgre0;
  c.eincp = einc0[0] - avail[0];
  c.eincn = einc0[1] - avail[1];
  if (ekin < 0.5 * eke) {
    rt::write_l(lunerr, " Eventv: Ekin after inc too low!! ", ekin, eke, ij, c.tvgre0);
    return GlauberEnd::restart;
  }
  // 5. Momentum left to the projectile.
  double pk[3] = {0, 0, 0};
  const double pcm = std::sqrt(pcasc[0] * pcasc[0] + pcasc[1] * pcasc[1] + pcasc[2] * pcasc[2]);
  if (r.igreyp + r.igreyn > 0 && pcm > 0) {
    const double ct = pcasc[2] / pcm, st = std::sqrt(std::max(0.0, 1 - ct * ct));
    const double pt = std::sqrt(pcasc[0] * pcasc[0] + pcasc[1] * pcasc[1]);
    const double cf = pt > 0 ? pcasc[0] / pt : 1.0, sf = pt > 0 ? pcasc[1] / pt : 0.0;
    double x = 0, y = 0, z = 0;
    ttrans(txi, tyi, tzi, ct, st, sf, cf, x, y, z);
    pk[0] = pcm * x;
    pk[1] = pcm * y;
    pk[2] = pcm * z;
  }
  double pleft[3];
  auto left = [&](double tv) {
    for (int i = 0; i < 3; ++i) pleft[i] = poo * dir[i] - pk[i] - tv * dir[i];
    return std::sqrt(pleft[0] * pleft[0] + pleft[1] * pleft[1] + pleft[2] * pleft[2]);
  };
  double pla = left(tvtent);
  if (pla > ekin + m + amshft) {
    ekin += tvtent;
    pla = left(0);
    if (pla > ekin + m + amshft) {
      const double deextr = eke - tvtent - c.eintr + r.igreyn * part.am(8) + r.igreyp * part.am(1) -
                            1.5 * (r.igreyp + r.igreyn) * 0.007680063063788101;
      ekin += 0.5 * deextr;
      c.eincp -= 0.25 * deextr;
      c.eincn -= 0.25 * deextr;
      for (int i = 0; i < 3; ++i) pleft[i] += 0.5 * deextr * dir[i];
      pla = std::sqrt(pleft[0] * pleft[0] + pleft[1] * pleft[1] + pleft[2] * pleft[2]);
    }
  }
  const double pmax = ekin + m + amshft;
  if (pla - pmax > 0.0001 * pla) {
    if (pla - pmax > 0.002 * pla)
      rt::write_l(lunerr, " Eventv: ekin+am < pla,ij,igreyt", m + ekin, pla, ij,
                  r.igreyp + r.igreyn);
    for (double& v : pleft) v *= pmax / pla;
    pla = pmax;
  }
  // 6. Multiple-collision event, or the older model.
  const int kc = part.kptoip(ij);
  const double pthr = kc >= 1 && kc <= 64 ? genthr.pthrsh(kc) : 5.0;
  if (pla < pthr) {
    if (pla <= 0.4 * poo) {
      rt::write_l(lunerr, " Eventv: Pla < 0.4 Poo", pla, poo, ij);
      return GlauberEnd::restart;
    }
    const double q = std::clamp(0.45 * poo, 2.0, 4.0);
    const bool keep = (poo > 9.75 || (kc >= 1 && kc <= 64 && genthr.ijnucr(kc) >= 1)) && pla >= q;
    if (!keep) {
      g.np = g.np0;
      r.ktarp = r.ktarn = r.igreyp = r.igreyn = 0;
      c.tvgre0 = c.tvgrey = 0;
      c.eintr = c.pxintr = c.pyintr = c.pzintr = 0;
      c.icintr = c.ibintr = 0;
      r.anow = bbtar;
      r.znow = zztar;
      return GlauberEnd::older_model;
    }
  }
  const double tj[3] = {pleft[0] / pla, pleft[1] / pla, pleft[2] / pla};
  {
    const int ar = rt::nint(bbtar) - r.igreyp - r.igreyn, zr = rt::nint(zztar) - r.igreyp;
    r.eres = c.ettot - ekin - m - c.eintr;
    int kk = 0;
    r.amnres = ar >= 1 ? ar * kAmu + 0.001 * exmsaz(ar, zr, true, kk) : 0.0;
  }
  int nnhad = 0;
  nucevv(nnhad, ij, pla, ekin, tj[0], tj[1], tj[2]);
  r.ancoll = corinc.nsea + 1;
  if (c.lresmp) return GlauberEnd::restart;
  if (dp.llastn && rt::nint(r.anow) == 1) {
    const int kh = dp.ktinc;
    if (kh == 1) {
      ++r.igreyp;
      r.znow -= 1;
      c.eincp += dp.ekinc;
    } else {
      ++r.igreyn;
      c.eincn += dp.ekinc;
    }
    r.anow -= 1;
    const double pv[3] = {dp.pxxinc, dp.pyyinc, dp.pzzinc};
    const double pm = std::sqrt(pv[0] * pv[0] + pv[1] * pv[1] + pv[2] * pv[2]);
    const int n = next_product();
    g.set(n, part.kptoip(kh), std::max(dp.ekinc, 0.0), pm, pm > 0 ? pv[0] / pm : txi,
          pm > 0 ? pv[1] / pm : tyi, pm > 0 ? pv[2] / pm : tzi, we);
    add_intr(kh, dp.ekinc + dp.aminc, pv);
  }
  // 7. Products of the multiple-collision event.
  r.ipdpm0 = g.np + 1;
  const Nucpar& np = nucpar;
  Hadpar& hp = hadpar;
  int nkeep = 0;
  for (int i = 1; i <= nnhad; ++i) {
    const double tk = np.hepnu(i) - np.amnu(i);
    if (tk < 0) {
      c.euz -= np.hepnu(i);
      c.pux -= np.pxnu(i);
      c.puy -= np.pynu(i);
      c.puz -= np.pznu(i);
      c.icu -= np.ichnu(i);
      c.ibu -= np.ibarnu(i);
      rt::write_l(lunerr, " Eventv: Kin en. < 0 from nucevv", tk);
      continue;
    }
    if (nkeep >= Hadpar::mxhad) flabrt("EVENTV", "HADPAR FULL");
    ++nkeep;
    hp.pxh(nkeep) = np.pxnu(i);
    hp.pyh(nkeep) = np.pynu(i);
    hp.pzh(nkeep) = np.pznu(i);
    hp.heph(nkeep) = np.hepnu(i);
    hp.amh(nkeep) = np.amnu(i);
    // The second neutral-pion entry of a sea pair is the neutral pion for the transport.
    hp.nreh(nkeep) = np.nrenu(i) == 26 ? 23 : np.nrenu(i);
    // The event's sums already hold them: they are taken out and put back by the store.
    c.euz -= np.hepnu(i);
    c.pux -= np.pxnu(i);
    c.puy -= np.pynu(i);
    c.puz -= np.pznu(i);
    c.icu -= np.ichnu(i);
    c.ibu -= np.ibarnu(i);
  }
  if (!store_hadpar_products(nkeep, tj[0], tj[1], tj[2], we)) return GlauberEnd::restart;
  r.ipdpm1 = g.np;
  return GlauberEnd::residual;
}

} // namespace voran
