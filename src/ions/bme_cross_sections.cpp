// Master-equation entrance channel: the nuclear radius table lookup, the soft-sphere reaction
// cross section with in-medium nucleon-nucleon cross sections, Pauli blocking and a Coulomb
// barrier, its impact-parameter distribution, and the complete-fusion cross section from a
// critical angular momentum.
#include "ions/bme.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/root_finders.hpp"
#include "records/bme.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include <cmath>
#include <numbers>

namespace voran {

namespace {

constexpr double pi = std::numbers::pi;

// A plain stop of the model: the text on standard output, the run ends with an error status.
[[noreturn]] void bme_plain_stop(std::string_view text) {
  rt::write_l(6, text);
  rt::stop("", rt::kExitError);
}

double exms(double a, double z) {
  int izz = 0;
  return exmsaz(a, z, true, izz);
}

// Integral of exp(-x)/x from c to 10c + 100.
double e1tail(double c) { return flgaus(e1inte, c, 10 * c + 100, 1e-4, 3, 0); }

// Coulomb barrier of the entrance channel (MeV).
double coulomb_barrier() {
  const Kawixs& k = kawixs;
  return 0.0014399651731164017 * 1000 * k.zprztg / (3.2 + k.arparp + k.artart) -
         k.arparp * k.artart / (k.arparp + k.artart);
}

} // namespace

void readr0(int iaaa, double& redrad, double& grohdr, double& rho0, double& ttt) {
  const Nufede& t = nufede;
  if (iaaa < 4 || iaaa > 240) flabrt("BME/READR0", "A out of range for proj/target");
  if (iaaa == t.iaabme(1)) {
    redrad = t.r0abme(1);
    grohdr = t.ratbme(1);
    rho0 = t.rh0bme(1);
    ttt = t.tttbme(1);
    return;
  }
  for (int i = 2; i <= Nufede::n; ++i) {
    if (t.iaabme(i) >= iaaa) {
      const double f = double(iaaa - t.iaabme(i - 1)) / double(t.iaabme(i) - t.iaabme(i - 1));
      redrad = t.r0abme(i - 1) + (t.r0abme(i) - t.r0abme(i - 1)) * f;
      grohdr = t.ratbme(i - 1) + (t.ratbme(i) - t.ratbme(i - 1)) * f;
      rho0 = t.rh0bme(i - 1) + (t.rh0bme(i) - t.rh0bme(i - 1)) * f;
      ttt = t.tttbme(i - 1) + (t.tttbme(i) - t.tttbme(i - 1)) * f;
      return;
    }
  }
  flabrt("BME/READR0", "interpolation failed");
}

void sgpbme() {
  const Ionpbm& p = ionpbm;
  const Denove& d = denove;
  Kawixs& k = kawixs;
  const double ap = p.aapbme, zp = p.zzpbme, at = p.aatbme, zt = p.zztbme;
  // 1. Separation energies of projectile and target.
  const double exh = exms(1, 1), exn = exms(1, 0);
  const double exp0 = exms(ap, zp), ext0 = exms(at, zt);
  const double snp = exms(ap - 1, zp) + exn - exp0;
  const double spp = exms(ap - 1, zp - 1) + exh - exp0;
  const double snt = exms(at - 1, zt) + exn - ext0;
  const double spt = exms(at - 1, zt - 1) + exh - ext0;
  // 2. Free nucleon-nucleon cross sections (mb).
  const double b = p.betala;
  double spp_nn = 13.73 - 15.04 / b + 8.76 / (b * b) + 68.67 * b * b * b * b;
  double snp_nn = -70.67 - 18.18 / b + 25.26 / (b * b) + 113.85 * b;
  const double e = p.tlanmu;
  if (e <= 0.04) {
    const double q1 = 130.6 * e * e + 94.15 * e - 1.86;
    const double q2 = 130 * e + 0.4223;
    snp_nn = 9424.77796076938 / (q1 * q1 + 1206 * e) + 3141.592653589793 / (q2 * q2 + 1206 * e);
    if (e < 0.02) spp_nn = snp_nn / 3;
  }
  // 3. Pauli blocking.
  const double ef = 20.7 * std::exp(-0.06 * p.elabpn) + 8;
  const double v = ef + (spp + snp + spt + snt) / 4;
  const double x = ef / (v + p.elabpn);
  double pauli = 1 - 1.4 * x;
  if (x > 0.5) pauli += 0.4 * x * std::pow(2 - 1 / x, 2.5);
  if (pauli <= 0) bme_plain_stop("Pauli factor <=0 !");
  // 4. In-medium average.
  const double s =
      pauli *
      (((ap - zp) * (at - zt) + zp * zt) * spp_nn + (zt * (ap - zp) + zp * (at - zt)) * snp_nn) /
      (ap * at);
  // 5. Gaussian densities.
  const double cp = p.r0proj * std::cbrt(ap);
  k.apnapn = d.sstpro * (4 * cp + d.sstpro) / 6.437751649736401;
  const double rhop = 0.5 * d.rho0pr * std::exp(cp * cp / k.apnapn);
  const double ct = p.r0targ * std::cbrt(at);
  k.atnatn = d.ssttar * (4 * ct + d.ssttar) / 6.437751649736401;
  const double rhot = 0.5 * d.rho0tg * std::exp(ct * ct / k.atnatn);
  // 6. Opacity at zero impact parameter.
  k.chichi =
      s * pi * pi * rhop * rhot * std::pow(k.apnapn * k.atnatn, 1.5) / (10 * (k.apnapn + k.atnatn));
  if (k.chichi <= 0) bme_plain_stop("chi <=0 !");
  // 7. Coulomb parameters and c.m. energy.
  k.zprztg = zp * zt;
  k.ecmecm = p.elabpn * ap * at / (at + ap);
  k.arparp = 1.12 * std::cbrt(ap) - 0.94 / std::cbrt(ap);
  k.artart = 1.12 * std::cbrt(at) - 0.94 / std::cbrt(at);
}

double e1inte(double& x) { return std::exp(-x) / x; }

double sigmrn(int isw, double b1, double b2) {
  const Kawixs& k = kawixs;
  const double a = k.apnapn + k.atnatn;
  double value;
  if (isw == 1) {
    const double c1 = k.chichi * std::exp(-b1 * b1 / a);
    if (c1 <= 0) bme_plain_stop("CHI1 <=0 !");
    const double c2 = k.chichi * std::exp(-b2 * b2 / a);
    if (c2 <= 0) bme_plain_stop("CHI2 <=0 !");
    value = pi * a * (std::log(c1) + e1tail(c1) - e1tail(c2) - std::log(c2));
  } else {
    value = pi * a * (std::log(k.chichi) + e1tail(k.chichi) + 0.5772156649015329);
  }
  const double vc = coulomb_barrier();
  return k.ecmecm > vc ? 10 * value * (1 - vc / k.ecmecm) : 0.0;
}

double gbrecf(double& b) { return sigmrn(1, 0, b) - kawixs.cofucs; }

void dsirdb(double bip, double& sigmar) {
  const Kawixs& k = kawixs;
  const double a = k.apnapn + k.atnatn;
  const double c = k.chichi * std::exp(-bip * bip / a);
  if (c <= 0) bme_plain_stop("CHI(B) <=0 !");
  const double vc = coulomb_barrier();
  sigmar = k.ecmecm > vc ? 2 * pi * bip * (1 - std::exp(-c)) * 10 * (1 - vc / k.ecmecm) : 0.0;
}

double fnctf1(double& x) { return (x - 1) * std::log(x / kawixs.chichi) - 1.5; }

double fnctf2(double& x) {
  return 1 - std::exp(-x) + 2 * x * std::log(x / kawixs.chichi) * std::exp(-x);
}

void dsrdbm(double& bmax) {
  const Kawixs& k = kawixs;
  double x0 = 0, x1 = 0, resid = 0;
  dzerof(0.1, 1.0, x0, resid, 1e-6, 10000, fnctf1);
  dzerof(0.5 * x0, k.chichi, x1, resid, 1e-4, 10000, fnctf2);
  bmax = std::sqrt(-std::log(x1 / k.chichi) * (k.apnapn + k.atnatn));
}

void sigmcf(int isw, double& alal, double& sigsig) {
  const Ionpbm& p = ionpbm;
  const double ap = p.aapbme, at = p.aatbme;
  const double m = ap * at / (ap + at) * 0.9312389069362119;
  const double e = ap * p.elabpn * at / (ap + at) * 0.001;
  const double k2 = 2 * m * e / (0.197327053 * 0.197327053);
  if (isw == 0)
    sigsig = 10 * pi * (1 + alal) * (1 + alal) / k2;
  else
    alal = std::sqrt(sigsig / 10 * k2 / pi) - 1;
}

void critlw(double& flcr) {
  const Ionpbm& p = ionpbm;
  const Denove& d = denove;
  const double ap = p.aapbme, at = p.aatbme, zp = p.zzpbme, zt = p.zztbme;
  const double a = ap + at, z = zp + zt, asym = (a - 2 * z) / a;
  const double mu = ap * at / a;
  const double c = d.hdrpro + d.hdrtar, s = c + 0.3, cbar = d.hdrpro * d.hdrtar / c;
  const double fc = 1.4399651731164018 * zp * zt / (s * s);
  const double g = 0.9517 * (1 - 1.7826 * asym * asym);
  const double fn = 4 * pi * g * cbar * (-0.96);
  const double a1 = -mu * 931.238906936212 * s * s * s / (197.327053 * 197.327053);
  flcr = fc + fn <= 0 ? 1.4 * std::sqrt(a1 * (fc + fn)) : -1.0;
}

} // namespace voran
