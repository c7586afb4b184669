// Cost of one particle decay: a pi+ in flight (matrix-element decay into a polarised muon), a
// polarised tau in flight (leptonic or hadronic matrix-element decay), a polarised muon, and the
// n-body phase-space generator for five particles.
#include <benchmark/benchmark.h>

#include <cmath>

#include "decay/decays.hpp"
#include "nuclear/explod.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "run/ampart.hpp"
#include "run/chanwt.hpp"
#include "run/particles.hpp"

namespace {

struct Tables {
  Tables() {
    voran::reset_particle_tables();
    voran::derive_particle_properties();
    voran::chanwt();
    voran::ampart(1, 1);
  }
};

void decay_in_flight(benchmark::State& state, int ij, double ekin) {
  static const Tables tables;
  const double m = voran::paprop.am(ij);
  const double p = std::sqrt(ekin * (ekin + 2 * m));
  for (auto _ : state) {
    voran::genstk.np0 = voran::genstk.np = 0;
    double b = 0;
    voran::dcayev(ij, p, ekin, 0.0, 0.6, 0.8, 0.0, 0.0, -1.0, 1.0, b);
    benchmark::DoNotOptimize(voran::genstk.tki(1));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_dcayev_pion(benchmark::State& state) { decay_in_flight(state, 13, 1.0); }
BENCHMARK(BM_dcayev_pion);

void BM_dcayev_tau(benchmark::State& state) { decay_in_flight(state, 42, 10.0); }
BENCHMARK(BM_dcayev_tau);

void BM_dcayev_muon(benchmark::State& state) { decay_in_flight(state, 11, 0.1); }
BENCHMARK(BM_dcayev_muon);

void BM_explod5(benchmark::State& state) {
  const double am[5] = {0.13957, 0.13957, 0.1349764, 0.0, 0.000511};
  double e[5], px[5], py[5], pz[5];
  for (auto _ : state) {
    voran::explod(5, am, 1.777, e, px, py, pz);
    benchmark::DoNotOptimize(e[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_explod5);

} // namespace
