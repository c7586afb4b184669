// Cost of one QMD attempt's time evolution and end of event, 40Ca on 40Ca at 1 GeV per
// nucleon, with the least propagation and no collision: the bookkeeping of the steps, the
// spectator and compression passes, the conservation check and the event-record entries
// (event start and initial state inside the timing too; the entries appended by each end of
// event are cleared outside it).
#include <benchmark/benchmark.h>

#include "numerics/random.hpp"
#include "qmd/qmd_events.hpp"
#include "qmd/qmd_run.hpp"
#include "records/dtevt.hpp"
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
}

void BM_QmdEventAndEndOfEvent(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    nlist2.n1 = 40;
    nlist2.iz1 = 20;
    nlist2.n2 = 40;
    nlist2.iz2 = 20;
    nlist3.elgev = 1.0f;
    // Sampled impact parameter whose collision-free events still reach the entries.
    nlist3.b = -99.0f;
    dtevt1.nhkk = 0;
    start();
    event();
    endev();
    benchmark::DoNotOptimize(dtevt1.nhkk);
  }
  state.SetLabel("40Ca on 40Ca, 1 GeV per nucleon, one attempt");
}
BENCHMARK(BM_QmdEventAndEndOfEvent)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace voran
