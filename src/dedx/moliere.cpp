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
#include "numerics/grid_log.hpp"
#include "numerics/random.hpp"
#include "numerics/small_angle.hpp"

namespace voran {

namespace {

// Zeros of f1 and f2.
constexpr double z1 = 0.561473506213897, z2 = 1.80111776435842;
constexpr double y1 = 0.599001558908515, y2 = 1.36605368744244;
constexpr double y3 = 2.24507686413876, y4 = 3.79457420245024;
// Squares of the zeros, the interval limits in x^2.
constexpr double z1sq = 0.31525249818012707, y1sq = 0.3588028675748312;
constexpr double y2sq = 1.8661026769750877, z2sq = 3.244025201087473;
constexpr double y3sq = 5.040370125891129, y4sq = 14.398793377900875;
constexpr double f1zero = 0.8455686701969428, f2zero = 2.492929991902718;
constexpr double euler = 0.5772156649015329;
constexpr double pi = 3.141592653589793;
constexpr double pisq = 9.869604401089358;
constexpr double pi4 = 97.40909103400243;
constexpr int kMaxRounds = 100000; // bound of the resampling loop

[[gnu::always_inline]] inline double f1fit(double x) {
  const double x2 = x * x, x3 = x2 * x;
  if (x <= z1)
    return (x - z1) * (-0.00690144624426705) *
           (x3 - 504.60027977475 * x2 + 429.640974553069 * x + 216.752799733542);
  if (x <= z2)
    return (x - z1) * (x - z2) * 0.89417743004153 *
           (x3 - 3.89662085951932 * x2 + 3.19847752247006 * x + 1.72672075386436 -
            0.350164764753572 / x);
  if (x <= 5.15) {
    const double x5 = x2 * x3, x7 = x5 * x2;
    return (x - z2) * 0.0148003495397647 *
           (x2 - 15.9575619346979 * x + 87.4821761371622 - 167.145933807638 / x +
            (2163.85443898027 / x5) * (z2 / x + 1) - 9930.76530510947 / x7);
  }
  return 2.0 / (std::pow(1.0 - 5.0 / x2, 0.8) * x2 * x2);
}

// The (y3, y4) piece of the f2 fit.
double f2piece34(double x) {
  const double x2 = x * x, x3 = x2 * x, x4 = x2 * x2, x5 = x4 * x;
  return (x - y3) * (x - y4) * 1.38282158386541e-5 *
         (x5 - 585.370561242202 * x4 + 4709.82705392939 * x3 - 3272.0741440113 * x2 -
          47344.6981331984 * x + 69815.2101412066 + 78185.2538766292 / x);
}

[[gnu::always_inline]] inline double f2fit(double x) {
  const double x2 = x * x, x3 = x2 * x;
  if (x <= y1)
    return (x - y1) * (-0.0905823544830391) *
           (x3 - 132.860917716986 * x2 + 84.1030531460419 * x + 45.7347017945722);
  if (x <= y2)
    return (x - y1) * (x - y2) * 6.75413435074988 *
           (x3 - 3.439055588462 * x2 + 3.00509475228682 * x + 0.0791439522035944 -
            0.00375033315322071 / x);
  if (x <= y3)
    return (x - y2) * (x - y3) * (-0.00114193632418942) *
           (x2 - 1734.64344230969 * x + 4553.14367627329 - 645.222221376142 / x);
  if (x <= y4) return f2piece34(x);
  if (x <= 6.15) {
    const double x7 = x3 * x3 * x;
    return (x - y4) * 0.00112407278368456 *
           (x2 - 18.9609818762437 * x + 121.924373251923 - 267.416876348461 / x +
            154316.588129551 / x7);
  }
  if (x <= 32.05)
    return (2.0 / (x3 * x3)) * (8.0 * (std::log(x) + euler - 1.5) / (1.0 - 9.0 / x2) - 24.0 / x2);
  return 0.0;
}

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

// Saved state of the sampler: the main random numbers.
struct ThemolState {
  double r1 = 0.5, r2 = 0.5;
};
ThemolState tm;

// New main random numbers r1 then r2, drawn as one pair.
[[gnu::always_inline]] inline void draw_main_pair() {
  double r[2];
  flrnlp(r, 2);
  tm.r1 = r[0];
  tm.r2 = r[1];
}

// Result of moving a point: the new reduced angle, or a ready angle theta (tail of f2), or a
// request for a new r1 (the tail angle beyond pi).
enum class Move { point, angle, redraw };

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

double themol(bool lsamp, [[maybe_unused]] int icproj, [[maybe_unused]] double eusplc,
              [[maybe_unused]] double beta2, double buc, double xr, [[maybe_unused]] double xr2,
              double& sinthe, bool lbethc) {
  if (lsamp) draw_main_pair();
  const double b = buc, bb = buc * buc;
  for (int round = 0; round < kMaxRounds; ++round) {
    double t2;
    if (tm.r1 <= 0) {
      tm.r1 = 1e-30;
      t2 = 69.07755278982137;
    } else {
      t2 = -grid_log(tm.r1); // within 4e-16 of the library's logarithm, without its call
    }
    double t = std::sqrt(t2);
    double theta = -1;
    Move mv = Move::point;
    // exp(-t2) is r1 itself: the density f0 at the drawn point needs no exponential.
    if (t2 > z1sq && t2 <= z2sq) {
      const double f0 = 2.0 * t * tm.r1;
      const double f1 = t * f1fit(t) / b;
      const double r3 = flrndm();
      if (r3 < -f1 / f0) {
        bool lbr2 = false;
        const bool case3 = t2 > y1sq && t2 <= y2sq;
        const bool case4 = t2 > y2sq;
        t = move_m1(g1(t), lbr2);
        if ((case3 && t > y3) || (case4 && t > z2 && (!lbr2 || t < y4)))
          mv = after_m1(t, b, xr, theta);
      } else if (t2 > y1sq && t2 <= y2sq) {
        const double f2 = t * f2fit(t) / bb;
        if (r3 < -(f1 + f2) / f0) {
          const double c = g2(t);
          if (c <= 0.090912284192839)
            t = sqrtp(p2a(c));
          else if (c <= 0.183862775189977)
            t = y1 - sqrtp(p2b(0.183862775189977 - c));
          else
            t = y2 + sqrtp(p2c(c - 0.183862775189977));
        }
      }
    } else if (t2 > y3sq && t2 <= y4sq) {
      const double f0 = 2.0 * t * tm.r1;
      const double f2 = t * f2fit(t) / bb;
      if (flrndm() < -f2 / f0) mv = move_m2_tail(t, g2p(t), xr, theta);
    }
    if (mv == Move::redraw) {
      tm.r1 = flrndm();
      continue;
    }
    if (mv == Move::point) {
      theta = t * xr;
      if (theta * theta > pisq) {
        tm.r1 = flrndm();
        continue;
      }
    }
    sinthe = small_angle_sin(theta);
    if (lbethc && tm.r2 * tm.r2 * theta > sinthe) {
      draw_main_pair();
      continue;
    }
    return theta;
  }
  flabrt("THEMOL", "NO ANGLE BELOW PI");
}

} // namespace voran
