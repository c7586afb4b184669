// Cost of the Glauber start-up of the dual-parton-model generator: one Monte-Carlo Glauber
// calculation of carbon-12 on carbon-12 with 1000 nucleon configurations (production cross
// section and impact-parameter distribution only, the default), and the same with all cross
// sections (four configuration pairs).
#include <benchmark/benchmark.h>

#include "dpm/glauber.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "run/particles.hpp"
#include "run/random.hpp"

namespace {

void run_xsglau(benchmark::State& state, bool lprod) {
  using namespace voran;
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  fl64in(4711, 12345, 0, 0);
  dtglgp = Dtglgp();
  dtglgp.jstatb = 1000;
  dtglgp.lprod = lprod;
  for (auto _ : state) {
    dt_xsglau(12, 12, 1, 0.0, 0.0, 20.0, 1, 1, -1);
    benchmark::DoNotOptimize(dtglxs.xspro(1, 1, 1));
  }
}

void BM_XsglauC12C12Production(benchmark::State& state) { run_xsglau(state, true); }
void BM_XsglauC12C12AllCrossSections(benchmark::State& state) { run_xsglau(state, false); }

BENCHMARK(BM_XsglauC12C12Production)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XsglauC12C12AllCrossSections)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
