// Electron-pair production by the top photon of the shower stack: the target element and the
// positron's energy share by rejection against a flat majorant of the screened Bethe-Heitler
// distribution (with Coulomb correction and an empirical near-threshold correction), the
// Migdal suppression, the polar angle of one lepton, the recoil momentum of the atom and the
// angles of the second lepton consistent with that recoil.
#include "emshower/pair_production.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "emshower/bremsstrahlung.hpp"
#include "emshower/electron_services.hpp"
#include "emshower/shower_services.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/atffac.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr double kFourAlphaRe2 = 2.3178702318656215e-27; // 4 alpha r_e^2, cm^2
constexpr long kMaxTrials = 1000000;                     // bound of the rejection loops
constexpr int kMaxEsspaiPasses = 1000;

// Threshold quantities of prdsdu kept from its last call with lzinit, and the photon energy
// and element they belong to (a repeated request reuses them).
double alz_prd = 0, fcnctp = 0, fceltp = 0;
double k_prd = -1;
int iz_prd = 0;

// Per-element parameters of the near-threshold correction, built on the first call.
struct Prsuex {
  bool built = false;
  std::array<double, 101> eps{}, alp{}, cst{}, akx{}, ak0{};
};
Prsuex prs;

// The factor of prsuex that depends on the photon energy and the element only (three powers),
// kept from the last call: the rejection of one pair asks for it at the same photon and
// element each time.  The key is the reduced photon energy itself, so that a change of the
// electron mass unit cannot reuse it.
double kappa_prs = -1;
int iz_prs = 0;
double factor_prs = 0;

// Shared form of the screening functions: b^2 = scale delta^2, c the complete-screening value.
double scr1(double b2, double c) {
  if (b2 <= 2.5e-31) return 4.0 * c;
  const double b = std::sqrt(b2);
  return 4.0 * (c - 0.5 * std::log1p(b2) - b * std::atan(1.0 / b));
}
double scr2(double b2, double c) {
  if (b2 <= 2.5e-31) return 4.0 * (c - 1.0 / 6.0);
  const double b = std::sqrt(b2);
  return 4.0 * (c - 1.0 / 6.0 - 0.5 * std::log1p(b2) +
                2.0 * b2 * (1.0 - b * std::atan(1.0 / b) - 0.75 * std::log1p(1.0 / b2)));
}

// Both screening functions at once, from one root, logarithm and arc tangent of b^2: the values
// of scr1 and scr2 divided by 4.
void scr12_quarter(double b2, double c, double& f1, double& f2) {
  if (b2 <= 2.5e-31) {
    f1 = 4.0 * c / 4;
    f2 = 4.0 * (c - 1.0 / 6.0) / 4;
    return;
  }
  const double b = std::sqrt(b2);
  const double l = std::log1p(b2), t = b * std::atan(1.0 / b);
  f1 = 4.0 * (c - 0.5 * l - t) / 4;
  f2 = 4.0 * (c - 1.0 / 6.0 - 0.5 * l + 2.0 * b2 * (1.0 - t - 0.75 * std::log1p(1.0 / b2))) / 4;
}
// The two screening functions of the nuclear field (ph) and of the atomic electrons (ps) at
// delta, over 4.
void ph12_quarter(double delta, int iz, double& f1, double& f2) {
  scr12_quarter(atffac.aagelz(iz) * delta * delta, atffac.ph10o4(iz), f1, f2);
}
void ps12_quarter(double delta, int iz, double& f1, double& f2) {
  scr12_quarter(atffac.apginz(iz) * delta * delta, atffac.ps10o4(iz), f1, f2);
}

double momentum(double e, double m) {
  const double p2 = (e - m) * (e + m);
  return p2 > 0 ? std::sqrt(p2) : 0.0;
}

// 1 - beta, accurate for fast leptons.
double one_minus_beta(double beta, double gamma) {
  if (beta <= 0.999) return 1.0 - beta;
  const double g = 0.5 / (gamma * gamma);
  return g * (1.0 + 0.5 * g);
}

// Direction at polar angle (ct, st) and azimuth (cp, sp) about the photon direction u.
void lepton_direction(double ct, double st, double cp, double sp, double ux, double uy, double uz,
                      double& x, double& y, double& z) {
  const double s = ux * ux + uy * uy;
  if (s < 2.5e-31) {
    x = cp * st;
    y = sp * st;
    z = ct * uz;
    return;
  }
  const double st0 = std::sqrt(s);
  const double cp0 = ux / st0, sp0 = uy / st0, ct0 = uz;
  const double u1 = st * cp, v1 = st * sp, w1 = ct;
  x = cp0 * u1 * ct0 - sp0 * v1 + cp0 * w1 * st0;
  y = sp0 * u1 * ct0 + cp0 * v1 + sp0 * w1 * st0;
  z = ct0 * w1 - st0 * u1;
}

} // namespace

double ph1scr(double delta, int iz) {
  return scr1(atffac.aagelz(iz) * delta * delta, atffac.ph10o4(iz));
}
double ph2scr(double delta, int iz) {
  return scr2(atffac.aagelz(iz) * delta * delta, atffac.ph10o4(iz));
}
double ps1scr(double delta, int iz) {
  return scr1(atffac.apginz(iz) * delta * delta, atffac.ps10o4(iz));
}
double ps2scr(double delta, int iz) {
  return scr2(atffac.apginz(iz) * delta * delta, atffac.ps10o4(iz));
}

double prsuex(double ephot, double ufrac, int iz) {
  if (!prs.built) {
    prs.built = true;
    for (int jz = 1; jz <= 100; ++jz) {
      const double z = jz;
      const auto j = static_cast<std::size_t>(jz);
      prs.eps[j] = 0.3;
      prs.alp[j] = 1.0 + (z / 110.0) * (z / 110.0);
      prs.cst[j] = (0.05 * std::pow(z, 1.7) + 18.0 * std::pow(z, 0.3)) / 0.582629300895578;
      prs.akx[j] = 6.2 / (1.0 + std::pow(z / 90.0, 3));
      prs.ak0[j] = (prs.akx[j] - 2.0) / std::pow(3.3333333333333335, 1.0 / (1.3 * prs.alp[j]));
    }
  }
  const double kappa = ephot / wydswt.amewyd;
  if (kappa <= 2.0) return 0.0; // below the pair threshold
  const auto j = static_cast<std::size_t>(iz);
  const double y = (ufrac * kappa - 1.0) / (kappa - 2.0);
  if (kappa != kappa_prs || iz != iz_prs) {
    const double eps = prs.eps[j], a = prs.alp[j];
    const double x = std::pow((kappa - 2.0) / prs.ak0[j], a);
    const double bp = eps * (kappa - 2.0) / (kappa + 5.0);
    const double h = std::pow((kappa - 2.0) / std::min(2.5 * prs.akx[j], 10.0), 1.0 - eps * a + bp);
    factor_prs = x * prs.cst[j] / (1.0 + std::pow(x, 1.0 + eps)) / (1.0 + h);
    kappa_prs = kappa;
    iz_prs = iz;
  }
  return factor_prs * y * kappa * iz * iz / 1000.0;
}

double prdsdu(double ephot, double ufrac, double /*deltai*/, int iz, bool lzinit, int iflg) {
  const double m = wydswt.amewyd;
  const double k = ephot, u = ufrac;
  if (lzinit && (k != k_prd || iz != iz_prd)) {
    k_prd = k;
    iz_prd = iz;
    alz_prd = std::log(static_cast<double>(iz));
    const double vfrac = m / k;
    const double dt = 0.5 * m / (1.0 - vfrac);
    double p1t, p2t, s1t, s2t;
    ph12_quarter(dt, iz, p1t, p2t);
    ps12_quarter(dt, iz, s1t, s2t);
    const double g1t = 1.0 - 4.0 / 3.0 * vfrac * (1.0 - vfrac);
    const double g2t = 2.0 / 3.0 * vfrac * (1.0 - vfrac);
    const double sn = (p1t - alz_prd / 3.0) * g1t + (p1t - p2t) * g2t;
    fcnctp = sn <= 0 ? sn / g1t : 0.0;
    const double se = (s1t - 2.0 / 3.0 * alz_prd) * g1t + (s1t - s2t) * g2t;
    fceltp = se <= 0 ? se / g1t : 0.0;
  }
  if (u * k / m <= 1.0 || (1.0 - u) * k / m <= 1.0) return 0.0;
  double wmin = 1.00245 * m / k;
  if (!(wmin <= 0.499999)) wmin = 0.499999;
  const double w = u < 0.5 ? std::max(u, wmin) : std::min(u, 1.0 - wmin);
  const double epos = w * k, eele = (1.0 - w) * k;
  const double pp = std::sqrt((epos / m) * (epos / m) - 1.0);
  const double pm = std::sqrt((eele / m) * (eele / m) - 1.0);
  const double bp = pp / (epos / m), bm = pm / (eele / m);
  double ratbet = 1.0;
  if (std::abs(w - u) > 5e-16) {
    if (bp < bm) {
      ratbet = std::sqrt((u * k - m) * (u * k + m)) / std::sqrt((epos - m) * (epos + m));
    } else {
      const double et = (1.0 - u) * k;
      ratbet = std::sqrt((et - m) * (et + m)) / std::sqrt((eele - m) * (eele + m));
    }
  }
  double fcelnw = 0, fcncnw = 0;
  if (atffac.fclmbz(iz) > 0) {
    const double p = std::min(pp, pm);
    const double om = p * p / (36.0 + p * p);
    fcelnw = (1.0 - om) * fceltp;
    fcncnw = p * p / (49.0 + p * p) * atffac.fclmbz(iz) + (1.0 - om) * fcnctp;
  }
  const double g1 = 1.0 - 4.0 / 3.0 * w * (1.0 - w), g2 = 2.0 / 3.0 * w * (1.0 - w);
  const double delta = m * m / (2.0 * k * w * (1.0 - w));
  const double z = iz;
  const bool nuclear = iflg == 0 || iflg == 1;
  const bool electrons = iflg != 1;
  double sum = 0;
  if (nuclear) {
    double f1, f2;
    ph12_quarter(delta, iz, f1, f2);
    sum += z * z * (g1 * (f1 - alz_prd / 3.0 - fcncnw) + g2 * (f1 - f2));
  }
  if (electrons) {
    double s1, s2;
    ps12_quarter(delta, iz, s1, s2);
    sum += z * (g1 * (s1 - 2.0 / 3.0 * alz_prd - fcelnw) + g2 * (s1 - s2));
  }
  double d = kFourAlphaRe2 * ratbet * 1e27 * sum;
  if (!nuclear) return d;
  if (!(d >= 0)) d = 0;
  return d + prsuex(k, u, iz);
}

double prdlmn(double ephot, double ufrac) {
  const double m = wydswt.amewyd;
  const double e1 = ufrac * ephot, e2 = ephot - e1;
  const double p1 = momentum(e1, m), p2 = momentum(e2, m);
  const double h = 0.5 * m * m;
  const double cmprm = m / 1.4142135623730952e-6;
  if (p1 > cmprm && p2 > cmprm) return ephot * h / (e1 * e2);
  if (p1 > cmprm) return e2 - p2 + h / e1;
  if (p2 > cmprm) return e1 - p1 + h / e2;
  return ephot - p1 - p2;
}

double paitsq(double gammth, double opbeta, double ombeta, double rndmin, double rndmax,
              double tmsthe) {
  const double r = tmsthe / gammth;
  const double themax = r > 1.0 ? 1e30 : r * r;
  for (long n = 0; n < kMaxTrials; ++n) {
    const double x = rndmin + flrndm() * (rndmax - rndmin);
    if (x <= 0) continue;
    const double t = (1.0 - x) * ombeta / (x * opbeta);
    if (t <= themax) return t;
  }
  flabrt("PAITSQ", "ANGLE NOT SAMPLED");
}

double esspai(double ep, double ak0) {
  const int mm = cmpwyd.mdpmf;
  const double v = ep / ak0;
  double e = wydmat.e0lpm(mm) / (64.0 * ak0 * v * (1.0 - v));
  double xi = 1.0;
  for (int pass = 1;; ++pass) {
    const double essold = e, xiold = xi;
    if (pass >= 6)
      rt::write_l(iounit::lunerr, " ESSPAI:IC0,EP,AK0,ESSE,ESSOLD", pass, static_cast<float>(ep),
                  static_cast<float>(ak0), static_cast<float>(e), static_cast<float>(essold));
    xi = xslpms(e);
    e = e * xiold / xi;
    if (std::abs(e - essold) <= 0.002 * essold) break;
    if (pass >= kMaxEsspaiPasses) flabrt("ESSPAI", "MIGDAL VARIABLE DOES NOT CONVERGE");
  }
  return std::sqrt(e);
}

double fcmigp(double ep, double ak0) {
  if (!cmpwyd.lmigdp) return 1.0;
  const double v = ep / ak0;
  if (!(v > 0)) return 0.0;
  const double s = esspai(ep, ak0);
  const double phi = philpm(s), psi = psilpm(s), xi = xsilpm(s);
  const double d = (4.0 - 6.0 * wydmat.zinvrt(cmpwyd.mdpmf)) * v * (1.0 - v);
  return std::min(1.0, xi * (3.0 * psi - phi * d) / (3.0 - d));
}

void pair(int mmat, int iprflg, bool& lrejec) {
  Wydstk& w = wydstk;
  const Wydcmp& c = wydcmp;
  const double m = wydswt.amewyd;
  const int np = w.npwyd;
  const double k = w.etwyd(np);
  const double pprim = w.pmwyd(np);
  const double ux = w.uwyd(np), uy = w.vwyd(np), uz = w.wwyd(np);
  const double pprix = ux * pprim, ppriy = uy * pprim, ppriz = uz * pprim;
  resnuc.ichbln = 0;
  const int jprflg = iprflg;
  lrejec = false;

  // Flat majorant per component, cumulated.
  double u0, xsextr;
  if (k < 0.06 * wydswt.gv2wyd) {
    u0 = 0.5;
    xsextr = 1.3 + (jprflg < 2 ? 1.4 * m / k : 0.0);
  } else {
    u0 = 0.1;
    xsextr = 1.2;
  }
  const int nc = c.iclwyd(mmat);
  std::array<double, 81> xspcum; // entries 0..nc are set and read
  xspcum[0] = 0;
  for (int je = 1; je <= nc; ++je) {
    const int ie = c.ic0wyd(mmat) + je;
    const int iz = rt::nint(c.zetwyd(ie));
    xspcum[static_cast<std::size_t>(je)] =
        xspcum[static_cast<std::size_t>(je - 1)] +
        prdsdu(k, u0, 0.0, iz, true, jprflg) * c.aocmbe(ie) * xsextr;
  }
  const double ufrcmn = 1.000000000000001 * m / k, ufrcmx = 1.0 - ufrcmn;
  double rndcho = flrndm(), frejec = 0, u = 0.5;
  int icslct = 0;
  for (long n = 0;; ++n) {
    if (n > kMaxTrials) flabrt("PAIR", "ENERGY SHARING NOT SAMPLED");
    rndcho = (rndcho - frejec) / (1.0 - frejec) * xspcum[static_cast<std::size_t>(nc)];
    int je = 0;
    for (int j = 1; j <= nc; ++j) {
      if (rndcho < xspcum[static_cast<std::size_t>(j)]) {
        je = j;
        break;
      }
    }
    if (je == 0) flabrt("PAIR", "1500:???");
    icslct = c.ic0wyd(mmat) + je;
    const int iz = rt::nint(c.zetwyd(icslct));
    const double lo = xspcum[static_cast<std::size_t>(je - 1)];
    const double width = xspcum[static_cast<std::size_t>(je)] - lo;
    rndcho = (rndcho - lo) / width;
    u = ufrcmn + (ufrcmx - ufrcmn) * rndcho;
    frejec = prdsdu(k, u, 0.0, iz, true, jprflg) * c.aocmbe(icslct) / width;
    rndcho = flrndm();
    if (rndcho < frejec) break;
  }
  const double etpos = u * k;
  if (etpos < m) flabrt("PAIR", "ETPOS < AMEWYD");
  const double etele = k - etpos;
  if (etele < m) flabrt("PAIR", "ETELE < AMEWYD");
  double ethgh, etlow;
  int iqold;
  if (etpos > etele) {
    ethgh = etpos;
    etlow = etele;
    iqold = 1;
  } else {
    ethgh = etele;
    etlow = etpos;
    iqold = -1;
  }

  // Landau-Pomeranchuk-Migdal suppression: the whole interaction may be rejected.
  if (cmpwyd.lmigdp) {
    const double esse = wydmat.e0lpm(mmat) / (64.0 * k * u * (1.0 - u));
    if (esse < 4.0) {
      cmpwyd.mdpmf = mmat;
      const double f = fcmigp(etpos, k);
      lrejec = flrndm() >= f;
      if (lrejec) return;
    }
  }

  w.etwyd(np) = ethgh;
  w.pmwyd(np) = momentum(ethgh, m);
  ++w.llowyd(np);
  if (np > 99) {
    rt::write_l(iounit::lunout, " WYD stack too small! Stop in Pair");
    rt::stop_error(" WYD stack too small! Stop in Pair");
  }
  const int npnew = np + 1;
  w.etwyd(npnew) = etlow;
  w.pmwyd(npnew) = momentum(etlow, m);
  for (int j : {np, npnew}) {
    w.upol(j) = -2;
    w.vpol(j) = w.wpol(j) = 0;
  }

  // The first-sampled lepton (index 0) and the other one (index 1).
  double xi = flrndm();
  const bool np_first = xi < 0.5;
  const double rndthe = np_first ? 2.0 * xi : 2.0 * (xi - 0.5);
  const int slot1 = np_first ? np : npnew, slot2 = np_first ? npnew : np;
  const double e1 = w.etwyd(slot1), e2 = w.etwyd(slot2);
  const double p1 = w.pmwyd(slot1), p2 = w.pmwyd(slot2);
  const double b1 = p1 / e1, b2 = p2 / e2, g1 = e1 / m, g2 = e2 / m;
  const double opb1 = 1.0 + b1, omb1 = one_minus_beta(b1, g1);
  const double opb2 = 1.0 + b2, omb2 = one_minus_beta(b2, g2);

  const double t1 = paitsq(g1, opb1, omb1, 1e-30, 1.0, 50.0);
  const double c1 = 2.0 * t1 / (1.0 + t1);
  const double ct1 = (1.0 - t1) / (1.0 + t1), st1 = 2.0 * std::sqrt(t1) / (1.0 + t1);

  // Window of the recoil momentum q given the first lepton.
  const double qqmnm = prdlmn(k, e1 / k);
  const double cmprm = m / 1.4142135623730952e-6;
  double o, qqmax;
  if (p1 > cmprm) {
    const double hl = m * m / (2.0 * e1);
    const double e12 = hl + e2;
    const double chk = p1 * k * c1 / (e12 * e12);
    o = chk < 1.4142135623730952e-6 ? e12 * chk * (1.0 - 0.5 * chk) + qqmnm
                                    : (std::sqrt(1.0 + 2.0 * chk) - 1.0) * e12 + qqmnm;
    qqmax = o + 2.0 * p2;
  } else if (p2 > cmprm) {
    o = std::sqrt(p1 * p1 + k * k - 2.0 * k * p1 * ct1) - k + p1 + qqmnm;
    qqmax = o + 2.0 * p2;
  } else {
    const double a = std::sqrt(p1 * p1 + k * k - 2.0 * k * p1 * ct1);
    qqmax = a + p2;
    o = a - p2;
  }
  const double qqhhh = m * m * k / (2.0 * e1 * e2);
  const double qqmin = std::isnan(o) ? qqhhh : std::max(o, qqhhh);

  // Recoil momentum from F(q) / (q (1 + q^2/m^2)) between qqmin and qqmax.
  double q;
  if (qqmax <= qqmin) {
    q = qqmax;
  } else {
    const double z = c.zetwyd(icslct);
    const int iz = rt::nint(z);
    auto screen = [&](double qq) {
      const double a = atffac.aagelz(iz) * qq * qq, b = atffac.apginz(iz) * qq * qq;
      const double fa = jprflg == 2 ? 0.0 : (a / (1.0 + a)) * (a / (1.0 + a));
      const double fb = jprflg == 1 ? 0.0 : b / (1.0 + b);
      return z * (fa * z + fb * fb * atffac.xsielz(iz));
    };
    const double frej0 = (1.0 + (qqmin / m) * (qqmin / m)) / screen(qqmax);
    double r = rndthe;
    for (long n = 0;; ++n) {
      if (n > kMaxTrials) flabrt("PAIR", "RECOIL NOT SAMPLED");
      q = qqmin * std::pow(qqmax / qqmin, r);
      const double freje = screen(q) * frej0 / (1.0 + (q / m) * (q / m));
      const double rndqqr = flrndm();
      if (rndqqr <= freje) break;
      r = (rndqqr - freje) / (1.0 - freje);
    }
  }

  // Range of tan^2(theta2/2) for which some azimuth gives the recoil q.
  const double ul = k - p1 * ct1;
  const double tt = (p1 * st1) * (p1 * st1);
  double alc = (q + (ul + p2)) * (ul + p2 - q) + tt;
  const double sigma = std::signbit(alc) ? -1.0 : 1.0;
  double cuc = 2.0 * p1 * p2 * st1 * sigma;
  alc *= sigma;
  const double clc = sigma * ((q + (ul - p2)) * (ul - p2 - q) + tt);
  double delt1 = cuc * cuc - clc * alc;
  const double delt0 = -clc * alc;
  if (delt1 < 0) {
    if (delt1 < -2.0000000000000003e-14)
      rt::write_l(iounit::lunerr, " **** Pair: Delt1 < 0", delt1, " ****");
    delt1 = 0;
  } else {
    delt1 = std::sqrt(delt1);
  }
  cuc = std::abs(cuc);
  const double ttp1 = delt0 > 0 ? (delt1 - cuc) / alc : (cuc - delt1) / alc;
  const double ttm1 = (delt1 + cuc) / alc;
  const double tsqmax = ttm1 * ttm1, tsqmin = ttp1 * ttp1;
  const double rndmin = omb2 / (tsqmax * opb2 + omb2);
  const double rndmax = omb2 / (tsqmin * opb2 + omb2);
  const double t2 = paitsq(g2, opb2, omb2, rndmin, rndmax, 1e30);
  const double c2 = 2.0 * t2 / (1.0 + t2);
  const double ct2 = (1.0 - t2) / (1.0 + t2), st2 = 2.0 * std::sqrt(t2) / (1.0 + t2);

  // Relative azimuth of the two leptons.
  const double d = 2.0 * p1 * p2 * st1 * st2;
  double cdp;
  if (d < 1e-30) {
    cdp = 2.0 * flrndm() - 1.0;
  } else {
    const double ttpp = c1 * p1 + qqmnm + c2 * p2;
    const double ttmm = (p1 * st1) * (p1 * st1) + (p2 * st2) * (p2 * st2);
    cdp = ((q - ttpp) * (q + ttpp) - ttmm) / d;
    if (std::abs(cdp) > 1.0) cdp = std::copysign(1.0, cdp);
  }
  double sdp = std::sqrt((1.0 - cdp) * (1.0 + cdp));
  if (flrndm() < 0.5) sdp = -sdp;

  // Azimuth of the first lepton.
  double r1, r2, rr;
  for (long n = 0;; ++n) {
    if (n > kMaxTrials) flabrt("PAIR", "AZIMUTH NOT SAMPLED");
    r1 = 2.0 * flrndm() - 1.0;
    r2 = 2.0 * flrndm() - 1.0;
    rr = r1 * r1 + r2 * r2;
    if (rr <= 1.0 && rr > 0.0) break;
  }
  double cp1 = (r1 * r1 - r2 * r2) / rr;
  const double sp1 = 2.0 * r1 * r2 / rr;
  if (ux * ux + uy * uy >= 2.5e-31 && uz < 0) {
    cp1 = -cp1;
    sdp = -sdp;
  }
  const double sp2 = sp1 * cdp + sdp * cp1;
  const double cp2 = cdp * cp1 - sdp * sp1;

  w.npwyd = npnew;
  w.cmpwyd(np) = w.cmpwyd(npnew) = 0;
  inherit_place(w, np, npnew);
  w.llowyd(npnew) = w.llowyd(np);
  lepton_direction(ct1, st1, cp1, sp1, ux, uy, uz, w.uwyd(slot1), w.vwyd(slot1), w.wwyd(slot1));
  lepton_direction(ct2, st2, cp2, sp2, ux, uy, uz, w.uwyd(slot2), w.vwyd(slot2), w.wwyd(slot2));
  w.ichwyd(np) = iqold;
  w.ichwyd(npnew) = -iqold;
  resnuc.pxres = pprix - w.uwyd(np) * w.pmwyd(np) - w.uwyd(npnew) * w.pmwyd(npnew);
  resnuc.pyres = ppriy - w.vwyd(np) * w.pmwyd(np) - w.vwyd(npnew) * w.pmwyd(npnew);
  resnuc.pzres = ppriz - w.wwyd(np) * w.pmwyd(np) - w.wwyd(npnew) * w.pmwyd(npnew);
}

} // namespace voran
