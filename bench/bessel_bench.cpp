// Cost of the modified Bessel functions: I0 and the scaled K0 over arguments that visit every
// range of their series (small, middle and asymptotic), 1000 calls per iteration; the rate is
// reported as calls per second.
#include <benchmark/benchmark.h>

#include "numerics/bessel.hpp"

namespace {

constexpr int kN = 1000;

// Arguments spread over (0, 20]: about one in seven below 3, the rest in the series in 1/x.
struct Args {
  double x[kN];
  Args() {
    for (int k = 0; k < kN; ++k) x[k] = 0.02 * (k + 1);
  }
};
const Args kArgs;

void BM_besi0d(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) sum += voran::besi0d(kArgs.x[k]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_besi0d);

// Small arguments only: the one-series branch used by most physics callers.
void BM_besi0d_small(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) sum += voran::besi0d(0.003 * (k + 1));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_besi0d_small);

void BM_ebsk0d(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) sum += voran::ebsk0d(kArgs.x[k]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_ebsk0d);

} // namespace
