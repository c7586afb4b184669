// The stability line and the masses of the natural and quasi-stable isotopes, and the mass
// excesses of isomers.
#include "nuclear/isotope_tables.hpp"

#include <algorithm>
#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/isotop.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {
constexpr double kAmuNuclear = 0.9312389069362119; // GeV
constexpr double kAmuAtomic = 0.93149432;          // GeV
constexpr double kZero = 5e-16;

// Nuclear and atomic masses of isotope entry i of mass number a and charge z.
void isotope_masses(int i, int a, int z) {
  Isotop& t = isotop;
  int izz0 = 0;
  t.amnsti(i) = a * kAmuNuclear + exmsaz(a, z, true, izz0) * 0.001;
  t.ammsti(i) = a * kAmuAtomic + exmsaz(a, z, false, izz0) * 0.001;
  t.is2zwa(i) = izz0;
}
} // namespace

void stalin() {
  using namespace isotopdim;
  Isotop& t = isotop;
  rt::FArray<double, rt::Dim{1, mxstln}> znorm{};
  t.astlin.fill(0.0);
  t.zstlin.fill(0.0);
  t.amssst.fill(0.0);

  // 2. Abundance-weighted sums over the natural isotopes.
  for (int z = 1; z <= mxzisn; ++z) {
    for (int i = t.isondx(1, z); i <= t.isondx(2, z); ++i) {
      const int a = t.isomnm(i);
      const double w = t.abuiso(i);
      t.isoznm(i) = z;
      t.astlin(1, z) += w * a;
      t.astlin(2, z) += w * a * a;
      znorm(a) += w;
      t.zstlin(1, a) += w * z;
      t.zstlin(2, a) += w * z * z;
      isotope_masses(i, a, z);
      t.amssst(z) += w * t.ammsti(i);
    }
    t.amssst(z) /= kAmuAtomic;
    const double v = t.astlin(2, z) - t.astlin(1, z) * t.astlin(1, z);
    t.astlin(2, z) = v < 0.25 ? 0.5 : std::sqrt(v);
  }

  // 3. Mean charge and width per mass number.
  for (int a = 1; a <= mxstln; ++a) {
    const double n = std::max(znorm(a), 1e-10);
    t.zstlin(1, a) /= n;
    t.zstlin(2, a) /= n;
    t.zstlin(2, a) = std::max(t.zstlin(2, a), t.zstlin(1, a) * t.zstlin(1, a));
    if (znorm(a) > kZero) {
      const double v = t.zstlin(2, a) - t.zstlin(1, a) * t.zstlin(1, a);
      t.zstlin(2, a) = v < 0.09 ? 0.3 : std::sqrt(v);
    }
  }

  // 4. Mass numbers without natural isotopes: linear interpolation between the nearest ones (or
  // extrapolation through the last two); then the width at least that of the element.
  int a1 = 0;
  for (int a = 1; a <= mxstln; ++a) {
    if (znorm(a) <= kZero) {
      for (int b = a - 1; b >= 1; --b) {
        if (znorm(b) > kZero) {
          a1 = b;
          break;
        }
      }
      int a2 = 0;
      for (int b = a + 1; b <= mxstln; ++b) {
        if (znorm(b) > kZero) {
          a2 = b;
          break;
        }
      }
      if (a2 == 0) {
        a2 = a1;
        a1 = a1 - 1;
      }
      if (a1 >= 1 && a2 > a1) {
        for (int k = 1; k <= 2; ++k)
          t.zstlin(k, a) =
              t.zstlin(k, a1) + (t.zstlin(k, a2) - t.zstlin(k, a1)) * (a - a1) / (a2 - a1);
      }
    }
    const int z = std::min(rt::nint(t.zstlin(1, a)), mxzisn);
    // An element without natural isotopes has no mean mass number: its width is left as it is.
    if (z >= 1 && t.astlin(1, z) > kZero)
      t.zstlin(2, a) = std::max(t.zstlin(2, a), t.astlin(2, z) * z / t.astlin(1, z));
  }

  // 5. Quasi-stable isotopes.
  for (int z = 1; z <= mxzisn; ++z) {
    for (int q = t.isqndx(1, z); q <= t.isqndx(2, z); ++q) {
      t.isqznm(q) = z;
      isotope_masses(mxisnt + q, t.isqmnm(q), z);
    }
  }
}

double exmazm(int ia, int iz, int im, bool lncmss, int& izz0) {
  if (im < 1) return exmsaz(ia, iz, lncmss, izz0);
  const Isotop& t = isotop;
  if (ia >= 1 && ia <= isotopdim::namsmx) {
    int count = 0;
    for (int j = t.inwism(ia - 1) + 1; j <= t.inwism(ia); ++j) {
      if (t.izwism(j) != iz) continue;
      izz0 = j;
      // On the scale asked for, as the ground state: the atomic excess of the tables turned
      // nuclear as exmsaz turns it, so that an isomer's mass less its ground state's is its
      // excitation on either scale.
      if (++count == im) return lncmss ? exmsaz(1000.0 * im + ia, iz, true, izz0) : t.wapism(j);
    }
  }
  flabrt("EXMAZM", "NO IM_TH ISOMER AVAILABLE");
}

} // namespace voran
