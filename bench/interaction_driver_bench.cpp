// Cost of one inelastic interaction through the driver eventv: a negative pion of 1.5 GeV/c on
// the protons of liquid hydrogen, and a proton of 1.5 GeV/c on carbon (capture, residual
// nucleus, evaporation and closure), in microseconds per event. The materials and the nuclear
// data come from a real START of a deck, run once in a scratch directory.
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
Liquid hydrogen and carbon
BEAM             1.5                                                  PION-
BEAMPOS          0.0       0.0       0.0
GEOBEGIN                                                              COMBNAME
    0    0          Two blocks
RPP blkbody    -1.0E5 1.0E5 -1.0E5 1.0E5 -1.0E5 1.0E5
RPP hyd        -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 0.0
RPP car        -1.0E4 1.0E4 -1.0E4 1.0E4 0.0 1.0E4
END
BLKHOLE      5 +blkbody -hyd -car
HYD          5 +hyd
CAR          5 +car
END
GEOEND
MATERIAL         1.0   1.00794    0.0708                           1.0LIQHYDRO
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA    LIQHYDRO       HYD
ASSIGNMA      CARBON       CAR
START            1.0
STOP
)";

using voran_bench::material;

bool setup() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  const bool ok = voran_bench::start_deck(kDeck, "/tmp/voran_interaction_driver_bench_XXXXXX") &&
                  material("LIQHYDRO") > 0 && material("CARBON") > 0;
  state = ok ? 1 : -1;
  return ok;
}

void run(benchmark::State& state, int kp, const char* mat) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  const int m0 = material(mat);
  const double am = part.am(part.iptokp(kp)), p0 = 1.5;
  const double t = std::sqrt(p0 * p0 + am * am) - am;
  long products = 0, events = 0;
  for (auto _ : state) {
    genstk.np0 = genstk.np = 0;
    parevt.levfin = false;
    double p = p0;
    int m = m0;
    eventv(kp, p, t, 0.0, 0.0, 1.0, 1.0, m);
    products += genstk.np;
    ++events;
  }
  state.counters["products_per_event"] = events > 0 ? double(products) / double(events) : 0;
}

void BM_EventvPionMinusProton(benchmark::State& state) { run(state, 14, "LIQHYDRO"); }
BENCHMARK(BM_EventvPionMinusProton)->Unit(benchmark::kMicrosecond);

void BM_EventvProtonCarbon(benchmark::State& state) { run(state, 1, "CARBON"); }
BENCHMARK(BM_EventvProtonCarbon)->Unit(benchmark::kMicrosecond);

} // namespace
