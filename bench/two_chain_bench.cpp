// Cost of the high-energy hadron-nucleon events: one two-chain event of a proton on a proton at
// sqrt(s) = 20 GeV, one single-diffractive event of the same collision, both in the centre of
// mass, in microseconds per event; and one build of the low-mass-chain tables.  The tables and
// parameters come from a real START of a hydrogen deck, run once in a scratch directory.
#include <benchmark/benchmark.h>

#include "start_deck.hpp"

#include <cmath>

#include "hadronic/chain_models.hpp"
#include "records/auxpar.hpp"
#include "records/cmblnc.hpp"
#include "records/difsct.hpp"
#include "records/global.hpp"
#include "records/part.hpp"

namespace {

using namespace voran;

const char* const kDeck = R"(TITLE
Liquid hydrogen
BEAM            20.0                                                  PROTON
BEAMPOS          0.0       0.0       0.0
GEOBEGIN                                                              COMBNAME
    0    0          One block
RPP blkbody    -1.0E5 1.0E5 -1.0E5 1.0E5 -1.0E5 1.0E5
RPP hyd        -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
END
BLKHOLE      5 +blkbody -hyd
HYD          5 +hyd
END
GEOEND
MATERIAL         1.0   1.00794    0.0708                           1.0LIQHYDRO
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA    LIQHYDRO       HYD
START            1.0
STOP
)";

bool setup() {
  static int state = 0;
  if (state == 0)
    state = voran_bench::start_deck(kDeck, "/tmp/voran_two_chain_bench_XXXXXX") ? 1 : -1;
  return state > 0;
}

constexpr double kRootS = 20.0;

double pcm() {
  const double m = part.am(1), s = kRootS * kRootS;
  return std::sqrt(s / 4 - m * m);
}

void BM_hdhdev_pp_20GeV(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  const double p = pcm(), e = std::sqrt(p * p + part.am(1) * part.am(1));
  long products = 0, events = 0;
  for (auto _ : state) {
    cmblnc.lresmp = false;
    cmsres.nres = 0;
    int nhad = 0;
    hdhdev(nhad, 1, 1, p, e, kRootS, 0.0, false, true, true);
    products += nhad;
    ++events;
  }
  state.counters["products_per_event"] = events > 0 ? double(products) / double(events) : 0;
}
BENCHMARK(BM_hdhdev_pp_20GeV)->Unit(benchmark::kMicrosecond);

void BM_difevv_pp_20GeV(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  const double m = part.am(1), s = kRootS * kRootS;
  const double elab = (s - 2 * m * m) / (2 * m), plab = std::sqrt(elab * elab - m * m);
  long products = 0, events = 0;
  difpro(1, 1, plab, elab, kRootS);
  for (auto _ : state) {
    cmblnc.lresmp = false;
    cmsres.nres = 0;
    int nhad = 0;
    difevv(nhad, 1, 1, plab, elab, kRootS, false);
    products += nhad;
    ++events;
  }
  state.counters["products_per_event"] = events > 0 ? double(products) / double(events) : 0;
}
BENCHMARK(BM_difevv_pp_20GeV)->Unit(benchmark::kMicrosecond);

void BM_lmchin(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  const bool lvoran = global.lvoran;
  global.lvoran = true; // no count lines on the listing
  for (auto _ : state) {
    lmchin_reset();
    lmchin();
  }
  global.lvoran = lvoran;
}
BENCHMARK(BM_lmchin)->Unit(benchmark::kMillisecond);

} // namespace
