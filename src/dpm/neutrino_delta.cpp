// Delta(1232) production by neutrinos on one nucleon through the charged or the neutral
// current: a truncated Breit-Wigner mass, Q^2 from the differential cross section built on the
// N-Delta transition form factors C3V, C4V and C5A, and the decay of the Delta by the string
// package.
#include <cmath>

#include "dpm/neutrino.hpp"
#include "records/dtqvza.hpp"
#include "records/pyjets.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

double dt_dsigma_delta(int lnu, double qq, double s, double aml, double md) {
  const double m2 = 0.8798440438327795; // 0.938^2
  const double d = md * md, ml2 = aml * aml;
  const double q = std::sqrt(std::max(0.0, -qq));
  const double a = (m2 - d - qq) / 2.0, b = (d + m2 - qq) / 2.0;
  const double kk = (s + qq - m2 - ml2) / 2.0, pp = (s - m2) / 2.0;
  const double l = (ml2 - qq) / 2.0, c = (m2 + qq - d) / 2.0;
  const double c3 = 2.07 * std::sqrt(std::exp(-6.3 * q) * (1.0 + 9.0 * q)) * std::sqrt(3.0) / 0.938;
  const double c4 = -c3 / md;
  const double c5 = 1.18 / ((1.0 - qq / 0.4225) * (1.0 - qq / 0.4225));
  const double t = 1.876 * md, u = 3.752 * c3;
  const double c3s = c3 * c3, c4s = c4 * c4, c5s = c5 * c5, d2 = d * d, k2 = kk * kk;

  const double even1 = c5s * d * b * l - d * b * l * qq * c3s + 2 * d * pp * a * l * c3s +
                       2 * d * a * l * c * c3s + d2 * b * l * qq * c4s - 2 * k2 * b * qq * c3s +
                       2 * k2 * b * c5s + 4 * kk * b * a * l * c3s + 2 * kk * b * a * c5s +
                       2 * b * a * a * l * c3s;
  const double even2 =
      k2 * t * d * qq * c4s - 3.752 * md * d * kk * a * l * c4s - t * d * a * a * l * c4s -
      t * d * l * l * c3s - 2.814 * md * d * l * qq * c3s + 0.938 * md * d * l * c5s -
      0.938 * md * d2 * l * qq * c4s + k2 * t * c5s + t * kk * a * c5s + k2 * c4 * u * d * qq -
      7.504 * c3 * c4 * d * kk * a * l - a * a * c4 * u * d * l - 1.876 * c3 * c4 * d2 * l * qq;
  const double mc34 = md * c3 * c4;
  const double even3 = -2 * mc34 * d * pp * kk * qq + 2 * mc34 * d * kk * l * c +
                       2 * mc34 * d * b * l * qq + 2 * mc34 * d * pp * a * l +
                       2 * mc34 * d * a * l * c - 2 * mc34 * k2 * b * qq +
                       4 * mc34 * kk * b * a * l + 2 * mc34 * b * a * a * l;
  const double even4 = -2 * d * k2 * b * qq * c4s + 4 * d * kk * b * a * l * c4s -
                       2 * d * pp * kk * qq * c3s + 2 * d * kk * l * c * c3s +
                       2 * d * a * a * b * l * c4s - 2 * d * l * l * b * c3s;
  const double mc35 = md * c3 * c5;
  const double odd1 = -u * c5 * d * kk * qq + u * c5 * d * a * l - mc35 * d * pp * qq +
                      mc35 * d * l * c - 3 * mc35 * kk * b * qq + mc35 * kk * a * c +
                      3 * mc35 * b * a * l - mc35 * a * a * pp;
  const double c45 = c4 * c5;
  const double odd2 = c45 * d * kk * b * qq + c45 * d * kk * a * c - c45 * d * b * a * l -
                      c45 * d * a * a * pp - c45 * d2 * pp * qq + c45 * d2 * l * c;
  const double eta = lnu == 1 ? 1.0 : -1.0;
  const double sum = even1 + even2 + even3 + even4 + eta * (odd1 + odd2);
  const double pcm = (s - m2) / (2.0 * std::sqrt(s));
  return 32.0 * sum / (3.0 * d) * 2.6399606459513336 / (201.06192016601562 * s * pcm * pcm);
}

void dt_gen_delta(double enu, int llep, int ltarg, int jint, double p21, double p22, double p23,
                  double p24, double p25) {
  static constexpr double kLeptonMass[6] = {0.000511, 0.000511, 0.105659, 0.105659, 1.777, 1.777};
  static constexpr double kNucleonMass[2] = {0.93827231, 0.93956563};
  constexpr double kCentre = 1.231, kWidth = 0.12, kLow = 1.084;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  const bool nu = (llep % 2) == 1;
  const int sign = nu ? 1 : -1;
  const int flav = (llep + 1) / 2;
  const int lnu = nu ? 1 : 2;
  set_neutrino_channel_gave_up(false);
  const bool charged = jint == 1;
  const double ml = charged ? kLeptonMass[llep - 1] : 0.0;
  const double mn = kNucleonMass[ltarg == 1 ? 0 : 1];

  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) k(i, j) = 0;
  const int nucode = sign * (10 + 2 * flav);
  k(1, 1) = 21, k(1, 2) = nucode;
  k(2, 1) = 21, k(2, 2) = ltarg == 1 ? 2212 : 2112;
  k(3, 1) = 21, k(3, 2) = charged ? sign * 24 : 23, k(3, 3) = 1;
  k(4, 1) = 1, k(4, 2) = charged ? sign * (9 + 2 * flav) : nucode, k(4, 3) = 1;
  int delta = 0;
  if (charged)
    delta = nu ? (ltarg == 1 ? 2224 : 2214) : (ltarg == 1 ? 2114 : 1114);
  else
    delta = ltarg == 1 ? 2214 : 2114;
  k(5, 1) = 1, k(5, 2) = delta, k(5, 3) = 2;
  pyjets.n = 5;

  p(1, 1) = 0.0, p(1, 2) = 0.0, p(1, 3) = enu, p(1, 4) = enu, p(1, 5) = 0.0;
  p(2, 1) = p21, p(2, 2) = p22, p(2, 3) = p23, p(2, 4) = p24, p(2, 5) = p25;
  const double bx = p21 / p24, by = p22 / p24, bz = p23 / p24;
  pyjets.n = 2;
  pyrobo(0, 0, 0.0, 0.0, -bx, -by, -bz);
  pyjets.n = 5;
  double phi1 = 0, phi2 = 0;
  neutrino_to_z_axis(phi1, phi2);
  const double e = p(1, 4);

  double md = 0, et = 0;
  bool found = false;
  const double arg = std::atan(0.338 / kWidth);
  for (int draw = 0; draw < 1000; ++draw) {
    md = kCentre + 0.5 * kWidth * std::tan((2.0 * dt_rndm(0.0) - 1.0) * arg);
    et = ((ml + md) * (ml + md) - mn * mn) / (2.0 * mn);
    if (md < kLow || e < et) continue;
    found = true;
    break;
  }
  if (!found) {
    set_neutrino_channel_gave_up(true);
    rt::write(dtqvza.lout, "(2X, 'DT_GEN_DELTA : event rejected ', I5,  6G10.3)", 0, e, md, kLow,
              kCentre, kWidth, et);
    return;
  }

  const double s = 2.0 * mn * e + mn * mn, rs = std::sqrt(s);
  const double pstar = (s - mn * mn) / (2.0 * rs);
  const double el = (s - md * md + ml * ml) / (2.0 * rs);
  const double pl = std::sqrt(std::max(0.0, el * el - ml * ml));
  const double q2min = std::max(0.0, 2.0 * pstar * (el - pl) - ml * ml);
  const double q2max = 2.0 * pstar * (el + pl) - ml * ml;
  const double smax = neutrino_q2_bound(
      q2min, q2max, [&](double q) { return dt_dsigma_delta(lnu, -q, s, ml, md); });
  double q2 = q2min;
  for (int draw = 0; draw < kMaxQ2Draws; ++draw) {
    q2 = q2min + pyr(0) * (q2max - q2min);
    if (pyr(0) * smax <= dt_dsigma_delta(lnu, -q2, s, ml, md)) break;
  }

  const double en = (mn * mn + s) / (2.0 * rs);
  const double beta = pstar / en, gamma = en / mn;
  const double cth = el / pl - (q2 + ml * ml) / (2.0 * pstar * pl);
  const double e4 = gamma * (beta * pl * cth + el);
  const double pz4 = gamma * (pl * cth + beta * el);
  const double p4sq = e4 * e4 - ml * ml;
  const double pt = p4sq - pz4 * pz4 > 1e-6 ? std::sqrt(p4sq - pz4 * pz4) : 0.001;
  const double phi = 6.28319 * pyr(0);
  p(4, 1) = pt * std::cos(phi), p(4, 2) = pt * std::sin(phi), p(4, 3) = pz4, p(4, 4) = e4;
  p(4, 5) = ml;
  p(5, 1) = -p(4, 1), p(5, 2) = -p(4, 2), p(5, 3) = e - pz4, p(5, 4) = e + mn - e4;
  p(5, 5) = md;
  for (int j = 1; j <= 4; ++j) p(3, j) = p(1, j) - p(4, j);
  p(3, 5) = -q2;

  neutrino_from_z_axis(phi1, phi2);
  pyrobo(1, 5, 0.0, 0.0, bx, by, bz);
  pyjets.n = 5;
  pyexec();
}

} // namespace voran
