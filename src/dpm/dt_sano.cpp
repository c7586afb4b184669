// Hard cross section of the anomalous photon component for the dual-parton-model generator's
// photon projectile: a log-log interpolation of the tabulated product of fraction and cross
// section over eight energies.
#include <algorithm>
#include <cmath>

#include "dpm/photon_xs.hpp"
#include "records/dtprta.hpp"
#include "records/dtvdmp.hpp"

namespace voran {

double dt_sano(double ecm) {
  static constexpr double energy[8] = {20, 50, 100, 200, 500, 1000, 2000, 5000};
  static constexpr double fraction[8] = {0.085, 0.114, 0.105, 0.091, 0.073, 0.062, 0.054, 0.042};
  static constexpr double sigma[8] = {0.00040099, 0.0033104, 0.011905, 0.036435,
                                      0.13493,    0.33086,   0.76255,  2.1319};
  if (dtprta.ijproj != 7 || dtvdmp.ishad(2) != 1) return 0.0;
  if (ecm <= energy[0]) return 0.0;
  if (ecm >= energy[7]) return fraction[7] * sigma[7];
  int i = 1;
  while (i < 7 && ecm > energy[i]) ++i;
  auto lg = [&](int k) { return std::log10(std::max(fraction[k] * sigma[k], 1e-14)); };
  const double t = (std::log10(ecm) - std::log10(energy[i - 1])) /
                   (std::log10(energy[i]) - std::log10(energy[i - 1]));
  return std::pow(10.0, lg(i - 1) + t * (lg(i) - lg(i - 1)));
}

} // namespace voran
