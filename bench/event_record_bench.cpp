// Cost of the dual-parton-model generator's event record and nuclear configurations: one entry
// appended to the record (a hadron with a first mother, whose daughter links are updated), and
// one random configuration of the 208 nucleons of lead-208 ordered along the beam axis.
#include <benchmark/benchmark.h>

#include "dpm/event_record.hpp"
#include "dpm/glauber.hpp"
#include "numerics/random.hpp"
#include "records/dtevt.hpp"

namespace {

void BM_EvtputHadron(benchmark::State& state) {
  using namespace voran;
  dtevno.nevent = 2;
  dtevt1.nhkk = 0;
  dt_evtini();
  dt_evtput(1, 2212, 0, 0, 0.0, 0.0, 10.0, 10.05, 0, 0, 0);
  for (auto _ : state) {
    if (dtevt1.nhkk >= 100000) {
      state.PauseTiming();
      dtevt1.nhkk = 1;
      state.ResumeTiming();
    }
    dt_evtput(1, 211, 1, 0, 0.1, -0.2, 3.0, 3.02, 0, 0, 0);
  }
  benchmark::DoNotOptimize(dtevt1.phkk(5, dtevt1.nhkk));
}
BENCHMARK(BM_EvtputHadron)->Unit(benchmark::kNanosecond);

void BM_ConuclPb208(benchmark::State& state) {
  using namespace voran;
  fl64in(4711, 12345, 0, 0);
  static double x[3 * 260];
  const double r = dt_rnclus(208);
  for (auto _ : state) {
    dt_conucl(x, 208, r, 1);
    benchmark::DoNotOptimize(x[0]);
  }
}
BENCHMARK(BM_ConuclPb208)->Unit(benchmark::kMicrosecond);

} // namespace
