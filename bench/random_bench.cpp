// Cost of uniform random numbers: one at a time and a vector per call, 1000 numbers per
// iteration; the rate is reported as numbers per second.
#include <benchmark/benchmark.h>

#include "numerics/random.hpp"

namespace {

constexpr int kN = 1000;

void prepare() {
  // The first draw initialises the generator with its default seeds, without writing any
  // listing.
  benchmark::DoNotOptimize(voran::flrndm());
}

void BM_flrndm(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) sum += voran::flrndm();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_flrndm);

void BM_flrnlp(benchmark::State& state) {
  prepare();
  double v[kN];
  for (auto _ : state) {
    voran::flrnlp(v, kN);
    benchmark::DoNotOptimize(v);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_flrnlp);

void BM_flnrr2(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) {
      double g1, g2;
      voran::flnrr2(g1, g2);
      sum += g1 + g2;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_flnrr2);

void BM_sfecfe(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) {
      double s, c;
      voran::sfecfe(s, c);
      sum += s + c;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_sfecfe);

} // namespace
