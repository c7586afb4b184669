#include "emshower/bremsstrahlung.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "emshower/electron_services.hpp"
#include "numerics/exponential_tails.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/quadrature.hpp"
#include "records/blnkcm.hpp"
#include "records/breang.hpp"
#include "records/brmrsl.hpp"
#include "records/eleinp.hpp"
#include "records/expexp.hpp"
#include "records/iounit.hpp"
#include "records/rslbrm.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxEssbrmPasses = 100;
constexpr double kUnset = -1.23456e30;

// Interpolation in a table of fewer than four points, where the cubic and exponential rules do
// not apply: linear between the neighbours, the end values outside.
double few_points(double xx, const double* xi, const double* tab, int np) {
  if (np <= 1 || xx <= xi[0]) return tab[0];
  if (xx >= xi[np - 1]) return tab[np - 1];
  int k = 1;
  while (xx > xi[k]) ++k;
  return tab[k - 1] + (tab[k] - tab[k - 1]) * (xx - xi[k - 1]) / (xi[k] - xi[k - 1]);
}

double interp_finter(double xx, const double* xi, const double* tab, int np, int& mode) {
  if (np < 4) return few_points(xx, xi, tab, np);
  double v = 0;
  finter(xx, v, xi, tab, np, mode);
  return v;
}

// The rising-slope test of three consecutive points (values f, abscissae a): the curvature of f
// is not that of a straight line through the abscissae.
bool bends(double f0, double f1, double f2, double a0, double a1, double a2) {
  if (f1 == f0) return false;
  const double f = (f2 - f0) / (f1 - f0);
  const double x = (a2 - a0) / (a1 - a0);
  return f > 1.001 && std::fabs(f / x - 1.0) > 0.001;
}

double last_warned_e = -1;

} // namespace

// ---------------------------------------------------------------- suppression

double philpm(double s) {
  if (s <= 0.01) return 6.0 * s * (1.0 - kPi * s);
  if (s < 2.0)
    return 1.0 - std::exp(-6.0 * s * (1.0 + (3.0 - kPi) * s) +
                          s * s * s / (0.623 + 0.796 * s + 0.658 * s * s));
  return 1.0;
}

double psilpm(double s) {
  if (s <= 0.01) return 4.0 * s;
  if (s < 2.0)
    return 1.0 - std::exp(-4.0 * s - 8.0 * s * s /
                                         (1.0 + 3.936 * s + 4.97 * s * s - 0.05 * s * s * s +
                                          7.5 * s * s * s * s));
  return 1.0;
}

double xsilpm(double s) {
  const int m = cmpwyd.mdpmf;
  if (s >= 1.0) return 1.0;
  if (s <= wydmat.es1lpm(m)) return 2.0;
  const double y = 2.0 * std::log(s) / wydmat.as1lpm(m) - 1.0;
  return 1.5 - 0.25 * y * (y * y * (y * y - 1.0) - 2.0);
}

double essbrm(double e, double ak, double& gamma) {
  const int m = cmpwyd.mdpmf;
  const double u = ak / e;
  double x = (wydmat.e0lpm(m) / e) * (u / (1.0 - u)) / 64.0;
  gamma = 1.0;
  if (cmpwyd.lmigd1) {
    if (ak > 0.0) {
      const double r = e * breang.accrit(m) / ak;
      gamma = 1.0 + r * r;
      x *= gamma * gamma;
    } else {
      x = 10000.0;
      gamma = 1e30;
    }
  }
  // Fixed point of s^2 = s0^2 / xi(s^2).
  double xi = 1.0;
  for (int pass = 1;; ++pass) {
    const double xold = x;
    const double xiold = xi;
    if (pass >= 6)
      rt::write_l(iounit::lunerr, " ESSBRM:IC0,E0,AK,ESSE,ESSOLD", pass, static_cast<float>(e),
                  static_cast<float>(ak), static_cast<float>(x), static_cast<float>(xold));
    xi = xslpms(x);
    x = x * xiold / xi;
    if (std::fabs(x - xold) <= 0.001 * xold) break;
    if (pass >= kMaxEssbrmPasses) flabrt("ESSBRM", "MIGDAL VARIABLE DOES NOT CONVERGE");
  }
  return std::sqrt(x);
}

double fcmig1(double e, double ak) {
  if (!cmpwyd.lmigd1 || cmpwyd.lmigd2) return 1.0;
  if (ak <= 0.0) return 0.0;
  const double r = e * breang.accrit(cmpwyd.mdpmf) / ak;
  return 1.0 / (1.0 + r * r);
}

double fcmig2(double e, double ak) {
  if (!cmpwyd.lmigd2) return 1.0;
  const double y = ak / e;
  if (y <= 0.0) return cmpwyd.lmigd1 ? 0.0 : 1.0;
  double gamma = 1;
  const double s = essbrm(e, ak, gamma);
  const double phi = philpm(s), psi = psilpm(s), xi = xsilpm(s);
  const double z = wydmat.zinvrt(cmpwyd.mdpmf);
  const double yg = y / gamma;
  const double f = xi *
                   (yg * yg * (3.0 * psi - (3.0 * z + 2.0) * phi) +
                    ((3.0 * z + 2.0) / gamma) * (1.0 + (1.0 - y) * (1.0 - y)) * phi) /
                   (3.0 * y * y + 4.0 * (1.0 - y) + 6.0 * z * (1.0 - y));
  return f < 1.0 ? f : 1.0;
}

// ---------------------------------------------------------------- differential cross section

namespace {

// Set-up of the kappa table at total energy e (shared body of bremdt and brmsdt).
void brem_setup(double e) {
  auto& b = brmloc;
  auto& r = rslbrm;
  const double m = wydswt.amewyd;
  expexp.lexnp = false;
  expexp.lxnpm1 = false;
  b.npexp = -1;
  b.iktl0 = 1;
  b.iktll = 0;
  lbremz.e = e;
  lbremz.sigeps = 1e-10 * m / e;
  const double sigeps = lbremz.sigeps;
  const int l = cmpwyd.lposit ? 2 : 1;
  const double beta2 = (1.0 - m / e) * (1.0 + m / e);
  const double t = e - m;
  const double x = (std::log(t) - r.almrb0) / r.amrbrt;
  const int n = static_cast<int>(x);
  int ll, jlo, jhi;
  double w;
  if (n > 138) {
    ll = 139;
    w = x - 138;
    jlo = 136;
    jhi = 140;
  } else {
    ll = n + 1;
    w = x - n;
    jlo = std::max(n - 2, 1);
    jhi = std::min(n + 6, 140);
  }
  if (ll < 1) flabrt("BREMDT", "ENERGY BELOW THE BREMSSTRAHLUNG TABLES");
  const double mlnt = -std::log(t);
  for (int i = 1; i <= dimpar::nktl; ++i) {
    if (r.chiusu(i, ll + 1, l) <= sigeps) {
      b.chlpml(i) = 0;
      continue;
    }
    double v;
    if (r.chiusu(i, ll, l) > sigeps) {
      std::array<double, 10> f{}, a{};
      int p = 0;
      for (int j = jhi; j >= jlo && p < 10; --j) {
        if (r.chiusu(i, j, l) > sigeps) {
          f[static_cast<std::size_t>(p)] = std::log(r.chiusu(i, j, l));
          a[static_cast<std::size_t>(p)] = -(r.almrb0 + (j - 1) * r.amrbrt);
          ++p;
        }
      }
      b.i00 = p;
      int mode = -1;
      if (p > 5 && bends(f[p - 3], f[p - 2], f[p - 1], a[p - 3], a[p - 2], a[p - 1])) mode = 1;
      expexp.lexnp = false;
      expexp.lxnpm1 = false;
      v = std::exp(interp_finter(mlnt, a.data(), f.data(), p, mode)) / beta2;
    } else {
      v = r.chiusu(i, ll + 1, l) * w / beta2;
    }
    if (v <= sigeps || i > b.iktl0) {
      b.chlpml(i) = 0;
      continue;
    }
    b.chlpml(i) = v;
    if (i == 1 || i == dimpar::nktl) {
      b.iktl0 = i + 1;
      continue;
    }
    const double prev = b.chlpml(i - 1);
    const double prev2 = b.chlpml(std::max(i - 2, 1));
    const double ratio = v / prev;
    if (ratio < 1e-4) {
      b.chlpml(i) = 0;
      b.iktl0 = i;
      if (i > 2 && 0.8 * prev2 > prev) b.iktll = i - 1;
    } else if (i == 2) {
      if (ratio < 0.05) b.iktll = 1;
      b.iktl0 = 3;
    } else if (v < 0.001 * prev || v < 1e-5 * prev2 ||
               (i >= 11 && (v < 0.005 * prev || v < 1e-4 * prev2))) {
      b.chlpml(i) = 0;
      b.iktl0 = i;
    } else {
      b.iktl0 = i + 1;
      if (ratio < 0.05 || (v / prev2 < 0.08 && prev2 > 1.5 * prev)) b.iktll = i - 1;
    }
  }
  int npts;
  if (b.iktl0 > dimpar::nktl) {
    b.iktl0 = 0;
    npts = dimpar::nktl;
  } else {
    npts = b.iktl0 < 1 ? dimpar::nktl : b.iktl0;
  }
  if (b.iktll > 0) {
    double c = b.chlpml(1);
    const int n0 = npts;
    for (int j = 2; j <= n0; ++j) {
      c = std::max(c, b.chlpml(j));
      if ((b.chlpml(j) > b.chlpml(j - 1) && b.chlpml(j - 1) < 1e-6 * c) ||
          (j > 6 && b.chlpml(j) < 1e-6 * c)) {
        b.chlpml(j) = 0;
        --b.iktl0;
        --npts;
      }
    }
  } else if (npts > 5) {
    const int p = npts;
    const auto& k = r.bktild;
    if (bends(b.chlpml(p - 2), b.chlpml(p - 1), b.chlpml(p), k(p - 2), k(p - 1), k(p)))
      b.npexp =
          bends(b.chlpml(p - 3), b.chlpml(p - 2), b.chlpml(p - 1), k(p - 3), k(p - 2), k(p - 1))
              ? 2
              : 1;
  }
  // The kappa interpolation keeps its tail fits from here on.
  expexp.lexnp = false;
  expexp.lxnpm1 = false;
}

// chi/beta^2 interpolated at kappa, or a negative value when kappa lies beyond the table's tail
// cut; kappa above 1 by more than 1e-10 gives the diagnostic and -1.
bool kappa_value(double ak, double& c, double& akt, bool warn) {
  const auto& b = brmloc;
  const auto& r = rslbrm;
  const double e = lbremz.e;
  akt = ak / (e - wydswt.amewyd);
  bool tail = true;
  if (akt > 1.0) {
    if (akt - 1.0 >= 1e-10) {
      if (warn) rt::write_l(iounit::lunout, " AKTLDE,AK,E", akt, ak, e);
      return false;
    }
    akt = 1.0;
    tail = false;
  }
  if (tail && b.iktl0 >= 1 && akt >= 0.999999999999999 * r.bktild(b.iktl0)) return false;
  const int np = b.iktl0 < 1 ? dimpar::nktl : b.iktl0;
  const double* xi = &r.bktild(1);
  const double* tab = &b.chlpml(1);
  if (b.iktll > 0) {
    if (np < 4) {
      c = few_points(akt, xi, tab, np);
    } else {
      u4intp(akt, c, xi, tab, np);
    }
  } else {
    c = interp_finter(akt, xi, tab, np, brmloc.npexp);
  }
  return true;
}

} // namespace

double bremdt(double e, double ak) {
  brem_setup(e);
  return bremft(ak);
}

double brmsdt(double e, double ak) {
  brem_setup(e);
  return brmsft(ak);
}

double bremft(double ak) {
  double c = 0, akt = 0;
  if (!kappa_value(ak, c, akt, true)) return 0.0;
  const double e = lbremz.e;
  const double s = fcmig1(e, ak) * fcmig2(e, ak);
  if (ak <= 0.0) return s * c > 0.0 ? 1e30 : 0.0;
  const double v = s * c / ak;
  if (v >= lbremz.sigeps) return v;
  if (v < 0.0) {
    rt::write_l(iounit::lunout, " BREMFT, E, AK, AKTLDE, FMIG12", v, e, ak, akt, s);
    if (e != last_warned_e) {
      rt::write_l(iounit::lunout, "    CHLPML", brmloc.chlpml);
      last_warned_e = e;
    }
  }
  return 0.0;
}

double brmsft(double ak) {
  double c = 0, akt = 0;
  if (!kappa_value(ak, c, akt, true)) return 0.0;
  const double e = lbremz.e;
  const double v = fcmig1(e, ak) * fcmig2(e, ak) * c;
  return v > 0.0 ? v : 0.0;
}

double brmnrm(double e, double ak0, double ak1, int n) {
  if (ak0 >= ak1) return 0.0;
  bremdt(e, ak1);
  return flgaus([](double& k) { return bremft(k); }, ak0, ak1, 1e-6, 2, n);
}

double bremrm(double e, double ak0, double ak1) { return brmnrm(e, ak0, ak1, 0); }

double brmsrm(double e, double ak0, double ak1) { return brmnrm(e, ak0, ak1, 1); }

double bremsg(int iq, double e) {
  cmpwyd.lposit = iq > 0;
  const int m = cmpwyd.mdpmf;
  const double me = wydswt.amewyd;
  if (e <= wydthr.ephmin(m) + me) return 0.0;
  return bremrm(e, wydthr.ephmin(m), e - me) / wydmat.rlcwyd(m);
}

double brmksg(int iq, double e) {
  cmpwyd.lposit = iq > 0;
  const int m = cmpwyd.mdpmf;
  const double me = wydswt.amewyd;
  const double ak1 = e <= wydthr.ephmin(m) + me ? e - me : wydthr.ephmin(m);
  if (e < me + 9.5e-8 * wydswt.gv2wyd) return 0.0;
  return brmsrm(e, 0.0, ak1);
}

double brdedx(int iq, double e) { return brmksg(iq, e) / wydmat.rlcwyd(cmpwyd.mdpmf); }

// ---------------------------------------------------------------- bin exponent

double fetabr(double eta) {
  auto& h = etaloc;
  h.rhoeta = std::exp(eta * h.alrho);
  const double edges = h.rhohlp * h.prob1 / h.rhoeta + h.prob;
  if (std::fabs(eta) >= 1e-4) return (h.rhoeta - 1.0) * h.aktlde * edges / eta - h.rprob2;
  return h.aktlde * h.alrho * (1.0 + 0.5 * eta * h.alrho + eta * eta * h.alrhsq / 6.0) * edges -
         h.rprob2;
}

void etacal(double t, int ip, int ip1, double sig, double sig1, double sigtot, double& sigbin,
            double& eta) {
  auto& h = etaloc;
  const auto fail = [&](int pass) {
    rt::write_l(iounit::lunout, " ** ETACAL: SIGTOT,SIGPAR,I9000,IP,IPP1",
                static_cast<float>(sigtot), static_cast<float>(sigbin), pass, ip, ip1);
    eta = -10;
    sigbin = 0;
  };
  for (int pass = 1;; ++pass) {
    if (sigtot <= 1e-16 || sigbin < 1e-30 * sigtot) return fail(pass);
    h.rhohlp = wydbrm.aktild(ip1) / wydbrm.aktild(ip);
    h.alrho = std::log(h.rhohlp);
    h.alrhsq = h.alrho * h.alrho;
    h.aktlde = wydbrm.aktild(ip);
    h.prob = t * sig / sigtot;
    h.prob1 = t * sig1 / sigtot;
    h.rprob2 = 2.0 * sigbin / sigtot;
    const double tol = 1e-6 * h.rprob2;
    double ebest = 0, fbest = fetabr(0.0);
    const double f0 = fbest;
    if (std::fabs(f0) < tol) {
      eta = 0;
      sigbin += 0.5 * f0 * sigtot;
      return;
    }
    const auto consider = [&](double x, double fx) {
      if (std::fabs(fx) < std::fabs(fbest)) {
        ebest = x;
        fbest = fx;
      }
    };
    // Expanding search for a sign change on both sides of 0.
    double ea = 0, fa = f0, eb = 0, fb = 0;
    bool bracket = false;
    for (int r = 1; r <= 3 && !bracket; ++r) {
      const double a = std::pow(1.5, 1.0 / r);
      const double emax = 60.0 / r;
      double e0 = r == 1 ? 1.0 / 15.0 : 0.1 / a;
      const double capp = r == 1 ? 90.0 : a * emax, capm = -capp;
      double pp = 0, fpp = f0, pm = 0, fpm = f0;
      while (e0 <= emax && !bracket) {
        e0 *= a;
        const double xp = std::min(e0, capp);
        const double fxp = fetabr(xp);
        consider(xp, fxp);
        if ((fxp > 0) != (fpp > 0)) {
          ea = pp, fa = fpp, eb = xp, fb = fxp, bracket = true;
          break;
        }
        pp = xp, fpp = fxp;
        const double xm = std::max(-e0, capm);
        const double fxm = fetabr(xm);
        consider(xm, fxm);
        if ((fxm > 0) != (fpm > 0)) {
          ea = pm, fa = fpm, eb = xm, fb = fxm, bracket = true;
          break;
        }
        pm = xm, fpm = fxm;
      }
    }
    if (bracket) {
      // Regula falsi with the Illinois weighting, at most 50 steps.
      double x = eb, fx = fb;
      int side = 0;
      for (int it = 0; it < 50; ++it) {
        x = ea - (eb - ea) * fa / (fb - fa);
        fx = fetabr(x);
        if (std::fabs(fx) < tol) break;
        if ((fx > 0) == (fa > 0)) {
          ea = x, fa = fx;
          if (side == -1) fb *= 0.5;
          side = -1;
        } else {
          eb = x, fb = fx;
          if (side == 1) fa *= 0.5;
          side = 1;
        }
      }
      eta = x;
      sigbin += 0.5 * fx * sigtot;
      return;
    }
    if (pass <= 2 && (std::fabs(fbest) < 0.01 * h.rprob2 || std::fabs(fbest) < 0.005)) {
      sigbin += 0.55 * fbest * sigtot;
      continue;
    }
    if (std::fabs(fbest) < tol || std::fabs(fbest / h.rprob2) < 0.1) {
      eta = ebest;
      sigbin += 0.5 * fbest * sigtot;
      return;
    }
    // One secant step on the interval from 0 to the best point.
    const double e1 = ebest == 0.0 ? 0.1 : ebest;
    const double fe1 = fetabr(e1);
    if (fe1 == f0) return fail(pass);
    eta = e1 - fe1 * e1 / (fe1 - f0);
    const double fx = fetabr(eta);
    sigbin += 0.5 * fx * sigtot;
    return;
  }
}

// ---------------------------------------------------------------- sampling tables

void brmset() {
  const int m = cmpwyd.mdpmf;
  auto& r = rslbrm;
  wydbrm.lnwbrm(m) = true;
  const double c = 6.0221367e23 * wydmat.rlcwyd(m) * wydmat.rhowyd(m) * 1e-27 / wydmat.amswyd(m);
  const double me = wydswt.amewyd;
  int nabove = 0;
  for (int i = 1; i <= Rslbrm::nebin; ++i) {
    const double ti = r.emrb0 * std::pow(r.emrbrt, i - 1);
    const double ei = ti + me;
    if (ei > 3.3 * wydthr.eepmax(m) && ++nabove == 6) break;
    for (int k = 1; k <= dimpar::nktl; ++k) {
      const double kp = r.bktild(k) * ti;
      const double f = fcmig1(ei, kp) * fcmig2(ei, kp);
      for (int l = 1; l <= 2; ++l) {
        double s = 0;
        for (int j = wydcmp.ic0wyd(m) + 1; j <= wydcmp.ic0wyd(m) + wydcmp.iclwyd(m); ++j) {
          const int iz = std::clamp(static_cast<int>(std::lround(wydcmp.zetwyd(j))), 1, 100);
          s += static_cast<double>(iz) * iz * wydcmp.pzwyd(j) * r.chitab(k, i, l, iz);
        }
        r.chiusu(k, i, l) = s * c;
        r.chilpm(k, i, l) = s * f * c;
      }
    }
  }
  brmfin();
}

void brmfin() {
  const int m = cmpwyd.mdpmf;
  auto& w = wydbrm;
  auto& a = brmrsl;
  const double me = wydswt.amewyd;
  a.ibrmls = 0;
  for (int i = 0; i <= 161; ++i) w.indsum(i) = i * (i + 1) / 2;
  for (int j = 0; j <= 160; ++j) w.jndsum(j) = w.indsum(j + 1);
  for (int i = 1; i <= Brmrsl::mxbr; ++i) {
    a.sigbrm(i) = kUnset;
    a.brrbrm(i) = kUnset;
    a.expbrm(i) = kUnset;
  }
  w.ebrmrt(m) = 1.333521432163324; // 10^0.125: eight steps per decade
  for (int i = 0; i <= 14; ++i) w.aktild(i) = rslbrm.bktild(dimpar::nktl - i);
  for (int i = 15; i <= 160; ++i) w.aktild(i) = w.aktild(i - 1) / w.ebrmrt(m);
  for (int i = 0; i <= 160; ++i) w.alktld(i) = std::log(w.aktild(i));
  w.ebrm0(m) = (w.thbrem(m) - me) / w.aktild(14);
  w.albrm0(m) = std::log(w.ebrm0(m));
  w.abrmrt(m) = std::log(w.ebrmrt(m));

  // The tables hold the photon energies from the production threshold up to the largest
  // electron energy, eight per decade: too many decades between them (a tiny threshold and a
  // huge beam momentum) leave their size.  The message names the two cards that decide.
  const auto check = [&](int idx) {
    if (idx <= Brmrsl::mxbr) return;
    const double k0 = (w.thbrem(m) - me) * wydswt.wyd2gv,
                 top = (wydthr.eepmax(m) - me) * wydswt.wyd2gv;
    for (int u : {iounit::lunout, iounit::lunerr})
      rt::write(
          u,
          "(/,1X,'*** Shower medium ',I0,': the bremsstrahlung tables from the photon ',"
          "'production threshold',1P,E11.4,' GeV (WYDCUT PROD-CUT WHAT(2), or its default) ',"
          "'to the top of the shower tables',E11.4,' GeV (set from BEAM WHAT(1)) span ',0P,F5.1,"
          "' decades, more than their ',I0,' entries hold: raise the threshold or lower the ',"
          "'beam momentum ***')",
          m, k0, top, std::log10(top / k0), Brmrsl::mxbr);
    flabrt("BRMFIN", "BREMSS WORKING TABLES TOO SMALL: PHOTON THRESHOLD (WYDCUT) TOO LOW FOR "
                     "THE BEAM MOMENTUM (BEAM)");
  };
  std::array<double, 162> b{}, sg{};
  for (int l = 1; l <= 2; ++l) {
    cmpwyd.lposit = l == 2;
    const int i0 = l == 1 ? 0 : w.ind1br(1, m);
    const int j0 = l == 1 ? -1 : w.jnd1br(1, m) - 1;
    w.ind0br(l, m) = i0;
    w.jnd0br(l, m) = j0;
    double eprev = 0;
    for (int n = 0;; ++n) {
      if (n >= 1 && eprev > wydthr.eepmax(m)) break;
      if (n >= 160) flabrt("BRMFIN", "MAX. BREMSS ENERGY EXCEEDED");
      const double tn = (w.thbrem(m) - me) / w.aktild(n);
      const double en = tn + me;
      eprev = en;
      const int ib = i0 + w.indsum(n) + 1;
      check(ib + n);
      check(j0 + w.jndsum(n) + 2 + n);
      double total = 0;
      for (int ik = 1; ik <= n; ++ik) {
        b[static_cast<std::size_t>(ik)] = bremrm(en, w.aktild(ik) * tn, w.aktild(ik - 1) * tn);
        total += b[static_cast<std::size_t>(ik)];
      }
      a.brrbrm(ib) = total;
      for (int ik = 1; ik <= n; ++ik) a.brrbrm(ib + ik) = b[static_cast<std::size_t>(ik)];
      for (int jk = 0; jk <= n + 1; ++jk) {
        const auto ujk = static_cast<std::size_t>(jk);
        if (jk == 0) {
          sg[0] = bremdt(en, w.aktild(0) * tn);
        } else {
          sg[ujk] = bremft(w.aktild(jk) * tn);
          double sigtot = a.brrbrm(ib), sigbin;
          if (jk <= n) {
            sigbin = b[ujk];
          } else {
            sigbin = bremrm(en, w.aktild(n + 1) * tn, w.aktild(n) * tn);
            sigtot = a.brrbrm(ib) + sigbin;
          }
          double eta = -10;
          if (sigbin > 1e-30 * sigtot && sg[ujk] + sg[ujk - 1] > 0.0) {
            etacal(tn, jk, jk - 1, sg[ujk], sg[ujk - 1], sigtot, sigbin, eta);
          } else {
            sigbin = 0;
          }
          if (jk <= n) {
            a.brrbrm(ib) += sigbin - b[ujk];
            b[ujk] = sigbin;
            a.brrbrm(ib + jk) = sigbin;
          }
          a.expbrm(i0 + w.indsum(n) + jk) = eta;
          // The set-up of this energy is needed again after the integral of the last bin.
          if (jk == n + 1) bremdt(en, w.aktild(0) * tn);
        }
        a.sigbrm(j0 + w.jndsum(n) + 1 + jk) = sg[ujk];
      }
      w.ind1br(l, m) = i0 + w.indsum(n) + n + 1;
      w.jnd1br(l, m) = j0 + w.jndsum(n) + n + 2;
      a.ibrmls = std::max(a.ibrmls, n);
    }
  }
}

namespace {
bool brm_first = true;
int brm_prev = 0;
} // namespace

void brmmem() {
  const int m = cmpwyd.mdpmf;
  auto& w = wydbrm;
  const auto& a = brmrsl;
  rt::flush_all_units();
  int i0[3], i1[3], j0[3], j1[3];
  for (int l = 1; l <= 2; ++l) {
    i0[l] = w.ind0br(l, m);
    i1[l] = w.ind1br(l, m);
    j0[l] = w.jnd0br(l, m);
    j1[l] = w.jnd1br(l, m);
  }
  if (brm_first) {
    brm_first = false;
    w.aktild(0) = 1;
    w.alktld(0) = 0;
    for (int i = 1; i <= 14; ++i) w.alktld(i) = std::log(w.aktild(i));
    for (int i = 15; i <= 160; ++i) {
      w.aktild(i) = w.aktild(i - 1) / w.ebrmrt(m);
      w.alktld(i) = std::log(w.aktild(i));
    }
    for (int i = 0; i <= 161; ++i) w.indsum(i) = i * (i + 1) / 2;
    addrcm.kblnkl += 2;
    if (addrcm.kblnkl % 2 != 0) ++addrcm.kblnkl;
    if (addrcm.kbrbgn <= 0) addrcm.kbrbgn = addrcm.kblnkl + 1;
  } else if (std::fabs(w.ebrmrt(m) - w.ebrmrt(brm_prev)) > 2e-15 * w.ebrmrt(m)) {
    flabrt("BRMMEM", "EBRMRT DIFFER");
  }
  const double u = 1.0 / wydmat.rlcwyd(m);
  int oi = 0, oj = 0;
  if (a.ibrmls > 160) flabrt("BRMMEM", "IBRMLS!=NBRBIN");
  if (a.ibrmls > 0) {
    const double tmin = wydthr.eepmin(m) - wydswt.amewyd;
    int n0 = a.ibrmls + 1;
    for (int n = 1; n <= a.ibrmls; ++n) {
      if ((w.thbrem(m) - wydswt.amewyd) / w.aktild(n) >= tmin) {
        n0 = n;
        break;
      }
    }
    if (n0 >= 2) {
      oi = w.indsum(n0 - 2);
      oj = w.jndsum(n0 - 2);
    }
  }
  w.albrm0(m) = std::log(w.ebrm0(m));
  w.abrmrt(m) = std::log(w.ebrmrt(m));
  long d = (addrcm.kblnkl + 1) / 2;
  for (int l = 1; l <= 2; ++l) {
    w.ind0br(l, m) = static_cast<int>(d - oi);
    w.ind1br(l, m) = w.ind0br(l, m) + i1[l] - i0[l];
    w.lnd0br(l, m) = w.ind1br(l, m) - oi;
    w.lnd1br(l, m) = w.lnd0br(l, m) + i1[l] - i0[l];
    w.jnd0br(l, m) = w.lnd1br(l, m) - 1 - oj;
    w.jnd1br(l, m) = w.jnd0br(l, m) + j1[l] - j0[l];
    d = w.jnd1br(l, m);
  }
  const long need = 2L * w.jnd1br(2, m);
  // The tables must stay below the temporary tables at the high end of the pool.
  if (need >= std::min(addrcm.mblnmx, addrcm.ktmbgn)) {
    rt::write(iounit::lunout,
              "(/,1X,'***** Insufficient residual storage in blank',              ' common for "
              "Brems. tabulations  *****',/,1X,                     '***** Voran stopped in "
              "Wydret for medium n. : ',I3,              ' *****',/,1X,'*****',I8,' I*4 "
              "locations available,',             I8,' locations needed  *****')",
              m, static_cast<int>(addrcm.mblnmx), static_cast<int>(need));
    rt::stop_error(" Insufficient residual storage in blank common for bremsstrahlung tables");
  }
  addrcm.kblnkl = need;
  for (int l = 1; l <= 2; ++l) {
    for (int p = w.ind0br(l, m) + oi + 1; p <= w.ind1br(l, m); ++p)
      blnkcm.dset(p, u * a.brrbrm(p - w.ind0br(l, m) + i0[l]));
    for (int p = w.lnd0br(l, m) + oi + 1; p <= w.lnd1br(l, m); ++p)
      blnkcm.dset(p, a.expbrm(p - w.lnd0br(l, m) + i0[l]));
    for (int p = w.jnd0br(l, m) + oj + 2; p <= w.jnd1br(l, m); ++p)
      blnkcm.dset(p, u * a.sigbrm(p - w.jnd0br(l, m) + j0[l]));
  }
  brm_prev = m;
}

} // namespace voran
