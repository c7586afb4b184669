// The mean energy loss of a beam ion in a thin water slab against the program's own stopping
// power. Every primary ion that leaves the slab through its downstream face (region TARGET into
// VOID, at the slab's end) gives its energy loss, the beam's kinetic energy minus its own at the
// crossing; at the end of the run their mean, with its statistical error, is compared with the
// loss the direct (analytic, untabulated) stopping power gives over the slab's thickness,
// integrated along the way in small steps. The transport takes its losses from the tables
// built at START, so a fault in the tables, in their interpolation or in the energy lost per
// step shows as a difference. The check passes when the two agree within three standard errors
// and the error is small enough (below 0.04 % of the loss) that a 0.15 % change of the
// stopping power would fail it. Primaries that interact do not reach the face as primaries.
#include <cmath>
#include <cstdio>

#include "dedx/analytic_stopping.hpp"
#include "dedx/dpdx.hpp"
#include "records/beamcm.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/trackr.hpp"
#include "runtime/fstring.hpp"
#include "user/mgdraw.hpp"
#include "user/user_hooks.hpp"

namespace voran {
namespace {

constexpr int kSlab = 3, kVoid = 2;    // regions of the decks
constexpr double kThickness = 1.0;     // cm of water, z from 0 to 1
constexpr double kWaterDensity = 1.0;  // g/cm3
constexpr double kLargestError = 4e-4; // relative standard error of the mean loss
double sum = 0, sum2 = 0, sum_entry = 0;
long n = 0;
double entry = 0;     // kinetic energy (GeV) of the primary at the upstream face
bool entered = false; // the primary of this history is in the slab

} // namespace

void mgdraw(const int& /*icode*/, const int& /*mreg*/) {}

void bxdraw(const int& /*icode*/, const int& mreg, const int& newreg, const double& /*xsco*/,
            const double& /*ysco*/, const double& zsco) {
  const Trackr& t = trackr;
  if (t.ltrack != 1 || t.jtrack != beamcm.ijbeam) return;
  const double kinetic = t.etrack - paprop.am(t.jtrack);
  if (mreg == kVoid && newreg == kSlab && std::fabs(zsco) < 1e-9) {
    entry = kinetic; // the upstream face
    entered = true;
  } else if (mreg == kSlab && newreg == kVoid && entered &&
             std::fabs(zsco - kThickness) < 1e-9) { // the downstream face
    const double loss = entry - kinetic;
    sum += loss;
    sum2 += loss * loss;
    sum_entry += entry;
    ++n;
    entered = false;
  }
}

void eedraw(const int& /*icode*/) { entered = false; }

void ftelos() {
  if (n < 2) {
    std::printf(" IONLOSS too few ions crossed the slab: %ld\n", n);
    return;
  }
  int water = 0;
  for (int m = 1; m <= qvzmat.nmat; ++m)
    if (chqvzm.matnam(m) == "WATER") water = m;
  const int ij = beamcm.ijbeam;
  const double t0 = sum_entry / n;
  // dT/dx = S(T) rho along the slab, fourth-order Runge-Kutta in 1000 steps.
  const int steps = 1000;
  const double h = kThickness / steps;
  auto rate = [&](double e) { return dpdxio(ij, e, water, true) * kWaterDensity; };
  double e = t0;
  for (int i = 0; i < steps; ++i) {
    const double k1 = rate(e), k2 = rate(e + 0.5 * h * k1), k3 = rate(e + 0.5 * h * k2),
                 k4 = rate(e + h * k3);
    e += h * (k1 + 2 * k2 + 2 * k3 + k4) / 6;
  }
  const double direct = t0 - e;
  const double mean = sum / n;
  const double error = std::sqrt(std::max(sum2 / n - mean * mean, 0.0) / (n - 1));
  const double z = (mean - direct) / error;
  std::printf(" IONLOSS ion Z %d A %d, %.4f GeV/n, %ld ions through %.2f cm of water\n",
              paprop.ichrge(ij), paprop.ibarch(ij), t0 / paprop.ibarch(ij), n, kThickness);
  std::printf(" IONLOSS mean loss %.6e GeV +- %.2e (%.4f %%), direct stopping power %.6e GeV\n",
              mean, error, 100 * error / mean, direct);
  std::printf(" IONLOSS difference %.4f %% = %.2f standard errors\n",
              100 * (mean - direct) / direct, z);
  if (std::fabs(z) < 3 && error < kLargestError * mean) std::printf(" IONLOSS PASSED\n");
}

} // namespace voran
