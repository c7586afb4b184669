// Cost of the fragmentation of one colour chain through korvev with the START defaults of the
// chain parameters: a u-ubar chain of 10 GeV and a u against (u, d) chain of 100 GeV.  The
// counters give the time per chain (the benchmark's own), the hadrons per chain and the time
// per hadron.
#include <benchmark/benchmark.h>

#include "hadronic/chain_fragmentation.hpp"
#include "hadronic/generator_cards.hpp"
#include "records/finpar.hpp"
#include "records/inpdat.hpp"
#include "run/random.hpp"

namespace {

using namespace voran;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  heegdf();
  hdrini();
  fl64in(56201, 11, 0, 0);
}

void chains(benchmark::State& state, int k1, int k2, int k3, int iopt, double ae0) {
  setup();
  long hadrons = 0;
  for (auto _ : state) {
    int ihad = 0;
    korvev(ihad, k1, k2, k3, 0, true, true, true, false, ae0, iopt, 0.0, 0.0);
    hadrons += ihad;
    benchmark::DoNotOptimize(finpar.hef(1));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["hadrons_per_chain"] = hadrons / n;
  // Time per hadron: the inverse of hadrons per second.
  state.counters["us_per_hadron"] =
      benchmark::Counter(static_cast<double>(hadrons) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_korvev_u_ubar_10GeV(benchmark::State& state) { chains(state, 1, 7, 0, 3, 10.0); }
void BM_korvev_u_ud_100GeV(benchmark::State& state) { chains(state, 1, 1, 2, 4, 100.0); }
BENCHMARK(BM_korvev_u_ubar_10GeV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_korvev_u_ud_100GeV)->Unit(benchmark::kMicrosecond);

} // namespace
