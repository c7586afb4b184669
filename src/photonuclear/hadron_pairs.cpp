// Direct electron-pair production by muons, charged hadrons and heavy ions: the double
// differential cross section in the pair's energy fraction v and asymmetry rho (screened
// electron and projectile terms), its integrals giving the restricted energy loss below the pair
// threshold and the macroscopic cross section above it (heapai), and the heavy-ion model (the
// pair spectrum in the pair energy and its table over the Lorentz factor).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/polylog.hpp"
#include "numerics/quadrature.hpp"
#include "photonuclear/em_losses.hpp"
#include "photonuclear/hadron_radiation.hpp"
#include "records/cmpair.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.00051099906;                // electron mass, GeV
constexpr double kTwoMe = 0.00102199812;             // 2 m_e
constexpr double kFourMe = 0.00204399624;            // 4 m_e
constexpr double kPairFactor = 5.403858578835126e-7; // (2/(3 pi)) (alpha r_e)^2 N_A, cm2/mol
constexpr double kVmaxFactor = 1.2365409530250961;   // 0.75 sqrt(e)
constexpr double kScreenB = 184.15;                  // screening constant B
constexpr double kScreenE = 0.3102909156928147;      // 2 m_e sqrt(e) B
constexpr double kThreeHalfMe = 0.00076649859;       // 1.5 m_e
constexpr double kAlpha = 0.00729735307917286;
constexpr double kRe = 2.8179409183694874e-13; // cm
constexpr double kAvogadro = 6.0221367e23;
constexpr double kPi = 3.141592653589793;
constexpr int kStdout = 6; // standard output, for the diagnostic lines

// Limits of rho at fraction v for the projectile in cmpair: min(rho_b, rho_m).
double rho_limit(double v, double* rhob = nullptr, double* rhom = nullptr) {
  const double e = cmpair.eproj, m = cmpair.amproj;
  const double rm = 1 - kTwoMe / (e * v);
  const double arg = 1 - kFourMe / (e * v);
  double rb = rm;
  bool valid = false;
  if (arg >= 0 && v < 1) {
    rb = (1 - 6 * (m / e) * (m / e) / (1 - v)) * std::sqrt(arg);
    valid = true;
  }
  if (rhob) *rhob = valid ? rb : rm;
  if (rhom) *rhom = rm;
  return valid ? std::min(rb, rm) : rm;
}

// A fraction below the kinematic limit 4 m_e / E is moved just above it (with a line when it
// lies below by more than rounding).
double clamp_fraction(double v) {
  const double vmin = kFourMe / cmpair.eproj;
  if (v < vmin) {
    if (vmin - v > 5e-16) rt::write_l(kStdout, " VV,DCK", v, v - vmin);
    v = 0.0020439962400000023 / cmpair.eproj;
    cmpair.vv = v;
  }
  return v;
}

// Integral over rho from 0 to rho_max at fraction v (1e10 times), by the fixed rule in
// z = ln(1 - rho); the fraction is left in cmpair.vv. Negative rho_max gives a negative flag.
double rho_integral(double v, bool& open) {
  cmpair.vv = v;
  const double rmax = rho_limit(v);
  open = rmax >= 0;
  if (!open || !(rmax < 1)) return 0;
  return dgauf2(dsdvzz, std::log(1 - rmax), 0.0);
}

// Heavy-ion ln w and w integrand set-ups (gamma, normalisation), kept apart.
struct HeavyIonSetup {
  double gamma = 0, norm = 0;
};
HeavyIonSetup setup_l, setup_i;

double heavy_ion_spectrum(double w, const HeavyIonSetup& s) {
  const double wmax = cmpair.xracah * s.gamma;
  if (w <= 2 || w > wmax) return 0;
  return 1e10 * s.norm * std::log(wmax / w) * hippsw(w);
}

// Table of the heavy-ion pair production integral over log10 gamma.
struct HeavyIonTable {
  std::array<double, 253> sgptab{}; // entries 1..252
  double ggammn = 1e30;
  bool built = false;
};
HeavyIonTable hit;
constexpr double kDllg10 = 1.0 / 36.0;

double integrated_spectrum(double gamma) {
  dsdhli(gamma, 1.0);
  const double wmax = cmpair.xracah * gamma;
  return 1e-10 * flgaus(dsdwhl, std::log(2.0), std::log(wmax), 1e-6, 2, 0);
}

// Table unit of the ln v integrands.
struct Dsdvvt {
  std::array<double, 101> dsdvtb{}; // entries 1..100
  double avv0 = 0, davv = 0, eps0 = 0;
  int ninte0 = 0;
};
Dsdvvt tbl;

void fill_table(double avva, double avvb, int ninter, double eps, bool loss) {
  if (ninter < 1) return;
  const int n = std::min(ninter, 100);
  tbl.avv0 = avva;
  tbl.eps0 = eps;
  tbl.ninte0 = n;
  tbl.davv = n > 1 ? (avvb - avva) / (n - 1) : 0;
  for (int j = 1; j <= n; ++j) {
    const double x = avva + (j - 1) * tbl.davv;
    const double v = clamp_fraction(std::exp(x));
    cmpair.vv = v;
    double rb = 0, rm = 0;
    const double rmax = rho_limit(v, &rb, &rm);
    if (rb > rm) rt::write_l(kStdout, "  RRB, RRM, VV", rb, rm, v);
    double integral = 0;
    if (rmax >= 0 && rmax < 1) integral = dgausf(dsdvzz, std::log(1 - rmax), 0.0, eps);
    tbl.dsdvtb[static_cast<std::size_t>(j)] =
        loss ? 2 * v * v * cmpair.eproj * integral : 2 * v * integral;
  }
}

} // namespace

void dsvrin(int kproj, double ekin, double zmat, double z2pai, double z13pai, double ddens,
            double amss) {
  Cmpair& c = cmpair;
  c.amproj = paprop.am(kproj);
  c.amsqrt = (kMe / c.amproj) * (kMe / c.amproj);
  c.eproj = ekin + c.amproj;
  c.z = zmat;
  c.z2 = z2pai;
  c.z13 = z13pai;
  c.dens = ddens;
  c.atomw = amss;
  c.ichrg2 = paprop.ichrge(kproj) * paprop.ichrge(kproj);
  c.cost = ddens * kPairFactor / amss * z2pai * c.ichrg2;
}

// Stores the point (v, rho) with beta and xi in cmpair.
static void store_point(double v, double r) {
  Cmpair& c = cmpair;
  c.vv = v;
  c.rr = r;
  c.rrsq = r * r;
  c.bbeta = v * v / (2 * (1 - v));
  const double q = c.amproj * v / kTwoMe;
  c.xxsi = q * q * (1 - c.rrsq) / (1 - v);
}

double ypaire() {
  const Cmpair& c = cmpair;
  const double r2 = c.rrsq, b = c.bbeta;
  return (5 - r2 + 4 * b * (1 + r2)) /
         (2 * (1 + 3 * b) * std::log(3 + 1 / c.xxsi) - r2 - 2 * b * (2 - r2));
}

double ypairp() {
  const Cmpair& c = cmpair;
  const double r2 = c.rrsq, b = c.bbeta;
  return (4 + r2 + 3 * b * (1 + r2)) /
         ((1 + r2) * (1.5 + 2 * b) * std::log(3 + c.xxsi) + 1 - 1.5 * r2);
}

double alphe() {
  const Cmpair& c = cmpair;
  const double g = (1 + c.xxsi) * (1 + ypaire());
  const double ev = c.eproj * c.vv * (1 - c.rrsq);
  const double h = kThreeHalfMe * c.z13 / c.amproj;
  return std::log((kScreenB / c.z13) * std::sqrt(g) / (1 + (kScreenE / c.z13) * g / ev)) -
         0.5 * std::log(1 + h * h * g);
}

double alphp() {
  const Cmpair& c = cmpair;
  const double g = (1 + c.xxsi) * (1 + ypairp());
  const double ev = c.eproj * c.vv * (1 - c.rrsq);
  double l = std::log((1.5 * (c.amproj / kMe) * kScreenB / (c.z13 * c.z13)) /
                      (1 + (kScreenE / c.z13) * g / ev));
  if (l < 0) {
    rt::write_l(kStdout, " ALPHP,RR,VV", l, c.rr, c.vv);
    l = 0;
  }
  return l;
}

double phepai(double /*dd*/) {
  const Cmpair& c = cmpair;
  const double le = alphe();
  if (le < 0) return 0;
  const double r2 = c.rrsq, b = c.bbeta, xi = c.xxsi;
  const double f = (((2 + r2) * (1 + b) + xi * (3 + r2)) * std::log(1 + 1 / xi) +
                    (1 - r2 - b) / (1 + xi) - (3 + r2)) *
                   le;
  return f >= 0 ? f : 0;
}

double phppai(double /*dd*/) {
  const Cmpair& c = cmpair;
  const double lm = alphp();
  const double r2 = c.rrsq, b = c.bbeta, xi = c.xxsi;
  const double f =
      (((1 + r2) * (1 + 1.5 * b) - (1 / xi) * (1 + 2 * b) * (1 - r2)) * std::log(1 + xi) +
       xi * (1 - r2 - b) / (1 + xi) + (1 + 2 * b) * (1 - r2)) *
      lm;
  return f >= 0 ? f : 0;
}

double dsdvdr(double vvv, double rrr) {
  store_point(vvv, rrr);
  const Cmpair& c = cmpair;
  return c.cost * (1 - vvv) / vvv * (phepai(0) + c.amsqrt * phppai(0));
}

double ds2vre(double vvv, double rrr) {
  store_point(vvv, rrr);
  return cmpair.cost * (1 - vvv) / vvv * phepai(0);
}

double ds2vrp(double vvv, double rrr) {
  store_point(vvv, rrr);
  return cmpair.cost * (1 - vvv) / vvv * cmpair.amsqrt * phppai(0);
}

double dsdvzz(double& zzz) {
  const double ez = std::exp(zzz);
  return 1e10 * ez * dsdvdr(cmpair.vv, 1 - ez);
}

double dssvfx(double& avvv) {
  const double v = clamp_fraction(std::exp(avvv));
  bool open = false;
  const double s = rho_integral(v, open);
  if (!open) return 0;
  const double f = 2 * v * s;
  return f >= 0 ? f : 0;
}

double dsdvfx(double& avvv) {
  const double v = clamp_fraction(std::exp(avvv));
  bool open = false;
  const double s = rho_integral(v, open);
  const double f = 2 * v * v * cmpair.eproj * s;
  return f >= 0 ? f : 0;
}

void dssvvi(double avva, double avvb, int ninter, double eps) {
  fill_table(avva, avvb, ninter, eps, false);
}

void dsdvvi(double avva, double avvb, int ninter, double eps) {
  fill_table(avva, avvb, ninter, eps, true);
}

double dsdvvt(double& avvv) {
  if (tbl.ninte0 < 1) return 0;
  double t = tbl.dsdvtb[1];
  if (tbl.ninte0 >= 3) e4intp(avvv, t, tbl.davv, tbl.avv0, &tbl.dsdvtb[1], tbl.ninte0);
  return t >= 0 ? t : 0;
}

double hippsw(double w) {
  const double k = (w - 2) / (w + 2);
  if (k <= 0) return 0;
  const double r = 1 - k, l = std::log(1 - k);
  double ck = 0, ce = 0;
  celkef(k, ck, ce);
  const double h = (1 - k) / 2;
  const double li2 = pllog2(h), li3 = pllog3(h);
  const double k2 = k * k, k3 = k2 * k, p3 = (1 + k) * (1 + k) * (1 + k);
  const double f1 = (692 + 468 * k + 76 * k2 + 108 * k3) / (27 * p3);
  const double f2 = (692 + 360 * k + 692 * k2) / (27 * p3);
  const double f3 = 4 * r * r / ((1 + k) * (1 + k));
  const double f4 = 4 * f3;
  const double r3 = -0.221669 * r - 0.0353375 * r * r - 0.0161218 * r * r * r -
                    0.00374945 * r * r * r * r - 1.38629 * l +
                    3.51001e-4 * (356.072 + 97.7285 * r + 30.9629 * r * r + 3 * r * r * r) * r * l +
                    0.25 * l * l;
  const double r4 =
      0.00136682 * (1.82406 + k) * ((k - 15.8378) * k + 158.414) +
      (-3.51001e-4 * (k - 2.01782) * ((k - 19.4636) * k + 172.343) -
       0.447664 * std::log((1 + k) / 2) + (0.125 * std::log(1 + k) - 0.0416667 * l + 0.25993) * l) *
          l -
      0.0549745 * std::log(1 + k) - 0.193413 * std::log(1 - k2) + (0.25 * l - 0.447664) * li2 -
      0.25 * li3;
  const double x = f1 * ck - f2 * ce - (r3 + 0.27687775000000003) * f3 + (r4 - 2.79811e-7) * f4;
  return x < 0 ? 0 : x;
}

void dsdhli(double ggamm, double sigpr) { setup_l = {ggamm, sigpr}; }
void dsdhii(double ggamm, double sigpr) { setup_i = {ggamm, sigpr}; }

double dsdwhl(double& awww) { return heavy_ion_spectrum(std::exp(awww), setup_l); }

double dsdwhi(double& ww) {
  const double f = heavy_ion_spectrum(ww, setup_i);
  return f > 0 ? f / ww : 0;
}

void hvipps(double ggamma, double xracah, double& sigpai, double& sgpslw, double& sgpfst) {
  if (!hit.built) {
    hit.built = true;
    const double saved = cmpair.xracah;
    cmpair.xracah = xracah;
    for (int i = 1; i <= 252; ++i) {
      const double g = std::pow(10.0, i * kDllg10);
      double& t = hit.sgptab[static_cast<std::size_t>(i)];
      t = -100;
      if (xracah * g > 2.2) {
        const double s = integrated_spectrum(g);
        if (s > 0) {
          t = std::log10(s);
          hit.ggammn = std::min(hit.ggammn, g);
        }
      }
    }
    for (int i = 1; i <= 251; ++i) {
      const double lg = (i + 0.5) * kDllg10;
      const double g = std::pow(10.0, lg);
      if (!(g > hit.ggammn)) continue;
      const double exact = integrated_spectrum(g);
      const double table = std::pow(10.0, ye2int(lg, kDllg10, kDllg10, &hit.sgptab[1], 252));
      const double q = hit.ggammn / g;
      if (std::fabs(table - exact) > (q * q * q + 0.01) * exact) {
        for (int u : {iounit::lunout, iounit::lunerr}) {
          rt::write(u, "(A)", "");
          rt::write_l(u, " *** Heavy Ion pair interpolation error > 1% ", table, exact, g, " *** ");
          rt::write(u, "(A)", "");
        }
      }
    }
    cmpair.xracah = saved;
  }
  sigpai = sgpslw = sgpfst = 0;
  if (!(ggamma > hit.ggammn)) return;
  const double t =
      std::pow(10.0, ye2int(std::log10(ggamma), kDllg10, kDllg10, &hit.sgptab[1], 252));
  sgpslw = sgpfst = t;
  sigpai = 2 * t;
}

void heapai(int kprj, int mmat, double ekin, double& dedxpa, double ekthre, double ddens,
            bool lpdedx) {
  int k = kprj;
  if (std::abs(kprj) > 1000) k = -(std::abs(kprj) % 1000);
  dedxpa = 0;
  Cmpair& c = cmpair;
  const Qvzmat& q = qvzmat;
  const double a = q.amss(mmat);
  if (!(a > 0) || !(ekin > 0)) return;
  if (k == -2) {
    if (q.icomp(mmat) > 0) flabrt("HEAPAI", "MMAT IS A COMPOUND");
    const double m = paprop.am(-2);
    if (!(m > 0)) return;
    const double gamma = ekin / m + 1;
    if (gamma < 2) return;
    const double qa = paprop.ichrge(-2) * kAlpha * kRe;
    const double scale = qa * qa * q.zsqtar(mmat) / kPi * kAvogadro / a * ddens;
    double sigma = 0;
    hvipps(gamma, c.xracah, sigma, c.sgpslw, c.sgpfst);
    sigma *= scale;
    c.sgpslw *= scale;
    c.sgpfst *= scale;
    if (!(sigma >= 1e-30)) return;
    const double wmax = c.xracah * gamma;
    const double wt = std::min(wmax, (kTwoMe + ekthre) / kMe);
    if (!lpdedx) {
      if (ekthre > 5e-16 && sigma > 5e-16) {
        c.vthres = wt;
        const double whole = integrated_spectrum(gamma);
        double part = 0;
        if (wt < wmax && wt > 2) {
          dsdhli(gamma, 1.0);
          part = 1e-10 * flgaus(dsdwhl, std::log(wt), std::log(wmax), 1e-6, 2, 0);
        } else if (wt <= 2) {
          part = whole;
        }
        sigma = whole > 0 ? sigma * part / whole : 0;
      }
      dedxpa = sigma;
      return;
    }
    if (!(wt >= 2)) {
      c.vthres = 2;
      return;
    }
    c.vthres = wt;
    if (wt <= 2.000000000000002) return;
    const double whole = integrated_spectrum(gamma);
    if (!(whole > 0)) return;
    dsdhii(gamma, sigma / whole);
    dedxpa = kMe * 1e-10 * flgaus(dsdwhi, 2.0, wt, 1e-6, 2, 1);
    return;
  }
  const double z = q.ztar(mmat);
  if (!(z > 0)) return;
  dsvrin(k, ekin, z, z * (z + 1), std::cbrt(z), ddens, a);
  const double m = c.amproj, e = c.eproj;
  if (!(m > 0)) return;
  const double va = kFourMe / e;
  const double vmax = 1 - kVmaxFactor * (m / e) * c.z13;
  const double vb = (kTwoMe + ekthre) / e;
  c.vthres = std::min(vb, vmax);
  if (lpdedx) {
    if (c.vthres > va) dedxpa = 1e-10 * dgaufx(dsdvfx, std::log(va), std::log(c.vthres));
    return;
  }
  if (c.vthres < va) c.vthres = va;
  const double lower = c.vthres;
  if (lower < vmax) {
    dssvvi(std::log(lower), std::log(vmax), 0, 1e-6);
    dedxpa = 1e-10 * dgaufx(dssvfx, std::log(lower), std::log(vmax));
  }
}

} // namespace voran
