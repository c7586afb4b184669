// Cost of the shower table lookups that transport makes at every step: one interpolation
// gtwydf in a pool table, and the total cross section sgttep of a photon and of a positron in a
// region whose two density factors differ (time per call, energies spread over a 385-node grid).
// The tables are synthetic: the cost does not depend on their values.
#include <benchmark/benchmark.h>

#include <cmath>

#include "emshower/shower_lookup.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/wydmat.hpp"

namespace {

using namespace voran;

constexpr int kNodes = 385;
constexpr int kN = 1000;

void tables() {
  static bool done = false;
  if (done) return;
  done = true;
  eleinp.eke1(1) = 1.0 / std::log(1.03);
  eleinp.eke0(1) = 0;
  wydmat.mxtbek(1) = kNodes;
  phoinp.ge1(1) = eleinp.eke1(1);
  phoinp.ge0(1) = 0;
  wydmat.mxtbge(1) = kNodes;
  int base = 1000;
  for (int* p : {&eleinp.ipsigt(1), &eleinp.ipinst(1), &phoinp.igsigt(1)}) {
    *p = base;
    for (int k = 0; k <= kNodes; ++k) blnkcm.dset(base + k, 1.0 + 0.01 * k);
    base += kNodes + 1;
  }
}

// ln E spread over the grid, nodes 1 .. kNodes - 1.
void energies(double (&el)[kN]) {
  for (int k = 0; k < kN; ++k) el[k] = (1.0 + (kNodes - 2.0) * (k + 0.5) / kN) / eleinp.eke1(1);
}

void BM_gtwydf(benchmark::State& state) {
  tables();
  double el[kN];
  energies(el);
  const long p = phoinp.igsigt(1);
  for (auto _ : state) {
    double sum = 0;
    for (double x : el) sum += gtwydf(x, p, phoinp.ge1(1), phoinp.ge0(1), kNodes);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_gtwydf);

void BM_sgttep(benchmark::State& state) {
  tables();
  double el[kN];
  energies(el);
  const int ij = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (double x : el) sum += sgttep(ij, 0.0, x, 1, 0, 1.2, 1.0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_sgttep)->Arg(0)->Arg(1);

} // namespace
