// Cost of one point-wise collision of a neutron on hydrogen-1 (ev1hpw): the built-in set of free
// hydrogen at 293 K with its thermal tables (without them when the set-up makes no set), collisions
// at a thermal energy (free-gas scattering), at 1 keV and at 1 MeV (tabulated centre-of-mass
// angles); the time per collision, products dropped.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_library.hpp"
#include "records/dimpar.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/thrscm.hpp"

namespace {

using namespace voran;

constexpr double kMn = 0.93956563;

int setup() {
  static int kpwxs = 0;
  if (kpwxs != 0) return kpwxs;
  paprop.am(-3) = 1.87561339;
  paprop.am(1) = 0.93827231;
  paprop.am(8) = kMn;
  thrscm.ethrij(1) = 1e-4;
  int k = 1; // hydrogen-1 in, 1000 * set out
  pwxsst(10010, 293, 0, 1, 3, k);
  kpwxs = k / 1000;
  if (kpwxs < 1) {
    // Without the built-in set-up: free hydrogen on the built-in grid, no thermal tables.
    kpwxs = ++lwnpwx.nmpwxs;
    lwnpwx.iazpwx(kpwxs) = 10010;
    lwnpwx.tmppwx(kpwxs) = 293;
    lwnpwx.emnpwx(kpwxs) = 1e-14;
    lwnpwx.emxpwx(kpwxs) = 0.02;
  }
  lowneu.icnmed(1) = 1000 * kpwxs + 1;
  return kpwxs;
}

void BM_Ev1hpw(benchmark::State& state) {
  const int kpwxs = setup();
  if (kpwxs < 1) {
    state.SkipWithError("no hydrogen-1 set");
    return;
  }
  const double e0 = state.range(0) * 1e-12; // GeV
  std::vector<int> igsec(dimpar::mxp + 1, 0);
  for (auto _ : state) {
    int ig = 0;
    double ek = e0, p = std::sqrt(e0 * (e0 + 2 * kMn)), u = 0, v = 0, w = 1, wate = 1;
    double wratio = 1, weiref = 2e15, wninou, wcinou, wfiss, wrsnc = 0, tk1, tk2, tk3;
    bool lfsslw, lrsncs = true, lexplc, lcnene = true;
    ev1hpw(ig, ek, p, u, v, w, wate, 1, 1, 293, 1, igsec.data(), wratio, weiref, wninou, wcinou,
           wfiss, wrsnc, tk1, tk2, tk3, lfsslw, lrsncs, lexplc, lcnene, kpwxs);
    benchmark::DoNotOptimize(ek);
  }
  state.SetItemsProcessed(state.iterations());
}
// 25 meV, 1 keV, 1 MeV (argument in 1e-12 GeV).
BENCHMARK(BM_Ev1hpw)->Arg(25)->Arg(1000000)->Arg(1000000000);

} // namespace
