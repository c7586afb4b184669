// Cost of the dual-parton-model generator's start-up at START inside the transport: its
// defaults, the nucleon-nucleon frames at the largest momentum, the photon/hadron generator
// initialised for a carbon projectile up to the Fermi-boosted c.m. energy, and the elastic
// hadron-nucleon table.
#include <benchmark/benchmark.h>

#include "dpm/dpm_init.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "ions/ion_generators.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/dtqvza.hpp"

namespace {

void BM_DpmStartWithoutCards(benchmark::State& state) {
  using namespace voran;
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  fl64in(4711, 12345, 0, 0);
  for (auto _ : state) {
    dt_init_reset();
    dt_wktini_reset();
    dt_initjs_reset();
    int idpmvr = 0, idpmhk = 0;
    dpmini(0 /*no own cards*/, 19, 0, 200.0, idpmvr, idpmhk, 1);
    benchmark::DoNotOptimize(idpmhk);
  }
}
BENCHMARK(BM_DpmStartWithoutCards)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
