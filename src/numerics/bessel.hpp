// Modified Bessel functions of the first and second kind, orders 0 and 1, in double precision,
// each also in an exponentially scaled form that stays finite where the plain form overflows
// (I at large argument) or underflows (K at large argument).  Chebyshev series on the small
// argument range, two more series in 1/x for the asymptotic range.
#pragma once

namespace voran {

// I0(x), and exp(-|x|) I0(x).  besi0d stops the run for |x| > ln(largest number).
double besi0d(double x);
double ebsi0d(double x);

// I1(x), and exp(-|x|) I1(x).  besi1d returns 0 for |x| <= 2 * smallest number and stops the
// run for |x| > ln(largest number); ebsi1d stops the run for 0 < |x| <= 2 * smallest number.
double besi1d(double x);
double ebsi1d(double x);

// K0(x), and exp(x) K0(x), for x > 0 (x <= 0 stops the run).  besk0d returns 0 where K0
// underflows.
double besk0d(double x);
double ebsk0d(double x);

// K1(x), and exp(x) K1(x), for x > 0 (x <= 0 stops the run, as does an x so small that K1
// overflows).  besk1d returns 0 where K1 underflows.
double besk1d(double x);
double ebsk1d(double x);

} // namespace voran
