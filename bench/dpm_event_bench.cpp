// Cost of one whole event of the dual-parton-model generator through its hadronic event step
// (dt_kkevnt: Glauber configuration, partons, chains, photon/hadron sub-events and string
// fragmentation, nuclear stage), in milliseconds per event: p+p at 30 TeV and carbon-12 on
// lead-208 at 20 GeV per nucleon, in the default model. The generator is set up by a real START
// of a carbon-ion deck, run once in a scratch directory.
#include <benchmark/benchmark.h>

#include "start_deck.hpp"

#include "dpm_conservation/pair_events.hpp"
#include "records/dtevt.hpp"

namespace {

using namespace voran;

const char* const kDeck = R"(TITLE
Carbon ions in water: the generator's set-up
BEAM            -0.1                                                  HEAVYION
HI-PROPE         6.0      12.0
BEAMPOS          0.0       0.0     -10.0
GEOBEGIN                                                              COMBNAME
    0    0          A water slab in a box
RPP blkbody    -500.0 500.0 -500.0 500.0 -500.0 500.0
RPP slab       -20.0 20.0 -20.0 20.0 0.0 2.0
END
BLKHOLE      5 +blkbody -slab
WATER1       5 +slab
END
GEOEND
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA       WATER    WATER1
START            1.0
STOP
)";

bool setup() {
  static int state = 0;
  if (state == 0)
    state = voran_bench::start_deck(kDeck, "/tmp/voran_dpm_event_bench_XXXXXX") ? 1 : -1;
  return state > 0;
}

void run(benchmark::State& state, const test::DpmPair& pair) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  test::dpm_pair_setup(pair, 2);
  long events = 0, rejected = 0, entries = 0;
  for (auto _ : state) {
    rejected += test::dpm_pair_event(pair, int(events));
    entries += dtevt1.nhkk;
    ++events;
  }
  state.counters["rejected"] = double(rejected);
  state.counters["entries_per_event"] = events > 0 ? double(entries) / double(events) : 0;
}

void BM_dt_kkevnt_pp_30TeV(benchmark::State& state) { run(state, {1, 1, 1, 1, 30000.0}); }
BENCHMARK(BM_dt_kkevnt_pp_30TeV)->Unit(benchmark::kMillisecond);

void BM_dt_kkevnt_C12_Pb208_20GeV(benchmark::State& state) { run(state, {12, 6, 208, 82, 20.0}); }
BENCHMARK(BM_dt_kkevnt_C12_Pb208_20GeV)->Unit(benchmark::kMillisecond);

} // namespace
