// Cost of one hadron-nucleus interaction through the driver eventv on the two roads of the
// hadron-nucleus models: a proton of 20 GeV/c on lead takes the Glauber multiple-collision road
// (configuration, grey nucleons, sea and valence collisions, residual nucleus, evaporation), a
// positive pion of 2 GeV/c on carbon the intermediate-energy model (the pre-equilibrium cascade
// off), in microseconds per event; the Glauber event also without the residual's de-excitation,
// which costs most of it. The chain generators are their least versions. Materials and
// nuclear data come from a real START of a deck, run once in a scratch directory.
#include <benchmark/benchmark.h>

#include "start_deck.hpp"

#include <cmath>
#include <string>

#include "hadronic/interaction_driver.hpp"
#include "records/genstk.hpp"
#include "records/nucflg.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"

namespace {

using namespace voran;

const char* const kDeck = R"(TITLE
Lead and carbon
BEAM            20.0                                                  PROTON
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
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA        LEAD        PB
ASSIGNMA      CARBON       CAR
START            1.0
STOP
)";

using voran_bench::material;

bool setup() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  const bool ok = voran_bench::start_deck(kDeck, "/tmp/voran_hadron_nucleus_models_bench_XXXXXX") &&
                  material("LEAD") > 0 && material("CARBON") > 0;
  state = ok ? 1 : -1;
  return ok;
}

void run(benchmark::State& state, int kp, double p0, const char* mat, bool lpreeq,
         bool levprt = true) {
  if (!setup()) {
    state.SkipWithError("START of the deck failed");
    return;
  }
  const int m0 = material(mat);
  const bool keep = nucflg.lpreeq, keep_evap = parevt.levprt;
  nucflg.lpreeq = lpreeq;
  parevt.levprt = levprt && keep_evap;
  const double am = part.am(part.iptokp(kp));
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
  nucflg.lpreeq = keep;
  parevt.levprt = keep_evap;
  state.counters["products_per_event"] = events > 0 ? double(products) / double(events) : 0;
}

void BM_GlauberProtonLead(benchmark::State& state) { run(state, 1, 20.0, "LEAD", true); }
BENCHMARK(BM_GlauberProtonLead)->Unit(benchmark::kMicrosecond);

// The same without the de-excitation of the residual nucleus: the cost of the road itself.
void BM_GlauberProtonLeadNoEvaporation(benchmark::State& state) {
  run(state, 1, 20.0, "LEAD", true, false);
}
BENCHMARK(BM_GlauberProtonLeadNoEvaporation)->Unit(benchmark::kMicrosecond);

void BM_IntermediatePionCarbon(benchmark::State& state) { run(state, 13, 2.0, "CARBON", false); }
BENCHMARK(BM_IntermediatePionCarbon)->Unit(benchmark::kMicrosecond);

} // namespace
