// Diffractive masses and slopes: the continuum mass of a dissociated side, the momentum
// transfer drawn with the slope at the largest mass and a weight towards the mass-dependent
// slope, and vector-meson masses drawn from spectra tabulated once per run.
#include <algorithm>
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/diffraction.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocsec.hpp"
#include "records/podcms.hpp"
#include "records/podebg.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/popreg.hpp"
#include "records/posvdm.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

double wkt_dfmass(double xmin, double xmax, double pref2, double pvirt2, int imode) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  if (xmin >= xmax || xmin <= 0.3) {
    if (talk)
      rt::write(lo, "(1X,2A,3E12.4)", "WKT_DFMASS:ERROR: ", "invalid mass limits", xmin, xmax,
                pref2);
    wkt_prevnt(-1);
    return 0.135;
  }
  const double pm2 = imode < 1 ? pref2 - pvirt2 : -pvirt2;
  const double umin = xmin * xmin - pm2, umax = xmax * xmax - pm2;
  double u = 0.0;
  const int am = std::abs(imode);
  if (am == 1) {
    u = std::exp(std::log(umin) + dt_rndm(u) * std::log(umax / umin));
  } else if (am == 2) {
    const double delta = 1.0 - pomdls.parmdl(48);
    const double lo_d = std::pow(umin, delta), hi_d = std::pow(umax, delta);
    u = std::pow(lo_d + dt_rndm(u) * (hi_d - lo_d), 1.0 / delta);
  } else {
    if (talk) rt::write(lo, "(1X,A,I4)", "WKT_DFMASS:ERROR: unsupported mode", imode);
    wkt_abort();
  }
  const double xm = std::sqrt(u + pm2);
  if (talk && podebg.ideb(43) >= 15)
    rt::write(lo, "(1X,A,4E12.4)", "WKT_DFMASS:Mmin,Mmax,Mref,Mass", xmin, xmax, pref2, xm);
  return xm;
}

namespace {

// Regge slope of a diffractive system with dissociated-side masses m1, m2 (at least 1 GeV^-2).
double regge_slope(int idf1, int idf2, double m1, double m2, double s) {
  const auto& d = podcms;
  const auto& r = popreg;
  const double sm1 = m1 * m1 + d.pvirtd(1), sm2 = m2 * m2 + d.pvirtd(2);
  double sc1 = 0, sc2 = 0, sb1 = 0, sb2 = 0;
  wkt_scales(d.pmassd(1), d.pmassd(2), std::sqrt(sm1), std::sqrt(sm2), sc1, sc2, sb1, sb2);
  const double pp = d.pmassd(1) * d.pmassd(2);
  const double fac = 4.0 * pp * pp;
  const double l =
      std::log(fac * s / ((d.pmassd(1) * d.pmassd(1) + sm1) * (d.pmassd(2) * d.pmassd(2) + sm2)) +
               pomdls.parmdl(47));
  const double slope =
      (idf1 + idf2) * r.b0ppp + 2.0 * (r.b0pom(1) * sb1 + r.b0pom(2) * sb2 + r.alpomp * l);
  return std::max(slope, 1.0);
}

} // namespace

void wkt_difslp(int idf1, int idf2, int ivec1, int ivec2, double xm1, double xm2, double xmx,
                double& tt, double& slwght, int& irej) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const auto& d = podcms;
  irej = 0;
  slwght = 0.0;
  const double tmin = -pomdls.parmdl(68), tmax = -pomdls.parmdl(69);
  const double s = d.ecmd * d.ecmd;
  const double lam = wkt_xlam(s, xm1 * xm1, xm2 * xm2);
  const double pcmp2 = s > 0.0 ? lam * lam / (4.0 * s) : 0.0;
  // The triangle function is taken of an absolute value: masses beyond the c.m. energy are
  // refused here, not given a spurious momentum.
  if (!(pcmp2 > 0.0) || xm1 + xm2 >= d.ecmd) {
    irej = 1;
    tt = 0.0;
    return;
  }
  const double pcmp = std::sqrt(pcmp2);
  const double pm1 = d.pmassd(1) * d.pmassd(1);
  const double tminp = pm1 + xm1 * xm1 + 2.0 * d.pcmd * pcmp -
                       2.0 * std::sqrt((pcmp2 + xm1 * xm1) * (d.pcmd * d.pcmd + pm1));
  auto reject = [&] {
    poloop.ifail(32) += 1;
    irej = 1;
    tt = 0.0;
  };
  if (tmax > tminp) {
    if (talk && podebg.ideb(44) > 2)
      rt::write(lo, "(1X,2A,/5X,5E12.4)",
                "WKT_DIFSLP:REJECTION: ", "too large Tmin (XM1/2,TMIN,TMAX,TMINP)", xm1, xm2, tmin,
                tmax, tminp);
    reject();
    return;
  }
  const double tmina = std::min(tminp, tmin);
  double slope = 0.0, slmin = 0.0;
  if (idf1 + idf2 == 0) {
    const int sw = pomdls.iswmdl(13);
    if (sw == 1) {
      slope = (ivec1 != 0 && ivec2 != 0) ? pocsec.slovm(ivec1, ivec2) : pocsec.sloel;
      slmin = slope;
    } else if (sw == 0) {
      if (talk) rt::write(lo, "(1X,A)", "WKT_DIFSLP:ERROR: this option is not installed !");
      wkt_abort();
    } else {
      if (talk) rt::write(lo, "(1X,A,I4)", "SASDSDT:ERROR: invalid ISWMDL(13)", sw);
      wkt_abort();
    }
  } else {
    slope = regge_slope(idf1, idf2, xm1, xm2, s);
    slmin = regge_slope(idf1, idf2, idf1 == 1 ? xmx : xm1, idf2 == 1 ? xmx : xm2, s);
  }
  const double tmaxa = std::max(tmax, -25.0 / slope);
  if (tmaxa > tmina) {
    if (talk && podebg.ideb(44) > 2)
      rt::write(lo, "(1X,2A,/5X,6E12.4)",
                "WKT_DIFSLP:REJECTION: ", "too small Tmax (XM1/2,TMINA,TMAXA,SLOPE)", xm1, xm2,
                tmina, tmaxa, slope);
    reject();
    return;
  }
  const double ea = std::exp(slmin * tmaxa), eb = std::exp(slmin * tmina);
  tt = std::log(ea + dt_rndm(tt) * (eb - ea)) / slmin;
  slwght = std::exp(tt * (slope - slmin));
  if (talk && podebg.ideb(44) >= 15) {
    rt::write(lo, "(1X,A,E12.4)", "WKT_DIFSLP: sampled momentum transfer:", tt);
    rt::write(lo, "(5X,A,4I3,2E11.3)", "IDF1/2,IVEC1/2,XM1/2:", idf1, idf2, ivec1, ivec2, xm1, xm2);
    rt::write(lo, "(5X,A,5E11.3)", "Tmi,Tmx,SLMIN,SLOPE,WGHT:", tminp, -25.0 / slope, slmin, slope,
              slwght);
  }
}

void wkt_dsigdm(const double (*rma)[50], double (*xma)[50], int nstep) {
  const auto& v = posvdm;
  constexpr double thr = 0.0729; // (2 m_pi)^2 with m_pi = 0.135 GeV
  const double qres = std::sqrt(v.vmas(1) * v.vmas(1) - thr);
  const double expo = pomdls.parmdl(170);
  for (int i = 0; i < nstep; ++i) {
    const double m = rma[0][i];
    const double q = std::sqrt(std::max(0.0, m * m - thr));
    const double g = v.gamm(1) * std::pow(q / qres, 3);
    const double dm = v.vmas(1) * v.vmas(1) - m * m;
    xma[0][i] = m * g * std::pow(v.vmas(1) / m, expo) / (g * g * v.vmas(1) * v.vmas(1) + dm * dm);
    for (int k = 1; k <= 2; ++k) {
      const double mk = rma[k][i];
      const double dk = v.vmas(k + 1) * v.vmas(k + 1) - mk * mk;
      xma[k][i] = mk * v.gamm(k + 1) /
                  (dk * dk + v.gamm(k + 1) * v.gamm(k + 1) * v.vmas(k + 1) * v.vmas(k + 1));
    }
    const double m4 = rma[3][i];
    xma[3][i] = (m4 - 0.29) * (m4 - 0.29) / m4;
  }
}

namespace {

struct MassTables {
  static constexpr int nstep = 50;
  double rma[4][nstep]{};
  double xma[4][nstep]{};
  double xmc[4][nstep]{};
  double sum[4]{};
  int icall[4]{};
  bool ready = false;
};
MassTables mtab;

void print_mass_table(const char* title, const double (*y)[50]) {
  const int lo = poinou.lo;
  rt::write(lo, "(/1X,A)", title);
  rt::write(lo, "(1X,A)", "  (m,  rho,     m,  omega,      m,   phi,    m,  pi+pi-)");
  rt::write(lo, "(1X,A)", std::string(55, '-'));
  for (int i = 0; i < MassTables::nstep; ++i)
    rt::write(lo, "(1X,8E10.3)", mtab.rma[0][i], y[0][i], mtab.rma[1][i], y[1][i], mtab.rma[2][i],
              y[2][i], mtab.rma[3][i], y[3][i]);
}

} // namespace

void wkt_samass(int ifla, double& rmass) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  auto& t = mtab;
  constexpr int n = MassTables::nstep;
  if (ifla == -1) {
    const auto& v = posvdm;
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < n; ++i)
        t.rma[k][i] = v.rmin(k + 1) + i * (v.rmax(k + 1) - v.rmin(k + 1)) / (n - 1);
      t.icall[k] = 0;
    }
    wkt_dsigdm(t.rma, t.xma, n);
    if (talk && podebg.ideb(35) > 0)
      print_mass_table("table:   mass (GeV)  DSIG/DM (mub/GeV)", t.xma);
    for (int k = 0; k < 4; ++k) {
      t.xmc[k][0] = 0.0;
      for (int i = 1; i < n; ++i)
        t.xmc[k][i] = t.xmc[k][i - 1] + 0.5 * (t.xma[k][i - 1] + t.xma[k][i]);
      t.sum[k] = t.xmc[k][n - 1];
      if (!(t.sum[k] > 0.0)) {
        rt::write(lo, "(1X,A,I2)", "WKT_SAMASS:ERROR: empty mass spectrum of channel", k + 1);
        wkt_abort();
      }
      for (int i = 0; i < n; ++i) t.xmc[k][i] /= t.sum[k];
    }
    if (talk && podebg.ideb(35) > 9)
      print_mass_table("WKT_DSIGDM: normalized summed table:", t.xmc);
    t.ready = true;
    return;
  }
  if (ifla == -2) {
    if (talk) {
      rt::write(lo, "(/1X,A,/1X,A)", "WKT_SAMASS: statistics", std::string(22, '-'));
      rt::write(lo, "(1X,A,I10)", "rho:   ", t.icall[0]);
      rt::write(lo, "(1X,A,I10)", "omega: ", t.icall[1]);
      rt::write(lo, "(1X,A,I10)", "phi:   ", t.icall[2]);
      rt::write(lo, "(1X,A,I10)", "pi+pi-:", t.icall[3]);
    }
    return;
  }
  int k = -1;
  switch (ifla) {
  case 113: k = 0; break;
  case 223: k = 1; break;
  case 333: k = 2; break;
  case 92: k = 3; break;
  case 91: rmass = 0.35; return;
  default: rmass = wkt_pmass(ifla, 1); return;
  }
  if (!t.ready) {
    rt::write(lo, "(1X,A)", "WKT_SAMASS:ERROR: mass tables not initialised");
    wkt_abort();
  }
  // The last cumulative value is 1 exactly: a uniform number within 1e-10 of 1 is kept inside.
  const double xi = std::min(dt_rndm(rmass) + 1.0e-10, t.xmc[k][n - 1]);
  if (xi < t.xmc[k][0] || xi > t.xmc[k][n - 1]) {
    if (talk) {
      rt::write(lo, "(1X,A)", "WKT_SAMASS:ERROR:XI out of range");
      rt::write(lo, "(1X,A,I10,I6,3E12.4)", "EVENT,IFLA,XI,XImin,XImax", podebg.kevent, ifla, xi,
                t.xmc[k][0], t.xmc[k][n - 1]);
    }
    wkt_abort();
  }
  int kmin = 0, kmax = n - 1;
  while (kmax - kmin != 1) {
    const int kk = (kmin + kmax) / 2;
    if (t.xmc[k][kk] < xi)
      kmin = kk;
    else
      kmax = kk;
  }
  rmass = t.rma[k][kmin] + (xi - t.xmc[k][kmin]) * (t.rma[k][kmax] - t.rma[k][kmin]) /
                               (t.xmc[k][kmax] - t.xmc[k][kmin]);
  t.icall[k] += 1;
  if (talk && podebg.ideb(35) > 24)
    rt::write(lo, "(1X,A,3E12.4)", "WKT_SAMASS: MLEFT,MRIGHT,RMASS", t.rma[k][kmin], t.rma[k][kmax],
              rmass);
  if (talk && podebg.ideb(35) > 19)
    rt::write(lo, "(1X,A,I6,E12.4)", "WKT_SAMASS: IFLA,MASS", ifla, rmass);
}

} // namespace voran
