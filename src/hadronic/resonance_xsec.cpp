// Channel cross sections of the low-energy resonance model: the energy grid and formation
// thresholds of a reaction for the actual masses, the grid search, the interpolated inelastic
// cross section; and the exclusive nucleon-nucleon inelastic channels from Laguerre fits.
#include <algorithm>
#include <array>
#include <cmath>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "numerics/polynomials.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

void calumv(int n, int itta) {
  Reac& rc = reac;
  Redver& rv = redver;
  const Abltis& ab = abltis;
  const int ire = rc.nure(n, itta / 8 + 1);
  const double amn = ab.am(n), amt = ab.am(itta);
  for (int ie = rv.ieii(ire) + 1; ie <= rv.ieii(ire + 1); ++ie) {
    rc.umo(ie) = std::sqrt(amn * amn + amt * amt +
                           2 * amt * std::sqrt(amn * amn + rc.plabf(ie) * rc.plabf(ie)));
  }
  const double umoo = rc.umo(rv.ieii(ire) + 1);
  for (int ik = rv.ikii(ire) + 1; ik <= rv.ikii(ire + 1); ++ik) {
    if (rc.nrk(2, ik) > 0) continue;
    const int r = rc.nrk(1, ik);
    const double a = ab.ga(r) > 5e-16 ? ab.am(r) - 5 * ab.ga(r) : 0.0;
    double s = 5.0;
    for (int k = ab.k1(r); k <= ab.k2(r); ++k) {
      double m = 0.0;
      for (int j = 1; j <= 3; ++j) {
        const int p = spltcm.nzk(k, j);
        if (j < 3 || p != 0) m += ab.am(p) - ab.ga(p);
      }
      s = std::min(s, m);
    }
    rv.thresh(ik) = std::max(umoo, std::max(s, a));
  }
}

int iefun(double pl, int ire) {
  const Reac& rc = reac;
  const Redver& rv = redver;
  const int last = rv.ieii(ire + 1);
  for (int i = rv.ieii(ire) + 2; i <= last; ++i) {
    if (pl >= 0 ? rc.plabf(i) >= pl : rc.umo(i) >= -pl) return i;
  }
  return last;
}

void sigint(int ire, double plab, int n, int& ie, double& amt, double& amn, double& sqrss,
            double& si, int itta) {
  const Reac& rc = reac;
  const Redver& rv = redver;
  amt = abltis.am(itta);
  amn = abltis.am(n);
  // An antinucleon at rest: the momentum of a kinetic energy of 1e-14 GeV.
  const double p = (n == 2 || n == 9) && plab < 1e-5 ? std::sqrt(amn * 2e-7 * 1e-7) : plab;
  sqrss = std::sqrt(amn * amn + amt * amt + 2 * amt * std::sqrt(p * p + amn * amn));
  ie = std::max(iefun(plab, ire), rv.ieii(ire) + 1);
  const double thr = rv.thresh(rv.ikii(ire) + 1);
  if (thr > sqrss) {
    si = 5e-16;
    return;
  }
  if (sqrss > rc.umo(ie)) {
    si = rc.siin(ie);
    return;
  }
  // Next to the elastic threshold the interval is the one from the threshold up.
  const int ielim = iefun(-thr, ire);
  const double delim = rc.umo(ielim) - thr + 1e-16;
  const double dete = 2 * sqrss - rc.umo(ie) - thr;
  double div = ielim >= ie && delim * delim > dete * dete ? delim : rc.umo(ie) - rc.umo(ie - 1);
  // Two grid points at the same energy leave no interval: the upper value.
  if (!(div > 0)) {
    si = std::max(rc.siin(ie), 5e-16);
    return;
  }
  si = rc.siin(ie) - (rc.siin(ie) - rc.siin(ie - 1)) * (rc.umo(ie) - sqrss) / div;
  si = std::max(si, 5e-16);
}

namespace {

// One channel of the nucleon-nucleon tables: products (model indices, 0 past the last),
// threshold kinetic energy of the fit, order, argument scale and Laguerre coefficients.
struct Channel {
  std::array<int, 6> prod;
  double eth;
  int n;
  double c;
  std::array<double, 11> a;
};

constexpr std::array<Channel, 12> kPp = {{
    {{1, 1, 23}, 0.27963, 6, 1.0, {203.19, -538.55, 906.9, -980.89, 665.17, -258.19, 43.649}},
    {{1, 8, 13},
     0.29231,
     7,
     1.0,
     {-1200.306, 3738.87, -7497.98, 10083.99, -9097.45, 5311.75, -1822.62, 280.042}},
    {{-3, 13},
     0.287371,
     10,
     10.0,
     {1.903, -1.202, 0.51314, -0.047538, 0.031542, -0.048732, -0.012537, 0.034186, -0.02383,
      0.038689, -0.016152}},
    {{1, 1, 13, 14}, 0.5998, 4, 1.0, {0.87175, 2.7436, -3.7286, 2.788, -1.043}},
    {{-3, 13, 23}, 0.75, 4, 1.0, {488.92, -685.05, 527.61, -208.78, 32.373}},
    {{-3, 13, 13, 14}, 0.9284, 1, 1.0, {-0.42278, 0.4163}},
    {{1, 1, 13, 14, 23}, 0.91958, 4, 1.0, {26.062, -44.8, 46.699, -26.354, 6.1392}},
    {{8, 1, 13, 13, 14}, 0.93402, 4, 1.0, {19.68, -32.449, 33.329, -18.319, 4.0347}},
    {{1, 1, 23, 23}, 0.9, 3, 1.0, {50.553, -64.103, 42.32, -11.306}},
    {{8, 8, 13, 13}, 0.60578, 2, 1.0, {0.95935, 0.94904, -0.76062}},
    {{8, 1, 13, 23}, 0.8, 3, 1.0, {50.282, -63.216, 43.103, -12.031}},
    {{1, 17, 15}, 2.0, 2, 1.0, {4.7719, -2.3903, 0.5797}},
}};

constexpr std::array<Channel, 10> kNp = {{
    {{8, 1, 23}, 0.2798, 3, 1.0, {8.4438, -8.7429, 8.5462, -3.3312}},
    {{1, 1, 14}, 0.2869, 3, 1.0, {3.2048, -2.0695, 2.2426, -1.0246}},
    {{8, 1, 13, 14}, 0.6002, 5, 2.0, {2.5273, 2.1099, -5.5603, 6.2285, -4.3318, 1.3471}},
    {{1, 1, 14, 23}, 0.5866, 3, 1.0, {0.057113, 2.285, -1.4654, 0.16617}},
    {{-3, 13, 14}, 0.5949, 3, 1.0, {52.893, -69.448, 46.201, -12.265}},
    {{8, 8, 13}, 0.2869, 2, 1.0, {1.2549, 1.7578, -0.97854}},
    {{8, 1, 13, 13, 14, 14}, 1.2834, 3, 1.0, {-23.043, 32.027, -21.12, 5.4137}},
    {{8, 1, 13, 14, 23}, 0.9202, 3, 1.0, {12.779, -14.55, 12.366, -4.1614}},
    {{1, 1, 13, 14, 14}, 0.9282, 2, 1.0, {6.1323, -4.4074, 1.434}},
    {{-3, 23},
     0.275073,
     10,
     10.0,
     {1.3456, -0.84994, 0.36284, -0.033614, 0.022304, -0.034459, -0.008865, 0.024173, -0.01685,
      0.027357, -0.011421}},
}};

constexpr double kAmp = 0.93827231; // proton mass
constexpr double kAmn = 0.93956563; // neutron mass

} // namespace

double fnnine(double e, int ip, int it, int ir, bool lisfrc) {
  const bool tprot = it == 1;
  const bool nn = ip == 2 && !tprot;
  const bool np = (ip == 2) == tprot;
  const double en = nn ? (2 * kAmn * e + 4 * kAmn * kAmn - 4 * kAmp * kAmp) / (2 * kAmp) : e;
  const int nch = np ? 10 : 12;
  if (ir < 1 || ir > nch) {
    rt::write(iounit::lunout, "(A)", " STOP:FNNINE-INVALID-IR");
    rt::stop(" STOP:FNNINE-INVALID-IR", rt::kExitError);
  }
  const Channel& ch = np ? kNp[ir - 1] : kPp[ir - 1];
  double ethr = ch.eth;
  if (nn) {
    // Neutron-neutron through the proton-proton table: the threshold of the mirror products.
    double m0 = 0.0, ms = 0.0;
    for (int k : ch.prod) {
      if (k == 0) break;
      m0 += part.am(k);
      ms += part.am(part.isosym(k));
    }
    const double t0 = (m0 * m0 - 4 * kAmp * kAmp) / (2 * kAmp);
    const double ts = (ms * ms - 4 * kAmp * kAmp) / (2 * kAmp);
    ethr = std::abs(ch.eth - t0) < 0.0006 * t0 ? ts * ch.eth / t0 : std::max({ts, ch.eth, t0});
  }
  if (en <= ethr) return 0.0;
  const double x = ch.c * std::log(en / ethr);
  const double f = flgexp(x, ch.n, 2.0, ch.a.data());
  double sig = f * f;
  if (lisfrc && np && ir == 1) sig -= snpidf(en);
  return sig;
}

} // namespace voran
