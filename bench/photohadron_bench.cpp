// Cost of the photon/hadron generator's code conversion from PDG code to internal code over the
// 260 codes of its table (and their antiparticles), and of its set-up without cards (defaults,
// particle table, default parton-density assignments).
#include <benchmark/benchmark.h>

#include "photohadron/photohadron.hpp"
#include "records/poinou.hpp"
#include "records/popar1.hpp"

namespace {

void setup_quietly() {
  int irej = 0;
  voran::wkt_init(-1, 6, irej);
}

void BM_PhotohadronPdg2Id(benchmark::State& state) {
  setup_quietly();
  int codes[520];
  for (int i = 1; i <= 260; ++i) {
    codes[2 * i - 2] = voran::popar1.id_pdg_list(i);
    codes[2 * i - 1] = -voran::popar1.id_pdg_list(i);
  }
  long sum = 0;
  for (auto _ : state) {
    for (int c : codes) sum += voran::iwkt_pdg2id(c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 520);
}
BENCHMARK(BM_PhotohadronPdg2Id);

void BM_PhotohadronInitWithoutCards(benchmark::State& state) {
  for (auto _ : state) setup_quietly();
}
BENCHMARK(BM_PhotohadronInitWithoutCards)->Unit(benchmark::kMicrosecond);

} // namespace
