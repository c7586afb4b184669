// Moliere's multiple-scattering angular distribution in the reduced angle x = theta / theta0
// (theta0^2 = chi_c^2 B): its value and its sampling.
//
// The sampler runs at every multiple-scattering step of electrons and hadrons, so that its
// common path is defined here, in line in its callers; the rarely taken moves of a point by the
// mass of a negative correction term stay out of line in moliere.cpp.
#pragma once
#include <cmath>

#include "numerics/grid_log.hpp"
#include "numerics/random.hpp"
#include "numerics/small_angle.hpp"

namespace voran {

// f(x) = f0 + f1/B + f2/B^2 (density in x dx up to the factor x; f0 = 2 exp(-x^2)); the three
// terms come back in f0mol, f1mol, f2mol (f2mol = 0 above x = 32.05).
double fmolie(double x, double buc, double& f0mol, double& f1mol, double& f2mol);
// The same without the separate terms.
double fmolie(double x, double buc);

// The piecewise fits of f1 and f2 between their zeros.
namespace moliere_fit {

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
inline double f2piece34(double x) {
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

} // namespace moliere_fit

namespace moliere_sampling {

// Main random numbers of the sampler, kept so that a step can reuse them.
struct State {
  double r1 = 0.5, r2 = 0.5;
};
inline State state;

// Result of moving a point: the new reduced angle, or a ready angle theta (tail of f2), or a
// request for a new r1 (the tail angle beyond pi).
enum class Move { point, angle, redraw };

// A point t (t2 = t^2) moved by the mass of the negative part of f1, and on by that of f2
// where it lands on negative f2.
Move moved_by_f1(double& t, double t2, double b, double xr, double& theta);
// A point of (y1, y2) moved by the mass of the negative part of f2.
double moved_by_f2(double t);
// A point of (y3, y4) moved by the mass of the negative part of f2 into its tail.
Move moved_by_f2_tail(double& t, double xr, double& theta);
[[noreturn]] void no_angle_below_pi();

// New main random numbers r1 then r2, drawn as one pair.
[[gnu::always_inline]] inline void draw_main_pair() {
  double r[2];
  flrnlp(r, 2);
  state.r1 = r[0];
  state.r2 = r[1];
}

} // namespace moliere_sampling

// Samples the polar angle theta (up to pi) of one step with reduced thickness buc and width
// xr = theta0 (xr2 = theta0^2); lsamp draws new main random numbers, otherwise the previous
// ones are reused so that the reduced angle is kept; lbethc applies the large-angle factor
// sqrt(sin theta / theta). sinthe receives sin theta. icproj, eusplc, beta2, xr2 are not used.
[[gnu::always_inline]] inline double themol(bool lsamp, [[maybe_unused]] int icproj,
                                            [[maybe_unused]] double eusplc,
                                            [[maybe_unused]] double beta2, double buc, double xr,
                                            [[maybe_unused]] double xr2, double& sinthe,
                                            bool lbethc) {
  using namespace moliere_fit;
  using moliere_sampling::Move;
  moliere_sampling::State& tm = moliere_sampling::state;
  constexpr int kMaxRounds = 100000; // bound of the resampling loop
  if (lsamp) moliere_sampling::draw_main_pair();
  const double b = buc, bb = buc * buc;
  for (int round = 0; round < kMaxRounds; ++round) {
    double t2;
    if (tm.r1 <= 0) [[unlikely]] {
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
      if (r3 < -f1 / f0) [[unlikely]] {
        mv = moliere_sampling::moved_by_f1(t, t2, b, xr, theta);
      } else if (t2 > y1sq && t2 <= y2sq) {
        const double f2 = t * f2fit(t) / bb;
        if (r3 < -(f1 + f2) / f0) [[unlikely]]
          t = moliere_sampling::moved_by_f2(t);
      }
    } else if (t2 > y3sq && t2 <= y4sq) [[unlikely]] {
      const double f0 = 2.0 * t * tm.r1;
      const double f2 = t * f2fit(t) / bb;
      if (flrndm() < -f2 / f0) mv = moliere_sampling::moved_by_f2_tail(t, xr, theta);
    }
    if (mv == Move::redraw) [[unlikely]] {
      tm.r1 = flrndm();
      continue;
    }
    if (mv == Move::point) {
      theta = t * xr;
      if (theta * theta > pisq) [[unlikely]] {
        tm.r1 = flrndm();
        continue;
      }
    }
    sinthe = small_angle_sin(theta);
    if (lbethc && tm.r2 * tm.r2 * theta > sinthe) [[unlikely]] {
      moliere_sampling::draw_main_pair();
      continue;
    }
    return theta;
  }
  moliere_sampling::no_angle_below_pi();
}

} // namespace voran
