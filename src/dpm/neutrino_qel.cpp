// Charged-current quasi-elastic neutrino scattering on a nucleon with Fermi motion: the
// Llewellyn Smith cross section with dipole vector and axial form factors (no pseudoscalar
// term), its Gauss-Legendre integral, and the event sampler that writes the reaction into the
// string-fragmentation record.
#include <algorithm>
#include <cmath>

#include "dpm/neutrino.hpp"
#include "records/dtchai.hpp"
#include "records/dtnpot.hpp"
#include "records/dtqvza.hpp"
#include "records/pyjets.hpp"
#include "records/qnmass.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Components of line i below 1e-7 in magnitude are rounding left by the rotations.
void clean_line(int i) {
  for (int j = 1; j <= 3; ++j)
    if (std::abs(pyjets.p(i, j)) < 1e-7) pyjets.p(i, j) = 0.0;
}

// Rotates the momentum of line i with dt_testrot.
void rotate_line(int i, double phi, int mode) {
  const double pin[3] = {pyjets.p(i, 1), pyjets.p(i, 2), pyjets.p(i, 3)};
  double pout[3];
  dt_testrot(pin, pout, phi, mode);
  for (int j = 0; j < 3; ++j) pyjets.p(i, j + 1) = pout[j];
  clean_line(i);
}

// Angle of the rotation that takes the component a out of a vector with z component c.
double rotation_angle(double a, double c) {
  if (c != 0.0) return std::atan(a / c);
  return a == 0.0 ? 0.0 : std::copysign(std::acos(0.0), a);
}

bool gave_up = false;

} // namespace

bool neutrino_channel_gave_up() { return gave_up; }
void set_neutrino_channel_gave_up(bool v) { gave_up = v; }

void neutrino_to_z_axis(double& phi1, double& phi2) {
  phi1 = rotation_angle(pyjets.p(1, 2), pyjets.p(1, 3));
  rotate_line(1, phi1, 1);
  phi2 = rotation_angle(pyjets.p(1, 1), pyjets.p(1, 3));
  rotate_line(1, phi2, 2);
}

void neutrino_from_z_axis(double phi1, double phi2) {
  for (int i = 1; i <= 5; ++i) {
    rotate_line(i, phi2, 3);
    rotate_line(i, phi1, 4);
  }
}

void dt_mass_ini() {
  auto& m = qnmass;
  const double ml[6] = {0.000511, 0.000511, 0.105659, 0.105659, 1.7777, 1.7777};
  m.emprot = 0.93827231;
  m.emneut = 0.93956563;
  m.emn = 0.5 * (m.emprot + m.emneut);
  m.emprotsq = m.emprot * m.emprot;
  m.emneutsq = m.emneut * m.emneut;
  m.emnsq = m.emn * m.emn;
  for (int k = 1; k <= 6; ++k) {
    m.eml(k) = ml[k - 1];
    m.emlsq(k) = ml[k - 1] * ml[k - 1];
    const bool nu = (k % 2) == 1;
    m.emn1(k) = nu ? m.emneut : m.emprot;
    m.emn2(k) = nu ? m.emprot : m.emneut;
    const double mf = m.eml(k) + m.emn2(k);
    m.etqe(k) = (mf * mf - m.emn1(k) * m.emn1(k)) / (2.0 * m.emn1(k));
  }
}

double dt_dsqel_q2(int jtyp, double enu, double q2) {
  const double mn = qnmass.emn, mn2 = mn * mn;
  const double x = q2 / mn2, tau = x / 4.0, r = qnmass.emlsq(jtyp) / mn2;
  const double gd = 1.0 / ((1.0 + q2 / 0.7055999999999999) * (1.0 + q2 / 0.7055999999999999));
  const double gm = 4.71 * gd;
  const double fa = -1.253 / ((1.0 + q2 / 1.03) * (1.0 + q2 / 1.03));
  const double f1 = (gd + tau * gm) / (1.0 + tau);
  const double f2 = (gm - gd) / (1.0 + tau);
  const double a1 =
      (x + 4.0) * fa * fa - (4.0 - x) * f1 * f1 + x * (1.0 - tau) * f2 * f2 + 4.0 * x * f1 * f2;
  const double a = (r / 4.0 + tau) * (a1 - r * ((f1 + f2) * (f1 + f2) + fa * fa));
  const double b = -x * fa * (f1 + f2);
  const double c = (fa * fa + f1 * f1 + tau * f2 * f2) / 4.0;
  const double w = (4.0 * enu * mn - q2 - qnmass.emlsq(jtyp)) / mn2;
  const double eta = (jtyp % 2) == 1 ? 1.0 : -1.0;
  const double ds = 0.1759 * (a + eta * b * w + c * w * w) / (enu * enu);
  return ds < 0.0 ? 0.0 : ds;
}

void dt_qgaus(double a, double b, double& ss, double enu, int ltyp) {
  static constexpr double x[5] = {0.1488743390, 0.4333953941, 0.6794095683, 0.8650633667,
                                  0.9739065285};
  static constexpr double w[5] = {0.2955242247, 0.2692667193, 0.2190863625, 0.1494513492,
                                  0.0666713443};
  const double xm = 0.5 * (b + a), xr = 0.5 * (b - a);
  ss = 0.0;
  for (int j = 0; j < 5; ++j) {
    const double dx = xr * x[j];
    ss += w[j] * (dt_dsqel_q2(ltyp, enu, xm + dx) + dt_dsqel_q2(ltyp, enu, xm - dx));
  }
  ss *= xr;
}

void dt_qel_pol(double& enu, int ltyp, double p21, double p22, double p23, double p24, double p25) {
  dt_mass_ini();
  dt_gen_qel(enu, ltyp, p21, p22, p23, p24, p25);
}

void dt_gen_qel(double& enu, int ltyp, double p21, double p22, double p23, double p24, double p25) {
  static bool first = true;
  if (first) {
    qneuto.ndsig = 0;
    first = false;
  }
  static constexpr double kLeptonMass[6] = {0.000511, 0.000511, 0.105659, 0.105659, 1.777, 1.777};
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  const double enu_in = enu;
  gave_up = false;
  const bool nu = (ltyp % 2) == 1;
  const double ml = kLeptonMass[ltyp - 1];
  const double mi = nu ? qnmass.emneut : qnmass.emprot;
  const double mf = nu ? qnmass.emprot : qnmass.emneut;
  const double pf = nu ? dtnpot.pfermp(2) : dtnpot.pfermn(2);
  const double ef = std::sqrt(pf * pf + mi * mi) - mi;
  const double t_escape = ef + 0.008;
  const int sign = nu ? 1 : -1;
  const int flav = (ltyp + 1) / 2; // 1 e, 2 mu, 3 tau

  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) k(i, j) = 0;
  k(1, 1) = 21;
  k(1, 2) = sign * (10 + 2 * flav);
  k(2, 1) = 21;
  k(2, 2) = nu ? 2112 : 2212;
  k(3, 1) = 21;
  k(3, 2) = sign * 24;
  k(3, 3) = 1;
  k(4, 1) = 1;
  k(4, 2) = sign * (9 + 2 * flav);
  k(4, 3) = 1;
  k(5, 1) = 1;
  k(5, 2) = nu ? 2212 : 2112;
  k(5, 3) = 2;
  for (int i = 3; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) p(i, j) = 0.0;

  const double bx = p21 / p24, by = p22 / p24, bz = p23 / p24;
  for (int attempt = 1; attempt <= 500; ++attempt) {
    p(1, 1) = 0.0, p(1, 2) = 0.0, p(1, 3) = enu_in, p(1, 4) = enu_in, p(1, 5) = 0.0;
    p(2, 1) = p21, p(2, 2) = p22, p(2, 3) = p23, p(2, 4) = p24, p(2, 5) = p25;
    pyjets.n = 2;
    pyrobo(0, 0, 0.0, 0.0, -bx, -by, -bz);
    pyjets.n = 5;
    double phi1 = 0, phi2 = 0;
    neutrino_to_z_axis(phi1, phi2);
    enu = p(1, 4);
    const double m = p(2, 5);
    const double s = 2.0 * enu * m + m * m, rs = std::sqrt(s);
    if (rs < ml + mf + 0.003) continue;
    const double pstar = (s - m * m) / (2.0 * rs);
    const double el = (s - mf * mf + ml * ml) / (2.0 * rs);
    const double pl = std::sqrt(std::max(0.0, el * el - ml * ml));
    const double q2min = std::max(0.0, 2.0 * pstar * (el - pl) - ml * ml);
    const double q2max = 2.0 * pstar * (el + pl) - ml * ml;
    const double enu_rest = enu;
    const double smax =
        neutrino_q2_bound(q2min, q2max, [&](double q) { return dt_dsqel_q2(ltyp, enu_rest, q); });
    double q2 = q2min;
    bool sampled = false;
    for (int draw = 0; draw < kMaxQ2Draws; ++draw) {
      q2 = q2min + pyr(0) * (q2max - q2min);
      if (pyr(0) * smax <= dt_dsqel_q2(ltyp, enu, q2)) {
        sampled = true;
        break;
      }
    }
    if (!sampled) continue;
    double sig = 0;
    dt_qgaus(q2min, q2max, sig, enu, ltyp);
    ++qneuto.ndsig;

    pyjets.n = 2;
    const double etot = p(1, 4) + p(2, 4);
    const double cx = (p(1, 1) + p(2, 1)) / etot, cy = (p(1, 2) + p(2, 2)) / etot,
                 cz = (p(1, 3) + p(2, 3)) / etot;
    pyrobo(0, 0, 0.0, 0.0, -cx, -cy, -cz);
    pyjets.n = 5;
    const double cth = el / pl - (q2 + ml * ml) / (2.0 * pstar * pl);
    const double sth = std::sqrt(std::max(0.0, 1.0 - cth * cth));
    const double phi = 6.28319 * pyr(0);
    p(4, 1) = pl * sth * std::cos(phi);
    p(4, 2) = pl * sth * std::sin(phi);
    p(4, 3) = pl * cth;
    p(4, 4) = el;
    p(4, 5) = ml;
    p(5, 1) = -p(4, 1);
    p(5, 2) = -p(4, 2);
    p(5, 3) = -p(4, 3);
    p(5, 4) = (s + mf * mf - ml * ml) / (2.0 * rs);
    p(5, 5) = mf;
    for (int j = 1; j <= 4; ++j) p(3, j) = p(1, j) - p(4, j);
    p(3, 5) = -q2;
    pyrobo(1, 5, 0.0, 0.0, cx, cy, cz);

    if (ltyp > 2) dt_prepola(q2, ltyp, enu);

    neutrino_from_z_axis(phi1, phi2);
    pyrobo(1, 5, 0.0, 0.0, bx, by, bz);

    const double p5sq = p(5, 1) * p(5, 1) + p(5, 2) * p(5, 2) + p(5, 3) * p(5, 3);
    const double t = std::sqrt(p5sq + p(5, 5) * p(5, 5)) - p(5, 5);
    if (t < t_escape) continue;

    // Accepted: put the nucleon on its mass shell keeping its direction.
    const double pnew = std::sqrt(std::max(0.0, p(5, 4) * p(5, 4) - mf * mf));
    const double scale = pnew / std::sqrt(p5sq);
    for (int j = 1; j <= 3; ++j) p(5, j) *= scale;
    qneuto.dsigsu += sig;
    if ((qneuto.neudec == 1 || qneuto.neudec == 2) && pyjets.n >= 8)
      pyrobo(6, 8, 0.0, 0.0, p(4, 1) / p(4, 4), p(4, 2) / p(4, 4), p(4, 3) / p(4, 4));
    enu = enu_in;
    return;
  }
  gave_up = true;
  if (dtqvza.lpri > 4)
    rt::write(dtqvza.lout, "(2X, 'DT_GEN_QEL   : event rejected ', I5,  G10.3)", 0, enu);
  enu = enu_in;
}

} // namespace voran
