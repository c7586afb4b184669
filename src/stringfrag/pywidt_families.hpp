// Working state of one partial-width evaluation (pywidt) and the channel formulas of each
// family of resonances.  pywidt sets up a WidthCall (particle, mass, electroweak and strong
// couplings at the mass) and hands it to its family; each family runs the common channel loop
// below with its own formula per channel position.
#pragma once
#include <cmath>

#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyint4.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::widths {

struct WidthCall {
  int kflr = 0;  // particle code (sign: particle or antiparticle)
  int kfla = 0;  // |KFLR|
  int kfls = 1;  // +1 or -1 with the sign of KFLR
  int kc = 0;    // compressed code
  double sh = 0; // mass squared
  double shr = 0;
  double pmr = 0;                   // nominal mass
  double xw = 0, xwv = 0, xw1 = 0;  // sin^2 of the weak mixing angle, 1 - it
  double aem = 0, as = 0, radc = 0; // couplings at SH, 1 + alpha_s/pi
  int kfhigg = 25, ihigg = 1;       // neutral Higgs boson of the call
  double* wdtp = nullptr;           // WDTP(0:200)
  double (*wdte)[6] = nullptr;      // WDTE(0:200,0:5)
  // The first of two values for the particle, the second for the antiparticle.
  double by_sign(double particle, double antiparticle) const {
    return kflr > 0 ? particle : antiparticle;
  }
};

// Clears the results and fills the call: particle, mass, weak mixing angle and, when
// `couplings` is set, alpha_em and alpha_s at SH (pyalem, pyalps) with the QCD factor.
WidthCall begin_call(int kflr, double sh, double wdtp[201], double wdte[201][6], bool couplings);

// Square root of the Kaellen function of two squared mass ratios, 0 below threshold.
inline double sqrt_lambda(double rm1, double rm2) {
  const double l = (1 - rm1 - rm2) * (1 - rm1 - rm2) - 4 * rm1 * rm2;
  return l > 0 ? std::sqrt(l) : 0.0;
}
// Velocity factor of a pair of equal masses, sqrt(1 - 4 m^2/s), 0 below threshold.
inline double beta_pair(double rm1) { return 1 - 4 * rm1 > 0 ? std::sqrt(1 - 4 * rm1) : 0.0; }
inline double wids(int kc, int j) { return pyint4.wids(kc, j); }

// Adds channel I of row IDC to the totals: WDTP(0) always, and for a channel switched on
// (state M = 1..5) its width times the open fraction WID2 into WDTE(I,M), WDTE(I,0) and the
// column sums of row 0.
void book_channel(WidthCall& c, int i, int idc, double wid2);

// The common channel loop of the families.  For every channel that is not permanently off,
// the squared mass ratios RM1, RM2 of its first two products (compressed codes through pycomp,
// or |KFDP| directly when `direct_codes`), the threshold test (skipped for the positions
// `free_lo`..`free_hi`), then `formula(i, idc, rm1, rm2, wid2)` gives WDTP(I) (WID2 starts at
// 1) and the channel is booked.
template <typename Formula>
void channel_loop(WidthCall& c, bool direct_codes, Formula&& formula, int free_lo = 0,
                  int free_hi = -1) {
  const auto& d3 = pydat3;
  const int first = d3.mdcy(c.kc, 2);
  const int count = d3.mdcy(c.kc, 3);
  for (int i = 1; i <= count; ++i) {
    const int idc = first + i - 1;
    if (d3.mdme(idc, 1) < 0) continue;
    const int kf1 = d3.kfdp(idc, 1), kf2 = d3.kfdp(idc, 2);
    const int kc1 = direct_codes ? std::abs(kf1) : pycomp(kf1);
    const int kc2 = direct_codes ? std::abs(kf2) : pycomp(kf2);
    const double m1 = pydat2.pmas(kc1, 1), m2 = pydat2.pmas(kc2, 1);
    const double rm1 = m1 * m1 / c.sh, rm2 = m2 * m2 / c.sh;
    const bool free = i >= free_lo && i <= free_hi;
    if (!free && std::sqrt(rm1) + std::sqrt(rm2) > 1) continue;
    double wid2 = 1;
    c.wdtp[i] = formula(i, idc, rm1, rm2, wid2);
    book_channel(c, i, idc, wid2);
  }
}

// The families.
void heavy_fermion(WidthCall& c);   // t, b', t', tau', nu'_tau
void excited_fermion(WidthCall& c); // d*, u*, e*, nu*_e
void gluon(WidthCall& c);
void photon(WidthCall& c);
void z0(WidthCall& c);
void w(WidthCall& c);
void neutral_higgs(WidthCall& c); // h0, H0, A0
void z_prime(WidthCall& c);
void w_prime(WidthCall& c);
void charged_higgs(WidthCall& c);
void leptoquark(WidthCall& c);
void horizontal_boson(WidthCall& c); // R0
void technieta(WidthCall& c);
void technipion(WidthCall& c); // pi_tech0, pi_tech+ (any block with their channel layout)
void technirho0(WidthCall& c);
void technirho_charged(WidthCall& c);
void techniomega(WidthCall& c);

} // namespace voran::widths
