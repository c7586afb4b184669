// Cost of the error function and the gamma function over their working ranges: 1000 arguments
// spread over every branch of each, evaluated per iteration; the rate is reported as
// evaluations per second.
#include <benchmark/benchmark.h>

#include <array>

#include "numerics/gamma.hpp"
#include "numerics/special_functions.hpp"

namespace {

constexpr int kN = 1000;

// kN arguments evenly spaced on [lo, hi].
std::array<double, kN> spread(double lo, double hi) {
  std::array<double, kN> a{};
  for (int k = 0; k < kN; ++k) a[k] = lo + (hi - lo) * (k + 0.5) / kN;
  return a;
}

void run(benchmark::State& state, double (*f)(double), const std::array<double, kN>& args) {
  benchmark::DoNotOptimize(f(args[0])); // first call fixes the term counts
  for (auto _ : state) {
    double sum = 0.0;
    for (double x : args) sum += f(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}

void BM_erffun(benchmark::State& state) {
  static const auto args = spread(-4.0, 4.0); // series and erfc ranges
  run(state, voran::erffun, args);
}
BENCHMARK(BM_erffun);

void BM_erffun_small(benchmark::State& state) {
  static const auto args = spread(-1.0, 1.0); // series range only
  run(state, voran::erffun, args);
}
BENCHMARK(BM_erffun_small);

void BM_gamfun(benchmark::State& state) {
  static const auto args = spread(0.05, 10.0); // series with recurrence
  run(state, voran::gamfun, args);
}
BENCHMARK(BM_gamfun);

void BM_gamfun_stirling(benchmark::State& state) {
  static const auto args = spread(10.5, 170.0); // Stirling's formula
  run(state, voran::gamfun, args);
}
BENCHMARK(BM_gamfun_stirling);

} // namespace
