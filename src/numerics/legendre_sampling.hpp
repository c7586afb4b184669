// Sampling the cosine mu of a scattering angle from a Legendre series
// f(mu) = sum_l a_l P_l(mu), as angular distributions of nuclear reactions are tabulated.
//
// A series of order 0 or 1 is sampled by inversion.  Higher orders are sampled by rejection
// from an envelope of four densities: c1 / sqrt(1 - mu^2) bounds the part of order 2 and
// above (|P_l(mu)| < sqrt(2 l / pi) / sqrt(1 - mu^2)), and c2 (1 + mu) + c3 + c4 (1 - mu) is
// the linear part.  The uniform number of a rejected trial is rescaled and reused for the
// next trial.
#pragma once
#include <span>

namespace voran {

// mu sampled from the series of order nlgndr with coefficients acoleg[0..nlgndr], a_0 > 0.
// Below order 1, or when every a_l / a_0 with l >= 1 is negligible (5e-16), mu is isotropic.
// For an effective order of 2 or more the coefficients up to that order are rescaled in place
// so that a_0 = 1/2 (the caller's array changes).
double cslgnd(int nlgndr, std::span<double> acoleg);

// mu sampled from a_0 + a_1 P_1 + a_2 P_2, acoleg[0..2]; linear when |a_2| < 5e-16.
double cosleg(std::span<double> acoleg);

} // namespace voran
