// Cost of one fragmentation-driver call for a back-to-back u-ubar string of 10 and 100 GeV,
// with the particle decays off and on.  The counters give the time per event (the benchmark's
// own), the final-state particles per event and the time per particle.
#include <benchmark/benchmark.h>

#include <numbers>

#include "numerics/random.hpp"
#include "records/pydat1.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace {

using namespace voran;

void fragment_uubar(benchmark::State& state) {
  const double ecm = static_cast<double>(state.range(0));
  pydat1.mstu(12) = 0;
  pydat1.mstj(21) = static_cast<int>(state.range(1));
  fl64in(56201, 11, 0, 0);
  double particles = 0;
  for (auto _ : state) {
    py1ent(-1, 2, ecm / 2, 0, 0);
    py1ent(2, -2, ecm / 2, std::numbers::pi, 0);
    pyexec();
    for (int i = 1; i <= pyjets.n; ++i)
      if (pyjets.k(i, 1) >= 1 && pyjets.k(i, 1) <= 10) particles += 1;
    benchmark::DoNotOptimize(pyjets.p(pyjets.n, 4));
  }
  state.counters["particles"] =
      benchmark::Counter(particles / static_cast<double>(state.iterations()));
  state.counters["us_per_particle"] =
      benchmark::Counter(particles, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}
BENCHMARK(fragment_uubar)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->ArgNames({"ecm", "decays"});

} // namespace
