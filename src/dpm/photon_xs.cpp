// Photon-proton and photon-nucleus cross sections of the photon's hadronic fluctuations in
// generalised vector-meson dominance: fluctuations of squared mass M^2 with the quark-charge
// factor R(M^2) (2 for u, d, s; 10/3 with charm; 11/3 with bottom), a flux falling as
// M^2/(M^2 + Q^2)^2 and a fluctuation-nucleon cross section falling as 1/(M^2 + Q^2 + L^2).
// Four photon-proton models: the structure function, the mass integral, the Glauber
// calculation on one nucleon, and the photon/hadron generator's tables with the vector-meson
// form factor.
#include <cmath>
#include <numbers>
#include <string>

#include "dpm/glauber.hpp"
#include "dpm/photon_xs.hpp"
#include "photohadron/cross_sections.hpp"
#include "records/dtglxs.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "records/dtvdmp.hpp"
#include "records/pomdls.hpp"
#include "records/potabl.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr double kAlpha = 1.0 / 137.0;
constexpr double kPi = std::numbers::pi;
constexpr double kGev2mb = 0.38938;

// Quark-charge factor; `upper` puts the boundary points on the upper step.
double charge_factor(double m2, bool upper) {
  if (upper) return m2 < 16.0 ? 2.0 : (m2 < 121.0 ? 10.0 / 3.0 : 11.0 / 3.0);
  return m2 <= 16.0 ? 2.0 : (m2 <= 121.0 ? 10.0 / 3.0 : 11.0 / 3.0);
}

// Highest squared fluctuation mass at squared photon-proton energy w2.
double highest_mass2(double w2) {
  const int k = dtvdmp.intrge(2);
  double hi = k == 1 ? 0.5 * w2 : (k == 2 ? 0.25 * w2 : w2);
  const double w = std::sqrt(w2);
  const double m = dtpart.aam(1);
  const double lim = w > m ? (w - m) * (w - m) : 0.0;
  return hi > lim ? lim : hi;
}

} // namespace

double vdm_lowest_mass2() {
  const int k = dtvdmp.intrge(1);
  const double m = k == 1 ? 3.0 * dtpart.aam(13) : (k == 2 ? dtpart.aam(33) : dtpart.aam(96));
  return m * m;
}

double vdm_form_factor(double q2) {
  const auto& p = pomdls.parmdl;
  // The squared masses and the continuum scale divide: they must be set.
  if (!(p(31) > 0.0 && p(32) > 0.0 && p(33) > 0.0 && p(34) > 0.0))
    rt::stop_error(" SIGGP: vector-meson form-factor masses PARMDL(31..34) not set");
  double f = 0.0;
  for (int i = 1; i <= 3; ++i) {
    const double m2 = p(30 + i);
    const double d = 1.0 + q2 / m2;
    f += p(26 + i) * (1.0 + q2 / (4.0 * m2)) / (d * d);
  }
  f += p(30) / (1.0 + q2 / p(34));
  // The direct part is divided by it.
  if (!(f > 0.0)) rt::stop_error(" SIGGP: vector-meson form factor not positive (PARMDL(27..30))");
  return f;
}

void vdm_table_points(double w, const char* head, int& i1, int& i2, double& w1, double& w2) {
  const Potabl& t = potabl;
  if (t.isimax < 1 || t.isimax > 20)
    rt::stop_error(std::string(" ") + head + " photon/hadron cross-section tables not set up");
  const int n = t.isimax;
  if (potabl_energy_points(w, n, i1, i2, w1, w2) && w > t.sigecm(1, n) && dtqvza.lpri > 4)
    rt::write(dtqvza.lout, "(/1X,A,2E12.3)", std::string(head) + "WARNING:TOO HIGH ENERGY", w,
              t.sigecm(1, n));
}

double dt_rm2(double lo, double hi, double q2) {
  const double eps = dtvdmp.epspol, l2 = dtvdmp.rl2;
  const double ulo = lo + q2, uhi = hi + q2;
  if (!(ulo > 0.0 && uhi > 0.0)) rt::stop_error(" RM2: M2 + Q2 not positive");
  if (l2 > 0.0) {
    auto g = [&](double u) {
      return q2 / (l2 * u) - (l2 + q2) / (l2 * l2) * std::log(1.0 + l2 / u);
    };
    auto h = [&](double u) { return q2 / (l2 * l2) * std::log(1.0 + l2 / u) - q2 / (l2 * u); };
    return g(uhi) - g(ulo) + eps * (h(uhi) - h(ulo));
  }
  auto g = [&](double u) { return q2 / (2.0 * u * u) - 1.0 / u; };
  auto h = [&](double u) { return -q2 / (2.0 * u * u); };
  return g(uhi) - g(ulo) + eps * (h(uhi) - h(ulo));
}

double dt_rrm2(double x, double q2) {
  if (!(x > 0.0 && x < 1.0)) rt::stop_error(" RRM2: x outside (0, 1)");
  const double m = dtpart.aam(1);
  const double w2 = (1.0 - x) * q2 / x + m * m;
  const double lo = vdm_lowest_mass2(), hi = highest_mass2(w2);
  if (hi <= 16.0) return 2.0 * dt_rm2(lo, hi, q2);
  if (hi <= 121.0) return 2.0 * dt_rm2(lo, 16.0, q2) + 10.0 / 3.0 * dt_rm2(16.0, hi, q2);
  return 2.0 * dt_rm2(lo, 16.0, q2) + 10.0 / 3.0 * dt_rm2(16.0, 121.0, q2) +
         11.0 / 3.0 * dt_rm2(121.0, hi, q2);
}

double dt_sam2(double q2, double w) {
  const double lo = vdm_lowest_mass2(), hi = highest_mass2(w * w);
  const double ylo = std::log(lo + q2), yhi = std::log(hi + q2);
  const double gmax = charge_factor(hi, false) * (1.0 - q2 * std::exp(-yhi));
  // The acceptance is at least (2 / (11/3)) lo / (lo + Q^2): a bound far beyond any real need.
  for (int tries = 0; tries < 10000000; ++tries) {
    const double y = ylo + (yhi - ylo) * dt_rndm(0.0);
    const double m2 = std::exp(y) - q2;
    const double g = charge_factor(m2, false) * (1.0 - q2 * std::exp(-y));
    if (g >= dt_rndm(0.0) * gmax) return m2;
  }
  rt::stop_error(" SAM2: no fluctuation mass accepted in 10^7 tries");
}

void dt_siggp(double x, double q2, double w, double nu, double& stot, double& sine, double& sdir) {
  stot = sine = sdir = 0.0;
  const double m = dtpart.aam(1), m2 = m * m;
  double w2 = w * w;
  if (w <= 0.0 && nu > 0.0) w2 = m2 - q2 + 2.0 * nu * m;
  const double xin = x, q2in = q2, win = w;
  bool ok = true;
  if (x <= 0.0 && q2 <= 0.0 && w2 > 0.0) {
    q2 = 1.0e-4;
    ok = w2 + q2 - m2 > 0.0;
    if (ok) x = q2 / (w2 + q2 - m2);
  } else if (x <= 0.0 && q2 > 0.0 && w2 > 0.0) {
    ok = q2 + w2 - m2 > 0.0;
    if (ok) x = q2 / (q2 + w2 - m2);
  } else if (x > 0.0 && q2 <= 0.0 && w2 > 0.0) {
    ok = x < 1.0;
    if (ok) q2 = (w2 - m2) * x / (1.0 - x);
  } else if (x > 0.0 && q2 > 0.0) {
    w2 = (1.0 - x) * q2 / x + m2;
  } else {
    ok = false;
  }
  // Below the photon-proton threshold (W <= m) or at x = 1 there is no photon to derive.
  if (!ok || !(x > 0.0 && x < 1.0) || !(q2 > 0.0) || !(w2 > 0.0)) {
    if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, "SIGGP: inconsistent input ", w2, q2, x);
    rt::stop_error(" SIGGP: inconsistent input");
  }
  w = std::sqrt(w2);
  const Dtvdmp& v = dtvdmp;
  switch (v.modega) {
  case 1: {
    double upv, dnv, usea, dsea, str, chm, bot, top, gl, f2;
    dt_ckmt(x, std::sqrt(q2), upv, dnv, usea, dsea, str, chm, bot, top, gl, f2, v.idpdf);
    stot = 4.0 * kPi * kPi * kAlpha / ((1.0 - x) * q2) * f2 * kGev2mb;
    break;
  }
  case 2: {
    const double lo = vdm_lowest_mass2(), hi = highest_mass2(w2);
    double z[16], wt[16];
    wkt_gauset(std::log(lo + q2), std::log(hi + q2), 16, z, wt);
    double sum = 0.0;
    for (int j = 0; j < 16; ++j) {
      const double am2 = std::exp(z[j]) - q2;
      sum += wt[j] * charge_factor(am2, true) * am2 / ((v.rl2 + q2 + am2) * (q2 + am2)) *
             (1.0 + v.epspol * q2 / am2);
    }
    sine = sum;
    const double sigvp = dt_sigvp(x, q2);
    stot = kAlpha / ((1.0 - x) * 3.0 * kPi) * sum * sigvp;
    sdir = sigvp / (0.588 + v.rl2 + q2);
    break;
  }
  case 3: {
    double etot = 0, ein = 0, stot0 = 0;
    dt_sigga(1, xin, q2in, win, 0.0, stot, etot, sine, ein, stot0);
    break;
  }
  case 4: {
    int i1 = 1, i2 = 1;
    double w1 = 1, wt2 = 0;
    vdm_table_points(w, "SIGGP:", i1, i2, w1, wt2);
    const double ff = vdm_form_factor(q2);
    w1 *= ff;
    wt2 *= ff;
    const Potabl& t = potabl;
    stot = w1 * t.sigtab(1, 1, i1) + wt2 * t.sigtab(1, 1, i2);
    sine = w1 * t.sigtab(1, 28, i1) + wt2 * t.sigtab(1, 28, i2);
    const double d = w1 * t.sigtab(1, 29, i1) + wt2 * t.sigtab(1, 29, i2);
    sdir = d / ff;
    stot = stot - d + sdir;
    break;
  }
  default: break;
  }
}

void dt_sigga(int nt, double x, double q2, double w, double nu, double& stot, double& etot,
              double& sin, double& ein, double& /*stot0*/) {
  dtglxs.q2 = q2;
  if (w <= 0.0 && nu > 0.0) {
    const double w2 = 0.879844 - q2 + 2.0 * nu * 0.938;
    if (!(w2 > 0.0)) rt::stop_error(" SIGGA: photon energy below the photon-nucleon threshold");
    w = std::sqrt(w2);
  }
  dt_xsglau(1, nt, 7, x, q2, w, 1, 1, -1);
  stot = dtglxs.xstot(1, 1, 1);
  etot = dtglxs.xetot(1, 1, 1);
  sin = dtglxs.xspro(1, 1, 1);
  ein = dtglxs.xepro(1, 1, 1);
}

} // namespace voran
