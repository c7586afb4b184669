// Centre-of-mass scattering cosines of the two-body antinucleon and antikaon collisions inside
// the nucleus, sampled from Legendre series of the angular density.
#pragma once

namespace voran {

// Cosine of antinucleon ip (2 or 9, laboratory momentum pla, kinetic energy ekin) scattered on
// nucleon it: elastic for it > 0, charge exchange on nucleon -it for it < 0 (the two charges
// must add up to 0, else the run stops).
double csannc(int ip, int it, double pla, double ekin);
// Legendre coefficients cflgnd[0..4] of the antinucleon-nucleon angular density: isotropic
// for every channel, momentum and energy.
void sgandf(int kproj, int ktarg, double pla, double ekin, double* cflgnd, bool lchexc);
// Cosine of antikaon ip on nucleon it going to channel class ipo of the antikaon-nucleon
// tables (1 elastic or charge exchange, 2 Sigma pi, 3 Lambda pi, 4 Sigma0 pi0; lchxfl the
// charge-exchanged member of a pair); momenta of 1.8 GeV/c and above use the series of
// 1.79999 GeV/c.
double cskbnh(int ip, int it, double pla, double ekin, bool lchxfl, int ipo);

} // namespace voran
