#include "emshower/step_tables.hpp"

#include <algorithm>
#include <cmath>

#include "emshower/electron_services.hpp"
#include "emshower/shower_lookup.hpp"
#include "emshower/shower_memory.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/usplc.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kTminLow = 2.98779271355871;  // minimum-step constant with X = xcce^2/atmxe
constexpr double kTminOpt = 6.695178974395889; // the same above Ecopt
constexpr int kMaxIterations = 200;

double beta2_of(double etot) {
  const double m = wydswt.amewyd;
  return (1.0 - m / etot) * (1.0 + m / etot);
}

// Screened collision parameter of charge q.
double bc(int mediu, int q, double beta2, double etot) {
  const double r = eleinp.blccre(mediu) / beta2;
  if (mults.lmlrge(q)) return eleinp.blcce(mediu) / (r + 1.0);
  return eleinp.blcce(mediu) / (r * std::sqrt(1.0 - wydswt.amewyd / etot) + 1.0);
}

// Moliere upper step for the constant x.
double tb(int mediu, int q, double beta2, double etot, double x) {
  return beta2 * beta2 * etot * etot /
         (x * std::log(beta2 * etot * etot * bc(mediu, q, beta2, etot) / x));
}

// beta^2 at which the Moliere condition with constant a holds.
double solve_beta2(int mediu, double a) {
  const double b = eleinp.blccre(mediu);
  if (mults.lmlrge(-1))
    return (1.0 - b + std::sqrt(4.0 * a * b + (1.0 + b) * (1.0 + b))) / (2.0 * (a + 1.0));
  double g = 1.0 / (1.0 + a / (1.0 + b));
  for (int it = 0; it < kMaxIterations; ++it) {
    const double c = std::sqrt(1.0 - std::sqrt(1.0 - g)) / g;
    const double gn = 1.0 / (1.0 + a / (b * c + 1.0));
    const bool done = std::fabs(gn - g) / gn <= 1e-6;
    g = gn;
    if (done) break;
  }
  return g;
}

double table_at(long ptr, int mmat, double t) {
  return gtwydf(std::log(t), ptr, eleinp.eke1(mmat), eleinp.eke0(mmat), wydmat.mxtbek(mmat));
}

int prev_medium = 0;
double ecopt = 0, tmin_saved = 0, tmxold = 0;

// Minimum and maximum step of one charge (steps 5 and 6 of the model).
void one_charge(int mediu, int q, double e, double el, double ehelp, double de, double er,
                bool lbethe, double x, double cmin, double efbc, double s0, long ptr, double& smax,
                double& tmn) {
  const double m = wydswt.amewyd;
  const double etot = e + m;
  const double beta2 = beta2_of(etot);
  (void)el;
  if (lbethe) {
    double s = s0;
    for (int it = 1; it <= kMaxIterations; ++it) {
      const double eend = std::max(e - s * tmn, ehelp);
      const double eav = (e + eend) / 2.0 + m;
      const double b2 = beta2_of(eav);
      const double t = cmin * b2 / bc(mediu, q, b2, eav);
      const bool done = std::fabs(t - tmn) < 1e-4 * tmn && it >= 2;
      tmn = t;
      if (done) break;
      if (static_cast<int>(eleinp.eke1(mediu) * std::log(eend) + eleinp.eke0(mediu)) > 0)
        s = (table_at(ptr, mediu, eend) + s0) / 2.0;
    }
  } else {
    tmn = 1e-4 * tmxold;
  }
  const double s = (table_at(ptr, mediu, ehelp) + s0) / 2.0;
  const double tran0 = (e - ehelp) * 0.9998 / s;
  if (!lbethe) {
    smax = tran0;
    tmn = std::min({std::max(0.005 * tran0, tmn), tran0, 0.1 * tmxold});
    return;
  }
  const double tbeth = beta2 * beta2 * etot * etot / (x * std::log(beta2 * etot * etot * efbc / x));
  const double eav0 = (e + ehelp) / 2.0 + m;
  const double b20 = beta2_of(eav0);
  const double tbeth0 = tb(mediu, q, b20, eav0, x);
  const double tspr = tmxsre(mediu, etot, beta2, q), tspr0 = tmxsre(mediu, eav0, b20, q);
  const double tncsz = tmxnse(mediu, etot, beta2, q), tncsz0 = tmxnse(mediu, eav0, b20, q);
  tmn *= 1.02;
  const double tmax = std::min({tbeth, std::max(tspr, tmn), std::max(tncsz, tmn)});
  const double tmax0 = std::min({tbeth0, std::max(tspr0, tmn), std::max(tncsz0, tmn)});
  if (tmax0 >= tran0) {
    smax = tran0;
    return;
  }
  double efina = ehelp, efinb = e, efin = ehelp, tdiff = 0, tmaxn = tmax;
  for (int it = 1; it <= kMaxIterations; ++it) {
    const double enew = (efina + efinb) / 2.0;
    const double eav = (e + enew) / 2.0 + m;
    const double b2 = beta2_of(eav);
    const double tbethn = tb(mediu, q, b2, eav, x);
    const double sn = (table_at(ptr, mediu, enew) + s0) / 2.0;
    const double trann = (e - enew) / sn;
    double tsprn = tmxsre(mediu, eav, b2, q), tncszn = tmxnse(mediu, eav, b2, q);
    if (0.05 * de >= e - enew) {
      const double f = (0.05 * de - (e - enew)) * sn + trann;
      tsprn = std::max(tsprn, f);
      tncszn = std::max(tncszn, f);
    }
    tmaxn = std::min({tbethn, std::max(tsprn, tmn), std::max(tncszn, tmn)});
    tdiff = tmaxn - trann;
    const double derr =
        std::min({2e-4 * enew, (er - 1.0) * enew / 2.0,
                  std::fabs(wydthr.eepmin(mediu) - enew - m) / 2.0, 2e-4 * tmaxn * sn});
    if (derr > std::fabs(enew - efin) && 2e-4 * std::min(trann, tmaxn) > std::fabs(tdiff) && it > 2)
      break;
    if (tdiff > 0)
      efinb = enew;
    else
      efina = enew;
    efin = enew;
  }
  smax = tmaxn;
  if (std::fabs(tdiff) > 2e-4 * tmaxn)
    rt::write_l(iounit::lunout, " Failure in Tmax calculation!!!", tdiff, tmax);
}

} // namespace

double thnsze(int mediu) {
  const double m = wydswt.amewyd;
  if (mults.ae1o3e(mediu) <= 0.0) return 1e30; // no nucleus: no size limit
  const double p =
      0.197327053 * wydswt.gv2wyd * 0.273861278752583 / (0.7919595949289332 * mults.ae1o3e(mediu));
  return std::sqrt(m * m + p * p);
}

double tmxnse(int mediu, double e, double beta2, int /*iq*/) {
  if (e < wydthr.ethnsz(mediu) || !mults.lnscre(mediu)) return 1e30;
  const double bn = eleinp.blcce(mediu) / (1.0 + (eleinp.blccre(mediu) / beta2) *
                                                     std::sqrt(1.0 - std::sqrt(1.0 - beta2)));
  const double beta = std::sqrt(beta2);
  const double nu =
      0.197327053 * wydswt.gv2wyd * 0.273861278752583 / (1.12 * beta * e * mults.ae1o3e(mediu));
  if (nu >= 1.0) return 1e30;
  double b =
      2.0 * std::log(2.0 * e * beta * std::sqrt(bn) * std::asin(nu) / (2.5 * eleinp.xcce(mediu)));
  double eb = std::exp(b);
  if (b < 4.5) {
    b = 4.5;
    eb = 90.01713130052181;
  }
  return eb * beta2 / (bn * b);
}

double tmxsre(int mediu, double e, double beta2, int iq) {
  if (!mults.lsrcre(mediu)) return 1e30;
  const double az = mults.alztle(mediu), az2 = mults.alzt2e(mediu);
  const double eps = az > 0.45 ? 0.05 * az / 0.45 : 0.05;
  const double beta = std::sqrt(beta2);
  double ap, am;
  if (iq >= 1) {
    if (std::fabs(beta - az) > 1e-15) {
      const double h = beta2 - az * beta;
      const double d = az2 * beta2 + 4.0 * eps * h;
      if (d < 0) return 1e20;
      ap = (std::sqrt(d) - az * beta) / (2.0 * h);
      am = (-az * beta - std::sqrt(d)) / (2.0 * h);
    } else {
      am = eps / (az * beta);
      ap = 1e20;
    }
  } else {
    const double h = beta2 + az * beta;
    double d = az2 * beta2 - 4.0 * eps * h;
    if (d < 0) d = az2 * beta2 + 4.0 * eps * h;
    if (d < 0) return 1e20;
    ap = (az * beta + std::sqrt(d)) / (2.0 * h);
    am = (az * beta - std::sqrt(d)) / (2.0 * h);
  }
  double a = ap > 0 && ap < 1 ? ap : 1e20;
  if (am > 0 && am < 1) a = std::min(am, a);
  if (a >= 1) return 1e20;
  const int q = iq >= 1 ? 1 : -1;
  const double bn = bc(mediu, q, beta2, e);
  double b =
      2.0 * std::log(2.0 * e * beta * std::sqrt(bn) * std::asin(a) / (2.0 * eleinp.xcce(mediu)));
  double eb = std::exp(b);
  if (b < 4.5) {
    b = 4.5;
    eb = 90.01713130052181;
  }
  const double limit = eb * beta2 / (b * bn);
  const double corr = 1.0 - beta2 * a * a - iq * az * beta * a * (1.0 - a);
  if (std::fabs(std::fabs(1.0 - corr) - eps) > 1e-6 * eps)
    rt::write_l(iounit::lunout, " Tmxsre failure !!! E, Tmxsre, Themax, Corr, Iq",
                static_cast<float>(e), static_cast<float>(limit),
                static_cast<float>(2.0 * std::asin(a)), static_cast<float>(corr), iq);
  return limit;
}

void tmxmol(int mediu, double e, double el, double& sme, double& tmine, double& smp, double& tminp,
            double de, double er, bool& lbethe, bool lprint) {
  const double m = wydswt.amewyd;
  double ehelp = e - de;
  const double etot = e + m;
  const double beta2 = beta2_of(etot);
  const double efbc = bc(mediu, -1, beta2, etot);
  const double xcce2 = eleinp.xcce(mediu) * eleinp.xcce(mediu);
  if (mediu != prev_medium) {
    prev_medium = mediu;
    wydthr.ethnsz(mediu) = thnsze(mediu);
    const double ecutld = wydthr.ecutme(mediu);
    const double x1 = xcce2 / usplc.atmxe;
    double b2 = solve_beta2(mediu, eleinp.blcce(mediu) * m * m / (4.481689070338065 * x1));
    if (b2 < -1e-14 || b2 >= 1) {
      rt::write_l(iounit::lunout, " *** Beta2min for multiple scattering",
                  " out of bounds for media", mediu, ":", static_cast<float>(b2));
      wydthr.ecutme(mediu) = 0;
      tmxold = 0;
    } else {
      b2 = std::max(b2, 0.0);
      const double ec = m / std::sqrt(1.0 - b2);
      wydthr.ecutme(mediu) = ec;
      const double bn = bc(mediu, -1, b2, ec);
      const double tmax = tb(mediu, -1, b2, ec, x1);
      const double tmn = kTminLow * b2 / bn;
      if (std::fabs(tmax - tmn) / tmax > 1e-4)
        rt::write_l(iounit::lunout, " *** Error 1 in Ecutm calculation ! ***", tmax, tmn);
      const double h = 1.5 * x1 * usplc.atmxe * tmax / ((b2 * ec) * (b2 * ec));
      if (std::fabs(h - usplc.atmxe) / usplc.atmxe > 1e-4)
        rt::write_l(iounit::lunout, " *** Error 2 in Ecutm calculation ! ***", h, usplc.atmxe);
      tmxold = tmn;
    }
    wydthr.ecutme(mediu) = std::max(ecutld, wydthr.ecutme(mediu));
    const double x2 = xcce2;
    b2 = solve_beta2(mediu, eleinp.blcce(mediu) * m * m / (20.085536923187668 * x2));
    if (b2 < -1e-14 || b2 >= 1) {
      rt::write_l(iounit::lunout, " *** Beta2opt for multiple scattering",
                  " out of bounds for media", mediu, ":", static_cast<float>(b2));
      ecopt = 0;
    } else {
      b2 = std::max(b2, 0.0);
      ecopt = m / std::sqrt(1.0 - b2);
      const double bn = bc(mediu, -1, b2, ecopt);
      const double tmax = tb(mediu, -1, b2, ecopt, x2);
      tmin_saved = kTminOpt * b2 / bn;
      if (std::fabs(tmax - tmin_saved) / tmax > 1e-4)
        rt::write_l(iounit::lunout, " *** Error 1 in Ecopt calculation ! ***", tmax, tmin_saved);
      const double h = 3.0 * x2 * tmax / ((b2 * ecopt) * (b2 * ecopt));
      if (std::fabs(h - 1.0) > 1e-4)
        rt::write_l(iounit::lunout, " *** Error 2 in Ecopt calculation ! ***", h, 1.0);
    }
    ecopt = std::max(ecopt, wydthr.ecutme(mediu));
    if (lprint) rt::write_l(iounit::lunout, " Ecopt = ", static_cast<float>(ecopt));
  }
  const double ecut = wydthr.ecutme(mediu);
  const double emid = (e + ehelp) / 2.0 + m;
  double x = xcce2 / usplc.atmxe, cmin = kTminLow;
  if (etot <= ecut) {
    lbethe = false;
  } else if (ecut > emid) {
    lbethe = 2.0 * (etot - ecut) > 0.2 * de;
    if (lbethe) ehelp = 2.0 * ecut - etot - m;
  } else {
    lbethe = true;
    if (ecopt <= emid) {
      x = xcce2;
      cmin = kTminOpt;
      tmxold = tmin_saved;
    }
  }
  const double s0e = table_at(eleinp.ieddxt(mediu), mediu, e);
  const double s0p = table_at(eleinp.ipddxt(mediu), mediu, e);
  if (lbethe) tmine = tminp = beta2 * cmin / efbc;
  one_charge(mediu, -1, e, el, ehelp, de, er, lbethe, x, cmin, efbc, s0e, eleinp.ieddxt(mediu), sme,
             tmine);
  one_charge(mediu, 1, e, el, ehelp, de, er, lbethe, x, cmin, efbc, s0p, eleinp.ipddxt(mediu), smp,
             tminp);
}

void fixtmx(double& estep1, int mmat, bool lprint) {
  if (mmat > dimpar::mxxmde) {
    rt::write(iounit::lunout, "(/' MMAT=',I4,' in FIXTMX is too large')", mmat);
    return;
  }
  double estep0 = estep1;
  if (estep0 > 0.5) estep0 = 0.5;
  if (estep0 <= 0.0) estep0 = 0.2;
  wydmat.lfxtmx = true;
  const int mx = wydmat.mxtbek(mmat);
  const double e0 = eleinp.eke0(mmat), e1 = eleinp.eke1(mmat);
  const long ied = eleinp.ieddxt(mmat), ipd = eleinp.ipddxt(mmat);
  const auto se_at = [&](int k) { return blnkcm.dget(ied + k); };
  const auto sp_at = [&](int k) { return blnkcm.dget(ipd + k); };
  const auto tk = [&](int k) { return std::exp((k - e0) / e1); };
  const double m = wydswt.amewyd;

  // Look-back widths.
  for (int l = 1; l <= 2; ++l) {
    const long p = l == 1 ? ied : ipd;
    int nl = 6;
    for (int k = 2; k <= mx; ++k) {
      const double sk = blnkcm.dget(p + k);
      for (int j = k - 1; j >= std::max(1, k - nl); --j) {
        if (std::fabs(blnkcm.dget(p + j) - sk) > 0.15 * sk) {
          nl = std::min(k - j, nl);
          break;
        }
      }
    }
    eleinp.nldedx(l, mmat) = std::max(nl - 1, 2);
  }

  // First grid point.
  const double t1 = tk(1);
  const double ake = t1 + 0.01 * (wydthr.eepmin(mmat) - m);
  double ak0 = t1, de = 0, cure = 0, curp = 0;
  eleinp.ekrat(mmat) = std::exp(1.0 / e1);
  const double ekrat = eleinp.ekrat(mmat);
  bool lbethe = false;
  double sme = 0, smp = 0, tmine = 0, tminp = 0;
  if (ake <= t1) {
    de = std::min(estep0 * t1, 0.98 * t1);
    cure = 2.0 * de / (se_at(1) + table_at(ied, mmat, t1 - de));
    curp = 2.0 * de / (sp_at(1) + table_at(ipd, mmat, t1 - de));
    const double rge = cure, rgp = curp;
    if (de > 0) {
      tmxmol(mmat, t1, std::log(t1), sme, tmine, smp, tminp, de, ekrat, lbethe, lprint);
      cure = std::min(cure, lbethe ? sme : tmine);
      curp = std::min(curp, lbethe ? smp : tminp);
      if (wydmat.ltmin(mmat)) {
        cure = std::max(cure, std::min({tmine, rge, 15.0 * cure, 0.5 * cure / estep0}));
        curp = std::max(curp, std::min({tminp, rgp, 15.0 * curp, 0.5 * curp / estep0}));
      }
    }
  }
  eleinp.itxset(mmat) = maletb(mx);
  eleinp.itxspt(mmat) = maletb(mx);
  const long ite = eleinp.itxset(mmat), itp = eleinp.itxspt(mmat);
  blnkcm.dset(ite, 0.0);
  blnkcm.dset(itp, 0.0);
  int klcut = 1;
  double estart = t1, ecutml = t1 + m;
  lbethe = false;
  double maxe = 0, maxp = 0; // maximum steps recorded for the current point

  for (int i = 1; i <= mx - 1; ++i) {
    const double ep = tk(i + 1);
    const double s = se_at(i + 1), sp = sp_at(i + 1);
    double der;
    if (ep > ake) {
      const double floor = std::max(0.9 * ake, (ake + ak0) / 2.0);
      de = std::min(estep0 * ep, ep - floor);
      der = ep - floor;
    } else {
      ak0 = ep;
      de = der = std::min(estep0 * ep, (ep - t1) / 2.0);
    }
    const bool prev_bethe = lbethe;
    const auto step_and_range = [&](bool electron, double sx, double sxi, long ptr, double& step,
                                    double& range) {
      const double sn = table_at(ptr, mmat, ep - de);
      const auto path = [&](double loss) {
        return electron ? fededx(i, mmat, ep, sx, loss, 1.0) : fpdedx(i, mmat, ep, sx, loss, 1.0);
      };
      if (std::fabs(sn - sx) > 0.1 * sx || 10.0 * ake > ep)
        step = path(de);
      else
        step = 2.0 * de / (sx + sn);
      const double sr = table_at(ptr, mmat, ep - der);
      const bool integral =
          prev_bethe && 10.0 * ake < ep ? ep < 0.05 : (std::fabs(sr - sx) > 0.1 * sx || ep < 0.05);
      if (integral) {
        range = path(der);
        const double r0 = (ep - tk(i)) / sx;
        const double xm = std::min(2.0 * std::fabs(sxi - sx) / sx * r0, 0.1 * range);
        range -= std::max(1e-4 * range, xm);
      } else {
        range = 0.9999 * 2.0 * der / (sx + sr);
      }
    };
    double newe, newp, rge, rgp;
    step_and_range(true, s, se_at(i), ied, newe, rge);
    step_and_range(false, sp, sp_at(i), ipd, newp, rgp);
    tmxmol(mmat, ep, std::log(ep), sme, tmine, smp, tminp, de, ekrat, lbethe, lprint);
    double s0e = newe, s0p = newp;
    if (lbethe) {
      newe = std::min(newe, sme);
      newp = std::min(newp, smp);
      if (klcut == i && i > 1) {
        estart = ep;
        ecutml = ep + m - de / 2.0;
        cure = maxe;
        curp = maxp;
      }
    } else {
      if (klcut != i) rt::write_l(iounit::lunout, " *** FIXTMX: FAILURE", " IN ECUTM CALCULATION");
      klcut = i + 1;
      estart = ep;
      ecutml = ep + m - de / 2.0;
      newe = std::min(newe, tmine);
      newp = std::min(newp, tminp);
      if (i > 1) {
        cure = maxe;
        curp = maxp;
      }
    }
    if (wydmat.ltmin(mmat)) {
      newe = std::max(newe, std::min({tmine, rge, 15.0 * newe, 0.5 * newe / estep0}));
      newp = std::max(newp, std::min({tminp, rgp, 15.0 * newp, 0.5 * newp / estep0}));
    }
    blnkcm.dset(ite + i, cure);
    blnkcm.dset(itp + i, curp);
    cure = newe;
    curp = newp;
    if (lbethe) {
      maxe = sme;
      maxp = smp;
    } else {
      const double f = std::min(0.5 / estep0, 2.0);
      maxe = std::min(rge, f * s0e);
      maxp = std::min(rgp, f * s0p);
    }
  }
  for (long p : {ite, itp})
    blnkcm.dset(p + mx, 2.0 * blnkcm.dget(p + mx - 1) - blnkcm.dget(p + mx - 2));

  if (lprint) {
    rt::write_l(iounit::lunout, " Ecutml:", static_cast<float>(ecutml),
                "   Ecutm:", static_cast<float>(wydthr.ecutme(mmat)));
    rt::write_l(iounit::lunout, " Ethnsz:", static_cast<float>(wydthr.ethnsz(mmat)));
    rt::write_l(iounit::lunout, " Minimum starting kinetic energy:", static_cast<float>(estart));
    rt::write(iounit::lunout, "(2A)", "    Energy         Tmxs-el        Tmxs-po   ",
              "     dE/dx-el       dE/dx-po       Xr-el");
    rt::write(iounit::lunout, "(2A)", "     (MeV)           (cm)           (cm)    ",
              "     (MeV/cm)       (MeV/cm)       (rad)");
    for (int k = 1; k <= mx; ++k) {
      const double t = blnkcm.dget(ite + k);
      double xr = 0;
      if (t > 1e-30) {
        const double tm = tk(k) - t * se_at(k) / 2.0;
        const double etot = tm + m;
        const double b2 = beta2_of(etot);
        const double om = bc(mmat, -1, b2, etot) * t / b2;
        const double b = om > 0 ? std::min(std::log(om), usplc.blcmax) : 0.0;
        if (b > 1.0) {
          int n = std::min(static_cast<int>((1.0 / b) / usplc.dblci), 299);
          const double d = usplc.dblc / b - n;
          const double bu = (usplc.bucint(n + 1) * d + usplc.bucint(n) * (1.0 - d)) * b;
          const double den = b2 * etot;
          xr = std::sqrt(eleinp.xcce(mmat) * eleinp.xcce(mmat) * t * bu / (den * den));
        }
      }
      rt::write(iounit::lunout, "(6(3X,1P,G12.5))", static_cast<float>(tk(k)),
                static_cast<float>(t), static_cast<float>(blnkcm.dget(itp + k)),
                static_cast<float>(se_at(k)), static_cast<float>(sp_at(k)), static_cast<float>(xr));
    }
  }
  wydthr.ecutme(mmat) = std::max(ecutml, wydthr.ecutme(mmat));
  estep1 = estep0;
}

} // namespace voran
