#include "nuclear/reaction_thresholds.hpp"

#include <cmath>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/blnkcm.hpp"
#include "records/isotop.hpp"

namespace voran {

namespace {

constexpr double kAmuc12 = 0.9312389069362119;     // 12-C nuclear mass / 12, GeV
constexpr double kAmntrn = 0.93956563;             // neutron mass, GeV
constexpr double kAmprtn = 0.93827231;             // proton mass, GeV
constexpr double kCoulomb = 0.0008834142166358293; // e^2 / 1.63 fm, GeV
constexpr double kRlight = 0.7361963190184049;     // 1.2 fm / 1.63 fm
constexpr double kClosed = 1e30;

// Nuclear mass (GeV) of (A, Z).
double nuclear_mass(int ia, int iz) {
  int izz0 = 0;
  return ia * kAmuc12 + 0.001 * exmsaz(ia, iz, true, izz0);
}

// How a channel's Coulomb barrier B is lowered: by min(B/2, cap) for photons (after a first
// shift for the deuteron), by a fixed amount for neutron and proton projectiles.
struct Lowering {
  double shift; // subtracted first
  double cap;   // then min(B/2, cap) subtracted (0: not)
};

struct Channel {
  int k;        // projectile: 0 photon, 1 neutron, 2 proton
  int code;     // ejectile: 1 n, 2 p, 3 d, 4 t, 5 3-He, 6 alpha
  int amin;     // the nuclide's A must exceed this
  int izmin;    // its isobar index must exceed this
  bool zbelow;  // its charge must be below 100
  Lowering low; // of the Coulomb barrier
};

constexpr double kCap6 = 0.001909859317102744;  // 6/pi MeV
constexpr double kCap5 = 0.0015915494309189536; // 5/pi MeV
constexpr double kCap4 = 0.0012732395447351628; // 4/pi MeV

// The channels in the order they are tried; on equal thresholds the earlier one stays.
constexpr Channel kChannels[16] = {
    {0, 2, 1, 0, false, {0.0, kCap6}},   {1, 2, 1, 0, false, {0.002, 0.0}},
    {0, 1, 1, 0, false, {0.0, 0.0}},     {2, 1, 1, 0, true, {0.0, 0.0}},
    {0, 3, 3, 0, false, {0.002, kCap6}}, {1, 3, 3, 0, false, {0.002, 0.0}},
    {2, 3, 3, 0, false, {0.002, 0.0}},   {0, 4, 5, 0, false, {0.0, kCap5}},
    {1, 4, 5, 0, false, {0.0015, 0.0}},  {2, 4, 5, 0, false, {0.0015, 0.0}},
    {0, 5, 5, 1, false, {0.0, kCap5}},   {1, 5, 5, 1, false, {0.0015, 0.0}},
    {2, 5, 5, 0, false, {0.0015, 0.0}},  {0, 6, 7, 2, false, {0.0, kCap4}},
    {1, 6, 7, 2, false, {0.001, 0.0}},   {2, 6, 7, 0, false, {0.001, 0.0}},
};

// Mass number and charge of each ejectile code.
constexpr int kEjectA[7] = {0, 1, 1, 2, 3, 3, 4};
constexpr int kEjectZ[7] = {0, 0, 1, 1, 1, 2, 2};

} // namespace

double cbrdst(int izp, int iap, int izt, int iat, bool lpnbar) {
  if (izp == 0 || izt == 0) return 0.0;
  // Radius term r in units of 1.63 fm, and the penetration factor k.
  double r, k = 1.0;
  if (izp == 1) {
    r = iat == 1 ? 0.0 : kRlight;
    if (lpnbar) k = bpdost(1, izt) + 0.06 * (iap - 1);
  } else if (izp == 2) {
    r = kRlight;
    if (lpnbar) k = bpdost(2, izt) + 0.06 * (iap - 4);
  } else {
    r = std::cbrt(static_cast<double>(iap));
    if (lpnbar) k = bpdost(2, izt);
  }
  const double den = std::cbrt(static_cast<double>(iat)) + r;
  return den > 0.0 ? izp * izt * k * kCoulomb / den : 0.0;
}

void cmpnth() {
  // Ejectile masses.
  double amej[7];
  amej[1] = kAmntrn;
  amej[2] = kAmprtn;
  for (int c = 3; c <= 6; ++c) amej[c] = nuclear_mass(kEjectA[c], kEjectZ[c]);

  for (int ia = 1; ia <= isotopdim::namsmx; ++ia) {
    for (int iz = 1; iz <= isotopdim::nzgvax; ++iz) {
      const int z = isotop.inwaps(ia) + iz - 1;
      const bool present =
          (std::fabs(isotop.waps(ia, iz)) >= 5e-16 && ia > 1 && z <= 100) || (ia == 12 && z == 6);
      if (!present) {
        for (int k = 0; k <= 2; ++k) {
          isotop.thrnci(k, ia, iz) = -kClosed;
          isotop.ithnci(k, ia, iz) = -1;
        }
        continue;
      }
      const double amt = nuclear_mass(ia, z);
      const double amin[3] = {amt, amt + kAmntrn, amt + kAmprtn};

      // First excited level: measured, else estimated.
      double e1 = 0.1;
      if (isotop.nexlev(ia, iz) >= 2 && isotop.kdxnuc(ia, iz) >= addrcm.klvbgn) {
        e1 = blnkcm.fget(isotop.kdxnuc(ia, iz) + isotop.nsum1n(1) + 1);
      } else if (ia > 4) {
        double e2 = 0, econ = 0;
        eexlvl(ia, z, e1, e2, econ);
      }

      double thr[3] = {kClosed, 0, 0};
      int ith[3] = {-1, 0, 0};
      for (int k = 1; k <= 2; ++k) thr[k] = e1 * (2.0 * amin[k] + e1) / (2.0 * amt);

      for (const Channel& c : kChannels) {
        if (ia <= c.amin || iz <= c.izmin || (c.zbelow && z >= 100)) continue;
        // Residual nucleus: target plus projectile less ejectile.
        const int ar = ia + (c.k == 0 ? 0 : 1) - kEjectA[c.code];
        const int zr = z + (c.k == 2 ? 1 : 0) - kEjectZ[c.code];
        if (zr < 0 || zr > ar) continue; // no such residual
        const double amout = amej[c.code] + nuclear_mass(ar, zr);
        double t = (amout - amin[c.k]) * 0.5 / amt * (amout + amin[c.k]);
        if (kEjectZ[c.code] > 0) {
          double b = cbrdst(kEjectZ[c.code], kEjectA[c.code], zr, ar, true) - c.low.shift;
          if (c.low.cap > 0.0) b -= std::fmin(0.5 * b, c.low.cap);
          if (b > t) t = b;
        }
        if (t < thr[c.k]) {
          thr[c.k] = t;
          ith[c.k] = c.code;
        }
      }
      for (int k = 0; k <= 2; ++k) {
        isotop.thrnci(k, ia, iz) = thr[k];
        isotop.ithnci(k, ia, iz) = ith[k];
      }
    }
  }
}

} // namespace voran
