// Hand computations of the fission competition for tests: the Thomas-Fermi barrier with a given
// ground-state correction, the excitation-dependent (Ignatyuk) level-density parameter with the
// default parameter set, the saddle-point parameter of the default saddle option, and a Simpson
// rule for the width integrals.  Everything here is written from the physics formulas with the
// nuclear inputs passed in by the test, so that a test states what it assumes.
#pragma once
#include <cmath>
#include <numbers>

namespace voran::test::by_hand {

// (1 - exp(-x)) / x, the damping of the shell term, with its small-x limit.
inline double damping(double x) {
  return x >= 1e-5 ? (1.0 - std::exp(-x)) / x : 0.9999950000172396;
}

// Fission barrier (MeV) of (Z, A) at zero spin: Thomas-Fermi macroscopic barrier S F(X) in the
// fissility X = (Z^2/A)/(1 - kappa I^2), less the ground-state shell-plus-pairing correction
// delta, plus the arctan term that smooths the heaviest nuclei.
inline double barrier(int z, int a, double delta) {
  const double kappa = (z - 80.0) / 75.0 + 1.9, i = (a - 2.0 * z) / a;
  const double w = 1.0 - kappa * i * i;
  double x = (static_cast<double>(z) * z / a) / w, f, h = 1.0;
  if (x < 34.15) {
    f = 0.595553 - 0.124136 * (x - 34.15);
  } else if (x > 48.5428) {
    f = 0.0;
    h = std::exp(-(x - 48.5428) * (x - 48.5428) / 8.0);
    x = 48.5428;
  } else {
    f = 1.99749e-4 * std::pow(48.5428 - x, 3);
  }
  return std::pow(a, 2.0 / 3.0) * w * f - delta +
         h * std::atan((x - 40.3) / 0.9) / (std::numbers::pi / 2);
}

// Asymptotic level-density parameter (1/MeV) of mass number A: a~ = A (0.1125 + 0.000122 A).
inline double asymptotic(int a) { return a * (0.1125 + 0.000122 * a); }

// Level-density parameter (1/MeV) of a nucleus of mass number A, shell correction s and pairing
// gap d at excitation u: a = a~ (1 + gamma s (1 - exp(-gamma U))/(gamma U)), U = u - d,
// gamma = 0.325 / A^(1/3).
inline double ground(double u, int a, double s, double d) {
  const double gamma = 0.325 / std::cbrt(static_cast<double>(a));
  return asymptotic(a) * (1.0 + gamma * s * damping(gamma * (u - d)));
}

// Saddle-point parameter (1/MeV) of (Z, A) at excitation u above the barrier bf, for a cascade
// residual without coalescence or heavy-fragment emission: the zero-excitation value
// o = an + 1.04 (l(Z) a~ - an) from the compound nucleus's parameter an at its full excitation,
// relaxing towards a~ with gamma_f = 1.15/(15.21 + bf), the saddle pairing 1.25 d.
inline double saddle(double u, int z, int a, double an, double bf, double d) {
  const double l = z <= 73   ? 1.287 + 0.0194 * (74 - z)
                   : z <= 78 ? 1.19 + 0.0194 * (79 - z)
                   : z <= 87 ? 1.008 + 0.020222 * (88 - z)
                             : 1.008;
  const double a0 = asymptotic(a);
  const double o = an + 1.04 * (l * a0 - an);
  const double gamma = 1.15 / (15.21 + bf);
  return a0 + (o - a0) * damping(gamma * (u - 1.25 * d));
}

// Simpson's rule for f on [x0, x1] with n (even) intervals.
template <typename F>
double simpson(F&& f, double x0, double x1, int n = 20000) {
  const double h = (x1 - x0) / n;
  double s = f(x0) + f(x1);
  for (int k = 1; k < n; ++k) s += (k % 2 ? 4.0 : 2.0) * f(x0 + k * h);
  return s * h / 3.0;
}

} // namespace voran::test::by_hand
