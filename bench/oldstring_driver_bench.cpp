// Cost of the older string package's driver and decays: a u ubar string of 10 GeV set up with
// lu2jet and fragmented by the driver (preparation, string system, formation points) with the
// QMD generator's settings and decays off, as the QMD string decay calls it; and one decay of
// an omega at rest.  Counters: hadrons per string and microseconds per hadron; decays per call.
#include <benchmark/benchmark.h>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"

namespace {

using namespace voran;

void settings_once() {
  static bool done = false;
  if (done) return;
  done = true;
  ldinit();
  ludat1.mst(19) = 0; // no banner in the timing
}

void BM_StringThroughDriver(benchmark::State& state) {
  settings_once();
  ludat1.mst(7) = 0;
  double hadrons = 0, n = 0;
  for (auto _ : state) {
    lujets.nlund = 0;
    lu2jet(1, 1, -1, 10.0f);
    luexec();
    for (int i = 1; i <= lujets.nlund; ++i) hadrons += lujets.k(i, 1) < 20000;
    n += 1;
    benchmark::DoNotOptimize(lujets.plund(lujets.nlund, 4));
  }
  ludat1.mst(7) = 1;
  state.counters["hadrons_per_string"] = hadrons / n;
  // Time per hadron: the inverse of hadrons per second.
  state.counters["us_per_hadron"] =
      benchmark::Counter(hadrons * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StringThroughDriver)->Unit(benchmark::kMicrosecond);

void BM_OmegaDecay(benchmark::State& state) {
  settings_once();
  for (auto _ : state) {
    lujets.nlund = 1;
    lujets.k(1, 1) = 0;
    lujets.k(1, 2) = 34;
    lujets.plund(1, 1) = lujets.plund(1, 2) = lujets.plund(1, 3) = 0.0f;
    lujets.plund(1, 4) = lujets.plund(1, 5) = 0.783f;
    ludecy(1);
    benchmark::DoNotOptimize(lujets.plund(lujets.nlund, 4));
  }
}
BENCHMARK(BM_OmegaDecay)->Unit(benchmark::kMicrosecond);

} // namespace
