// GRS leading-order parton densities of a virtual photon (Glueck, Reya, Schienbein, Phys. Rev.
// D 60 (1999) 054019): a point-like part with coefficients depending on the virtuality
// through two logarithms, and a hadronic part damped by the virtuality.  Results are x f
// divided by the electromagnetic coupling.
#include <cmath>

#include "photohadron/densities.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

double wkt_grsf1(double x, double s, double alp, double bet, double a, double b, double ga,
                 double gb, double gc, double gd, double ge, double gep) {
  const double lx = std::log(1.0 / x);
  return (std::pow(x, a) * (ga + gb * std::sqrt(x) + gc * std::pow(x, b)) +
          std::pow(s, alp) * std::exp(-ge + std::sqrt(gep * std::pow(s, bet) * lx))) *
         std::pow(1.0 - x, gd);
}

double wkt_grsf2(double x, double s, double alp, double bet, double a, double b, double ga,
                 double gb, double gc, double gd, double ge, double gep) {
  const double lx = std::log(1.0 / x);
  return (s * std::pow(x, a) * (ga + gb * std::sqrt(x) + gc * std::pow(x, b)) +
          std::pow(s, alp) * std::exp(-ge + std::sqrt(gep * std::pow(s, bet) * lx))) *
         std::pow(1.0 - x, gd);
}

namespace {
// Published coefficients. Point-like parts: base values p0(20) and their LP1, LP2 slopes
// p1(40); hadronic parts: h(20).  (Indices below are one-based, as in the published lists.)
constexpr double kUp0[20] = {1.551,  0.105,  1.089, -0.172, 3.822,  -2.162, 0.533,
                             -0.467, -0.412, 0.2,   0.377,  0.299,  0.487,  0.0766,
                             0.119,  0.063,  7.605, 0.234,  -0.567, 2.294};
constexpr double kU1[40] = {-0.139, 0.783,  0.132,  0.087, 0.003,  -0.0134, 0.009,  -0.017,
                            0.092,  -0.516, -0.085, 0.439, 0.013,  0.108,   -0.019, -0.272,
                            -0.167, 0.138,  0.076,  0.026, -0.013, 0.27,    0.107,  -0.097,
                            0.04,   0.064,  0.011,  0.002, 0.057,  -0.057,  0.162,  -0.172,
                            0.124,  -0.016, -0.065, 0.044, -1.009, 0.622,   0.227,  -0.184};
constexpr double kDsp0[20] = {2.484,   1.214,   1.088,  -0.1735, 4.293,  -2.802, 0.5975,
                              -0.1193, -0.0872, 0.0418, 0.128,   0.0337, 0.127,  0.0135,
                              0.14,    0.0423,  6.946,  0.814,   1.531,  0.124};
constexpr double kDs1[40] = {0.033,  0.007,  -0.0516, 0.12,  0.001,  -0.013, 0.018,  -0.028,
                             0.102,  -0.595, -0.114,  0.669, 0.022,  0.001,  -0.003, -0.0583,
                             -0.041, 0.035,  0.009,   0.009, 0.004,  0.054,  0.025,  -0.02,
                             0.007,  0.021,  0.01,    0.004, -0.067, 0.06,   -0.148, 0.13,
                             0.032,  -0.009, -0.06,   0.036, -0.39,  0.033,  0.245,  -0.171};
constexpr double kGp0[20] = {1.682,   1.1,      0.5888,  -0.4714, 0.5362, 0.0127,   -2.438,
                             0.03399, 0.07825,  0.05842, 0.08393, 2.348,  -0.07182, 1.084,
                             0.3098,  -0.07514, 3.327,   1.1,     2.264,  0.2675};
constexpr double kG1[40] = {0.025,   0.0,     -0.018, 0.112,  -0.025, 0.177,  -0.022, 0.024,
                            0.001,   -0.0104, 0.0,    0.0,    -1.082, -1.666, 0.0,    0.086,
                            0.0,     0.053,   0.005,  -0.058, 0.034,  0.073,  1.08,   1.63,
                            -0.0256, -0.088,  0.0,    0.0,    -0.004, 0.016,  0.007,  -0.012,
                            0.01,    -0.673,  0.126,  -0.167, 0.032,  -0.227, 0.086,  -0.159};
constexpr double kUd2[20] = {0.756,  0.187, 0.109,  -0.163, 0.002,  0.004,  0.054,
                             -0.039, 22.53, -21.02, 5.608,  0.332,  -0.008, -0.021,
                             0.381,  0.572, 4.774,  1.436,  -0.614, 3.548};
constexpr double kS2[20] = {0.902,  0.182, 0.271,  -0.346, 0.017, -0.01,   -0.011,
                            0.0065, 17.1,  -13.29, 6.519,  0.031, -0.0176, 0.003,
                            1.243,  0.804, 4.709,  1.499,  -0.48, 3.401};
constexpr double kG2[20] = {0.364,  1.31,   0.86,  -0.254, 0.611, 0.008, -0.097,
                            -2.412, -0.843, 2.248, -0.201, 1.33,  0.572, 0.44,
                            1.233,  0.009,  0.954, 1.862,  3.791, -0.079};

// One term of a coefficient: base index, LP1 and LP2 slope indices (one-based; 0: none) and
// the power of s it multiplies (0, 0.5, 1 or 2).
struct Term {
  int i0, i1, i2;
  double pw;
};
// The ten shape coefficients in argument order alp, bet, a, b, ga, gb, gc, gd, ge, gep; each
// up to three terms (i0 = 0 ends the list).
using Shape = Term[10][3];

constexpr Shape kUShape = {{{1, 1, 2, 0}},
                           {{2, 3, 4, 0}},
                           {{3, 5, 6, 0}, {4, 7, 8, 1}},
                           {{5, 9, 10, 0}, {6, 11, 12, 0.5}, {7, 13, 14, 2}},
                           {{11, 21, 22, 0}, {12, 23, 24, 0.5}},
                           {{8, 15, 16, 0}, {9, 17, 18, 1}, {10, 19, 20, 2}},
                           {{13, 25, 33, 0}, {14, 26, 34, 1}},
                           {{15, 27, 35, 0}, {16, 28, 36, 1}},
                           {{17, 29, 37, 0}, {18, 30, 38, 1}},
                           {{19, 31, 39, 0}, {20, 32, 40, 1}}};
// d and s: as u, but the second term of ga goes with s.
constexpr Shape kDsShape = {{{1, 1, 2, 0}},
                            {{2, 3, 4, 0}},
                            {{3, 5, 6, 0}, {4, 7, 8, 1}},
                            {{5, 9, 10, 0}, {6, 11, 12, 0.5}, {7, 13, 14, 2}},
                            {{11, 21, 22, 0}, {12, 23, 24, 1}},
                            {{8, 15, 16, 0}, {9, 17, 18, 1}, {10, 19, 20, 2}},
                            {{13, 25, 33, 0}, {14, 26, 34, 1}},
                            {{15, 27, 35, 0}, {16, 28, 36, 1}},
                            {{17, 29, 37, 0}, {18, 30, 38, 1}},
                            {{19, 31, 39, 0}, {20, 32, 40, 1}}};
constexpr Shape kGShape = {{{1, 1, 2, 0}},
                           {{2, 3, 4, 0}},
                           {{3, 5, 6, 0}, {4, 7, 8, 0.5}},
                           {{5, 9, 10, 0}, {6, 11, 12, 2}},
                           {{9, 17, 18, 0}, {10, 19, 20, 0.5}, {11, 21, 22, 2}},
                           {{7, 13, 14, 0}, {8, 15, 16, 1}},
                           {{12, 23, 24, 0}, {13, 25, 26, 2}},
                           {{14, 27, 28, 0}, {15, 29, 30, 1}, {16, 31, 32, 2}},
                           {{17, 33, 34, 0}, {18, 35, 36, 1}},
                           {{19, 37, 38, 0}, {20, 39, 40, 1}}};
// Hadronic parts: no LP slopes.  Quarks (u, d alike, and the sea) and the gluon.
constexpr Shape kQHad = {{{1, 0, 0, 0}},
                         {{2, 0, 0, 0}},
                         {{3, 0, 0, 0}, {4, 0, 0, 1}},
                         {{9, 0, 0, 0}, {10, 0, 0, 1}, {11, 0, 0, 2}},
                         {{5, 0, 0, 0}, {6, 0, 0, 0.5}},
                         {{12, 0, 0, 0}, {13, 0, 0, 1}, {14, 0, 0, 2}},
                         {{7, 0, 0, 0}, {8, 0, 0, 1}},
                         {{15, 0, 0, 0}, {16, 0, 0, 1}},
                         {{17, 0, 0, 0}, {18, 0, 0, 1}},
                         {{19, 0, 0, 0}, {20, 0, 0, 1}}};
constexpr Shape kGHad = {{{1, 0, 0, 0}},
                         {{2, 0, 0, 0}},
                         {{3, 0, 0, 0}, {4, 0, 0, 0.5}},
                         {{5, 0, 0, 0}, {6, 0, 0, 2}},
                         {{9, 0, 0, 0}, {10, 0, 0, 0.5}, {11, 0, 0, 2}},
                         {{7, 0, 0, 0}, {8, 0, 0, 1}},
                         {{12, 0, 0, 0}, {13, 0, 0, 2}},
                         {{14, 0, 0, 0}, {15, 0, 0, 1}, {16, 0, 0, 2}},
                         {{17, 0, 0, 0}, {18, 0, 0, 1}},
                         {{19, 0, 0, 0}, {20, 0, 0, 1}}};

// The ten coefficients of a shape at s with the virtuality logarithms lp1, lp2.
void coefficients(const Shape& sh, const double* p0, const double* p1, double s, double lp1,
                  double lp2, double* c) {
  for (int k = 0; k < 10; ++k) {
    c[k] = 0.0;
    for (const Term& t : sh[k]) {
      if (t.i0 == 0) break;
      double v = p0[t.i0 - 1];
      if (t.i1 > 0) v += lp1 * p1[t.i1 - 1] + lp2 * p1[t.i2 - 1];
      const double f = t.pw == 0 ? 1.0 : t.pw == 0.5 ? std::sqrt(s) : t.pw == 1 ? s : s * s;
      c[k] += v * f;
    }
  }
}

double shape(bool second, double x, double s, const double* c) {
  return second ? wkt_grsf2(x, s, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9])
                : wkt_grsf1(x, s, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]);
}
} // namespace

void wkt_grscalc(double x, double q2, double p2, double& ugam, double& dgam, double& sgam,
                 double& ggam) {
  const double mu2 = 0.25, lam2 = 0.232 * 0.232;
  double s, lp1 = 0.0, lp2 = 0.0;
  if (p2 <= mu2) {
    s = std::log(std::log(q2 / lam2) / std::log(mu2 / lam2));
  } else {
    s = std::log(std::log(q2 / lam2) / std::log(p2 / lam2));
    const double l4 = std::log(p2 / mu2);
    lp1 = l4 * l4;
    lp2 = std::log(l4 + p2 / mu2);
  }
  double c[10];
  coefficients(kUShape, kUp0, kU1, s, lp1, lp2, c);
  const double upart1 = shape(true, x, s, c);
  coefficients(kDsShape, kDsp0, kDs1, s, lp1, lp2, c);
  const double dspart1 = shape(true, x, s, c);
  coefficients(kGShape, kGp0, kG1, s, lp1, lp2, c);
  const double gpart1 = shape(true, x, s, c);
  const double sh = std::log(std::log(q2 / lam2) / std::log(mu2 / lam2));
  const double damp = 1.0 / ((1.0 + p2 / 0.59) * (1.0 + p2 / 0.59));
  coefficients(kQHad, kUd2, nullptr, sh, 0, 0, c);
  const double udpart2 = damp * shape(false, x, sh, c);
  coefficients(kQHad, kS2, nullptr, sh, 0, 0, c);
  const double spart2 = damp * shape(true, x, sh, c);
  coefficients(kGHad, kG2, nullptr, sh, 0, 0, c);
  const double gpart2 = damp * shape(false, x, sh, c);
  ugam = upart1 + udpart2;
  dgam = dspart1 + udpart2;
  sgam = dspart1 + spart2;
  ggam = gpart1 + gpart2;
}

void wkt_dorglv(double x, double q2, double p2, double& ugam, double& dgam, double& sgam,
                double& ggam) {
  if (x < 1.0e-4 || q2 < 0.6 || q2 > 5.0e4 || q2 < 5.0 * p2) {
    // Outside the fit's range the densities are zero.
    ugam = dgam = sgam = ggam = 0.0;
    if (poinou.lpri > 4) {
      rt::write(poinou.lo, "(A)", " GRS PDF parametrization: x/q2/p2 limits exceeded");
      rt::write(poinou.lo, "(A,3E12.3)", " current X, Q2, P2:", x, q2, p2);
    }
    return;
  }
  wkt_grscalc(x, q2, p2, ugam, dgam, sgam, ggam);
}

} // namespace voran
