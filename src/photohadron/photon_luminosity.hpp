// Weights of a two-photon configuration of lepton beams: under the equivalent-photon flux and
// under the exact two-photon luminosity with the photon helicity density matrices (times, for
// direct hard processes, the lowest-order quark-parton-model cross sections of virtual photons).
#pragma once
#include "runtime/array.hpp"

namespace voran {

// imode 0: flux weights alone; 1: with the cross sections of a direct hard process.
void wkt_wgepem(double& wghapp, double& wghqpm, int imode);

// Results of the last call: flux densities, real-photon matrix-element factor, luminosity
// factors and helicity cross sections.
struct WgepemResults {
  rt::Vec<double, 2> wgheq{};
  double wghqq = 0;
  rt::Vec<double, 6> helflx{};
  rt::Vec<double, 6> sigqpm{};
};
const WgepemResults& wkt_wgepem_results();

} // namespace voran
