// Least versions of the services of later cascade areas that the exciton stage calls.
#include <algorithm>
#include <cmath>

#include "cascade/exciton_services.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the free total cross section on the target nucleon at the given momentum;
// the densities do not change it.
double sgnnim(int kp, int kt, double /*ekin*/, double pla, double /*rhopro*/, double /*rhoneu*/,
              bool /*lpreqc*/) {
  return kt == 1 ? shptot(kp, pla) : shntot(kp, pla);
}

// Minimal version: the equidistant-level forms 1-3; the level-density systematics of forms 4-7
// are not built and stop.
double fgsnlv(int jp, int jz, int jn, double eps, double ekfcen, double bndgen, double /*ekfpro*/,
              double /*ekfneu*/, int nodeg, int /*modea*/, int icall) {
  const double n = jp == 1 ? jn : jz;
  switch (nodeg % 10) {
  case 1: return n / 0.014;
  case 2: return 1.5 * n / ekfcen;
  case 3:
    if (icall == 1) return 1.5 * n / ekfcen;
    return 1.5 * n * std::sqrt(std::max(0.0, (eps + bndgen + ekfcen) / ekfcen)) / ekfcen;
  default: flabrt("FGSNLV", "STATE-DENSITY FORM NOT AVAILABLE");
  }
}

} // namespace voran
