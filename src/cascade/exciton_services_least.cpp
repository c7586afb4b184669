// Least versions of the services of later cascade areas that the exciton stage calls.
#include <algorithm>
#include <cmath>

#include "cascade/exciton_services.hpp"
#include "hadronic/hadron_nucleon.hpp"

namespace voran {

// Minimal version: the free total cross section on the target nucleon at the given momentum;
// the densities do not change it.
double sgnnim(int kp, int kt, double /*ekin*/, double pla, double /*rhopro*/, double /*rhoneu*/,
              bool /*lpreqc*/) {
  return kt == 1 ? shptot(kp, pla) : shntot(kp, pla);
}

} // namespace voran
