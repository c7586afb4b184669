// Single-particle level density of the residual nucleus for the exciton stage: a constant per
// nucleon, the Fermi-gas value at the Fermi surface or at an energy, or a share of the level
// density parameter a (g = 6a/pi^2) by nucleon number or by Fermi-gas density, with or without
// an energy factor.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cascade/exciton_services.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmshpr.hpp"
#include "records/iounit.hpp"
#include "records/nuclev.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// The level-density parameter (1/GeV) and its share of the chosen kind, from the last call.
double asaved = 0, apartial = 0;

double positive(double x) {
  if (!(x > 0)) flabrt("FGSNLV", "STOP:FGSNLV-FERMI-ENERGY-NOT-POSITIVE");
  return x;
}

} // namespace

double fgsnlv(int jp, int jz, int jn, double eps, double ekfcen, double bndgen, double ekfpro,
              double ekfneu, int nodeg, int modea, int icall) {
  const int m = nodeg % 10;
  const double n = jp == 1 ? jn : jz;
  const int ia = jz + jn;
  const double a = ia;
  // Energy factor of the Fermi gas at eps above the Fermi level.
  auto w = [&] {
    const double e = positive(ekfcen);
    const double x = (eps + bndgen + e) / e;
    return x > 0 ? std::sqrt(x) : 0.0;
  };
  switch (m) {
  case 1: return n / 0.014;
  case 2: return 1.5 * n / positive(ekfcen);
  case 3: return icall == 1 ? 1.5 * n / positive(ekfcen) : 1.5 * n * w() / positive(ekfcen);
  case 4:
  case 5:
  case 6:
  case 7: break;
  default:
    rt::write(iounit::lunout, "(A)", " *** Undefined single particle level density option ***");
    rt::write(iounit::lunerr, "(A)", " *** Undefined single particle level density option ***");
    flabrt("FGSNLV", "FGSNLV");
  }
  if (ia < 1) flabrt("FGSNLV", "STOP:FGSNLV-NUCLEUS-WITHOUT-NUCLEONS");
  const auto& c = cmshpr;
  if (modea == 3) {
    // The parameter of the previous call, already in 1/GeV.
  } else {
    double al, ap;
    if (modea == 2 && ia <= 250 && jz <= 98 && jn <= 150) {
      if (jn < 9 || jz < 9) {
        const double x = (a - 2 * jz) / a;
        al = (1 + c.y0evap * x * x) * c.aprime(ia);
        ap = n * al / a;
      } else {
        // Distance to the nearest magic number of either kind.
        int d = ia;
        for (int j = 1; j <= 8; ++j) {
          d = std::min(d, std::abs(jz - nuclev.magnum(j)));
          d = std::min(d, std::abs(jn - nuclev.magnum(j)));
        }
        al = (0.143 + 0.0091 * (c.szcook(jz) + c.sncook(jn) - 0.23 * d)) * a;
        ap = jp == 1 ? 0.0091 * (a * c.sncook(jn) - 0.23 * jn * d) + 0.143 * jn
                     : 0.0091 * (a * c.szcook(jz) - 0.23 * jz * d) + 0.143 * jz;
      }
    } else {
      al = 0.114 * a + 0.098 * std::cbrt(a * a);
      ap = n * al / a;
    }
    asaved = al / 0.001;
    apartial = ap / 0.001;
  }
  const double g6 = asaved * 0.6079271018540267;
  double g;
  if (m == 4 || m == 6) {
    g = g6 * n / a;
  } else {
    const double den =
        (jn > 0 ? jn / positive(ekfneu) : 0.0) + (jz > 0 ? jz / positive(ekfpro) : 0.0);
    if (!(den > 0)) flabrt("FGSNLV", "STOP:FGSNLV-FERMI-ENERGY-NOT-POSITIVE");
    g = n > 0 ? g6 * n / den / positive(jp == 1 ? ekfneu : ekfpro) : 0.0;
  }
  if (m == 4 || m == 5) {
    const double ep = eps > 0 ? eps : 0.0;
    g *= w() - std::sqrt(ep / positive(ekfcen));
  } else if (icall != 1) {
    g *= w();
  }
  return g;
}

} // namespace voran
