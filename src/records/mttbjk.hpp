// Mott correction to the Rutherford spectrum of electrons knocked out by a fast ion of charge
// Z = 1..100: the factor R = a0 + a1 s + a2 s^2 + a3 s^3 + a4 s^4 in s = sqrt(2 T/Tmax), its
// coefficients aj as polynomials of degree 5 in (beta - 0.7181287), their renormalisation on the
// velocity grid beta = 0.024925 i (i = 1..40), the lowest velocity of the parametrisation and
// the largest factor on the same grid; and the work members of the last coefficient set-up.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Mttbjk {
  static constexpr rt::Dim zz{1, 100};
  static constexpr rt::Dim grid{1, 40};

  rt::FArray<double, rt::Dim{0, 4}, rt::Dim{1, 6}, zz> bjkmtt{}; // polynomial coefficients of aj
  rt::FArray<double, grid, zz> cmttmx{};                         // largest factor on the grid
  rt::FArray<double, rt::Dim{1, 4}, grid, zz> rnrmtt{};          // renormalisation of a1..a4
  rt::FArray<double, zz> bmnbjk{};                               // lowest velocity of the fit
  rt::FArray<double, rt::Dim{0, 4}> acfbjk{};                    // a0..a4 of the last set-up
  double sqrtt0 = 0, sqrtt1 = 0; // s at the lower and upper transfer of the last integral
  double alt1t0 = 0;             // ln(t1/t0) of the last integral
};
inline Mttbjk mttbjk;

} // namespace voran
