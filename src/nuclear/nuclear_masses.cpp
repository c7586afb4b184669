// Mass excesses of nuclei and isomers on the atomic and the nuclear scale, and nuclear to atomic
// masses.
#include "nuclear/nuclear_masses.hpp"

#include <cmath>

#include "nuclear/deexcitation_services.hpp"
#include "numerics/flabrt.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/nucdat.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using namespace isotopdim;

constexpr double kExnAtomic = 8.071309999999986;   // neutron, atomic scale, MeV
constexpr double kExhAtomic = 7.28898905999988;    // hydrogen atom
constexpr double kExnNuclear = 8.326723063788108;  // neutron, nuclear scale
constexpr double kExpNuclear = 7.0334030637880005; // proton, nuclear scale
constexpr double kDu = 0.2554130637881215;         // atomic less nuclear mass unit, MeV
constexpr double kMe = 0.51099906;                 // electron mass, MeV
constexpr double kUnbound = 0.5;                   // surcharge per unbound light nucleus, MeV

bool has(double v) { return std::abs(v) >= 1e-30; }

// Total binding energy of iz electrons, GeV.
double electrons(int iz) {
  if (iz <= 130) return nucdat.elbnde(iz);
  return 1.433e-8 * std::pow(static_cast<double>(iz), 2.39);
}

double to_nuclear(double x, int ia, int iz) {
  return x + kDu * ia - kMe * iz + 1000.0 * electrons(iz);
}

// Grid column of (ia, iz), 0 when off the grid.
int column(int ia, int iz) {
  if (ia < 1 || ia > namsmx) return 0;
  const int c = iz - isotop.inwaps(ia) + 1;
  return c >= 1 && c <= nzgvax ? c : 0;
}

// Charge range of a table row; empty when the low end lies above the high end.
struct Range {
  int lo, hi;
  bool empty() const { return lo > hi; }
};

[[noreturn]] void bad_nucleus(const char* what, int ia, int iz, const char* reason) {
  for (const int lu : {iounit::lunout, iounit::lunerr}) rt::write_l(lu, what, ia, iz);
  flabrt("EXMSAZ", reason);
}

// The mass formula joined to the tables for a nucleus without a table value.  unbound is set for
// a particle-unbound light nucleus.
double joined(int ia, int iz, double exn, double exh, bool& unbound) {
  const int in = ia - iz;
  const double free = in * exn + iz * exh;
  if (ia <= 4) {
    unbound = true;
    return free;
  }
  const Isotop& t = isotop;
  const Range ex{t.inwexp(1, ia), t.inwexp(2, ia)};
  const Range ad{t.inwadm(1, ia), t.inwadm(2, ia)};
  if (ex.empty() && ad.empty()) return enrgxx(ia, iz);
  Range all = ex.empty()   ? ad
              : ad.empty() ? ex
                           : Range{std::min(ex.lo, ad.lo), std::max(ex.hi, ad.hi)};
  auto tabulated = [&](int z, double& x) {
    const int c = column(ia, z);
    if (c == 0) return false;
    if (has(t.waps(ia, c)) || (ia == 12 && z == 6)) {
      x = t.waps(ia, c);
      return true;
    }
    if (has(t.tfexms(ia, c))) {
      x = t.tfexms(ia, c);
      return true;
    }
    return false;
  };
  int z1 = iz;
  double x1 = 0;
  if (iz < all.lo) {
    z1 = all.lo;
  } else if (iz > all.hi) {
    z1 = all.hi;
  } else {
    // A gap inside the tables: step towards the middle of the measured (else formula) range.
    const Range& m = ex.empty() ? ad : ex;
    const int step = 2 * iz <= m.lo + m.hi ? 1 : -1;
    while (!tabulated(z1, x1) && z1 >= all.lo && z1 <= all.hi) z1 += step;
    if (z1 < all.lo || z1 > all.hi) return enrgxx(ia, iz);
  }
  if (!tabulated(z1, x1)) x1 = 0.0;
  double value = x1 + enrgxx(ia, iz) - enrgxx(ia, z1);
  if (ia > 12 || (iz >= all.lo && iz <= all.hi)) return value;
  // Light nuclei beyond the tables are particle-unbound: not below the daughter plus the emitted
  // nucleons.
  int k = 0, dz = 0;
  double per = 0;
  if (iz < all.lo) {
    if (iz >= t.inwexp(1, ia - 1))
      k = 1;
    else if (iz >= t.inwexp(1, ia - 2))
      k = 2;
    per = exn;
  } else {
    k = iz <= t.inwexp(2, ia - 1) ? 1 : 2;
    if (iz > t.inwexp(2, ia - k)) k = 0;
    dz = k;
    per = exh;
  }
  const int cd = k > 0 ? column(ia - k, iz - dz) : 0;
  if (cd == 0) {
    unbound = true;
    return free;
  }
  const double bound = t.waps(ia - k, cd) + k * (per + kUnbound);
  if (std::isnan(value)) return bound;
  return std::max(value, bound);
}

} // namespace

double exmsaz(double aa, double z, bool lncmss, int& izz0) {
  const Isotop& t = isotop;
  int ia = rt::nint(aa);
  const int iz = rt::nint(z);
  izz0 = -1;
  // Isomers.
  if (ia > 999) {
    const int n = static_cast<int>(aa) / 1000;
    ia = ia % 1000;
    if (t.listrd) {
      int count = 0;
      if (ia >= 1 && ia <= namsmx) {
        for (int j = t.inwism(ia - 1) + 1; j <= t.inwism(ia); ++j) {
          if (t.izwism(j) != iz || ++count != n) continue;
          izz0 = j;
          return lncmss ? to_nuclear(t.wapism(j), ia, iz) : t.wapism(j);
        }
      }
      flabrt("EXMSAZ", "INVALID ISOMER REQUESTED");
    }
  }
  // Start-up values before the tables are read.
  if (!t.listrd) {
    if (iz == 0) return lncmss ? kExnNuclear : kExnAtomic;
    if (ia == 1 && iz == 1) return lncmss ? kExpNuclear : kExhAtomic;
    return lncmss ? kDu * ia - kMe * iz : 0.0;
  }
  if (ia == 0 && iz <= 0) return 0.0;
  const int in = ia - iz;
  const double exn = t.waps(1, 1), exh = t.waps(1, 2);
  if (in < 0)
    bad_nucleus(" VORAN stopped in Exmsaz: mass number =< atomic number !!", ia, iz,
                "EXMSAZ:KA0-KZ0");
  if (in == 0) {
    izz0 = iz == 1 ? 2 : -1;
    return lncmss ? iz * kExpNuclear : iz * exh;
  }
  if (iz < 0)
    bad_nucleus(" VORAN stopped in Exmsaz: negative atomic number !!", ia, iz, "EXMSAZ:KZ0<0");
  if (iz == 0) {
    izz0 = ia == 1 ? 1 : -1;
    return lncmss ? ia * kExnNuclear : ia * exn;
  }
  if (ia > namsmx || (ia == 5 && in == 1)) {
    const double x = enrgxx(ia, iz);
    return lncmss ? to_nuclear(x, ia, iz) : x;
  }
  // The tables.
  const int c = column(ia, iz);
  double x = 0;
  bool found = false, unbound = false;
  if (c != 0 && t.inwexp(1, ia) <= iz && iz <= t.inwexp(2, ia)) {
    izz0 = c;
    if (has(t.waps(ia, c))) {
      x = t.waps(ia, c);
      found = true;
    } else if (ia == 12 && iz == 6) {
      x = 0.0; // the mass unit's own nucleus
      found = true;
    }
  }
  if (!found) {
    izz0 = -1;
    if (c != 0 && t.inwadm(1, ia) <= iz && iz <= t.inwadm(2, ia) && has(t.tfexms(ia, c))) {
      x = t.tfexms(ia, c);
      found = true;
    }
  }
  if (!found) x = joined(ia, iz, exn, exh, unbound);
  // Never above the free constituents.
  double r;
  if (lncmss) {
    const double bound = in * kExnNuclear + iz * kExpNuclear;
    const double xn = to_nuclear(x, ia, iz);
    r = std::isnan(xn) ? bound : std::min(xn, bound);
  } else {
    const double free = in * exn + iz * exh;
    r = std::isnan(x) ? free : std::min(x, free);
  }
  return unbound ? r + kUnbound : r;
}

bool mass_in_tables(int ia, int iz) {
  const Isotop& t = isotop;
  if (!t.listrd) return false;
  const int c = column(ia, iz);
  if (c == 0) return false;
  if (t.inwexp(1, ia) <= iz && iz <= t.inwexp(2, ia) &&
      (has(t.waps(ia, c)) || (ia == 12 && iz == 6)))
    return true;
  return t.inwadm(1, ia) <= iz && iz <= t.inwadm(2, ia) && has(t.tfexms(ia, c));
}

double amnama(double amn, int ia, int iz) {
  // The neutron and hydrogen-atom masses of the fragment table once the nuclear models are set
  // up, the values of the atomic mass excesses before.
  const double mn = fheavy.amheav(1) > 0.0 ? fheavy.amheav(1) : 0.93149432 + 0.001 * kExnAtomic;
  const double mh = fheavy.amheav(2) > 0.0 ? fheavy.amheav(2) : 0.93149432 + 0.001 * kExhAtomic;
  if (ia == iz) return ia * mh;
  if (iz == 0) return ia * mn;
  const double free = 0.93956563 * (ia - iz) + 0.93827231 * iz - 1e-11 * ia;
  if (!(amn < free)) return iz * mh + (ia - iz) * mn;
  return amn + iz * 0.00051099906 - electrons(iz);
}

} // namespace voran
