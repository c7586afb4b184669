// Cost of one fluence-to-dose coefficient lookup (deq99c) as a scoring estimator makes it: 1000
// lookups per iteration over energies spread across the grids, for neutrons (bisection below
// 0.02 GeV, index estimate above), protons and photons, and the GRS bins; rate in lookups per
// second, time per iteration / 1000 = ns per lookup.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>

#include "records/scohlp.hpp"
#include "records/usrbn.hpp"
#include "scoring/dose_coefficients.hpp"

namespace {

constexpr int kN = 1000;

void lookups(benchmark::State& state, std::string_view set, int ip, double lo, double hi) {
  voran::usrch.dequsb(1) = set;
  voran::scohlp.iscrng = 2;
  voran::scohlp.jscrng = 1;
  double e[kN];
  for (int k = 0; k < kN; ++k) e[k] = -lo * std::pow(hi / lo, (k * 7919 % kN) / double(kN));
  int llo = 0;
  voran::deq99c(ip, e[0], llo); // the first call builds the tables and reports the set
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) sum += voran::deq99c(ip, e[k], llo);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}

void BM_deq99c_neutron(benchmark::State& s) { lookups(s, "EWT74", 8, 1e-12, 1e4); }
void BM_deq99c_proton(benchmark::State& s) { lookups(s, "AMB74", 1, 0.005, 1e4); }
void BM_deq99c_photon(benchmark::State& s) { lookups(s, "ERTMP", 7, 1e-6, 100); }
void BM_deq99c_grs_neutron(benchmark::State& s) { lookups(s, "ambgs", 8, 1e-11, 1e4); }
BENCHMARK(BM_deq99c_neutron);
BENCHMARK(BM_deq99c_proton);
BENCHMARK(BM_deq99c_photon);
BENCHMARK(BM_deq99c_grs_neutron);

} // namespace
