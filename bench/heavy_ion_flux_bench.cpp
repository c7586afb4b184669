// Cost of one overlap-luminosity evaluation of lead beams at 2750 GeV per nucleon (photon
// energies 2 and 20 GeV, six and five intervals of the outer integral); the time per
// iteration is the time of one call.
#include <benchmark/benchmark.h>

#include "photohadron/heavy_ion_flux.hpp"
#include "records/pofsrc.hpp"

namespace {

void BM_ggflcr(benchmark::State& state) {
  voran::pofsrc.radsrc(1) = 35.9836;
  voran::pofsrc.gamsrc(1) = voran::pofsrc.gamsrc(2) = 2931.77;
  voran::pofsrc.pgam(4, 1) = voran::pofsrc.pgam(4, 2) = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(voran::wkt_ggflcr(0.0));
}
BENCHMARK(BM_ggflcr)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
