// Cost of one low-energy hadron-nucleon collision of the dual-parton-model generator: a
// negative pion of 1 GeV/c on a proton at rest, inelastic and elastic, through the model's
// tables and the generator's decay table, back in the caller's frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dpm/dpm_setup.hpp"
#include "dpm/lowenergy.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/dtcapa.hpp"
#include "records/dtpart.hpp"

namespace {

using namespace voran;

void setup() {
  reset_particle_tables();
  derive_particle_properties();
  fl64in(4711, 12345, 0, 0);
  dt_dhadde_reset();
  dt_dhadde();
  dt_dchant();
  dt_dchanh();
  dt_toskun_reset();
}

void pion_proton(benchmark::State& state, int mode) {
  setup();
  const double mp = dtpart.aam(14), mt = dtpart.aam(1), p = 1.0;
  long long produced = 0;
  for (auto _ : state) {
    double ppr[5] = {0.0, 0.0, p, std::sqrt(p * p + mp * mp), mp};
    double pta[5] = {0.0, 0.0, 0.0, mt, mt};
    int irej = 0;
    dt_toskun(14, ppr, 1, pta, mode, irej);
    produced += dtcapa.nfsp;
    benchmark::DoNotOptimize(irej);
  }
  state.counters["particles"] =
      benchmark::Counter(static_cast<double>(produced), benchmark::Counter::kAvgIterations);
}

void BM_DpmToskunPionMinusProtonInelastic(benchmark::State& state) { pion_proton(state, 1); }
BENCHMARK(BM_DpmToskunPionMinusProtonInelastic)->Unit(benchmark::kMicrosecond);

void BM_DpmToskunPionMinusProtonElastic(benchmark::State& state) { pion_proton(state, 2); }
BENCHMARK(BM_DpmToskunPionMinusProtonElastic)->Unit(benchmark::kMicrosecond);

} // namespace
