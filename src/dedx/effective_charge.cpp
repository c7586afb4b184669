// Effective charge of ions. The mean fraction of the nuclear charge that an ion keeps follows
// the Ziegler-Biersack-Littmark style fits: a low-velocity form (Thomas-Fermi like, in the ion's
// velocity over the Bohr velocity scaled by n^(2/3)) and a high-velocity form in the energy per
// nucleon, blended between 1.41 and 3.91 MeV/u. Helium and lithium have fits of their own. The
// Barkas switch selects the parametrisation that was fitted together with the Barkas terms.
#include "dedx/effective_charge.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "numerics/flabrt.hpp"
#include "numerics/kept_lookup.hpp"
#include "numerics/random.hpp"
#include "records/dpdxcm.hpp"

namespace voran {

namespace {

constexpr double kClight = 2.99792458e10;            // cm/s
constexpr double kBohrVelocity = 218769141.64991003; // cm/s
constexpr double kCOverVb = 137.03598950886285;      // c over the Bohr velocity
constexpr double kSqrtHalfAmuKeV = 682.4567092497517;
constexpr double kAmuMeV = 931.49432;
constexpr double kHalfAmuMeV = 465.74716;
constexpr double kLnHuge = 69.07755278982137;    // ln 1e30
constexpr double kEtaHigh = 0.09158090052145346; // 3.90625 MeV/u
constexpr double kEtaLow = 0.05494854031287208;  // 1.40625 MeV/u
constexpr double kEtaBlend = 0.036632360208581384;
constexpr double kPi = 3.141592653589793;
constexpr int kMaxDraws = 100000; // bound of the truncated-normal resampling

// From this exponent on 1 - exp(-h) is 1 to the last bit: exp(-38) < 3.2e-17 lies below half
// the spacing of the doubles just under 1 (2^-54 = 5.6e-17), so the difference rounds to 1 and
// the exponential need not be taken.
constexpr double kBareExponent = 38;
// Helium of at least this energy per nucleon (keV/u; ln 8104 > 9) has the exponent of its fit
// above 58, which only grows beyond: it is bare without the logarithm.
constexpr double kHeliumBareKeV = 8104;

// 1 - exp(-h), or 0 when h is negative or not a number.
double stripped_fraction(double h) {
  if (!(h >= 0)) return 0.0;
  if (h >= kBareExponent) return 1.0;
  return 1.0 - std::exp(-h);
}

// Fraction of the charge kept by a helium ion at eta.
double helium_fraction(double eta) {
  const double ek = (kSqrtHalfAmuKeV * eta) * (kSqrtHalfAmuKeV * eta); // keV/u
  if (!(ek > 0)) return 0.0;
  if (ek >= kHeliumBareKeV) return 1.0;
  const double b = std::log(ek);
  const double b2 = b * b, b4 = b2 * b2;
  const double h = 0.7446 + 0.1429 * b + 0.01562 * b2 - 0.00267 * b2 * b + 1.325e-6 * b4 * b4;
  return stripped_fraction(h);
}

// What the fits take of the charge magnitude n alone: n^(2/3) and the coefficient
// 1.034 - 0.17777 exp(-0.08114 n) of the low-velocity form.
struct ChargeConstants {
  double two_thirds = 0;
  double low_coefficient = 0;
};

ChargeConstants charge_constants_of(int n) {
  return {std::pow(n, 2.0 / 3.0), 1.034 - 0.17777 * std::exp(-0.08114 * n)};
}

// The constants of charge n, kept per charge (the same values, computed by the same
// expressions): the fits take them for every step of an ion.
ChargeConstants charge_constants(int n) {
  static std::array<ChargeConstants, 128> kept{};
  if (n < 1 || n >= static_cast<int>(kept.size())) return charge_constants_of(n);
  ChargeConstants& c = kept[static_cast<std::size_t>(n)];
  if (c.two_thirds == 0) c = charge_constants_of(n);
  return c;
}

// Low-velocity fraction of an ion of charge magnitude n with constants c.
double low_velocity_fraction(const ChargeConstants& c, double eta, bool lbarks) {
  const double y = 0.886 * eta * kCOverVb / c.two_thirds;
  double h;
  if (lbarks || y >= 1)
    h = y + 0.0378;
  else
    h = y + 0.0378 * std::sin(0.5 * kPi * y);
  if (h >= kLnHuge) return 1.0;
  return 1.0 - c.low_coefficient * std::exp(-h);
}

// The coefficients of the high-velocity fit for an ion of charge magnitude n in a medium of
// atomic number z2.
void high_velocity_coefficients(int n, double z2, bool lbarks, double& x1, double& x2, double& x3,
                                double& x4, double& x5) {
  if (!lbarks) {
    const double l = std::log(z2);
    x1 = 1.164 + 0.2319 * std::exp(-0.004302 * z2) + 1.658 * std::exp(-0.0517 * n);
    x2 = 8.144 + 0.09876 * l;
    x3 = 0.314 + 0.01072 * l;
    x4 = 0.5218 + 0.02521 * l;
    x5 = 0;
  } else {
    const double zeta = (z2 - 50) / 50;
    const double z2z = zeta * zeta, z3z = z2z * zeta, z4z = z2z * z2z;
    const double b = 1.5221 + 0.0095277 * zeta - 0.01923 * z2z - 0.039464 * z3z + 0.01022 * z4z;
    const double c =
        0.054521 + 7.5166e-5 * zeta + 8.1239e-4 * z2z - 2.3343e-5 * z3z - 0.0020107 * z4z;
    const double d =
        1.3261 - 1.4167e-4 * z2 * z2 / std::pow(std::pow(0.089888 * z2, 21.124) + 1, 0.064376);
    x1 = b * std::exp(-c * n) + d;
    x2 = 8.0808 - 0.20251 * std::exp(0.0099526 * z2) +
         0.27067 * std::pow(z2, 0.25429) * std::exp(0.0011514 * z2 / (1 + 9e-4 * z2));
    x3 = 0.38221 - 0.028205 * std::exp(-0.15707 * z2) - 0.028454 * std::exp(-0.022687 * z2);
    x4 = 0.65992 - 0.053652 * std::exp(-0.17137 * z2) - 0.068348 * std::exp(-0.02555 * z2);
    x5 = 0.11831 - 0.070592 * std::exp(-0.041789 * z2);
  }
}

// The coefficients of the high-velocity fit, which depend on the ion's charge and the medium
// only; the last set is kept, since a track asks for the same pair step after step.
struct HighVelocityFit {
  int n = -1;
  double z2 = 0;
  bool lbarks = false;
  double x1 = 0, x2 = 0, x3 = 0, x4 = 0, x5 = 0;
};
HighVelocityFit last_fit;

// High-velocity fraction of an ion of charge magnitude n with eu MeV per nucleon in a medium
// of atomic number z2.
double high_velocity_fraction(int n, double eu, double z2, bool lbarks) {
  HighVelocityFit& c = last_fit;
  if (c.n != n || c.z2 != z2 || c.lbarks != lbarks) {
    c.n = n;
    c.z2 = z2;
    c.lbarks = lbarks;
    high_velocity_coefficients(n, z2, lbarks, c.x1, c.x2, c.x3, c.x4, c.x5);
  }
  const double x1 = c.x1, x2 = c.x2, x3 = c.x3, x4 = c.x4, x5 = c.x5;
  const double rn = 0.01 * n;
  const double h = x2 * std::pow(eu, x3) *
                   std::pow(static_cast<double>(n), -x4 / (1 + x5 * rn * rn * eu / 1000));
  if (h >= kLnHuge) return 1.0;
  return 1.0 - x1 * std::exp(-h);
}

// Kinetic energy per nucleon (MeV) at eta.
double energy_per_nucleon(double eta) {
  const double eta2 = eta * eta;
  return eta > 0.1 ? (std::sqrt(eta2 + 1) - 1) * kAmuMeV : eta2 * kHalfAmuMeV * (1 - 0.25 * eta2);
}

// Fraction of its charge that an ion of charge magnitude n >= 4 keeps at eta <= 4 in a medium
// of atomic number z2 (at least 1).
double heavy_fraction(int n, double eta, double z2, bool lbarks) {
  const ChargeConstants c = charge_constants(n);
  const double gz = eta <= kEtaHigh ? low_velocity_fraction(c, eta, lbarks) : 0.0;
  const double gh =
      eta >= kEtaLow ? high_velocity_fraction(n, energy_per_nucleon(eta), z2, lbarks) : 0.0;
  double g;
  if (eta > kEtaHigh) {
    g = gh;
  } else if (eta > kEtaLow) {
    const double w = (kEtaHigh - eta) / kEtaBlend;
    g = w * gz + (1 - w) * gh;
  } else if (!lbarks) {
    const double v = kClight * eta / (1 + eta * kCOverVb);
    const double gn = 1 - std::exp(-(v / kBohrVelocity) / c.two_thirds);
    g = std::max(gz, gn);
  } else {
    const double gm = std::max(gz, 0.5 / n);
    const double v = kClight * eta / (1 + std::atan(3 * eta * kCOverVb) / 3);
    const double d = 1 - std::exp(-(v / kBohrVelocity) / c.two_thirds);
    const double zh = 2 * std::pow(0.5 * n, (1.0 / 3.0) / (eta * kCOverVb + 1));
    const double w = eta / kEtaLow;
    g = w * gm + (1 - w) * ((n - zh) * d + zh * helium_fraction(eta)) / n;
    g = std::max(g, gm);
  }
  return g;
}

// The fraction of heavy ions (charge 4 and more) along the step path, tabulated per (charge,
// medium, Barkas switch) and kept for the run: it depends on nothing else. The nodes are the
// doubles from 2^-12 to 4 whose mantissa ends in 47 zero bits: 32 equal intervals per octave of
// eta, so that the interval and the weight of its upper node are bit fields of eta itself and
// the lookup takes no logarithm. The fraction is linear between the nodes; an interval where
// the line misses the fraction at its middle by more than kChargeTolerance (at low velocity,
// where the fraction bends fast, or with a velocity blend or one of the floors of the
// low-velocity forms inside it) keeps the direct evaluation, so that the interpolated fraction
// stays within twice kChargeTolerance of the direct one everywhere. Each interval is laid out
// on its first use from the fraction at its two nodes (each kept for the neighbouring interval)
// and its middle, which depend on nothing but the interval: a run whose ions visit a few
// intervals (the recoils of slow neutrons stay within a few octaves) evaluates the fraction
// there only, and the table is the same whatever the order of the visits.
constexpr int kLowOctave = -12, kHighOctave = 2;
constexpr int kFieldShift = 47; // below the exponent and the leading 5 mantissa bits
constexpr std::uint64_t kFirstNode = std::uint64_t{1023 + kLowOctave} << 5;
constexpr std::uint64_t kIntervals = std::uint64_t{kHighOctave - kLowOctave} << 5;
constexpr std::uint64_t kWeightBits = (std::uint64_t{1} << kFieldShift) - 1;
constexpr double kWeightUnit = 0x1p-47;
constexpr double kChargeTolerance = 1e-7;

struct ChargeTable {
  int n = 0;
  double z2 = 0;
  bool lbarks = false;
  // Per interval: the fraction at its lower node and the rise to the upper one; a rise that is
  // not a number: direct evaluation, and a lower fraction that is not a number as well: the
  // interval is not laid out yet.
  std::array<std::array<double, 2>, kIntervals> line;
  // The fraction at each node, not a number until an interval beside it is laid out.
  std::array<double, kIntervals + 1> node;
};
std::vector<ChargeTable> charge_tables;
std::size_t last_charge_table = 0;

double charge_node(std::uint64_t i) {
  return std::bit_cast<double>((kFirstNode + i) << kFieldShift);
}

// The fraction at node i of table t.
double node_fraction(ChargeTable& t, std::uint64_t i) {
  double& f = t.node[i];
  if (std::isnan(f)) f = heavy_fraction(t.n, charge_node(i), t.z2, t.lbarks);
  return f;
}

// Interval i of table t from the fraction at its nodes and its middle.
void lay_out_interval(ChargeTable& t, std::uint64_t i) {
  const double a = charge_node(i), b = charge_node(i + 1);
  const double lower = node_fraction(t, i);
  const double upper = node_fraction(t, i + 1);
  const double mid = heavy_fraction(t.n, 0.5 * (a + b), t.z2, t.lbarks);
  const double line = 0.5 * (lower + upper);
  const bool straight = std::fabs(line - mid) <= kChargeTolerance * std::fabs(mid);
  t.line[i] = {lower, straight ? upper - lower : std::nan("")};
}

// The table of (n, z2, lbarks), a new one (no interval laid out) if none fits.
ChargeTable& charge_table(int n, double z2, bool lbarks) {
  auto fits = [&](const ChargeTable& t) { return t.n == n && t.z2 == z2 && t.lbarks == lbarks; };
  if (const std::size_t k = find_kept(charge_tables, last_charge_table, fits);
      k < charge_tables.size())
    return charge_tables[k];
  ChargeTable& t = charge_tables.emplace_back();
  t.n = n;
  t.z2 = z2;
  t.lbarks = lbarks;
  t.line.fill({std::nan(""), std::nan("")});
  t.node.fill(std::nan(""));
  last_charge_table = charge_tables.size() - 1;
  return t;
}

} // namespace

double zffctv(int izproj, double eta, double ztarg) {
  const int n = std::abs(izproj);
  if (eta > 4) return izproj;
  if (n == 1) return 1.0;
  if (n == 2) return izproj * helium_fraction(eta);
  if (n == 3) {
    const double ek = (kSqrtHalfAmuKeV * eta) * (kSqrtHalfAmuKeV * eta);
    return izproj * stripped_fraction(0.7138 + 0.002797 * ek + 1.348e-6 * ek * ek);
  }
  if (n == 0) return 0.0;
  // A medium without atoms (vacuum) is treated as hydrogen: its charge only enters logarithms
  // and powers of the fits.
  return izproj * heavy_fraction(n, eta, std::max(ztarg, 1.0), dpdxcm.lzl1bk);
}

double zffctv_table(int izproj, double eta, double ztarg) {
  const int n = std::abs(izproj);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(eta);
  // Below 2^-12, from 4 on, negative or not a number: outside the nodes.
  const std::uint64_t i = (bits >> kFieldShift) - kFirstNode;
  if (n < 4 || i >= kIntervals) return zffctv(izproj, eta, ztarg);
  // As zffctv: a medium without atoms is taken as hydrogen.
  const double z2 = std::max(ztarg, 1.0);
  const bool lbarks = dpdxcm.lzl1bk;
  ChargeTable& t = charge_table(n, z2, lbarks);
  const std::array<double, 2>& l = t.line[i];
  if (std::isnan(l[1])) {
    if (std::isnan(l[0])) lay_out_interval(t, i);
    if (std::isnan(l[1])) return zffctv(izproj, eta, ztarg);
  }
  return izproj * (l[0] + static_cast<double>(bits & kWeightBits) * kWeightUnit * l[1]);
}

void zffctv_table_reset() {
  charge_tables.clear();
  last_charge_table = 0;
}

double zffsgm(int izabs, double zffabs, double& zeffav, double& zsgmax) {
  const double q = zffabs;
  const double y = q / izabs;
  const double s = std::sqrt(std::max(0.07535 + 0.19 * y - 0.26535 * y * y, 0.0) * q);
  const double sigma = std::min(0.95 * q, 1.1432 * s);
  zeffav = std::sqrt(std::max((q - sigma) * (q + sigma), 0.0));
  // A distribution without width (an ion at its bare charge) has no room to either side.
  zsgmax = sigma > 0 ? std::min(zeffav, izabs - zeffav) / sigma : 0.0;
  return sigma;
}

double zffrnd(double zeffav, double zffsig, double zsgmax) {
  if (zsgmax > 0.5) {
    for (int i = 0; i < kMaxDraws; ++i) {
      double g;
      flnrrn(g);
      if (std::fabs(g) < zsgmax) return zeffav + g * zffsig;
    }
    flabrt("ZFFRND", "TOO MANY REJECTED CHARGES");
  }
  return zeffav + (2 * flrndm() - 1) * zsgmax * zffsig;
}

double zffcrt(int izproj, double zeffct, [[maybe_unused]] double eta,
              [[maybe_unused]] double ztarg) {
  const int n = std::abs(izproj);
  if (0.002 * n > std::fabs(zeffct - izproj)) return zeffct;
  const double q = std::fabs(zeffct);
  double centre, k;
  const double sigma = zffsgm(n, q, centre, k);
  const double x = zffrnd(centre, sigma, k);
  const int j = static_cast<int>(x);
  const double p = (x - j) * (x + j) / (2 * j + 1);
  const double charge = flrndm() < p ? j + 1 : j;
  return izproj < 0 ? -charge : charge;
}

} // namespace voran
