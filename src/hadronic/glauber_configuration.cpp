// Configuration of one high-energy hadron-nucleus interaction of the Glauber multiple-collision
// model: grey-energy fraction, Fermi gas of the target (kept while the target stays the same),
// cross sections and mean number of collisions, the number of collisions with the impact
// parameter and the orbital angular momentum, the Fermi-momentum reduction, the grey protons and
// neutrons with their energies and hole excitation, the struck nucleons and the light-cone
// fractions of the projectile's valence partons and sea pairs.
#include <algorithm>
#include <cmath>

#include "hadronic/chain_models.hpp"
#include "hadronic/glauber.hpp"
#include "hadronic/grey_fractions.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadron_nucleus.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "numerics/random.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/difsct.hpp"
#include "records/iounit.hpp"
#include "records/nucdat.hpp"
#include "records/nucge.hpp"
#include "records/nucgid.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kAmu = 0.9312389069362119;

// Working values of one configuration that the grey-nucleon stage shares.
struct Config {
  double frac = 0, ekeff = 0, anusea = 0, apower = 0, przero = 0, rndbim = 0, frmrdc = 0;
  double frmfct = 0, explam = 0, anucsq = 0, anuc11 = 0, anucor = 0, rrpco = 0, tvtent = 0;
  double agreyp = 0, agreyn = 0;
  double fincup0[3] = {0, 0, 0}; // grey-energy scales before the spread factor
  int luffa = 0, ngreyt = 0;
};

Config cfg;

// Grey-nucleon energies and numbers once the number of collisions is known.
void grey_numbers(double bbtar, double pproj) {
  Nucdat& nd = nucdat;
  Nucold& no = nucold;
  Cmblnc& c = cmblnc;
  Corinc& ci = corinc;
  const Resnuc& r = resnuc;
  const double a = bbtar, sqa = std::sqrt(a);
  // Correlation parameters.
  if (cfg.luffa == 0) {
    (void)flrndm();
    if (no.aseasq < 0) {
      // Beyond the table of collision numbers: no correlation of the grey numbers.
      cfg.anuc11 = 1.4;
      cfg.przero = cfg.explam;
      cfg.anucor = 1.4 / (2 / pproj + 1);
      cfg.anucsq = ci.anuav * ci.anuav * cfg.anucor;
      no.aseasq = cfg.anucsq - 2 * ci.anuav + 1;
      cfg.rrpco = 0;
    } else {
      cfg.anucsq = 2 * ci.anuav + no.aseasq - 1;
      cfg.anuc11 = cfg.anucsq / (ci.anuav * ci.anuav);
      if (parevt.lpower) {
        const int ip = rt::nint(-parevt.dpower);
        if (ip == 1 || ip == 8 || ip == 17 || ip > 11) no.fex0rd *= parevt.fsprd0;
      } else {
        cfg.apower = cfg.anucsq;
      }
      cfg.anuc11 = std::min(cfg.anuc11, 1.4);
      cfg.anucor = std::max(1.0, cfg.anuc11 / (5 * (cfg.anuc11 - 1) / pproj + 1));
      const double da = cfg.anuc11 - cfg.anucor, ar = 2 * cfg.anucor;
      const double n2 = ci.anuav * ci.anuav;
      const double aa = (ci.anuav - 1) * (ci.anuav - 1) * cfg.anucor;
      const double bb = std::fabs(cfg.anuc11 * n2 - ar * n2 + ar * ci.anuav - 1);
      const double cc = -n2 * da;
      if (n2 * da + aa > 5e-16 && aa > 0) {
        const double x = (std::sqrt(bb * bb - 4 * aa * cc) - bb) / (2 * aa);
        cfg.rrpco = x >= 1 ? 0.0 : (x > 0 ? 1 - x : 1.0);
      } else {
        cfg.rrpco = 1;
      }
    }
  }
  // Grey energies.
  double anhelp[3] = {0, 0, 0};
  if (cfg.ekeff <= 0.1) {
    anhelp[1] = 0.006 * sqa;
    anhelp[2] = 0.009 * sqa;
  } else if (cfg.ekeff < 10) {
    const double l = std::log10(cfg.ekeff) + 1;
    anhelp[1] = 0.0245333 * sqa * (0.5 + l * l);
    anhelp[2] = 0.033333 * sqa * (1.3 * l * l + 0.5);
  } else {
    anhelp[1] = 0.1104 * sqa;
    anhelp[2] = 0.19 * sqa;
  }
  double s[3] = {0, 0, 0}, e0[3] = {0, 0, 0};
  for (int i = 1; i <= 2; ++i) {
    const double t = cfg.fincup0[i];
    const double x = cfg.ekeff / t, ex = std::exp(-x);
    e0[i] = t * (1 - (1 + x) * ex) / (1 - ex) * 2.5 * anhelp[i] * no.fspred;
    s[i] = cfg.frac * e0[i];
  }
  for (int i = 1; i <= 2; ++i) {
    const double f = nd.fincup(i);
    nd.ekupnu(i) = 4 * f;
    // Slope of an exponential spectrum on [ekmnav, ekupnu] whose mean is eswell + f.
    const double finc0 = nd.eswell(i) / f + 1, cc = nd.ekmnav(i) / f, dd = nd.ekupnu(i) / f;
    const double b = -(nd.ekupnu(i) - nd.ekmnav(i)) / f;
    auto fx = [&](double x) {
      const double e = std::exp(b / x);
      return finc0 - x - (cc - dd * e) / (1 - e);
    };
    double xa = finc0, xb = 2 * finc0, fa = fx(xa), fb = fx(xb);
    double xn = fb != fa ? xa - (xb - xa) * fa / (fb - fa) : xa;
    if (std::fabs(xn - xa) > 0.03) {
      for (int count = 1; count < 20; ++count) {
        const double xp = xn, fn = fx(xn);
        if (std::fabs(fb) > std::fabs(fa)) {
          xb = xn;
          fb = fn;
        } else {
          xa = xn;
          fa = fn;
        }
        if (fb == fa) break;
        xn = xa - (xb - xa) * fa / (fb - fa);
        if (std::fabs(xn - xp) <= 0.03) break;
      }
    }
    no.fincx(i) = xn;
    nd.eslope(i) = xn * f;
    nd.exmnav(i) = std::exp(-nd.ekmnav(i) / nd.eslope(i));
    nd.exmnnu(i) = std::exp(-nd.ekmnnu(i) / nd.eslope(i));
    nd.exupnu(i) = std::exp(-nd.ekupnu(i) / nd.eslope(i));
    nd.ekinav(i) = (nd.exmnav(i) * nd.ekmnav(i) - nd.ekupnu(i) * nd.exupnu(i)) /
                       (nd.exmnav(i) - nd.exupnu(i)) +
                   nd.eslope(i);
    no.ekpold(i) = cfg.frac * e0[i];
    const double h = std::exp(-e0[i] / f);
    const double eknold = f - e0[i] * h / (1 - h);
    nd.fincup(i) = nd.ekinav(i) / eknold;
  }
  c.eincp = s[1] * nd.fincup(1);
  c.eincn = s[2] * nd.fincup(2);
  cfg.agreyp = c.eincp / nd.ekinav(1);
  cfg.agreyn = c.eincn / nd.ekinav(2);
  // Numbers of grey nucleons: negative binomials whose index grows with the collisions.
  const int n = ci.nsea;
  const double r1 = flrndm();
  const bool corr = cfg.rrpco > r1;
  double ancosq = n + 1;
  if (corr) {
    if (parevt.lpower) {
      const int ip = rt::nint(-parevt.dpower);
      if (n > 0) {
        if (parevt.dpower > 0)
          ancosq = std::pow(n + 1.0, parevt.dpower);
        else if (ip >= 7 && ip <= 10)
          ancosq = (n + 1) * fpower(ip, n + 1, ci.anuav);
        else
          ancosq = std::pow(n + 1.0, fpower(ip, n + 1, ci.anuav));
      } else {
        ancosq = ip > 6 ? fpower(ip, 1, ci.anuav) : 1.0;
      }
    } else {
      ancosq = (n + 1.0) * (n + 1.0);
    }
  }
  const double mean = corr ? cfg.apower : ci.anuav;
  auto draw = [&](double agrey, int kmax, double rr, const char* text) {
    const double xi = agrey / (mean + agrey);
    double p = std::pow(1 - xi, ancosq), cum = p;
    if (cum >= rr) return 0;
    for (int k = 1; k <= kmax; ++k) {
      p *= (k - 1 + ancosq) * xi / k;
      cum += p;
      if (rr <= cum) return k;
    }
    if (bbtar > 12) rt::write_l(iounit::lunerr, text, cum, kmax, ci.nsea, ancosq * xi);
    return kmax;
  };
  const double r2 = flrndm();
  const int kp = draw(cfg.agreyp, r.ichtar, r2, " *** RRPCR,I,NSEA,ANCOSQ*XIXIXI ***");
  const double r3 = flrndm();
  const int kn = draw(cfg.agreyn, r.ibtar - r.ichtar, r3, " *** RRNCR,I,NSEA,ANCOSQ*XIXIXI ***");
  parevt.rn1gsc = r2;
  parevt.rn2gsc = r3;
  cfg.ngreyt = kp + kn;
  c.ngreyp = c.ngreyn = 0;
  if (cfg.ngreyt > 0) {
    const double probpr = cfg.agreyp / (cfg.agreyp + cfg.agreyn);
    for (int k = 0; k < cfg.ngreyt; ++k) {
      if (probpr > flrndm() && c.ngreyp < r.ichtar)
        ++c.ngreyp;
      else if (c.ngreyn < r.ibtar - r.ichtar)
        ++c.ngreyn;
      else
        ++c.ngreyp;
    }
  }
  c.eincp = c.ngreyp * nd.ekinav(1);
  c.eincn = c.ngreyn * nd.ekinav(2);
  cfg.tvtent = (ci.nsea + 1) * (nd.av0wel - nd.aefrma);
}

// Excitation left by the holes of the grey nucleons and the limits of their numbers.
void grey_holes() {
  Nucdat& nd = nucdat;
  const Nucold& no = nucold;
  Cmblnc& c = cmblnc;
  const Resnuc& r = resnuc;
  auto hole = [&](int i, double agrey, double einc) {
    const double rr = nd.ekmnnu(i) / nd.eslope(i);
    const double ahelp = no.ftvth(i) * rr * (rr / 3 + 1) / (1 - nd.exupnu(i));
    const double fextra = 0.3 * agrey;
    const double tvgry = fextra + agrey > 0 ? (nd.ekinav(i) * fextra + einc) * ahelp * agrey /
                                                  (fextra + agrey) * no.fex0rd
                                            : 0.0;
    const double tvch = nd.efrmmx(i) - nd.efrmav(i) + nd.ebndng(i);
    const double whole = std::floor(tvgry / tvch) * tvch;
    const double prob0 = (tvgry - whole) / tvch;
    if (prob0 > flrndm()) {
      const double p = std::max({flrndm(), flrndm(), flrndm()}) * nd.pfrmmx(i);
      return nd.efrmmx(i) - p * p / (2 * nd.amnucl(i)) * (1 - p * p / (4 * nd.amnusq(i))) +
             nd.ebndng(i) + whole;
    }
    return whole;
  };
  const double tp = hole(1, cfg.agreyp, c.eincp);
  const double tn = hole(2, cfg.agreyn, c.eincn);
  c.tvgrey = 0;
  c.tvgre0 = tp + tn;
  const int zr = rt::nint(r.znow), nr = rt::nint(r.anow - r.znow);
  if (c.ngreyp > zr) {
    const int d = c.ngreyp - zr;
    c.ngreyp = zr;
    c.eincp -= d * nd.ekinav(1);
    c.ngreyn += d;
    c.eincn += d * nd.ekinav(2);
    if (c.ngreyn > nr) {
      c.eincn -= (c.ngreyn - nr) * nd.ekinav(2);
      c.ngreyn = nr;
    }
  } else if (c.ngreyn > nr) {
    const int d = c.ngreyn - nr;
    c.ngreyn = nr;
    c.eincn -= d * nd.ekinav(2);
    c.ngreyp += d;
    c.eincp += d * nd.ekinav(1);
    if (c.ngreyp > zr) {
      c.eincp -= (c.ngreyp - zr) * nd.ekinav(1);
      c.ngreyp = zr;
    }
  }
  cfg.ngreyt = c.ngreyp + c.ngreyn;
  parevt.lmlccr = corinc.nsea > 0;
}

} // namespace

double pfrmav(int ia) { return nucgid.pfatab(std::clamp(ia, 2, 260)); }

void corevt(double zztar, double bbtar, int kproj, double pproj, double eke) {
  Nucdat& nd = nucdat;
  Nucold& no = nucold;
  Cmblnc& c = cmblnc;
  Corinc& ci = corinc;
  Resnuc& r = resnuc;
  const Chncmm& ch = chncmm;
  const double a = bbtar, z = zztar, nn = a - z;
  const int ib = r.ibtar;
  const double amproj = part.am(kproj), amp = part.am(1);
  // 1. Projectile and grey-energy fraction.
  const int ibproj = part.ibar(kproj);
  const int ij = part.kptoip(kproj);
  auto strange = [&](int nq) {
    int s = 0;
    if (ij >= 1 && ij <= 64)
      for (int q = 1; q <= nq; ++q) s += std::abs(qquark.iqschr(qquark.mquark(q, ij)));
    return s;
  };
  if (ibproj != 0) {
    cfg.frac = ib <= 107 ? grey::fra(1, ib) : (ib <= 206 ? 0.00126 * a + 0.739 : 1.0);
    cfg.ekeff = eke + (ibproj < 0 ? 0.5 * part.amdisc(kproj) : 0.0);
    const double strred = strange(3) / 6.0 * amproj / (amproj + eke);
    cfg.frac *= 1 - strred;
  } else {
    const double w1 = 1 / (1 + 60 / eke);
    if (ib <= 63) {
      const double f = a > 35 ? 1 + (a - 35) * 0.1333 / 28 : 1.0;
      cfg.frac = (f * w1 + 1 - w1) * grey::fra(2, ib);
    } else if (ib <= 107) {
      cfg.frac = (0.1 * w1 + 0.75) * grey::fra(1, ib);
    } else if (ib <= 206) {
      cfg.frac = (0.001077 * a + 0.6279) * w1 + (1 - w1) * (0.00095 * a + 0.554);
    } else {
      cfg.frac = 0.1 * w1 + 0.75;
    }
    cfg.ekeff = eke;
    const double strred = strange(2) * 0.25 * amproj / (amproj + eke);
    cfg.frac *= (1 - strred) * (1 + 0.1 * a / (20 + a));
  }
  // 2. Spread factors.
  no.fspred = parevt.fsprd0 + (1 - parevt.fsprd0) * std::max(0.0, 10 - eke) / 10;
  no.fex0rd = std::pow(parevt.fsprd0, std::abs(ibproj));
  // 3. Fermi gas of a new target.
  if (a != no.bbold || z != no.zzold) {
    no.bbold = a;
    no.zzold = z;
    no.sqrold = std::sqrt(a);
    nd.ato1o3 = std::cbrt(a);
    nd.rdsnuc = 1.12 * nd.ato1o3;
    const double rdscou = 1.7 * nd.ato1o3;
    const double hkap = a * a / (z * z + nn * nn);
    no.hhlpcr(1) = std::cbrt(z * hkap) / nd.ato1o3;
    no.hhlpcr(2) = std::cbrt(nn * hkap) / nd.ato1o3;
    nd.veffnu(1) = bpdost(1, z) * 0.0014399651731164017 * z / rdscou;
    nd.veffnu(2) = 0;
    nd.amrcav = a > 3 ? (a - 2) * kAmu : kAmu;
    nd.amrcsq = nd.amrcav * nd.amrcav;
    for (int i = 1; i <= 2; ++i) {
      const double p = no.hhlpcr(i) * nd.apfrmx, p2 = p * p;
      nd.pfrmmx(i) = p;
      // Without nucleons of the kind (a nucleus of protons only, left when knock-ons took every
      // neutron) the Fermi energy is 0, not the rounding of sqrt(m2) - m, which may be negative.
      nd.efrmmx(i) = p > 0 ? std::sqrt(p2 + nd.amnusq(i)) - nd.amnucl(i) : 0.0;
      nd.efrmav(i) = 0.3 * p2 / nd.amnucl(i) * (1 - p2 / (5.6 * nd.amnusq(i)));
      nd.erclav(i) = 0.3 * p2 / nd.amrcav * (1 - p2 / (5.6 * nd.amrcsq));
      nd.v0well(i) = nd.efrmmx(i) + nd.ebndng(i);
      nd.veffnu(i) += nd.v0well(i);
      nd.ekmxnu(i) = nd.veffnu(i) + nd.ebndng(i);
      nd.eswell(i) = nd.v0well(i) + nd.ebndng(i) - nd.efrmav(i) + nd.erclav(i);
      nd.ekmnav(i) = nd.ekmxnu(i) - nd.efrmav(i) + nd.erclav(i);
      const double erclmx = 0.5 * p2 / nd.amrcav * (1 - 0.25 * p2 / nd.amrcsq);
      nd.ekmnnu(i) = nd.ekmxnu(i) - nd.efrmmx(i) + erclmx;
      // Without nucleons of the kind there is no Fermi sea to leave holes in.
      no.ftvth(i) = p > 0 ? 0.4 * std::sqrt(std::pow(nd.ekmnnu(i) / nd.efrmmx(i), 3)) : 0.0;
    }
  }
  // 4. Grey-energy scales.
  const double e = cfg.ekeff < 10 ? 0.01 * cfg.ekeff : 0.1;
  cfg.fincup0[1] = (0.11 + e) * (1 - 0.001 * a);
  cfg.fincup0[2] = (0.1 + e) * (1 - 0.001 * a);
  nd.fincup(1) = cfg.fincup0[1] * no.fspred;
  nd.fincup(2) = cfg.fincup0[2] * no.fspred;
  // 5. Cross sections.
  double siha = 0, sipro = 0, sineu = 0, sdpro = 0, sdneu = 0;
  if (ij == 30) {
    siha = ci.sgivmd;
    sipro = ci.sivmdp;
    sineu = ci.sivmdn;
  } else {
    double zl = 0, sihn = 0;
    nizlnw(ij, z, a, eke, pproj, siha, zl);
    nizlnw(ij, 1, 1, eke, pproj, sihn, zl);
    if (pproj > 3) {
      sipro = shpine(ij, pproj);
      sineu = shnine(ij, pproj);
    } else {
      sipro = sineu = sihn;
    }
  }
  if (difsct.lmndfs) {
    const double eproj = amproj + eke;
    const int kt[2] = {1, 8};
    double* sd[2] = {&sdpro, &sdneu};
    const double si[2] = {sipro, sineu};
    for (int k = 0; k < 2; ++k) {
      const double mt = part.am(kt[k]);
      const double umohl = std::sqrt(amproj * amproj + mt * mt + 2 * mt * eproj);
      double d = difpro(kproj, kt[k], pproj, eproj, umohl) * si[k];
      if (!difsct.lmndft)
        d = std::min(si[k],
                     d * (difsct.sdftot - difsct.sdfprt(2)) / std::max(difsct.sdftot, 5e-16));
      *sd[k] = d;
    }
  } else if (ibproj == 0) {
    siha *= std::pow(a, 0.025);
  }
  ci.anuav = siha > 0 ? (nn * sineu + z * sipro) / siha : 1.0;
  cfg.anusea = ci.anuav - 1;
  // 6. Fermi reduction input.
  cfg.frmrdc = std::min(1.0, std::pow(pfrmav(ib) / nd.apfrmx, 3));
  // 7. Number of collisions.
  if (cfg.anusea > 0 && pproj > 5) {
    cfg.explam = std::exp(-cfg.anusea);
    int ibp = ibproj;
    // The tables are built by the first call, normally made at START with the exponent.
    cfg.apower = parevt.dpower;
    int nu = nudisv(ci.anuav, ibp, cfg.explam, no.aseasq, cfg.apower, cfg.przero, cfg.rndbim,
                    cfg.frmrdc, cfg.frmfct);
    if (nu < 1)
      nu = nudisv(ci.anuav, ibp, cfg.explam, no.aseasq, cfg.apower, cfg.przero, cfg.rndbim,
                  cfg.frmrdc, cfg.frmfct);
    // At most as many sea collisions as the target has nucleons left and the record holds.
    ci.nsea = std::min({nu - 1, ib - 1, Corinc::mxsea});
    cfg.luffa = 0;
  } else {
    cfg.apower = 1;
    cfg.anusea = 0;
    no.aseasq = 0;
    ci.anuav = 1;
    cfg.przero = 1;
    cfg.anucsq = 1;
    cfg.frmfct = 0;
    cfg.rndbim = flrndm();
    ci.nsea = 0;
    cfg.anuc11 = cfg.anucor = 1.4;
    cfg.rrpco = 0;
    cfg.luffa = 1;
  }
  // 8. Impact parameter and angular momentum.
  const double rs = rdaaxs(ib);
  const double rsharp = std::sqrt(rs * rs + 0.765625);
  nucge2.bimpct = rsharp * std::sqrt(cfg.rndbim);
  {
    Nucge3& g3 = nucge3;
    const double p[3] = {c.pxprct, c.pyprct, c.pzprct};
    const double pt = c.ptprct;
    double up = 0;
    do {
      raco(g3.ubimpc, g3.vbimpc, g3.wbimpc);
      up = g3.ubimpc * p[0] + g3.vbimpc * p[1] + g3.wbimpc * p[2];
    } while (pt > 0 && std::fabs(up) / pt > 0.999);
    if (pt > 0) {
      const double f = up / (pt * pt);
      g3.ubimpc -= f * p[0];
      g3.vbimpc -= f * p[1];
      g3.wbimpc -= f * p[2];
      const double un =
          std::sqrt(g3.ubimpc * g3.ubimpc + g3.vbimpc * g3.vbimpc + g3.wbimpc * g3.wbimpc);
      g3.ubimpc /= un;
      g3.vbimpc /= un;
      g3.wbimpc /= un;
    }
    const double b = nucge2.bimpct;
    c.axprct = b * (g3.vbimpc * p[2] - g3.wbimpc * p[1]);
    c.ayprct = b * (g3.wbimpc * p[0] - g3.ubimpc * p[2]);
    c.azprct = b * (g3.ubimpc * p[1] - g3.vbimpc * p[0]);
    const double l = pt * b / 0.197327053;
    c.llprct = (std::isnan(l) || l > 2.1e9) ? 2100000000 : rt::nint(l);
  }
  // 9. Fermi reduction factor.
  if (cfg.frmfct > 5e-16) {
    const double n = ci.nsea, f = cfg.frmfct;
    const double m1 = n / (f + n), y1 = (n + 1) / (f + n + 1), p1 = (n + 2) / (f + n + 2);
    const double yav = (y1 - m1) / (p1 - m1);
    const double alphay = (2 * yav - 1) / (1 - yav);
    const double rr = flrndm();
    const double y = std::fabs(alphay) > 5e-16 ? std::pow(rr, 1 / (1 + alphay)) : rr;
    nd.frmrfc = std::cbrt((p1 - m1) * y + m1);
  } else {
    nd.frmrfc = 1;
  }
  ci.nseald = ci.nsea;
  // 10. Grey nucleons.
  if (parevt.linctv) {
    grey_numbers(bbtar, pproj);
  } else {
    c.eincp = c.eincn = 0;
    nd.ekupnu(1) = nd.ekupnu(2) = 10;
    nd.eslope(1) = nd.eslope(2) = 0;
    nd.ekinav(1) = nd.ekinav(2) = 1e10;
    cfg.frac = 0;
    ci.frainc = 0;
    cfg.tvtent = 0;
  }
  // 11. Reduced projectile.
  const double ektria = std::max(eke - c.eincp - c.eincn - cfg.tvtent, 0.5 * eke);
  const double etrial = amproj + ektria;
  const double ptrial = std::sqrt((etrial - amproj) * (etrial + amproj));
  const double umo = std::sqrt(2 * amp * etrial + amproj * amproj + amp * amp);
  // 12. Struck nucleons.
  ci.nsebdf = ci.nsea;
  int isea = 0;
  for (int k = 0; k <= ci.nsea; ++k) {
    double rr = flrndm();
    const double an = r.anow, zn = r.znow;
    double zapu = 0;
    int slot = 0;
    if (k == 0) {
      zapu = sipro * zn / ((an - zn) * sineu + sipro * zn);
      slot = ci.nsebdf + 1;
    } else {
      zapu = (sipro - sdpro) * zn / ((sineu - sdneu) * (an - zn) + (sipro - sdpro) * zn);
      const double dfpr = (sdpro * zn + sdneu * (an - zn)) / (zn * sipro + (an - zn) * sineu);
      if (dfpr > rr) continue;
      rr = (rr - dfpr) / (1 - dfpr);
      slot = ++isea;
    }
    if (zapu >= rr) {
      ci.ijtarg(slot) = 1;
      ++r.ktarp;
      r.znow -= 1;
    } else {
      ci.ijtarg(slot) = 8;
      ++r.ktarn;
    }
    r.anow -= 1;
  }
  ci.nsea = isea;
  ci.ijtarg(ci.nsea + 1) = ci.ijtarg(ci.nsebdf + 1);
  // 13. Collision frame on one nucleon.
  const double gamcms = (etrial + amp) / umo, etacms = ptrial / umo;
  const double eprcms = etrial * gamcms - ptrial * etacms;
  const double ekpcms = eprcms - amproj;
  const double ekxlab = ekpcms * (gamcms + etacms), pkxlab = ekxlab;
  // 14. Cut-off of the sea fractions.
  double xcutff = etrial < ch.ecutrf ? (ch.acutrf + ch.bcutrf * etrial / ch.ecutrf) / ekxlab
                                     : (ch.acutrf + ch.bcutrf) * umo / (ch.ucutrf * ekxlab);
  xcutff = std::isnan(xcutff) ? 1.0 / 3.0 : std::min(xcutff, 1.0 / 3.0);
  // 15. Valence exponents.
  double gam = 0, uno = 0, rndswa = 0;
  if (ibproj != 0) {
    gam = ch.gambar;
    uno = ch.unobar;
  } else {
    const int iq = ij >= 1 && ij <= 64 ? qquark.mquark(1, ij) : 0;
    const int iqb = ij >= 1 && ij <= 64 ? qquark.mquark(2, ij) : 0;
    const bool s1 = std::abs(iq) == 3, s2 = std::abs(iqb) == 3;
    if (s1 && s2) {
      gam = ch.gamstr;
      uno = ch.unostr;
      rndswa = flrndm();
    } else if (s1) {
      gam = ch.gamstr;
      uno = ch.unomes;
    } else if (s2) {
      gam = ch.gamstr;
      uno = ch.unomes;
      rndswa = 1;
    } else {
      gam = ch.gammes;
      uno = ch.unomes;
      rndswa = flrndm();
    }
  }
  // 16-17. Sea parameters and fractions.
  const double xmtrmn = ch.seamtr / umo;
  const double x2 = (3.5 + pkxlab - ptrial) / pkxlab;
  const double x1 = (std::abs(ibproj) + 2) * xcutff;
  const double xminim = std::isnan(x2) ? x1 : std::max(x1, x2);
  hdxfrc(ci.nsea, gam, uno, ch.gamsea, ch.unosea, xmtrmn, ch.lsqgsm, &xcutff, xminim, ci.xquark,
         &ci.xsea(1), &ci.xasea(1), ci.xqbdiq, Corinc::mxsea, 1);
  // 18. The fraction drawn with gam goes to the strange constituent, else to either.
  if (rndswa >= 0.5) std::swap(ci.xquark, ci.xqbdiq);
  // 19. Nucleons of the dropped collisions go back.
  auto give_back = [&](int slot) {
    if (ci.ijtarg(slot) == 1) {
      --r.ktarp;
      r.znow += 1;
    } else {
      --r.ktarn;
    }
    r.anow += 1;
  };
  for (int s = ci.nsea + 1; s <= isea; ++s) give_back(s);
  ci.ijtarg(ci.nsea + 1) = ci.ijtarg(isea + 1);
  // 20-21. Soft pairs are merged into the next pair, the last into the last kept one.
  int ilow = 0;
  double xseasu = 0, sume = 0, sump = 0;
  for (int m = 1; m <= ci.nsea; ++m) {
    const double eqsea = ci.xsea(m) * ekxlab, eqbse = ci.xasea(m) * ekxlab;
    const double pqsea = ci.xsea(m) * pkxlab, pqbse = ci.xasea(m) * pkxlab;
    if (eqsea + eqbse <= part.am(23) + 1.0) {
      ++ilow;
      if (m < ci.nsea) {
        ci.xsea(m + 1) += ci.xsea(m);
        ci.xasea(m + 1) += ci.xasea(m);
      } else if (m - ilow > 0) {
        const int j = m - ilow;
        ci.xsea(j) += ci.xsea(m);
        ci.xasea(j) += ci.xasea(m);
        ci.xesea(1, j) += eqsea;
        ci.xesea(2, j) += eqbse;
        ci.xpsea(1, j) += pqsea;
        ci.xpsea(2, j) += pqbse;
        xseasu += ci.xsea(m) + ci.xasea(m);
        sume += eqsea + eqbse;
        sump += pqsea + pqbse;
      }
      give_back(m);
    } else {
      const int k = m - ilow;
      ci.ijtarg(k) = ci.ijtarg(m);
      ci.xsea(k) = ci.xsea(m);
      ci.xasea(k) = ci.xasea(m);
      ci.xesea(1, k) = eqsea;
      ci.xesea(2, k) = eqbse;
      ci.xpsea(1, k) = pqsea;
      ci.xpsea(2, k) = pqbse;
      xseasu += ci.xsea(k) + ci.xasea(k);
      sume += eqsea + eqbse;
      sump += pqsea + pqbse;
    }
  }
  ci.ijtarg(ci.nsea - ilow + 1) = ci.ijtarg(ci.nsea + 1);
  ci.nsea -= ilow;
  ci.nsebdf -= ilow;
  // 22. Valence renormalisation.
  const double xrenor = (1 - xseasu) / (ci.xquark + ci.xqbdiq);
  ci.xquark *= xrenor;
  ci.xqbdiq *= xrenor;
  ci.xequar = ci.xquark * (etrial - sume);
  ci.xpquar = ci.xquark * (ptrial - sump);
  ci.xeqbdq = ci.xqbdiq * (etrial - sume);
  ci.xpqbdq = ci.xqbdiq * (ptrial - sump);
  // 23.
  r.zncoll = r.ktarp;
  r.ancoll = ci.nsea + 1;
  // 24. Grey holes.
  if (parevt.linctv) {
    grey_holes();
  } else {
    c.ngreyp = c.ngreyn = 0;
    c.eincp = c.eincn = 0;
    c.tvgre0 = c.tvgrey = 0;
  }
}

} // namespace voran
