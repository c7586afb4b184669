// Cost of a Lorentz boost of one four-momentum (lorntz), 1000 boosts per iteration with the
// direction alternating so that nothing folds into a constant; rate in boosts per second.
#include <benchmark/benchmark.h>

#include "numerics/lorentz.hpp"

namespace {

constexpr int kN = 1000;

void BM_lorntz(benchmark::State& state) {
  double px[kN], py[kN], pz[kN], e[kN];
  for (int k = 0; k < kN; ++k) {
    px[k] = 0.01 * k;
    py[k] = -0.02 * (k % 7);
    pz[k] = 0.3 + 0.001 * k;
    e[k] = 1.0 + 0.01 * k;
  }
  const double gam = 1.2688577540449520, etax = 0.3, etay = -0.4, etaz = 0.6;
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) {
      double po, pxo, pyo, pzo, eo;
      voran::lorntz(gam, etax, etay, etaz, px[k], py[k], pz[k], e[k], po, pxo, pyo, pzo, eo,
                    (k & 1) != 0);
      sum += po + eo + pxo;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_lorntz);

} // namespace
