#include "cascade/configuration_corrections.hpp"

#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/nucleon_levels.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chnglb.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/tmplev.hpp"
#include "records/tmpnuc.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kHbarc = 0.197327053;

// The bookkeeping of the step being dispatched (svcnfg).
struct Snapshot {
  int icycld = 0, npncld = 0, nholld = 0, iabcld = 0, nhexld = 0;
  double ekexld = 0, amcrld = 0;
  double rhexld[2] = {0, 0};
};
Snapshot snap;

// Values kept from one call to the next.
double agproj = 0; // age of the pending collision's leading particle (-1: products only)
double agdiff = 0; // age shift of a replacing collision
int nhexsv = 0;    // hole index at the save

// a/b for a length or time divided by a momentum or mass: 0 without a numerator, 1e30 (never)
// when the divisor vanishes.
double ratio(double a, double b) {
  if (a == 0) return 0;
  return b > 0 ? a / b : 1e30;
}

void check_shells(int n, const char* routine) {
  if (n < 0 || n > 31) flabrt(routine, "NPRNUC OUT OF RANGE (TMPNUC)");
}

// The options of the formation-time word iftflg.
struct Options {
  int jftflg, kftflg, nftflg, v, niftfl;
  bool lqutmn, lqucmp, ltmvsd;
};

Options decode() {
  const long l = std::labs(static_cast<long>(nucflg.iftflg));
  Options o{};
  o.jftflg = static_cast<int>(l % 100);
  o.kftflg = static_cast<int>((l % 10000) / 100);
  const int d5 = static_cast<int>((l % 1000000) / 100000);
  o.lqutmn = d5 % 2 == 1;
  o.lqucmp = d5 % 3 > 0;
  o.nftflg = static_cast<int>((l % 100000000) / 1000000);
  o.v = o.nftflg % 10;
  o.niftfl = static_cast<int>((l % 1000000000) / 100000000);
  o.ltmvsd = o.niftfl % 3 == 0;
  return o;
}

// Velocity factor of the projectile outside the well (1 for a massless projectile).
double projectile_velocity() {
  const double m = part.am(nucge3.kprin);
  return m <= kTiny ? 1.0 : nucge2.pnucco / (m + nucge2.ekecon);
}

// Age of product kp from its formation time and the decay length decftc.
double product_age(int kp, const Options& o, double vhlpp, double delftc, double decftc) {
  const Parnuc& p = parnuc;
  const double ff = nucflg.fftflg;
  double m = part.am(p.kpnucl(kp));
  if (o.ltmvsd) {
    if (m <= kTiny) m = p.ennuc(kp);
    const double tf = m > 0 ? p.taufpa(kp) / m : 0;
    return p.agenuc(kp) - ff * delftc + ff * p.ennuc(kp) * (tf + ratio(decftc, p.pnucl(kp)));
  }
  if (m <= kTiny) m = p.pnucl(kp);
  double t = ((m > 0 ? p.taufpa(kp) * p.pnucl(kp) / m : 0) + decftc) * ff;
  const Nucge2& g2 = nucge2;
  if (o.niftfl % 3 == 2 && g2.pprwll > kTiny && p.pnucl(kp) > 0) {
    const double scadot =
        (g2.pxproj * p.pxnucl(kp) + g2.pyproj * p.pynucl(kp) + g2.pzproj * p.pznucl(kp)) /
        p.pnucl(kp) / g2.pprwll;
    t *= scadot;
  }
  return (p.agenuc(kp) - ff * delftc) * vhlpp + t;
}

// Combines product ages: the least (nftflg <= 9), the largest (10..19) or their sum, later
// divided by the count (20 and above).  A NaN running value takes the next age.
struct AgeRule {
  int nftflg;
  double value;
  int count = 0;
  explicit AgeRule(int n) : nftflg(n), value(n <= 9 ? 1e30 : 0) {}
  void add(double a) {
    if (std::isnan(value)) {
      value = a;
    } else if (nftflg <= 9) {
      value = std::min(value, a);
    } else if (nftflg <= 19) {
      value = std::max(value, a);
    } else {
      value += a;
    }
    ++count;
  }
  double result() const {
    if (nftflg >= 20) return count > 0 ? value / count : value;
    return value;
  }
};

void withdraw(int& icycl, int& nhole) {
  const int i = currpt.iptcur;
  Nucgii& h = nucgii;
  Nucgeo& g = nucgeo;
  parnuc.npnuc = snap.npncld;
  nhole = snap.nholld;
  icycl = snap.icycld;
  g.iabcou(i) = snap.iabcld;
  h.nuscin(i) -= 1;
  h.rhoexp(1, i) = snap.rhexld[0];
  h.rhoexp(2, i) = snap.rhexld[1];
  h.nhlexp(i) = snap.nhexld;
  h.ekfexp(i) = snap.ekexld;
  g.amcrea(i) = snap.amcrld;
}

// Copies configuration `from` of slot i into `to`, with its members.
void copy_configuration(int from, int to, int i) {
  Nucgii& h = nucgii;
  h.isctyp(to, i) = h.isctyp(from, i);
  h.nncexi(to, i) = h.nncexi(from, i);
  h.agexin(to, i) = h.agexin(from, i);
  const int n = h.nncexi(from, i);
  if (n < 0 || n > nucgiidim::mxexci) flabrt("CRCNFG", "NNCEXI OUT OF RANGE (NUCGII)");
  for (int m = 1; m <= n; ++m) {
    h.ncexpi(m, to, i) = h.ncexpi(m, from, i);
    h.isexin(m, to, i) = h.isexin(m, from, i);
    h.xexpin(m, to, i) = h.xexpin(m, from, i);
    h.yexpin(m, to, i) = h.yexpin(m, from, i);
    h.zexpin(m, to, i) = h.zexpin(m, from, i);
  }
}

void hold_product(int kp, int lp, int i) {
  const Parnuc& p = parnuc;
  Tmpnuc& t = tmpnuc;
  t.enctm(lp) = p.ennuc(kp);
  t.pnctm(lp) = p.pnucl(kp);
  t.ekfntm(lp) = p.ekfnuc(kp);
  t.xstntm(lp) = p.xstnuc(kp);
  t.ystntm(lp) = p.ystnuc(kp);
  t.zstntm(lp) = p.zstnuc(kp);
  t.pxnctm(lp) = p.pxnucl(kp);
  t.pynctm(lp) = p.pynucl(kp);
  t.pznctm(lp) = p.pznucl(kp);
  t.rstntm(lp) = p.rstnuc(kp);
  t.frpntm(lp) = p.freepa(kp);
  t.crnntm(lp) = p.crrpan(kp);
  t.crpntm(lp) = p.crrpap(kp);
  t.bstntm(lp) = p.bstnuc(kp);
  t.agnctm(lp) = p.agenuc(kp);
  t.tfpntm(lp) = p.taufpa(kp);
  t.slcntm(lp) = p.slcnuc(kp);
  t.rhnctm(lp, 1) = p.rhnucl(kp, 1);
  t.rhnctm(lp, 2) = p.rhnucl(kp, 2);
  t.kpnctm(lp) = p.kpnucl(kp);
  t.krfntm(lp) = p.krfnuc(kp);
  t.ilintm(lp) = p.ilinuc(kp, i);
  t.intntm(lp) = p.inucts(kp, i);
  t.isfntm(lp) = p.isfnuc(kp);
  t.latatm(lp) = p.latauf(kp);
  t.kiontm(lp) = p.kionpr(kp);
  t.krsntm(lp) = p.krsnce(kp);
}

void restore_product(int lp, int kp, int i) {
  Parnuc& p = parnuc;
  const Tmpnuc& t = tmpnuc;
  p.ennuc(kp) = t.enctm(lp);
  p.pnucl(kp) = t.pnctm(lp);
  p.ekfnuc(kp) = t.ekfntm(lp);
  p.xstnuc(kp) = t.xstntm(lp);
  p.ystnuc(kp) = t.ystntm(lp);
  p.zstnuc(kp) = t.zstntm(lp);
  p.pxnucl(kp) = t.pxnctm(lp);
  p.pynucl(kp) = t.pynctm(lp);
  p.pznucl(kp) = t.pznctm(lp);
  p.rstnuc(kp) = t.rstntm(lp);
  p.freepa(kp) = t.frpntm(lp);
  p.crrpan(kp) = t.crnntm(lp);
  p.crrpap(kp) = t.crpntm(lp);
  p.bstnuc(kp) = t.bstntm(lp);
  p.agenuc(kp) = t.agnctm(lp);
  p.taufpa(kp) = t.tfpntm(lp);
  p.slcnuc(kp) = t.slcntm(lp);
  p.rhnucl(kp, 1) = t.rhnctm(lp, 1);
  p.rhnucl(kp, 2) = t.rhnctm(lp, 2);
  p.kpnucl(kp) = t.kpnctm(lp);
  p.krfnuc(kp) = t.krfntm(lp);
  p.ilinuc(kp, i) = t.ilintm(lp);
  p.inucts(kp, i) = t.intntm(lp);
  p.isfnuc(kp) = t.isfntm(lp);
  p.latauf(kp) = t.latatm(lp);
  p.kionpr(kp) = t.kiontm(lp);
  p.krsnce(kp) = t.krsntm(lp);
}

// Saves the configuration of the collision just made and the bookkeeping of the nucleus.
void save_configuration(int icycl, int nhole, int i) {
  Tmpnuc& t = tmpnuc;
  Nucgii& h = nucgii;
  const Nucgeo& g = nucgeo;
  nucflg.lftcac = true;
  t.nsavin = h.nuscin(i);
  if (t.nsavin < 1 || t.nsavin > nucgiidim::mxscat)
    flabrt("CRCNFG", "NUSCIN OUT OF RANGE (NUCGII)");
  copy_configuration(t.nsavin, 0, i);
  t.nholsv = nhole;
  t.ininsv = h.inindx;
  t.rhexsv(1) = h.rhoexp(1, i);
  t.rhexsv(2) = h.rhoexp(2, i);
  t.iabcsv = g.iabcou(i);
  t.icycsv = icycl;
  nhexsv = h.nhlexp(i);
  t.amcrsv = g.amcrea(i);
  t.npansv = parnuc.npanmo;
  t.ekexsv = h.ekfexp(i);
  t.rhmesv = nucge2.rhomem;
  t.llacsv = nucpwi.lllact;
  t.nprnsv = nuclev.nprnuc(i);
  check_shells(t.nprnsv, "CRCNFG");
  t.hlexsv = nhexsv >= 1 && nhexsv <= nucgiidim::mxhole ? h.holexp(nhexsv, i) : 0;
  t.ekmesv = nucge2.ekfmem;
  t.nlvlsv = tmplev.nlevel(i);
  t.bimesv = nucge2.bimmem;
  t.angxtm = parnuc.angxin;
  t.angytm = parnuc.angyin;
  t.angztm = parnuc.angzin;
  for (int n = 1; n <= t.nprnsv; ++n) {
    t.rdscsv(n) = tmplev.radscb(n, i);
    t.nmshsv(n) = tmplev.nmshll(n, i);
    t.iprnsv(n) = nuclev.iprnuc(n, i);
    t.jprnsv(n) = nuclev.jprnuc(n, i);
  }
}

} // namespace

void svcnfg(int icycl, int nhole) {
  const int i = currpt.iptcur;
  snap.icycld = icycl;
  snap.npncld = parnuc.npnuc;
  snap.nholld = nhole;
  snap.iabcld = nucgeo.iabcou(i);
  snap.nhexld = nucgii.nhlexp(i);
  snap.ekexld = nucgii.ekfexp(i);
  snap.amcrld = nucgeo.amcrea(i);
  snap.rhexld[0] = nucgii.rhoexp(1, i);
  snap.rhexld[1] = nucgii.rhoexp(2, i);
}

void rscnfg(int& icycl, int& nhole) { withdraw(icycl, nhole); }

void crcnfg(int& icycl, int& nhole, double crrftc, double delftc, double decftc, double harftc,
            const double* taucms) {
  const int i = currpt.iptcur;
  Nucgii& h = nucgii;
  Parnuc& p = parnuc;
  Tmpnuc& t = tmpnuc;
  const Nucge2& g2 = nucge2;
  const Nucge3& g3 = nucge3;
  if (g3.ievpre == -1) {
    const Ncsfta& s = ncsfta;
    const auto pv = [](long k) { return pool_double(k); };
    pstfdm(nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2), pv(s.isfrat(i) + 1), pv(s.isfrat(i)),
           pv(s.isfrpt(i) + 1) + pv(s.isfrnt(i) + 1), pv(s.isfrpt(i) + 1), pv(s.isfrnt(i) + 1),
           pv(s.isfrpp(i) + 1), pv(s.isfrnp(i) + 1), pv(s.isfrit(i) + 1), pv(s.isflpt(i) + 1),
           pv(s.isflpt(i) + s.mvsfbn(i) + 1), pv(s.isfcot(i) + 1), pv(s.isfvet(i) + 1),
           pv(s.isfvpt(i) + 1));
  }
  if (h.nuscin(i) > 1 && nucflg.iftflg < 0) return;
  const int jnindx = h.inindx % 10000000;
  if (jnindx > 99999) return;
  const Options o = decode();
  const double ampr = part.am(g3.kprin);

  // Formation interval of the new collision.
  double dtaucr = 0;
  if (jnindx > 9) {
    dtaucr = -1e30;
  } else if (g3.kprin == 1 || g3.kprin == 8) {
    const double t3 = taucms[2], t5 = taucms[4];
    if (g3.kprin != nucgeo.knucij(1, i) && o.lqutmn && 2 * t5 > t3 && t3 != t5) {
      dtaucr = t3 * t5 / (t3 - t5) * ampr;
    } else {
      dtaucr = t3 * ampr;
    }
    const int ict = nucflg.iftctf;
    if (ict % 1000 > 100 && dtaucr > 1e-30 && g2.pcmsbg > 1e-30) {
      const double e = g2.ekewll + ampr;
      const double dtlbar = kHbarc * nucflg.fftctf * e / (g2.pcmsbg * g2.pcmsbg);
      if (ict % 10 > 3) flabrt("CRCNFG", "UNKNOWN RNCCRR");
      const double tlbprj = e * dtaucr / ampr;
      const double glafct = dtlbar > 0 ? (1 - std::exp(-tlbprj / dtlbar)) * dtlbar / tlbprj : 0;
      dtaucr *= glafct;
    }
  } else {
    dtaucr = taucms[2] * ampr;
  }
  const double rndexp = o.niftfl > 2 ? -std::log(1 - flrndm()) : 1.0;
  dtaucr *= rndexp;

  const bool lglnow = chnglb.lglnow;
  if (jnindx == 10 && lglnow) {
    t.nsavin = 0;
    nucflg.lftcac = false;
    return;
  }

  const int n = h.nuscin(i);
  if (t.nsavin <= 0) {
    agdiff = 0;
  } else {
    const int jninsv = t.ininsv % 10000000;
    const bool lnwabs = jnindx >= 100 && jnindx <= 499;
    const bool lsvabs = jninsv >= 100 && jninsv <= 499;
    enum { R, E, C } rule = E;
    const int k = o.kftflg;
    if (k == 1 || k == 4 || (lglnow && (k == 2 || k == 3))) {
      if (jnindx == jninsv || (k != 4 && jnindx <= 9 && jninsv <= 9) || (lnwabs && lsvabs))
        rule = R;
    } else if (k == 2) {
      if (jnindx != jninsv && (jnindx > 9 || jninsv > 9)) rule = lnwabs && lsvabs ? E : R;
    } else if (k == 5) {
      const bool same_shells = nuclev.iprnuc(1, i) == t.iprnsv(1);
      if (jnindx <= 9) {
        if (jninsv <= 9) rule = same_shells ? E : R;
      } else if (jnindx == 10 && jninsv == 10) {
        rule = same_shells ? C : R;
      } else {
        rule = C;
      }
    }
    if (rule == R) {
      withdraw(icycl, nhole);
      return;
    }
    // Age of the new collision: of its projectile or of its products.
    double agcmpr = 0;
    const bool projectile =
        rule == E && o.nftflg % 2 == 1 && jnindx <= 9 && !(o.v > 3 && (jninsv > 9 || agproj < 0));
    if (projectile) {
      if (o.ltmvsd) {
        agcmpr = (ampr + g2.ekewll) * ratio(decftc, g2.pprwll) * nucflg.fftflg + h.agexin(n, i);
      } else {
        agcmpr = projectile_velocity() * h.agexin(n, i) + decftc * nucflg.fftflg;
      }
    } else {
      AgeRule a(o.nftflg);
      const double vhlpp = o.ltmvsd ? 1.0 : projectile_velocity();
      for (int kp = snap.npncld + 1; kp <= p.npnuc; ++kp)
        a.add(product_age(kp, o, vhlpp, delftc, decftc));
      agcmpr = a.result();
    }
    const bool nucleons = jnindx <= 9 && jninsv <= 9;
    agdiff = agcmpr - (o.v <= 3 || nucleons ? t.agtrgt : t.agscnd);
    if (agdiff > 0 || (nucleons && o.lqucmp && dtaucr > t.dtausv)) {
      withdraw(icycl, nhole);
      return;
    }
    agdiff = h.agexin(n, i) - h.agexin(0, i);
    t.dtausv = dtaucr;
  }

  save_configuration(icycl, nhole, i);

  // Products: their reference age and their copies.
  const int np = p.npnuc - snap.npncld;
  if (np > tmpnucdim::mxprod) flabrt("CRCNFG", "TOO MANY PRODUCTS (TMPNUC)");
  AgeRule a(o.nftflg);
  const double vhlpp = o.ltmvsd ? 1.0 : projectile_velocity();
  const int shift = incpot.jflgft(5, 1);
  for (int lp = 1; lp <= np; ++lp) {
    const int kp = snap.npncld + lp;
    const double m0 = part.am(p.kpnucl(kp));
    if (shift == 1 && p.ennuc(kp) > 0)
      p.taufpa(kp) = std::max(0.0, p.taufpa(kp) - m0 * agdiff / p.ennuc(kp));
    a.add(product_age(kp, o, vhlpp, delftc, decftc));
    if (shift == -1 && p.ennuc(kp) > 0) {
      double m = m0;
      if (m <= kTiny) m = o.ltmvsd ? p.ennuc(kp) : p.pnucl(kp);
      p.taufpa(kp) = std::max(0.0, p.taufpa(kp) - agdiff * m / p.ennuc(kp));
    }
    hold_product(kp, lp, i);
  }
  t.agscnd = a.result();

  // Reference age of the leading particle of a nucleon-nucleon-like collision.
  if (o.v % 3 > 0 && jnindx <= 9 && taucms[2] >= 0) {
    if (np != 2) flabrt("CRCNFG", "NPNUC-NPNCLD>2");
    int kp = snap.npncld + 1;
    if (p.kpnucl(kp) == p.kpnucl(kp + 1) && p.ennuc(kp + 1) > p.ennuc(kp)) kp += 1;
    const double mk = part.am(p.kpnucl(kp));
    if ((mk <= kTiny ? p.ennuc(kp) : mk) <= kTiny) flabrt("CRCNFG", "AMKP==0");
    const double ff = nucflg.fftflg;
    // A massless projectile has no formation term of its own.
    const double tproj = ampr > kTiny ? dtaucr / ampr : 0;
    if (o.ltmvsd) {
      agproj = (tproj + ratio(decftc, g2.pprwll)) * (ampr + g2.ekewll) * ff + h.agexin(n, i);
      if (shift == 1) agproj = std::max(0.0, agproj - agdiff);
    } else {
      double vhlp = 1, vhelp = 1;
      if (ampr > kTiny) {
        vhlp = g2.pnucco / (ampr + g2.ekecon);
        vhelp = g2.pprwll / (g2.ekewll + ampr);
      }
      agproj = vhlp * h.agexin(n, i) + (tproj * g2.pprwll + decftc) * ff;
      if (shift == 1) agproj = std::max(0.0, agproj - vhelp * agdiff);
    }
    t.agtrgt = agproj;
  } else {
    agproj = -1;
    t.agtrgt = t.agscnd;
  }

  // Corrections of the next-interaction search.
  int jft = o.jftflg;
  if (lglnow) {
    if (jft > 3) jft = 0;
  } else if (jft > 3) {
    jft -= 3;
  }
  const int e = p.npnuc;
  t.pafrft = 0;
  t.crrftp = t.crrftn = 1e30;
  if (e >= 1) {
    if (jft == 1 || jft == 2) t.pafrft = p.freepa(e) + harftc;
    if (jft == 1 || jft == 3) {
      t.crrftp = p.crrpap(e) - crrftc;
      t.crrftn = p.crrpan(e) - crrftc;
    }
  }
  const Nucpot& pot = nucpot;
  const int nm = std::max(1, h.nncexi(n, i));
  t.rhcmft = nm * (pot.rhoeff(1, 1) + pot.rhoeff(1, 2));
  double s = 0;
  for (int m = 1; m <= std::min(nm, nucgiidim::mxexci); ++m) {
    const int k = h.isexin(m, n, i);
    if (k < 1 || k > 100) flabrt("CRCNFG", "SHELL OUT OF RANGE (RHOEFF)");
    s += pot.rhoeff(k, 1) + pot.rhoeff(k, 2);
  }
  t.rhmnft = 0.005 * t.rhcmft;
  t.rhexft = std::cbrt(std::isnan(s) ? t.rhmnft : std::max(s, t.rhmnft));
  t.npntm = np;
  withdraw(icycl, nhole);
}

void prcnfg(int& icycl, int& nhole) {
  const int i = currpt.iptcur;
  Tmpnuc& t = tmpnuc;
  Nucgii& h = nucgii;
  nucflg.lftcac = false;
  // With nothing pending the configuration stays as it is.
  if (t.nsavin > 0) {
    h.nuscin(i) = t.nsavin;
    copy_configuration(0, t.nsavin, i);
    if (t.nsavin == 1) h.iprtyp = h.isctyp(1, i);
    nhole = t.nholsv;
    icycl = t.icycsv;
    nucgeo.iabcou(i) = t.iabcsv;
    h.inindx = t.ininsv;
    h.rhoexp(1, i) = t.rhexsv(1);
    h.rhoexp(2, i) = t.rhexsv(2);
    h.nhlexp(i) = nhexsv;
    if (nhexsv >= 1 && nhexsv <= nucgiidim::mxhole) h.holexp(nhexsv, i) = t.hlexsv;
    h.ekfexp(i) = t.ekexsv;
    nucgeo.amcrea(i) = t.amcrsv;
    nucpwi.lllact = t.llacsv;
    parnuc.npanmo = t.npansv;
    check_shells(t.nprnsv, "PRCNFG");
    nuclev.nprnuc(i) = t.nprnsv;
    tmplev.nlevel(i) = t.nlvlsv;
    nucge2.rhomem = t.rhmesv;
    nucge2.ekfmem = t.ekmesv;
    nucge2.bimmem = t.bimesv;
    parnuc.angxin = t.angxtm;
    parnuc.angyin = t.angytm;
    parnuc.angzin = t.angztm;
    for (int n = 1; n <= t.nprnsv; ++n) {
      tmplev.radscb(n, i) = t.rdscsv(n);
      tmplev.nmshll(n, i) = t.nmshsv(n);
      nuclev.iprnuc(n, i) = t.iprnsv(n);
      nuclev.jprnuc(n, i) = t.jprnsv(n);
    }
    double dummy = 0;
    fxnclv(dummy);
    const int np = snap.npncld + t.npntm;
    if (np > parnucdim::mxnuc) flabrt("PRCNFG", "PARTICLE LIST FULL (PARNUC)");
    parnuc.npnuc = np;
    for (int lp = 1; lp <= t.npntm; ++lp) restore_product(lp, snap.npncld + lp, i);
  }
  t.nsavin = 0;
  t.agtrgt = t.agscnd = 1e30;
}

} // namespace voran
