// Cost of the adaptive Gauss-Legendre quadrature on a smooth integrand (8/16-point pair,
// tolerance 1e-10); the rate is reported as integrals per second.
#include <benchmark/benchmark.h>

#include <cmath>

#include "numerics/quadrature.hpp"

namespace {

double smooth(double& x) { return std::exp(-x) * std::cos(3.0 * x); }

void BM_flgaus(benchmark::State& state) {
  double b = 5.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(voran::flgaus(smooth, 0.0, b, 1e-10, 2, 0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_flgaus);

} // namespace
