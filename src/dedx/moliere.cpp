// Moliere's angular distribution of multiple Coulomb scattering.
//
// The three Moliere functions f0 = 2 exp(-x^2), f1 and f2 are evaluated from piecewise fits
// between their zeros. Sampling draws x^2 = -ln r1 from f0 and, where the correction terms are
// negative, moves a point with the matching probability by mass into the positive part of the
// same term (inverse integrals fitted by polynomials), which keeps the order of the points so
// that a reused r1 gives a nearby angle when B and theta0 change slightly.
#include "dedx/moliere.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"

namespace voran {

namespace {

using namespace moliere_fit;
using moliere_sampling::Move;

// Removed mass of the negative parts up to x, and the fitted inverses of the positive parts.
double g1(double t) {
  const double p = ((((((t - 7.30241415177357) * t + 18.7822317986224) * t - 17.0984602204231) * t -
                      2.78866955606457) *
                         t +
                     9.00722976499946) *
                        t -
                    2.47880213332505) *
                       t -
                   0.0917199697805906;
  return -0.127739632863076 * p;
}
double g2(double t) {
  const double p = ((((((t - 6.30479597394844) * t + 14.8138161741043) * t - 15.1201809262078) * t +
                      5.36596939101441) *
                         t +
                     0.252457093488831) *
                        t -
                    0.0214814508296917) *
                       t -
                   0.16323037755432;
  return -0.964876335821412 * p;
}
double g2p(double t) {
  const double p =
      ((((((((t - 665.33648884739) * t + 10612.0029847331) * t - 55056.9341631415) * t +
           22573.8472535289) *
              t +
          737742.385574576) *
             t -
         2240426.94418407) *
            t +
        551483.349040112) *
           t +
       5994619.53195634) *
          t -
      6488151.44583142;
  return 0.308607712209628 - 1.53646842651712e-06 * p - 0.183862775189977;
}
double poly4(double x, double a, double c3, double c2, double c1) {
  return a * ((((x + c3) * x + c2) * x + c1) * x);
}
double poly5(double x, double a, double c4, double c3, double c2, double c1) {
  return a * (((((x + c4) * x + c3) * x + c2) * x + c1) * x);
}
double p1a(double x) {
  return poly4(x, 2593.47974077635, 0.0293539035457926, 0.0047782513646345, 0.000911943718833076);
}
double p1b(double x) {
  return poly4(x, 16914.3053741148, -0.0470257628298379, 0.00196874684199571, 0.000104047291858165);
}
double p1c(double x) {
  return poly4(x, 3.52828574306196, 0.231631965587476, -0.049844851217601, 0.0526490056560146);
}
double p1d(double x) {
  return poly5(x, -185.606777761858, -0.157566347305207, -0.000610351407060609, 0.0106112304512046,
               -0.00538773428459087);
}
double p2a(double x) {
  return poly4(x, 34.4333285219714, 0.0817008895611627, 0.0426076572514505, 0.0232971610279806);
}
double p2b(double x) {
  return poly4(x, 93.4254070699038, -0.0868370700214873, 0.0235324678651039, 0.00810997379081417);
}
double p2c(double x) {
  return poly4(x, 87.788042183107, -0.145714755816719, 0.0386730429947091, 0.0104123950815765);
}
double p2d(double x) {
  return poly4(x, 0.178212560300183, 270.253735878335, -36.5610130139736, 11.7402382509179);
}
double p2e(double x) {
  return poly5(x, 222504668.961965, -0.0146858029386195, 7.74341529724332e-05, 1.64567050253094e-07,
               1.45380745463605e-09);
}
double p2f(double x) {
  return poly5(x, 854550632.997856, 0.0997327863709076, -0.0002755953325842, 2.70672449991112e-07,
               8.46413004984925e-11);
}
double f1second(double t, double b) {
  return 0.00189183857641622 *
         (t * t - 464.220110387707 * t + 6558.5435585053 - 34814.3255355347 / t +
          80992.9114332251 / (t * t) - 67421.9626816951 / (t * t * t)) /
         b;
}
double sqrtp(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

// f2 moved from case 6 (c' = G2'(t)).
Move move_m2_tail(double& t, double c1, double xr, double& theta) {
  if (c1 <= 0.139829838787662) {
    t = y2 + sqrtp(p2c(c1));
    return Move::point;
  }
  if (c1 <= 0.240413340225366) {
    t = y3 - sqrtp(p2d(0.240413340225366 - c1));
    return Move::point;
  }
  const double c2 = c1 - 0.240413340225366;
  if (c2 <= 0.0113191433490618) {
    const double d = 1.0 - y4 * sqrtp(p2e(c2));
    t = d > 0 ? y4 / d : 1e30;
    return Move::point;
  }
  const double den = p2f(0.0125438956519952 - c2);
  const double xr4 = xr * xr * xr * xr;
  const double th4 = den > 0 ? xr4 / den : 1e30;
  if (!(th4 <= pi4)) return Move::redraw;
  theta = std::sqrt(std::sqrt(th4));
  return Move::angle;
}

// f1 moved by mass c; `lbranch2` tells whether the last (1/x) branch was used.
double move_m1(double c, bool& lbranch2) {
  lbranch2 = false;
  if (c <= 0.0278416291776232) return sqrtp(p1a(c));
  if (c <= 0.0589789545974704) return z1 - sqrtp(p1b(0.0589789545974704 - c));
  const double c1 = c - 0.0589789545974704;
  if (c1 <= 0.278920504155786) {
    const double d = 1.0 - z2 * sqrtp(p1c(c1));
    return d > 0 ? z2 / d : 1e30;
  }
  lbranch2 = true;
  const double v = p1d(0.371856423528907 - c1);
  return v > 0 ? 1.0 / std::sqrt(v) : 1e30;
}

// After f1 moved a point into the region where f2 is negative: the point stands, or is moved on
// by f2's mass.
Move after_m1(double& t, double b, double xr, double& theta) {
  const double f0 = 2.0 * t * std::exp(-t * t);
  const double f2 = t * f2piece34(t) / (b * b);
  if (!(f0 + f2 < 0)) return Move::point;
  // All points drawn from f0 here were moved already (-F2/F0 > 1): the points moved in by f1
  // carry the rest of the negative mass, F0 + F2, so that F0 + F1 + F2 remains.
  const double f1 = f1second(t, b); // the fit includes the factor t
  const double r4 = flrndm();
  if (f1 > 0 && r4 <= 1.0 + (f0 + f2) / f1) return Move::point;
  return move_m2_tail(t, g2p(t), xr, theta);
}

} // namespace

double fmolie(double x, double buc, double& f0mol, double& f1mol, double& f2mol) {
  if (x <= 0) {
    f0mol = 2.0;
    f1mol = f1zero;
    f2mol = f2zero;
  } else {
    f0mol = 2.0 * std::exp(-x * x);
    f1mol = f1fit(x);
    f2mol = f2fit(x);
  }
  return f0mol + f1mol / buc + f2mol / (buc * buc);
}

double fmolie(double x, double buc) {
  double f0, f1, f2;
  return fmolie(x, buc, f0, f1, f2);
}

namespace moliere_sampling {

Move moved_by_f1(double& t, double t2, double b, double xr, double& theta) {
  bool lbr2 = false;
  const bool case3 = t2 > y1sq && t2 <= y2sq;
  const bool case4 = t2 > y2sq;
  t = move_m1(g1(t), lbr2);
  if ((case3 && t > y3) || (case4 && t > z2 && (!lbr2 || t < y4))) return after_m1(t, b, xr, theta);
  return Move::point;
}

double moved_by_f2(double t) {
  const double c = g2(t);
  if (c <= 0.090912284192839) return sqrtp(p2a(c));
  if (c <= 0.183862775189977) return y1 - sqrtp(p2b(0.183862775189977 - c));
  return y2 + sqrtp(p2c(c - 0.183862775189977));
}

Move moved_by_f2_tail(double& t, double xr, double& theta) {
  return move_m2_tail(t, g2p(t), xr, theta);
}

[[noreturn]] void no_angle_below_pi() { flabrt("THEMOL", "NO ANGLE BELOW PI"); }

} // namespace moliere_sampling

} // namespace voran
