// Cost of the transverse-momentum sampler of the chain generators: the physical-boundary law
// (the default of the chain hadronisation) and the transverse-mass law, for pions and protons
// over a spread of energies, 1000 calls per iteration; the rate is reported as calls per
// second.
#include <benchmark/benchmark.h>

#include "hadronic/pt_sampling.hpp"
#include "numerics/random.hpp"

namespace {

constexpr int kN = 1000;

struct Args {
  double m[kN], e[kN];
  Args() {
    for (int k = 0; k < kN; ++k) {
      m[k] = k % 3 == 0 ? 0.93827231 : 0.13956995;
      e[k] = m[k] + 0.05 + 0.01 * (k % 400); // kinetic energies 0.05 .. 4.04 GeV
    }
  }
};
const Args kArgs;

void run(benchmark::State& state, int iflg, double b) {
  voran::fl64in(5, 0, 0, 0);
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) {
      double ptmin = 0.0, ptmax = -(kArgs.e[k] - kArgs.m[k]), plong = 0.0;
      sum += voran::ptintr(b, 0.0, kArgs.m[k], kArgs.e[k], ptmin, ptmax, plong, iflg);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}

void BM_ptintr_boundary_law(benchmark::State& state) { run(state, 3, 6.0); }
BENCHMARK(BM_ptintr_boundary_law);

void BM_ptintr_transverse_mass_law(benchmark::State& state) { run(state, 2, 6.0); }
BENCHMARK(BM_ptintr_transverse_mass_law);

} // namespace
