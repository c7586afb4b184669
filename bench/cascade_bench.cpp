// Cost of one intranuclear-cascade event through the driver eventv: a proton of 0.1 GeV on
// lead-208 and a positive pion of 0.5 GeV on carbon-12 (set-up, cascade, closure, residual,
// de-excitation and balances), in microseconds per event.  The materials and the cascade tables
// come from a real START of a deck, run once in a scratch directory.  The share of the
// de-excitation evevap in an event is measured with callgrind on the same benchmark.
#include <benchmark/benchmark.h>

#include "start_deck.hpp"

#include <cmath>
#include <string>

#include "hadronic/interaction_driver.hpp"
#include "records/genstk.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"

namespace {

using namespace voran;

const char* const kDeck = R"(TITLE
Lead-208 and carbon-12 for the cascade
BEAM            -0.1                                                  PROTON
BEAMPOS          0.0       0.0       0.0
GEOBEGIN                                                              COMBNAME
    0    0          Two blocks
RPP blkbody    -1.0E5 1.0E5 -1.0E5 1.0E5 -1.0E5 1.0E5
RPP pb         -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 0.0
RPP car        -1.0E4 1.0E4 -1.0E4 1.0E4 0.0 1.0E4
END
BLKHOLE      5 +blkbody -pb -car
PB           5 +pb
CAR          5 +car
END
GEOEND
MATERIAL        82.0  207.9767     11.35                         208.0LEAD208
MATERIAL         6.0      12.0       2.0                          12.0CARBON12
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA     LEAD208        PB
ASSIGNMA    CARBON12       CAR
START            1.0
STOP
)";

using voran_bench::material;

bool setup() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  const bool ok = voran_bench::start_deck(kDeck, "/tmp/voran_cascade_bench_XXXXXX") &&
                  material("LEAD208") > 0 && material("CARBON12") > 0;
  state = ok ? 1 : -1;
  return ok;
}

void run(benchmark::State& state, int kp, double t, const char* mat) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  const int m0 = material(mat);
  const double am = part.am(part.iptokp(kp));
  const double p0 = std::sqrt(t * (t + 2 * am));
  long products = 0, events = 0, cascade = 0;
  for (auto _ : state) {
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    double p = p0;
    int m = m0;
    eventv(kp, p, t, 0.0, 0.0, 1.0, 1.0, m);
    products += genstk.np;
    cascade += parevt.ltesmu;
    ++events;
  }
  state.counters["products_per_event"] = events > 0 ? double(products) / double(events) : 0;
  state.counters["cascade_share"] = events > 0 ? double(cascade) / double(events) : 0;
}

void BM_TesmurProtonLead(benchmark::State& state) { run(state, 1, 0.1, "LEAD208"); }
BENCHMARK(BM_TesmurProtonLead)->Unit(benchmark::kMicrosecond);

void BM_TesmurPionCarbon(benchmark::State& state) { run(state, 13, 0.5, "CARBON12"); }
BENCHMARK(BM_TesmurPionCarbon)->Unit(benchmark::kMicrosecond);

} // namespace
