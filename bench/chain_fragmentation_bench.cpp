// Cost of the fragmentation of one colour chain through korvev with the START defaults of the
// chain parameters: a u-ubar chain of 10 GeV and a u against (u, d) chain of 100 GeV.  The
// counters give the time per chain (the benchmark's own), the hadrons per chain and the time
// per hadron.
//
// With VORAN_BENCH_CHAIN_HASH set, the first benchmark prints on the standard error a checksum
// of 20,000 chains of each of four kinds (every hadron's code, mass, momentum and energy, the
// hadron count and the number of random numbers drawn), from a fixed seed: a change of the
// chain code that must leave every hadron the same is checked by the same checksum before and
// after.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "hadronic/chain_fragmentation.hpp"
#include "hadronic/generator_cards.hpp"
#include "numerics/random.hpp"
#include "records/finpar.hpp"
#include "records/inpdat.hpp"
#include "records/rm64cm.hpp"
#include "result_hash.hpp"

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

struct ChainKind {
  const char* name;
  int k1, k2, k3, k4, iopt;
  double ae0;
};

void print_chain_hashes() {
  static bool done = false;
  if (done || !std::getenv("VORAN_BENCH_CHAIN_HASH")) return;
  done = true;
  constexpr ChainKind kinds[] = {{"u ubar 10 GeV", 1, 7, 0, 0, 3, 10.0},
                                 {"u (u,d) 20 GeV", 1, 1, 2, 0, 4, 20.0},
                                 {"(u,d) (ubar,dbar) 30 GeV", 1, 2, 7, 8, 5, 30.0},
                                 {"u (u,d) 100 GeV", 1, 1, 2, 0, 4, 100.0}};
  constexpr int kChains = 20000;
  for (const ChainKind& c : kinds) {
    fl64in(4711, 815, 0, 0);
    voran::bench::ResultHash h;
    long hadrons = 0;
    for (int n = 0; n < kChains; ++n) {
      int ihad = 0;
      korvev(ihad, c.k1, c.k2, c.k3, c.k4, true, true, true, true, c.ae0, c.iopt, 0.0, 0.0);
      h.word(static_cast<std::uint64_t>(ihad));
      hadrons += ihad;
      for (int k = 1; k <= ihad; ++k) {
        h.word(static_cast<std::uint64_t>(finpar.nref(k)));
        for (double x : {finpar.amf(k), finpar.pxf(k), finpar.pyf(k), finpar.pzf(k), finpar.hef(k)})
          h.real(x);
      }
    }
    h.word(static_cast<std::uint64_t>(rm64cm.ntot));
    std::fprintf(stderr, "chain hash %-26s %d chains %ld hadrons: %016llx\n", c.name, kChains,
                 hadrons, static_cast<unsigned long long>(h.h));
  }
  fl64in(56201, 11, 0, 0);
}

void chains(benchmark::State& state, int k1, int k2, int k3, int iopt, double ae0) {
  setup();
  print_chain_hashes();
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
// A fixed number of chains in one run, for instruction counts under callgrind
// (--toggle-collect on korvev, divided by the hadrons of the run's counter).
BENCHMARK(BM_korvev_u_ubar_10GeV)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_korvev_u_ud_100GeV)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
