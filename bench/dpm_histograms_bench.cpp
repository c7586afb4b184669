// Cost of the run-histogram fills of one nucleus-nucleus event of the dual-parton-model generator
// with its five run histograms booked: a nucleus projectile fills its mass number and energy per
// nucleon (logarithmic bins) and the target mass number, and the new event number first closes
// the previous event in all five histograms.
#include <benchmark/benchmark.h>

#include "dpm/dpm_events.hpp"
#include "dpm/histograms.hpp"
#include "records/dthis.hpp"

namespace {

using namespace voran;

void dpm_run_histogram_fills(benchmark::State& state) {
  dthis1 = Dthis1{};
  dthis2 = Dthis2{};
  dt_histograms_reset();
  int id[5];
  dt_newhgr(0.5, 200.5, 0.0, nullptr, 200, id[0]);
  dt_newhgr(0.5, 200.5, 0.0, nullptr, 200, id[1]);
  dt_newhgr(0.5, 200.5, 0.0, nullptr, 200, id[2]);
  dt_newhgr(5.0, 4000.0, 0.0, nullptr, -200, id[3]);
  dt_newhgr(5.0, 4000.0, 0.0, nullptr, -200, id[4]);
  int nevt = 1;
  for (auto _ : state) {
    ++nevt;
    dt_filhgr(12.0, 1.0, id[0], nevt);
    dt_filhgr(20.0, 1.0, id[3], nevt);
    dt_filhgr(208.0, 1.0, id[1], nevt);
    benchmark::ClobberMemory();
  }
  dt_evthis(0);
  benchmark::DoNotOptimize(dthis1.hist(5, id[0], 12));
}
BENCHMARK(dpm_run_histogram_fills);

} // namespace
