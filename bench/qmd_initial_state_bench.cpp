// Cost of the QMD generator's initial state: one event start and one initial state of 208Pb on
// 208Pb at 1 GeV per nucleon (positions, Fermi momenta, Pauli re-draws, hole energies, the nine
// relaxation passes, boosts, contact point and the common start time).
#include <benchmark/benchmark.h>

#include "numerics/random.hpp"
#include "qmd/qmd_events.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/nlist.hpp"
#include "records/qmdtab.hpp"
#include "support/nuclear_data.hpp"

namespace voran {
namespace {

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  test::load_nuclear_data();
  fl64in(54217, 137, 0, 0);
  irqmd(-1, false, -1, false, 0, 0);
  nlist2.n1 = 208;
  nlist2.iz1 = 82;
  nlist2.n2 = 208;
  nlist2.iz2 = 82;
  nlist3.elgev = 1.0f;
}

void BM_QmdStartAndInitialState(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    nlist2.n1 = 208;
    nlist2.iz1 = 82;
    start();
    initev();
    benchmark::DoNotOptimize(bl2.psyst(0));
  }
  state.SetLabel("208Pb on 208Pb, 1 GeV per nucleon");
}
BENCHMARK(BM_QmdStartAndInitialState)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace voran
